// The setup's key groups, keys and variables: each operation opens the keybox afresh and
// changes it inside one update.
#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/map/OrvanixBranch.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/Source/map/SetupGuard.h"
#include "veredav/Source/map/XPath.h"
#include "veredav/Source/xml/XmlCharacters.h"
#include "veredav/platform/Format.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

// Only klBranch gets the branch label. Every other value is named as the local keybox, and
// AddPrefix uses the result as the first word of each error.
const char16_t* LocationName(TKeyboxLocation Location) {
  return Location == TKeyboxLocation::klBranch ? kSBranchKeyboxKind : kSLocalKeyboxKind;
}

// Maps a key type to its element under Keys. ktValue, and any value outside the three enumerators,
// falls out of the switch to Key2Value, so a name is always returned.
const char16_t* KeyElement(TOrvaneKeyType KeyType) {
  switch (KeyType) {
    case TOrvaneKeyType::ktFile: return kSKey2File;
    case TOrvaneKeyType::ktFolder: return kSKey2Folder;
    case TOrvaneKeyType::ktValue: break;
  }
  return kSKey2Value;
}

// Uses the same fall-through as KeyElement and pairs each element with the attribute that holds
// its value: a file key stores it in filename, a folder key in folder, and anything else in value.
const char16_t* KeyValueAttribute(TOrvaneKeyType KeyType) {
  switch (KeyType) {
    case TOrvaneKeyType::ktFile: return kSFileNameAttribute;
    case TOrvaneKeyType::ktFolder: return kSFolderAttribute;
    case TOrvaneKeyType::ktValue: break;
  }
  return kSValueAttribute;
}

// Returns three parts: the step KeyGroups/KeyGroup, the attribute test "@name", and the group name
// passed through XPathValue. For example, group "Main" gives {"KeyGroups/KeyGroup", "@name",
// XPathValue("Main")}. KeyPath and the group-variable reader append to this list, so it must stay
// the group's own path.
TXPathParts KeyGroupPath(const String& KeyGroupName) {
  return {String(kSKeyGroupsElement) + u'/' + kSKeyGroupElement, String(u"@") + kSNameAttribute,
          XPathValue(KeyGroupName)};
}

// The key group, its keys, the key by name, and the context and user name when given.
TXPathParts KeyPath(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                    const String& Context, const String& UserName) {
  TXPathParts parts = KeyGroupPath(KeyGroupName);
  parts.insert(parts.end(), {String(kSKeysElement), String(KeyElement(KeyType)), String(u"@") + kSNameAttribute,
                             XPathValue(KeyName)});
  // An empty context or user name adds no test on that attribute at all; it does not add a test
  // for an empty value.
  if (!Context.empty()) parts.insert(parts.end(), {String(u"@") + kSContextAttribute, XPathValue(Context)});
  if (!UserName.empty()) parts.insert(parts.end(), {String(u"@") + kSUserNameAttribute, XPathValue(UserName)});
  return parts;
}

// The entry of AKeys of that element (ignoring case) whose name, context and user name are
// these; null when there is none.
const TWideXmlNode* TwinEntry(const TWideXmlNode& AKeys, const String& AElement, const String& AName,
                              const String& AContext, const String& AUserName) {
  // Scans only the direct children of AKeys, and the first match wins. The element name compares
  // without case, but the three attributes compare exactly, so "Port" and "port" are different
  // keys.
  for (int i = 0; i < AKeys.GetNodeCount(); ++i) {
    const TWideXmlNode* entry = AKeys.GetNodesW(i);
    if (!SameText(entry->GetName(), AElement)) continue;
    if (entry->GetAttributeByName(kSNameAttribute) == AName &&
        entry->GetAttributeByName(kSContextAttribute) == AContext &&
        entry->GetAttributeByName(kSUserNameAttribute) == AUserName)
      return entry;
  }
  return nullptr;
}

// Builds the tail of kSKeyEntryExists that names the variants; each part is added only when
// non-empty. For example, context "dev" and no user name give ` context="dev"`, and the full
// message reads `Key2Value "Port" context="dev" already exists`.
String EntrySuffix(const String& AContext, const String& AUserName) {
  String suffix;
  if (!AContext.empty()) suffix += Format(kSEntryContext, {AContext});
  if (!AUserName.empty()) suffix += Format(kSEntryUserName, {AUserName});
  return suffix;
}

}  // namespace

