// Key resolution: the search for a key in the local and the branch keybox, with its
// context and user-name variants, and the record of each request.
#include <exception>
#include <initializer_list>
#include <string_view>

#include "Source/map/MapMessages.h"
#include "Source/map/Orvanix.h"
#include "Source/map/XPath.h"
#include "platform/Format.h"

namespace vrd {

void KeyTypeTagAndAttribute(TOrvaneKeyType KeyType, String& TagName, String& AttributeName) {
  switch (KeyType) {
    case TOrvaneKeyType::ktFile:
      TagName = kSKey2File;
      AttributeName = kSFileNameAttribute;
      break;
    case TOrvaneKeyType::ktFolder:
      TagName = kSKey2Folder;
      AttributeName = kSFolderAttribute;
      break;
    case TOrvaneKeyType::ktValue:
      TagName = kSKey2Value;
      AttributeName = kSValueAttribute;
      break;
  }
}

namespace {

// Appends the pieces to Text, growing it once.
void AppendAll(String& Text, std::initializer_list<std::u16string_view> Pieces) {
  size_t size = Text.size();
  for (std::u16string_view p : Pieces) size += p.size();
  Text.reserve(size);
  for (std::u16string_view p : Pieces) Text.append(p);
}

// "[@name=value]" when the variant was taken, else " (name=value requested but not used)".
void AppendVariant(String& Text, bool Used, std::initializer_list<std::u16string_view> Variant) {
  Text.append(Used ? u"[@" : u" (");
  AppendAll(Text, Variant);
  if (Used) {
    Text.append(u"]");
  } else {
    AppendAll(Text, {u" ", kSRequestedNotUsed, u")"});
  }
}

}  // namespace

String TOrvanix::RequestDescription() const {
  const TKeyedDetail& d = FLastKeyedDetail;
  String desc;
  AppendAll(desc, {kSDescKeyGroup, d.KeyGroupName, kSDescKeyName, d.KeyName, u"\""});
  if (!d.ContextValue.empty())
    AppendAll(desc, {kSDescContext, d.ContextValue, kSDescContextUsage,
                     kSDescUsageNames[static_cast<int>(d.ContextUsage)]});
  if (!d.UserNameValue.empty())
    AppendAll(desc, {kSDescUserName, d.UserNameValue, kSDescUserNameUsage,
                     kSDescUsageNames[static_cast<int>(d.UserNameUsage)]});
  desc.append(u")");
  return desc;
}

String TOrvanix::FoundDescription(const TOrvaneXmlDoc& Keybox, const String& TagName) const {
  const TKeyedDetail& d = FLastKeyedDetail;
  String desc;
  AppendAll(desc, {u"/", Keybox.GetRoot()->GetName(), kSFoundKeyGroup, d.KeyGroupName, kSFoundKeys, TagName,
                   kSFoundKeyName, d.KeyName, kSFoundKeyEnd});
  if (d.ContextUsage != TContextUsage::cxNone)
    AppendVariant(desc, d.ContextUsed, {Keybox.GetContextAttributeID(), u"=\"", d.ContextValue, u"\""});
  if (d.UserNameUsage != TUserNameUsage::usrNone)
    AppendVariant(desc, d.UserNameUsed, {kSUserNameIs, d.UserNameValue});
  return desc;
}

TWideXmlNode* TOrvanix::FindSteps(TOrvaneXmlDoc& Keybox, TWideXmlNode* Start, TXPathElements& Steps,
                                  TContextUsage ContextUsage, const String& Context) {
  Keybox.BeginLookup();
  if (ContextUsage == TContextUsage::cxNone) return Keybox.FindElements(Start, Steps, 0, false);
  // As the document's context lookup: the variant first, the plain element only under
  // cxOptional. An empty context adds no predicate, so the plain element counts as the variant.
  TXPathAttributes& last = Steps.back().xeAttributes;
  const TXPathElement variant = XPathStep(String(), {{Keybox.GetContextAttributeID(), Context}});
  last.insert(last.end(), variant.xeAttributes.begin(), variant.xeAttributes.end());
  TWideXmlNode* node = Keybox.FindElements(Start, Steps, 0, false);
  last.resize(last.size() - variant.xeAttributes.size());
  const bool used = node != nullptr;
  if (node == nullptr && ContextUsage == TContextUsage::cxOptional) {
    Keybox.BeginLookup();
    node = Keybox.FindElements(Start, Steps, 0, false);
  }
  TLastNodeDetails& found = Keybox.FLastNodeDetails;
  found.lndLastNodeContextUsed = used;
  found.lndLastNodeContextUsage = ContextUsage;
  found.lndLastNodeContextValue = Context;
  return node;
}

TWideXmlNode* TOrvanix::SearchKeybox(TOrvaneXmlDoc& Keybox, const String& KeyGroupName, const String& TagName,
                                     const String& KeyName, TContextUsage ContextUsage, const String& ContextValue,
                                     TUserNameUsage UserNameUsage, const String& UserNameValue) {
  // The steps are built as the paths "KeyGroups/KeyGroup[@name=G]" and "Keys/T[@name=K]"
  // (with "[@username=U]") would parse, without a text to parse.
  TXPathElements groupSteps = {XPathStep(kSKeyGroupsElement, {}),
                               XPathStep(kSKeyGroupElement, {{kSNameAttribute, KeyGroupName}})};
  TWideXmlNode* group = FindSteps(Keybox, Keybox.GetRoot(), groupSteps, TContextUsage::cxNone, String());
  if (group == nullptr) return nullptr;
  TKeyedDetail& d = FLastKeyedDetail;
  d.ContextUsed = false;
  d.UserNameUsed = false;

  // An empty user name adds no predicate: the two paths are then one.
  TXPathElements plain = {XPathStep(kSKeysElement, {}), XPathStep(TagName, {{kSNameAttribute, KeyName}})};
  TWideXmlNode* found = nullptr;
  if (UserNameUsage == TUserNameUsage::usrNone) {
    found = FindSteps(Keybox, group, plain, ContextUsage, ContextValue);
  } else {
    TXPathElements withUser = {
        plain[0], XPathStep(TagName, {{kSNameAttribute, KeyName}, {kSUserNameAttribute, UserNameValue}})};
    found = FindSteps(Keybox, group, withUser, ContextUsage, ContextValue);
    if (found == nullptr && UserNameUsage == TUserNameUsage::usrOptional)
      found = FindSteps(Keybox, group, plain, ContextUsage, ContextValue);
  }
  if (ContextUsage != TContextUsage::cxNone) d.ContextUsed = Keybox.GetLastNodeContextUsed();
  if (found == nullptr) return nullptr;
  if (UserNameUsage != TUserNameUsage::usrNone)
    d.UserNameUsed = SameText(found->GetAttributeByName(kSUserNameAttribute), UserNameValue);
  d.KeyDesc = FoundDescription(Keybox, TagName);
  return found;
}

void TOrvanix::BeginRequest(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                            TContextType ContextType, TContextUsage ContextUsage, const String& ContextValue,
                            TUserNameType UserNameType, TUserNameUsage UserNameUsage, const String& UserNameValue,
                            const String& DefaultValue, const String& CallingMethod) {
  TKeyedDetail& d = FLastKeyedDetail;
  d = TKeyedDetail();
  d.KeyGroupName = KeyGroupName;
  d.KeyType = KeyType;
  d.KeyName = KeyName;
  d.ContextType = ContextType;
  d.ContextUsage = ContextUsage;
  d.ContextValue = ContextValue;
  d.UserNameType = UserNameType;
  d.UserNameUsage = UserNameUsage;
  d.UserNameValue = UserNameValue;
  d.DefaultValue = DefaultValue;
  d.CallingMethod = CallingMethod;
}

String TOrvanix::GetKeyedAttribute(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                                   TContextType ContextType, TContextUsage ContextUsage, const String& ContextValue,
                                   TUserNameType UserNameType, TUserNameUsage UserNameUsage,
                                   const String& UserNameValue, const String& DefaultValue,
                                   const String& CallingMethod) {
  String tag, attribute;
  KeyTypeTagAndAttribute(KeyType, tag, attribute);
  BeginRequest(KeyGroupName, KeyType, KeyName, ContextType, ContextUsage, ContextValue, UserNameType, UserNameUsage,
               UserNameValue, DefaultValue, CallingMethod);
  TKeyedDetail& d = FLastKeyedDetail;
  d.KeyDesc = RequestDescription();

  try {
    // An empty name would address the first key group or key.
    if (KeyGroupName.empty() || KeyName.empty())
      RaiseError(Format(kSKeyGroupAndKeyRequired, {CallingMethod}), kSMethodGetKeyedAttribute);
    if (!FLocalKeyboxXmlOK && !FBranchKeyboxXmlOK && DefaultValue.empty())
      RaiseError(Format(kSNoKeyboxLoaded, {GetBranchKeyboxWarnings(), GetLocalKeyboxWarnings()}), CallingMethod);

    TOrvaneXmlDoc* answered = nullptr;
    TWideXmlNode* found = nullptr;
    const auto search = [&](TOrvaneXmlDoc& Keybox, TKeyboxUsed Used) {
      found = SearchKeybox(Keybox, KeyGroupName, tag, KeyName, ContextUsage, ContextValue, UserNameUsage,
                           UserNameValue);
      if (found == nullptr) return;
      answered = &Keybox;
      d.KeyBoxUsed = Used;
    };
    if (FLocalKeyboxXmlOK) search(*FLocalKeyboxXml, TKeyboxUsed::kuLocalKeybox);
    if (found == nullptr && FBranchKeyboxXmlOK) search(*FBranchKeyboxXml, TKeyboxUsed::kuBranchKeybox);

    if (found != nullptr) {
      String result = answered->ExpandVarsIn(found->GetAttributeByName(attribute), found);
      if (result.empty())
        RaiseError(found->HasAttribute(attribute) ? kSAttributeEmpty : kSAttributeMissing, CallingMethod);
      return result;
    }
    if (DefaultValue.empty()) {
      const char16_t* searched = FLocalKeyboxXmlOK && FBranchKeyboxXmlOK ? kSSearchedBoth
                                 : FLocalKeyboxXmlOK                     ? kSSearchedLocal
                                                                         : kSSearchedBranch;
      RaiseError(Format(kSNodeNotFound, {d.KeyDesc, searched}) + kSNoDefaultGiven, CallingMethod);
    }
    d.ContextUsed = false;
    d.UserNameUsed = false;
    d.KeyBoxUsed = TKeyboxUsed::kuNone;
    return DefaultValue;
  } catch (const std::exception& e) {
    FKeyLastError = kSErrorAccessingKey + d.KeyDesc + u"\"\r\n" + ExceptionText(e);
    d.ExceptionOccurred = true;
    d.ErrorMessage = FKeyLastError;
    return String();
  }
}

// ---- The public forms ----------------------------------------------------------------------

String TOrvanix::GetKeyedDefault(const String& KeyGroupName, TOrvaneKeyType KeyType, const String& KeyName,
                                 TContextUsage ContextUsage, TUserNameUsage UserNameUsage, const String& DefaultValue,
                                 const String& CallingMethod) {
  return GetKeyedAttribute(KeyGroupName, KeyType, KeyName, TContextType::cxDefault, ContextUsage, FDefaultMapContext,
                           TUserNameType::usrDefault, UserNameUsage, FDefaultUserName, DefaultValue, CallingMethod);
}

String TOrvanix::KeyedFileName(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                               TUserNameUsage UserNameUsage, const String& DefaultFileName) {
  return GetKeyedDefault(KeyGroupName, TOrvaneKeyType::ktFile, KeyName, ContextUsage, UserNameUsage, DefaultFileName,
                         kSMethodKeyedFileName);
}

String TOrvanix::KeyedFolder(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                             TUserNameUsage UserNameUsage, const String& DefaultFolderName) {
  return GetKeyedDefault(KeyGroupName, TOrvaneKeyType::ktFolder, KeyName, ContextUsage, UserNameUsage,
                         DefaultFolderName, kSMethodKeyedFolder);
}

String TOrvanix::KeyedValue(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                            TUserNameUsage UserNameUsage, const String& DefaultValue) {
  return GetKeyedDefault(KeyGroupName, TOrvaneKeyType::ktValue, KeyName, ContextUsage, UserNameUsage, DefaultValue,
                         kSMethodKeyedValue);
}

String TOrvanixAdmin::KeyedFileNameEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                      const String& ContextValue, TUserNameUsage UserNameUsage,
                                      const String& UserNameValue, const String& DefaultFileName) {
  return GetKeyedAttribute(KeyGroupName, TOrvaneKeyType::ktFile, KeyName, TContextType::cxCustom, ContextUsage,
                           ContextValue, TUserNameType::usrCustom, UserNameUsage, UserNameValue, DefaultFileName,
                           kSMethodKeyedFileNameEx);
}