// Leaves an empty FLastError empty, so it can run after every operation and only failures get the
// prefix. For example, on the branch keybox with Operation SaveKey and FLastError "X", the text
// becomes "BranchKeybox SaveKey error: X".
void TOrvanixSetup::AddPrefix(TKeyboxLocation KeyboxLocation, const char16_t* Operation) {
  if (FLastError.empty()) return;
  FLastError = String(LocationName(KeyboxLocation)) + u' ' + Operation + u' ' + kSErrorWord + u": " + FLastError;
}

// Runs one change as a chain: open the keybox, the optional Before check, BeginUpdate, Change,
// EndUpdate. The first step that fails stops the chain. Before runs ahead of BeginUpdate, so a
// refusal leaves no update to cancel. TKeysReleased lives only in the inner block, so it spans the
// whole change and ends before AddPrefix. An exception from any step is caught and its text
// becomes FLastError.
template <typename TChange>
bool TOrvanixSetup::ChangeKeybox(TKeyboxLocation KeyboxLocation, const char16_t* Operation, TChange&& Change,
                                 const std::function<bool(TOrvaneXmlDoc&)>& Before) {
  bool result = false;
  {
    TKeysReleased release(*FOrvanix);
    try {
      String reason;
      TOrvaneXmlDoc* doc = KeyboxDocument(KeyboxLocation, reason);
      bool reloaded = false;
      if (doc == nullptr) {
        FLastError = reason;
      } else if (Before && !Before(*doc)) {
        // refused before the update
      } else if (!doc->BeginUpdate(reloaded)) {
        FLastError = doc->GetLastError();
      } else if (!Change(*doc)) {
        doc->CancelUpdate();
      } else if (!doc->EndUpdate()) {
        FLastError = doc->GetLastError();
      } else {
        // Change may return true yet set FLastError, as SaveKeyGroup does when ONode fails. The
        // update is still ended, but the operation reports failure.
        result = FLastError.empty();
      }
    } catch (const std::exception& E) {
      FLastError = ExceptionText(E);
      result = false;
    }
  }
  AddPrefix(KeyboxLocation, Operation);
  return result;
}

// Opens the keybox like ChangeKeybox but starts no update. Read's outcome is not checked, so the
// result is true whenever the keybox opens and Read throws nothing. Unlike ChangeKeybox, it adds
// no prefix to FLastError.
template <typename TRead>
bool TOrvanixSetup::ReadKeybox(TKeyboxLocation KeyboxLocation, TRead&& Read) {
  TKeysReleased release(*FOrvanix);
  try {
    String reason;
    TOrvaneXmlDoc* doc = KeyboxDocument(KeyboxLocation, reason);
    if (doc == nullptr) {
      FLastError = reason;
      return false;
    }
    Read(*doc);
    return true;
  } catch (const std::exception& E) {
    FLastError = ExceptionText(E);
    return false;
  }
}

// ---- Key groups ----------------------------------------------------------------------------

bool TOrvanixSetup::SaveKeyGroup(TKeyboxLocation KeyboxLocation, const String& KeyGroupName) {
  // Each public operation clears FLastError first. ChangeKeybox judges success by its emptiness
  // and AddPrefix only prefixes a non-empty one, so a stale message would turn a success into a
  // failure.
  FLastError.clear();
  // Both refusals run before the keybox is opened. A null pointer given to RefuseBadNames skips
  // that name's checks.
  if (RefuseBadNames(KeyboxLocation, kSMethodSaveKeyGroup, &KeyGroupName, nullptr, nullptr) ||
      RefuseUnsavable(KeyboxLocation, kSMethodSaveKeyGroup, {{kSTextKeyGroupName, KeyGroupName}}))
    return false;
  return ChangeKeybox(KeyboxLocation, kSMethodSaveKeyGroup, [&](TOrvaneXmlDoc& Doc) {
    // Saves pass true as ONode's last argument, while deletes and lookups pass false and then
    // treat null as absence.
    if (Doc.ONode(nullptr, KeyGroupPath(KeyGroupName), TContextUsage::cxNone, true) == nullptr)
      FLastError = Doc.GetLastError();
    // Returns true even when ONode failed, so the update is ended rather than cancelled. The error
    // left in FLastError still makes the call return false.
    return true;
  });
}

bool TOrvanixSetup::DeleteKeyGroup(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, bool RequireEmpty) {
  FLastError.clear();
  if (RefuseBadNames(KeyboxLocation, kSMethodDeleteKeyGroup, &KeyGroupName, nullptr, nullptr)) return false;
  return ChangeKeybox(KeyboxLocation, kSMethodDeleteKeyGroup, [&](TOrvaneXmlDoc& Doc) {
    TWideXmlNode* group = Doc.ONode(nullptr, KeyGroupPath(KeyGroupName), TContextUsage::cxNone, false);
    // A missing group cancels the update with FLastError still empty, so the call returns false
    // with no message.
    if (group == nullptr) return false;
    if (RequireEmpty) {
      TWideXmlNode* keys = group->NodeByName(kSKeysElement);
      // Only child nodes of Keys count. A group with no Keys element, or with an empty one, is
      // deleted even when it holds variables.
      if (keys != nullptr && keys->GetNodeCount() > 0) {
        FLastError = Format(kSCannotDeleteKeyGroup, {KeyGroupName, XPathOfNode(group)});
        return false;
      }
    }
    group->Delete();
    return true;
  });
}

// ---- Keys ----------------------------------------------------------------------------------

bool TOrvanixSetup::SaveKey(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                            const String& KeyName, const String& KeyValue) {
  FLastError.clear();
  // Empty context and user name make KeyPath leave out those tests, so the plain form addresses
  // the key by group, type and name only.
  return SaveKeyInternal(KeyboxLocation, kSMethodSaveKey, KeyGroupName, KeyType, KeyName, String(), String(),
                         KeyValue);
}

bool TOrvanixSetup::SaveKeyEx(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                              const String& KeyName, const String& Context, const String& UserName,
                              const String& KeyValue) {
  FLastError.clear();
  return SaveKeyInternal(KeyboxLocation, kSMethodSaveKeyEx, KeyGroupName, KeyType, KeyName, Context, UserName,
                         KeyValue);
}

bool TOrvanixSetup::AddKeyEx(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                             const String& KeyName, const String& Context, const String& UserName,
                             const String& KeyValue) {
  FLastError.clear();
  // AsNew makes SaveKeyInternal append a fresh entry and refuse an exact twin, instead of saving
  // through the key path.
  return SaveKeyInternal(KeyboxLocation, kSMethodAddKeyEx, KeyGroupName, KeyType, KeyName, Context, UserName,
                         KeyValue, true);
}

bool TOrvanixSetup::DeleteKey(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                              const String& KeyName) {
  FLastError.clear();
  // Shares DeleteKeyInternal with DeleteKeyEx; the empty context and user name add no tests to the
  // path.
  return DeleteKeyInternal(KeyboxLocation, kSMethodDeleteKey, KeyGroupName, KeyType, KeyName, String(), String());
}

bool TOrvanixSetup::DeleteKeyEx(TKeyboxLocation KeyboxLocation, const String& KeyGroupName, TOrvaneKeyType KeyType,
                                const String& KeyName, const String& Context, const String& UserName) {
  FLastError.clear();
  return DeleteKeyInternal(KeyboxLocation, kSMethodDeleteKeyEx, KeyGroupName, KeyType, KeyName, Context, UserName);
}

// All emptiness checks come before any control-character check, and only the first failing rule is
// reported. For example, an empty group name together with a control character in the key name
// reports the empty group name. Returns true when it refuses, after setting and prefixing
// FLastError.
bool TOrvanixSetup::RefuseBadNames(TKeyboxLocation KeyboxLocation, const char16_t* Operation,
                                     const String* KeyGroupName, const String* KeyName, const String* VarName) {
  if (KeyGroupName != nullptr && KeyGroupName->empty()) FLastError = kSKeyGroupNameEmpty;
  else if (KeyName != nullptr && KeyName->empty()) FLastError = kSKeyNameEmpty;
  else if (VarName != nullptr && VarName->empty()) FLastError = kSVarNameEmpty;
  else if (KeyGroupName != nullptr && HoldsControlCharacter(*KeyGroupName)) FLastError = kSKeyGroupNameControl;
  else if (KeyName != nullptr && HoldsControlCharacter(*KeyName)) FLastError = kSKeyNameControl;
  else if (VarName != nullptr && HoldsControlCharacter(*VarName)) FLastError = kSVarNameControl;
  else return false;
  AddPrefix(KeyboxLocation, Operation);
  return true;
}