String TOrvanixAdmin::KeyedFolderEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                    const String& ContextValue, TUserNameUsage UserNameUsage,
                                    const String& UserNameValue, const String& DefaultFolder) {
  return GetKeyedAttribute(KeyGroupName, TOrvaneKeyType::ktFolder, KeyName, TContextType::cxCustom, ContextUsage,
                           ContextValue, TUserNameType::usrCustom, UserNameUsage, UserNameValue, DefaultFolder,
                           kSMethodKeyedFolderEx);
}

String TOrvanixAdmin::KeyedValueEx(const String& KeyGroupName, const String& KeyName, TContextUsage ContextUsage,
                                   const String& ContextValue, TUserNameUsage UserNameUsage,
                                   const String& UserNameValue, const String& DefaultValue) {
  return GetKeyedAttribute(KeyGroupName, TOrvaneKeyType::ktValue, KeyName, TContextType::cxCustom, ContextUsage,
                           ContextValue, TUserNameType::usrCustom, UserNameUsage, UserNameValue, DefaultValue,
                           kSMethodKeyedValueEx);
}

String KeyedFileNameForBranch(const String& AOrvaneBranch, const String& KeyGroupName, const String& KeyName,
                              TContextUsage ContextUsage, TUserNameUsage UserNameUsage,
                              const String& DefaultFileName, TKeyedDetail& KeyedDetail) {
  const std::unique_ptr<TOrvanix> map = TOrvanix::CreateForBranch(AOrvaneBranch);
  String result = map->KeyedFileName(KeyGroupName, KeyName, ContextUsage, UserNameUsage, DefaultFileName);
  KeyedDetail = map->GetLastKeyedDetail();
  return result;
}

}  // namespace vrd