bool TOrvanixSetup::RefuseUnsavable(TKeyboxLocation KeyboxLocation, const char16_t* Operation,
                                    std::initializer_list<TSavedText> Texts) {
  // Texts are checked in list order, and the first bad character of the first bad text is
  // reported, named by the text's label and its code point. An empty text has no characters and
  // passes. The index found is only compared with npos.
  for (const TSavedText& text : Texts) {
    char32_t c = 0;
    if (FindNonXmlCharacter(Utf16ToUtf8(text.Text), c) == std::string_view::npos) continue;
    FLastError = Format(kSNotXmlCharacter, {text.Name, Utf8ToUtf16(CodePointText(c))});
    AddPrefix(KeyboxLocation, Operation);
    return true;
  }
  return false;
}

bool TOrvanixSetup::SaveKeyInternal(TKeyboxLocation KeyboxLocation, const char16_t* Operation,
                                    const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                                    const String& Context, const String& UserName, const String& KeyValue,
                                    bool AsNew) {
  // Context and user name go only through the XML character check, because both may be empty.
  if (RefuseBadNames(KeyboxLocation, Operation, &KeyGroupName, &KeyName, nullptr) ||
      RefuseUnsavable(KeyboxLocation, Operation,
                      {{kSTextKeyGroupName, KeyGroupName},
                       {kSTextKeyName, KeyName},
                       {kSTextContext, Context},
                       {kSTextUserName, UserName},
                       {kSTextKeyValue, KeyValue}}))
    return false;
  if (AsNew) {
    // An entry added without a path must still be one that a path reaches, to be changed or
    // deleted later: names no path can hold are refused here, named.
    try {
      // Only the throw matters here; the path built is discarded.
      XPathFromConstArray(KeyPath(KeyGroupName, KeyType, KeyName, Context, UserName));
    } catch (const std::exception& E) {
      FLastError = ExceptionText(E);
      AddPrefix(KeyboxLocation, Operation);
      return false;
    }
    return ChangeKeybox(KeyboxLocation, Operation, [&](TOrvaneXmlDoc& Doc) {
      TXPathParts keysPath = KeyGroupPath(KeyGroupName);
      // Extends the group path to its Keys element, asked with true like the other saves, because
      // NodeNew needs that parent.
      keysPath.emplace_back(kSKeysElement);
      TWideXmlNode* keys = Doc.ONode(nullptr, keysPath, TContextUsage::cxNone, true);
      if (keys == nullptr) {
        FLastError = Doc.GetLastError();
        return false;
      }
      const String element = KeyElement(KeyType);
      if (TwinEntry(*keys, element, KeyName, Context, UserName) != nullptr) {
        FLastError = Format(kSKeyEntryExists, {element, KeyName, EntrySuffix(Context, UserName)});
        return false;
      }
      // The context and user name attributes are written only when non-empty, which matches how
      // KeyPath leaves out empty ones. The value attribute is written even when empty.
      TWideXmlNode* key = keys->NodeNew(element);
      key->SetAttributeByName(kSNameAttribute, KeyName);
      if (!Context.empty()) key->SetAttributeByName(kSContextAttribute, Context);
      if (!UserName.empty()) key->SetAttributeByName(kSUserNameAttribute, UserName);
      key->SetAttributeByName(KeyValueAttribute(KeyType), KeyValue);
      return true;
    });
  }
  return ChangeKeybox(KeyboxLocation, Operation, [&](TOrvaneXmlDoc& Doc) {
    // Without AsNew, the save goes through the full key path, so the context and user name given
    // decide which entry it writes to.
    if (Doc.ONodeAttrSave(nullptr, KeyPath(KeyGroupName, KeyType, KeyName, Context, UserName),
                          TContextUsage::cxNone, TVariant(KeyValue), KeyValueAttribute(KeyType), true))
      return true;
    FLastError = Doc.GetLastError();
    return false;
  });
}

bool TOrvanixSetup::DeleteKeyInternal(TKeyboxLocation KeyboxLocation, const char16_t* Operation,
                                      const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                                      const String& Context, const String& UserName) {
  if (RefuseBadNames(KeyboxLocation, Operation, &KeyGroupName, &KeyName, nullptr)) return false;
  // A missing key is not an error: nothing is deleted, the update still ends, and the call returns
  // true.
  return ChangeKeybox(KeyboxLocation, Operation, [&](TOrvaneXmlDoc& Doc) {
    if (TWideXmlNode* key = Doc.ONode(nullptr, KeyPath(KeyGroupName, KeyType, KeyName, Context, UserName),
                                      TContextUsage::cxNone, false))
      key->Delete();
    return true;
  });
}

// ---- Variables -----------------------------------------------------------------------------

bool TOrvanixSetup::SaveKeyboxVarDelimiters(TKeyboxLocation KeyboxLocation, const String& BeginDelimiter,
                                            const String& EndDelimiter) {
  FLastError.clear();
  // Delimiters pass no name check, only the XML character check, so empty delimiters reach
  // SaveVarDelimiters.
  if (RefuseUnsavable(KeyboxLocation, kSMethodSaveKeyboxVarDelimiters,
                      {{kSTextBeginDelimiter, BeginDelimiter}, {kSTextEndDelimiter, EndDelimiter}}))
    return false;
  // In the branch keybox, delimiters once set are changed only by hand.
  const auto unset = [this](TOrvaneXmlDoc& Doc) {
    // Passes unless the Variables element carries both begin and end non-empty. A keybox with one
    // delimiter set, or none, may still have them written.
    TWideXmlNode* root = Doc.GetRoot();
    TWideXmlNode* vars = root != nullptr ? root->NodeByName(kSVariablesElement) : nullptr;
    if (vars == nullptr || vars->GetAttributeByName(kSBeginAttribute).empty() ||
        vars->GetAttributeByName(kSEndAttribute).empty())
      return true;
    FLastError = kSVarDelimitersExist;
    return false;
  };
  // The refusal check is wrapped in std::function because the conditional operator needs one type
  // for both branches. The local keybox gets no Before check.
  return ChangeKeybox(
      KeyboxLocation, kSMethodSaveKeyboxVarDelimiters,
      [&](TOrvaneXmlDoc& Doc) {
        if (Doc.SaveVarDelimiters(BeginDelimiter, EndDelimiter)) return true;
        FLastError = Doc.GetLastError();
        return false;
      },
      KeyboxLocation == TKeyboxLocation::klBranch ? std::function<bool(TOrvaneXmlDoc&)>(unset) : nullptr);
}

bool TOrvanixSetup::SaveKeyboxVar(TKeyboxLocation KeyboxLocation, const String& VarName, const String& Value) {
  FLastError.clear();
  if (RefuseBadNames(KeyboxLocation, kSMethodSaveKeyboxVar, nullptr, nullptr, &VarName) ||
      RefuseUnsavable(KeyboxLocation, kSMethodSaveKeyboxVar, {{kSTextVarName, VarName}, {kSTextVarValue, Value}}))
    return false;
  return ChangeKeybox(KeyboxLocation, kSMethodSaveKeyboxVar, [&](TOrvaneXmlDoc& Doc) {
    // A null node asks SaveVar for a keybox-level variable; SaveKeyGroupVar passes the group node
    // instead.
    if (Doc.SaveVar(nullptr, VarName, Value)) return true;
    FLastError = Doc.GetLastError();
    return false;
  });
}

bool TOrvanixSetup::DeleteKeyboxVar(TKeyboxLocation KeyboxLocation, const String& VarName) {
  FLastError.clear();
  if (RefuseBadNames(KeyboxLocation, kSMethodDeleteKeyboxVar, nullptr, nullptr, &VarName)) return false;
  return ChangeKeybox(KeyboxLocation, kSMethodDeleteKeyboxVar, [&](TOrvaneXmlDoc& Doc) {
    if (Doc.DeleteVar(nullptr, VarName)) return true;
    FLastError = Doc.GetLastError();
    return false;
  });
}

bool TOrvanixSetup::SaveKeyGroupVar(TKeyboxLocation KeyboxLocation, const String& KeyGroupName,
                                    const String& VarName, const String& Value) {
  FLastError.clear();
  if (RefuseBadNames(KeyboxLocation, kSMethodSaveKeyGroupVar, &KeyGroupName, nullptr, &VarName) ||
      RefuseUnsavable(KeyboxLocation, kSMethodSaveKeyGroupVar,
                      {{kSTextKeyGroupName, KeyGroupName}, {kSTextVarName, VarName}, {kSTextVarValue, Value}}))
    return false;
  return ChangeKeybox(KeyboxLocation, kSMethodSaveKeyGroupVar, [&](TOrvaneXmlDoc& Doc) {
    // ONode is asked as in SaveKeyGroup. A null group and a failed SaveVar both report the
    // document's last error.
    TWideXmlNode* group = Doc.ONode(nullptr, KeyGroupPath(KeyGroupName), TContextUsage::cxNone, true);
    if (group != nullptr && Doc.SaveVar(group, VarName, Value)) return true;
    FLastError = Doc.GetLastError();
    return false;
  });
}

bool TOrvanixSetup::DeleteKeyGroupVar(TKeyboxLocation KeyboxLocation, const String& KeyGroupName,
                                      const String& VarName) {
  FLastError.clear();
  if (RefuseBadNames(KeyboxLocation, kSMethodDeleteKeyGroupVar, &KeyGroupName, nullptr, &VarName)) return false;
  return ChangeKeybox(KeyboxLocation, kSMethodDeleteKeyGroupVar, [&](TOrvaneXmlDoc& Doc) {
    TWideXmlNode* group = Doc.ONode(nullptr, KeyGroupPath(KeyGroupName), TContextUsage::cxNone, false);
    // As in DeleteKeyGroup, a missing group cancels the update and the call returns false with
    // FLastError empty.
    if (group == nullptr) return false;
    if (Doc.DeleteVar(group, VarName)) return true;
    FLastError = Doc.GetLastError();
    return false;
  });
}

// ---- Readers -------------------------------------------------------------------------------

bool TOrvanixSetup::GetKeyboxVarByName(TKeyboxLocation KeyboxLocation, const String& AVarName, String& AVarValue) {
  FLastError.clear();
  // The output is cleared first, so it is empty whenever the call fails.
  AVarValue.clear();
  return ReadKeybox(KeyboxLocation, [&](TOrvaneXmlDoc& Doc) {
    // Reads the value attribute of the Variables/Var element with this name, passing an empty
    // string as the default.
    AVarValue = Doc.ONodeAttr(nullptr,
                              {String(kSVariablesElement) + u'/' + kSVarElement, String(u"@") + kSNameAttribute,
                               XPathValue(AVarName)},
                              TContextUsage::cxNone, TVariant(String()), kSValueAttribute)
                    .ToString();
  });
}

bool TOrvanixSetup::GetKeyboxVarDelimiters(TKeyboxLocation KeyboxLocation, String& BeginDelimiter,
                                           String& EndDelimiter) {
  FLastError.clear();
  BeginDelimiter.clear();
  EndDelimiter.clear();
  return ReadKeybox(KeyboxLocation, [&](TOrvaneXmlDoc& Doc) {
    const TXPathParts vars = {String(kSVariablesElement)};
    // Makes two separate reads of the same Variables element, one per attribute.
    BeginDelimiter = Doc.ONodeAttr(nullptr, vars, TContextUsage::cxNone, TVariant(String()), kSBeginAttribute).ToString();
    EndDelimiter = Doc.ONodeAttr(nullptr, vars, TContextUsage::cxNone, TVariant(String()), kSEndAttribute).ToString();
  });
}

bool TOrvanixSetup::GetKeyboxGroupVarByName(TKeyboxLocation KeyboxLocation, const String& KeyGroupName,
                                            const String& AVarName, String& AVarValue) {
  FLastError.clear();
  AVarValue.clear();
  return ReadKeybox(KeyboxLocation, [&](TOrvaneXmlDoc& Doc) {
    // Extends the group path with the Variables/Var step and a name test. This is the same shape
    // the keybox-level reader uses, but under the group.
    TXPathParts parts = KeyGroupPath(KeyGroupName);
    parts.insert(parts.end(), {String(kSVariablesElement) + u'/' + kSVarElement, String(u"@") + kSNameAttribute,
                               XPathValue(AVarName)});
    AVarValue = Doc.ONodeAttr(nullptr, parts, TContextUsage::cxNone, TVariant(String()), kSValueAttribute).ToString();
  });
}

}  // namespace vrd
