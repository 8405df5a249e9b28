/*
 * Reads and writes one setting of a custom panel page in its configuration document. The element
 * is the item's XPath plus an optional child tag, and the value is that element's text, one of its
 * attributes or, for tag lists, its entries. A read first takes the context-free value and then,
 * when the group has a context, that context's override; the context found is remembered, and the
 * next write goes to that context's element. Items that name a key of the branch keybox read
 * through key resolution and write the matching keybox entry. Folder and file-name settings
 * register their expanded value as a location ID and register it again after each write.
 */
#include "veredav/admin/model/ConfigSetting.h"

#include <algorithm>
#include <vector>

#include "veredav/Source/map/KeyedDetail.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/XPath.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigLocationIDs.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/PanelText.h"
#include "veredav/admin/model/Placeholders.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"

using namespace vrd::model_texts;

namespace vrd {

namespace {

bool IsSpecial(TSettingType AType) { return AType == TSettingType::stSpecial || AType == TSettingType::stSpecialMemo; }

bool IsAttributeLocation(TSettingLocation ALocation) {
  return ALocation == TSettingLocation::slAttribute || ALocation == TSettingLocation::slChildTagAttribute;
}

// A value that stands for "no value": "(unspecified" and at least one more character, the
// 13th being ")" or ";".
bool IsUnspecifiedMarker(const String& AValue) {
  return AValue.starts_with(kSUnspecifiedMarker) && AValue.size() >= 13 && (AValue[12] == u')' || AValue[12] == u';');
}

TXPathParts OnePart(const String& XPath) { return {TVariant(XPath)}; }

// For each item of A, the index of the item of B it stays paired with in a longest common
// subsequence of the two, or -1. Lists too long to compare pair nothing.
std::vector<int> CommonSubsequence(const std::vector<String>& A, const std::vector<String>& B) {
  // Items of A that find no partner stay -1.
  std::vector<int> pairs(A.size(), -1);
  const size_t width = B.size() + 1;
  // The table holds (|A|+1)·(|B|+1) ints. Above 2^22 cells (about 4 million ints, 16 MB) nothing
  // is compared, and every item stays unpaired.
  if ((A.size() + 1) * width > (size_t{1} << 22)) return pairs;
  // length[i * width + j]: the longest common subsequence of A from i and B from j.
  std::vector<int32_t> length((A.size() + 1) * width, 0);
  // Filled backwards from the last row and column. The extra zero row and column stand for empty
  // suffixes. For example, A = a,b,c and B = b,c give length 2 at (0,0).
  for (size_t i = A.size(); i-- > 0;)
    for (size_t j = B.size(); j-- > 0;)
      length[i * width + j] = A[i] == B[j] ? length[(i + 1) * width + j + 1] + 1
                                           : std::max(length[(i + 1) * width + j], length[i * width + j + 1]);
  // Walks forward and pairs equal items. Otherwise it skips the item of A when that keeps the
  // longest length (ties favour A), so pairs rise in both lists. With A = a,b,c and B = b,c: a≠b
  // and length[1][0]=2 >= length[0][1]=1, so i moves on; b then pairs with 0 and c with 1, giving
  // -1,0,1.
  for (size_t i = 0, j = 0; i < A.size() && j < B.size();) {
    if (A[i] == B[j]) {
      pairs[i++] = static_cast<int>(j++);
    } else if (length[(i + 1) * width + j] >= length[i * width + j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

}  // namespace

// A setting created under another setting is an alternate and may carry its own file ID, document
// and XPath. Any other setting is primary and takes these from its item.
TConfigSetting::TConfigSetting(TConfigGroup* AParentGroup, TConfigItem* AParentItem, TConfigSetting* AParentSetting,
                               TOVCustomPanelSpec* ACustomPanelSpec)
    : FSettingSourceType(AParentSetting != nullptr ? TSettingSourceType::stAlternate : TSettingSourceType::stPrimary),
      FParentGroup(AParentGroup),
      FParentItem(AParentItem),
      FParentSetting(AParentSetting),
      FCustomPanelSpec(ACustomPanelSpec) {
  // Sorted, so the per-context lines that GetAllContextValues builds come out ordered by their
  // text, not by document order.
  FAllContextValues.SetSorted(true);
}

TConfigSetting::~TConfigSetting() {
  GroupSettings.clear();
  // Gives up any registered location ID, so that the ID is free for another setting.
  UnregisterLocation();
}

// ---- Properties ----------------------------------------------------------------------------

String TConfigSetting::GetXPathOfSettingNode() const {
  // Without an item the path starts empty, so a child-tag location then yields "/" followed by
  // ChildTag.
  String xpath = FParentItem != nullptr ? FParentItem->ItemXpath : String();
  if (SettingLocation == TSettingLocation::slChildTagAttribute || SettingLocation == TSettingLocation::slChildTag)
    xpath += u"/" + ChildTag;
  return xpath;
}

TOrvaneXmlDoc* TConfigSetting::GetSettingConfigFileDoc() const {
  // An alternate uses only its own document, even when that is null; a primary always follows its
  // item.
  if (FSettingSourceType == TSettingSourceType::stAlternate) return FSettingConfigFileDoc;
  return FParentItem != nullptr ? FParentItem->ItemConfigFileDoc : nullptr;
}

String TConfigSetting::GetSettingConfigFileID() const {
  if (FSettingSourceType == TSettingSourceType::stAlternate) return FSettingConfigFileID;
  return FParentItem != nullptr ? FParentItem->ItemConfigFileID : String();
}

void TConfigSetting::SetSettingConfigFileID(const String& AValue) {
  // A primary takes its file ID from its item, so setting one directly throws.
  if (FSettingSourceType == TSettingSourceType::stPrimary) throw Exception(String(kSCannotSetPrimaryConfigFileID));
  FSettingConfigFileID = AValue;
}

String TConfigSetting::GetSettingXpath() const {
  // An alternate with an empty XPath of its own falls back to the item's XPath, unlike its file ID
  // and document, which never fall back.
  if (FSettingSourceType == TSettingSourceType::stAlternate && !FSettingXpath.empty()) return FSettingXpath;
  return FParentItem != nullptr ? FParentItem->ItemXpath : String();
}

void TConfigSetting::SetSettingXpath(const String& AValue) {
  if (FSettingSourceType == TSettingSourceType::stPrimary) throw Exception(String(kSCannotSetPrimaryXPath));
  FSettingXpath = AValue;
}

void TConfigSetting::SetSettingType(TSettingType AValue) {
  FSettingType = AValue;
  // The options list is created on demand so that RecomputeDefaultForDisplay can look up the
  // caption of the default.
  if (AValue == TSettingType::stSelect && FSelectOptionsList == nullptr) FSelectOptionsList = std::make_unique<TStringList>();
  RecomputeDefaultForDisplay();
}

void TConfigSetting::SetDefaultValue(const String& AValue) {
  FDefaultValue = AValue;
  RecomputeDefaultForDisplay();
}

String TConfigSetting::GetDefaultValueForDisplay() const {
  return FDefaultValueForDisplay.empty() ? FDefaultValue : FDefaultValueForDisplay;
}

void TConfigSetting::SetSelectOptions(const String& AValue) {
  FSelectOptions = AValue;
  if (FSelectOptionsList == nullptr) FSelectOptionsList = std::make_unique<TStringList>();
  // Options are name=caption pairs separated by "|". For example, "0=Off|1=On" becomes two lines,
  // and a default of 1 then displays as On.
  FSelectOptionsList->SetText(StringReplaceAll(AValue, u"|", u"\r\n"));
  RecomputeDefaultForDisplay();
}

void TConfigSetting::RecomputeDefaultForDisplay() {
  // Non-select settings, and defaults that name no option, display the raw default.
  FDefaultValueForDisplay = FDefaultValue;
  if (FSettingType != TSettingType::stSelect || FSelectOptionsList == nullptr) return;
  const int index = FSelectOptionsList->IndexOfName(FDefaultValue);
  if (index >= 0) FDefaultValueForDisplay = FSelectOptionsList->GetValueFromIndex(index);
}

String TConfigSetting::GetSelectedItemCaption() const {
  if (FSettingType == TSettingType::stTagListKeyValue && FTagListKeyValues != nullptr) {
    // Only a selected key within range changes the caption, to the nickname, ": " and the key
    // name.
    const int32_t selected = FTagListKeyValues->GetSelectedKeyIndex();
    if (selected >= 0 && selected < FTagListKeyValues->GetKeyCount())
      return FTagListKeyValues->GetKeyNickName() + u": " + FTagListKeyValues->GetKeyName(selected);
  }
  return Caption;
}

// ---- Tag lists -----------------------------------------------------------------------------

void TConfigSetting::PrepareTagListKeyValues() {
  // Created once with the nickname. Later calls apply the current key-value parameters to the same
  // object again and replace its allowed key names.
  if (FTagListKeyValues == nullptr) FTagListKeyValues = std::make_unique<TTagListKeyValues>(FTagListKeyNickName, true);
  FTagListKeyValues->SetKeyListType(FKeyValueParams.kvpKeyListType);
  TStringList& allowed = FTagListKeyValues->GetKeyNamesAllowed();
  allowed.Clear();
  if (!FKeyValueParams.kvpKeyListNames.empty())
    allowed.SetText(StringReplaceAll(FKeyValueParams.kvpKeyListNames, u",", u"\r\n"));
  FTagListKeyValues->SetKeyValuesDataEntryFixed(FKeyValueParams.kvpValuesDataEntryFixed);
  if (FKeyValueParams.kvpValuesDataEntryFixed) {
    // The message that the fixed-parameter call returns is discarded.
    String ignored;
    FTagListKeyValues->SetKeyValueDataEntryFixedParams(FKeyValueParams.kvpValueType, FKeyValueParams.kvpValueOptions,
                                                       FKeyValueParams.kvpValueDefault, FKeyValueParams.kvpValueHint,
                                                       ignored);
  }
}

void TConfigSetting::RefreshTagListKeyValues() {
  TOrvaneXmlDoc* doc = GetSettingConfigFileDoc();
  // Does nothing until PrepareTagListKeyValues has created the list, or while there is no
  // document; the same holds for saving.
  if (FTagListKeyValues == nullptr || doc == nullptr) return;
  FTagListKeyValues->RefreshListFromConfigFile(*doc, GetXPathOfSettingNode(), TagListTagName, TagListKeyAttribute,
                                               TagListValueAttribute,
                                               TagListSettingLocation == TSettingLocation::slAttribute);
}

void TConfigSetting::SaveTagListKeyValues() {
  TOrvaneXmlDoc* doc = GetSettingConfigFileDoc();
  if (FTagListKeyValues == nullptr || doc == nullptr) return;
  FTagListKeyValues->SaveListToConfigFile(*doc, GetXPathOfSettingNode(), TagListTagName, TagListKeyAttribute,
                                          TagListValueAttribute,
                                          TagListSettingLocation == TSettingLocation::slAttribute);
}

void TConfigSetting::GetSelectedItemDataEntryParams(TCustomDataType& ACustomDataType, String& ASelectOptions,
                                                    String& AHint, String& ADefault) const {
  // Starts from a string entry with the setting's own hint and default. The type then refines the
  // data type, and a key-value tag list with a selected key in range replaces all four outputs
  // with that key's parameters.
  ACustomDataType = TCustomDataType::kdtString;
  ASelectOptions.clear();
  AHint = FSettingHint;
  ADefault = FDefaultValue;
  switch (FSettingType) {
    case TSettingType::stInteger: ACustomDataType = TCustomDataType::kdtInteger; break;
    case TSettingType::stSelect:
      ACustomDataType = TCustomDataType::kdtSelect;
      ASelectOptions = FSelectOptions;
      break;
    case TSettingType::stBoolean: ACustomDataType = TCustomDataType::kdtBoolean; break;
    case TSettingType::stTagListKeyValue: {
      if (FTagListKeyValues == nullptr) break;
      const int32_t selected = FTagListKeyValues->GetSelectedKeyIndex();
      if (selected < 0 || selected >= FTagListKeyValues->GetKeyCount()) break;
      const TKeyValueDataEntryParams params = FTagListKeyValues->GetDataEntryParams(selected);
      ACustomDataType = params.kvCustomDataType;
      ASelectOptions = params.kvSelectOptions;
      AHint = params.kvHint;
      ADefault = params.kvDefault;
      break;
    }
    default: break;
  }
}

bool TConfigSetting::GetUsingContextOverride() const {
  // A non-empty group context counts as an override in use, whether or not the file holds a value
  // for that context.
  return FParentGroup != nullptr && !FParentGroup->GetGroupContext().empty();
}

// ---- Location registration -----------------------------------------------------------------

void TConfigSetting::RegisterLocation(const String& ID, String& ErrorMessage) {
  // Any earlier registration is dropped first, so a setting holds at most one ID. Settings that
  // are not folders or file names, and settings without a panel specification, register nothing
  // and report nothing.
  UnregisterLocation();
  TConfigLocationIDs* locations = LocationList();
  if (locations == nullptr) return;
  // The value registered is the expanded display value. When the ID is taken, the list's reason is
  // appended to ErrorMessage and the setting stays unregistered.
  if (!locations->AddID(ID, GetExpandedValue())) {
    AppendLine(ErrorMessage, locations->GetLastError());
    return;
  }
  FRegisteredLocationID = ID;
  FLocationRegistered = true;
}

void TConfigSetting::UnregisterLocation() {
  if (!FLocationRegistered) return;
  // The result of the deletion is ignored; the setting counts as unregistered either way.
  FLocationRegistered = false;
  if (TConfigLocationIDs* locations = LocationList()) locations->DeleteID(FRegisteredLocationID);
}

TConfigLocationIDs* TConfigSetting::LocationList() const {
  if (FCustomPanelSpec == nullptr) return nullptr;
  if (FSettingType == TSettingType::stConfigFolder) return &FCustomPanelSpec->GetConfigFolderIDs();
  if (FSettingType == TSettingType::stConfigFileName) return &FCustomPanelSpec->GetConfigFileNameIDs();
  return nullptr;
}

// ---- Reading -------------------------------------------------------------------------------

String TConfigSetting::UnspecifiedText() const {
  // Uses the display form of the default, so a select default shows its caption.
  return FDefaultValueSpecified ? Format(kSUnspecifiedDefaultsTo, {FDefaultValueForDisplay})
                                : String(kSUnspecifiedDefaultUnknown);
}

String TConfigSetting::OptionCaption(const String& AValue) const {
  if (FSettingType != TSettingType::stSelect) return AValue;
  const int index = FSelectOptionsList != nullptr ? FSelectOptionsList->IndexOfName(AValue) : -1;
  // A value that names no option is shown through the invalid-option text instead of being passed
  // through.
  return index >= 0 ? FSelectOptionsList->GetValueFromIndex(index) : Format(kSInvalidOptionValue, {AValue});
}

bool TConfigSetting::ItemFileSupportsContexts() const {
  return FParentItem != nullptr && FParentItem->GetItemConfigFileContextSupported();
}

String TConfigSetting::SpecialValue() const {
  // The node is reached through item, group and parent node. Any missing link gives node-based
  // kinds an empty value.
  const TConfigGroup* group = FParentItem != nullptr ? FParentItem->GetParentGroup() : nullptr;
  const TcpsNode* node = group != nullptr ? group->GetParentNode() : nullptr;
  switch (SpecialItem) {
    case TSpecialItem::siUnknown: return kSUnknownSpecialType;
    case TSpecialItem::siConfigFileStatus: return node != nullptr ? ConfigFileStatusText(node->ConfigFileStatus) : String();
    case TSpecialItem::siConfigFileErrors: return node != nullptr ? node->ConfigFileErrors : String();
    case TSpecialItem::siAttrStack: return node != nullptr ? AttrStackAsText(node->AttrStack) : String();
    case TSpecialItem::siParentAttrStack:
      return node != nullptr && node->GetParentNode() != nullptr ? AttrStackAsText(node->GetParentNode()->AttrStack)
                                                                 : String();
    case TSpecialItem::siItemXPath: return FParentItem != nullptr ? FParentItem->ItemXpath : String();
  }
  return String();
}

String TConfigSetting::ReadSettingNodeValue(const String& Context, bool& Found) {
  Found = false;
  TOrvaneXmlDoc* doc = GetSettingConfigFileDoc();
  if (doc == nullptr) return String();
  const String xpath = GetXPathOfSettingNode();
  TWideXmlNode* node = nullptr;
  // Without a context, Found tells whether the plain element exists. With a context, Found is true
  // only when the document reports that it used the context for the node it returned.
  if (Context.empty()) {
    node = doc->ONode(nullptr, OnePart(xpath), TContextUsage::cxNone, false);
    Found = node != nullptr;
  } else {
    node = TOrvaneXmlDocAdmin(*doc).OCNode(nullptr, OnePart(xpath), TContextUsage::cxOptional, Context, false);
    Found = node != nullptr && doc->GetLastNodeContextUsed();
  }
  if (node == nullptr) return String();
  // A tag list reads the element's named entries, one line each, from the entry's text or from its
  // value attribute.
  if (FSettingType == TSettingType::stTagList) {
    String text;
    TWideXmlNodeList entries;
    node->NodesByName(TagListTagName, &entries);
    for (TWideXmlNode* entry : entries)
      AppendLine(text, TagListSettingLocation == TSettingLocation::slItemTag
                           ? entry->GetValueAsString()
                           : entry->GetAttributeByName(TagListValueAttribute));
    return text;
  }
  if (IsAttributeLocation(SettingLocation)) {
    // For attribute locations Found also needs the attribute to be present, so an empty attribute
    // counts as found and a missing one does not.
    if (Found) Found = node->HasAttribute(SettingAttributeName);
    return node->GetAttributeByName(SettingAttributeName);
  }
  return node->GetValueAsString();
}

String TConfigSetting::GetAllContextValues(const String& AContext, bool Raw, bool& AContextFreeValueFound,
                                           bool& AtLeastOneContextOverrideFound) {
  // Special settings and files without contexts have no per-context view. Tag lists only refer to
  // the values shown above, and key-value lists give the selected key's own per-context values.
  if (IsSpecial(FSettingType) || !ItemFileSupportsContexts()) return kSContextNotApplicable;
  if (FSettingType == TSettingType::stTagList)
    return (AContext.empty() ? String(kSNoContextKey) : AContext) + kSValuesAsShownAbove;
  if (FSettingType == TSettingType::stTagListKeyValue) {
    if (FTagListKeyValues == nullptr) return String();
    return Raw ? FTagListKeyValues->GetContextRawValuesForSelectedKey()
               : FTagListKeyValues->GetContextDisplayValuesForSelectedKey();
  }

  // The element is looked for by its last step under the context-free parent; each sibling that
  // matches the step's tag and attribute conditions is one context's copy.
  TOrvaneXmlDoc* doc = GetSettingConfigFileDoc();
  String parentPath;
  String lastStep;
  const String xpath = GetXPathOfSettingNode();
  SplitLastXPathElement(xpath, parentPath, lastStep);
  // A path of one step names a child of the top element.
  if (xpath.find(u'/') == String::npos) lastStep = xpath;
  TWideXmlNode* parent = doc != nullptr ? doc->ONode(nullptr, OnePart(parentPath), TContextUsage::cxNone, false) : nullptr;
  if (parent == nullptr) return kSNoContextLine;
  FAllContextValues.Clear();
  TXPathElements elements;
  int32_t errorPos = 0;
  // A last step that does not parse yields empty text, not the no-context line.
  if (!TryGetXPathElements(lastStep, elements, errorPos) || elements.empty()) return String();
  const TXPathElement& step = elements.front();
  const String& contextAttribute = doc->GetContextAttributeID();
  // Each matching child adds one line: context=value for a context element, or the no-context
  // prefix plus the value for the plain one. The two found flags are only ever set here, never
  // cleared.
  for (int i = 0; i < parent->GetNodeCount(); ++i) {
    TWideXmlNode* child = parent->GetNodesW(i);
    // Tag names compare ignoring case, but attribute conditions must match exactly.
    if (child->GetElementType() != TXmlElementType::xeNormal || !SameText(child->GetName(), step.xeTagName)) continue;
    bool matches = true;
    for (const TXPathAttribute& condition : step.xeAttributes)
      if (child->GetAttributeByName(condition.xaAttributeID) != condition.xaAttributeValue) matches = false;
    if (!matches) continue;
    const String context = child->GetAttributeByName(contextAttribute);
    // A context's element that does not carry the attribute overrides nothing of it.
    if (!context.empty() && IsAttributeLocation(SettingLocation) && !child->HasAttribute(SettingAttributeName)) continue;
    String value = IsAttributeLocation(SettingLocation) ? child->GetAttributeByName(SettingAttributeName)
                                                        : child->GetValueAsString();
    if (!Raw) value = OptionCaption(value);
    if (!context.empty()) {
      FAllContextValues.Add(context + u"=" + value);
      AtLeastOneContextOverrideFound = true;
    } else {
      FAllContextValues.Add(kSNoContextLine + value);
      AContextFreeValueFound = true;
    }
  }
  const String text = FAllContextValues.GetText();
  // When no child matches, the text is the lone no-context line.
  return text.empty() ? String(kSNoContextLine) : text;
}

String TConfigSetting::GetValueForContext(const String& AContext, bool AllContexts, bool Raw, bool& FreeFound,
                                          bool& OverrideFound) {
  FreeFound = false;
  OverrideFound = false;
  // A read-only value wins over everything, key items included. It clears the remembered contexts,
  // so a later write goes to the context-free element.
  if (!ReadOnlyValue.empty() || !ReadOnlyValueWhenBlank.empty()) {
    const String value = ReadOnlyValue.empty() ? ReadOnlyValueWhenBlank : ReadOnlyValue;
    FContextFreeValue = value;
    FContextOverrideValue = value;
    FContextUsedOnGet.clear();
    FContextToUseOnSet.clear();
    return value;
  }
  // Key items read through key resolution without context or user name, and they leave the
  // remembered values and contexts as they were.
  if (FParentItem != nullptr && FParentItem->ItemType != TConfigItemType::citConfigSettings) {
    TOrvanixAdmin* map = FCustomPanelSpec != nullptr ? FCustomPanelSpec->GetOrvanix() : nullptr;
    if (map == nullptr) return String();
    const String& group = FParentItem->KeyGroup;
    const String& key = FParentItem->Key;
    switch (FParentItem->ItemType) {
      case TConfigItemType::citKey2Folder:
        return map->KeyedFolder(group, key, TContextUsage::cxNone, TUserNameUsage::usrNone, String());
      case TConfigItemType::citKey2File:
        return map->KeyedFileName(group, key, TContextUsage::cxNone, TUserNameUsage::usrNone, String());
      default: return map->KeyedValue(group, key, TContextUsage::cxNone, TUserNameUsage::usrNone, String());
    }
  }
  // The all-contexts view returns before the remembered values and contexts are updated.
  if (AllContexts) return GetAllContextValues(AContext, Raw, FreeFound, OverrideFound);
  if (IsSpecial(FSettingType)) {
    const String value = SpecialValue();
    FContextFreeValue = value;
    FContextOverrideValue = value;
    FContextUsedOnGet.clear();
    FContextToUseOnSet.clear();
    return value;
  }
  // Key-value tag lists give no single value and forget any remembered context.
  if (FSettingType == TSettingType::stTagListKeyValue) {
    FContextFreeValue.clear();
    FContextOverrideValue.clear();
    FContextUsedOnGet.clear();
    FContextToUseOnSet.clear();
    return String();
  }

  FContextFreeValue = ReadSettingNodeValue(String(), FreeFound);
  if (!Raw) {
    // For display, an absent element or attribute shows the unspecified text, while a present
    // value, even an empty one, goes through OptionCaption.
    if (FContextFreeValue.empty() && !FreeFound) FContextFreeValue = UnspecifiedText();
    else FContextFreeValue = OptionCaption(FContextFreeValue);
  }
  OverrideFound = false;
  FContextOverrideValue.clear();
  FContextUsedOnGet.clear();
  FContextToUseOnSet.clear();
  // Without a group context, the context-free value is the answer and the next write is
  // context-free.
  if (AContext.empty()) return FContextFreeValue;
  FContextOverrideValue = ReadSettingNodeValue(AContext, OverrideFound);
  // A context with no override falls back to the context-free value, and FContextToUseOnSet stays
  // empty. A write then changes the shared element instead of that context's element.
  if (!OverrideFound) return FContextFreeValue;
  // Only a found override makes later writes target that context's element.
  FContextUsedOnGet = AContext;
  FContextToUseOnSet = AContext;
  if (!Raw) FContextOverrideValue = OptionCaption(FContextOverrideValue);
  return FContextOverrideValue;
}

String TConfigSetting::GetRawValue() {
  // Passing the member flags keeps FContextFreeValueFound and FContextOverrideValueFound current
  // after each read.
  const String context = FParentGroup != nullptr ? FParentGroup->GetGroupContext() : String();
  return GetValueForContext(context, false, true, FContextFreeValueFound, FContextOverrideValueFound);
}

String TConfigSetting::GetDisplayValue() {
  const String context = FParentGroup != nullptr ? FParentGroup->GetGroupContext() : String();
  return GetValueForContext(context, false, false, FContextFreeValueFound, FContextOverrideValueFound);
}

String TConfigSetting::GetContextRawValues(bool& AContextFreeValueFound, bool& AtLeastOneContextOverrideFound) {
  const String context = FParentGroup != nullptr ? FParentGroup->GetGroupContext() : String();
  return GetValueForContext(context, true, true, AContextFreeValueFound, AtLeastOneContextOverrideFound);
}

String TConfigSetting::GetContextDisplayValues(bool& AContextFreeValueFound, bool& AtLeastOneContextOverrideFound) {
  // The overrides model shows captions itself: the lines stay raw.
  return GetContextRawValues(AContextFreeValueFound, AtLeastOneContextOverrideFound);
}

String TConfigSetting::GetExpandedValue() {
  const String value = GetDisplayValue();
  TOrvaneXmlDoc* doc = GetSettingConfigFileDoc();
  if (doc == nullptr) return value;
  // Variables are expanded against the setting's context-free element, which is null when that
  // element does not exist.
  TWideXmlNode* node = doc->ONode(nullptr, OnePart(GetXPathOfSettingNode()), TContextUsage::cxNone, false);
  return doc->ExpandVarsIn(value, node);
}

// ---- Writing -------------------------------------------------------------------------------

String TConfigSetting::KeyEntryXpath(String& AAttribute) const {
  // Callers reach this only with an item. The item type chooses the keybox entry kind, whose tag
  // and value attribute the path uses. For example, group G and key K of a folder item give
  // KeyGroups/KeyGroup[@name="G"]/Keys/<folder tag>[@name="K"].
  TOrvaneKeyType type = TOrvaneKeyType::ktValue;
  if (FParentItem->ItemType == TConfigItemType::citKey2Folder) type = TOrvaneKeyType::ktFolder;
  else if (FParentItem->ItemType == TConfigItemType::citKey2File) type = TOrvaneKeyType::ktFile;
  String tag;
  KeyTypeTagAndAttribute(type, tag, AAttribute);
  return u"KeyGroups/KeyGroup[@name=\"" + FParentItem->KeyGroup + u"\"]/Keys/" + tag + u"[@name=\"" +
         FParentItem->Key + u"\"]";
}

// The value is read through key resolution without context or user name; the entry written is
// the one that resolution answers from, and only when the branch keybox holds it.
void TConfigSetting::SetKeyValue(const String& AValue) {
  TOrvaneXmlDoc* doc = GetSettingConfigFileDoc();
  TOrvanixAdmin* map = FCustomPanelSpec != nullptr ? FCustomPanelSpec->GetOrvanix() : nullptr;
  String attribute;
  const String xpath = KeyEntryXpath(attribute);
  TWideXmlNode* node = doc != nullptr ? doc->ONode(nullptr, OnePart(xpath), TContextUsage::cxNone, false) : nullptr;
  if (node != nullptr && map != nullptr) {
    // Reading the value updates the resolver's last detail. When resolution answered from another
    // keybox, the branch entry is not the one in effect, and the write is refused.
    GetRawValue();
    if (map->GetLastKeyedDetail().KeyBoxUsed != TKeyboxUsed::kuBranchKeybox) node = nullptr;
  }
  if (node == nullptr) throw Exception(Format(kSKeyNotInBranchKeybox, {FParentItem->KeyGroup, FParentItem->Key}));
  if (node->GetAttributeByName(attribute) != AValue) node->SetAttributeByName(attribute, AValue);
}

// The lines that stay as they were keep their entries untouched (the longest run of lines, in
// order, that the entries hold already); between two such, the entries there take the new
// lines in turn, those left over are taken out, and further lines become new entries after the
// last one placed. A blank line makes no entry: reading gives the entries' texts one per line.
void TConfigSetting::SetTagListEntries(TWideXmlNode& AList, const String& AValue) {
  TStringList text;
  text.SetText(AValue);
  std::vector<String> lines;
  // Blank lines are dropped before matching, so "a\r\n\r\nb" gives two lines.
  for (int i = 0; i < text.GetCount(); ++i)
    if (!text.GetStrings(i).empty()) lines.push_back(text.GetStrings(i));
  TWideXmlNodeList found;
  AList.NodesByName(TagListTagName, &found);
  const std::vector<TWideXmlNode*> entries(found.begin(), found.end());
  const bool inTag = TagListSettingLocation == TSettingLocation::slItemTag;
  std::vector<String> stored;
  for (const TWideXmlNode* entry : entries)
    stored.push_back(inTag ? entry->GetValueAsString() : entry->GetAttributeByName(TagListValueAttribute));
  // kept[i] is the line that entry i stays with, or -1 when the entry may be rewritten or removed.
  const std::vector<int> kept = CommonSubsequence(stored, lines);
  auto write = [&](TWideXmlNode* AEntry, const String& ALine) {
    if (inTag) AEntry->SetValueAsString(ALine);
    else AEntry->SetAttributeByName(TagListValueAttribute, ALine);
  };

  // bound[i]: the line of the first kept entry from i on; all the lines after the last one.
  std::vector<size_t> bound(entries.size() + 1, lines.size());
  // Example: stored x,a,y,b and lines a,n,b pair a with 0 and b with 2, so bound is 0,0,2,2,3.
  for (size_t i = entries.size(); i-- > 0;) bound[i] = kept[i] >= 0 ? static_cast<size_t>(kept[i]) : bound[i + 1];
  TWideXmlNode* last = nullptr;  // the entry placed last
  std::vector<TWideXmlNode*> leftOver;
  size_t line = 0;
  // Traced with that example: x has no line before a's line, so it is left over; a is kept; y
  // takes n; b is kept. Removing x then leaves a,n,b.
  for (size_t i = 0; i <= entries.size(); ++i) {
    const size_t upTo = bound[i];
    // An unpaired entry takes the next line when one remains before the next kept entry's line;
    // otherwise it is removed after the walk.
    if (i < entries.size() && kept[i] < 0) {
      if (line < upTo) {
        if (stored[i] != lines[line]) write(entries[i], lines[line]);
        ++line;
        last = entries[i];
      } else {
        leftOver.push_back(entries[i]);
      }
      continue;
    }
    // Lines still missing before this kept entry, or all remaining lines at the end, become new
    // entries.
    for (; line < upTo; ++line) {
      // A new entry goes right after the entry placed last. Before anything is placed, it goes in
      // front of the current entry; at the end it goes after the final entry, or at the end of the
      // element when there are no entries.
      const int at = last != nullptr ? last->IndexInParent() + 1
                     : i < entries.size() ? entries[i]->IndexInParent()
                     : entries.empty() ? AList.GetNodeCount() : entries.back()->IndexInParent() + 1;
      last = AList.NodeNewAtIndex(at, TagListTagName);
      write(last, lines[line]);
    }
    if (i < entries.size()) {
      last = entries[i];
      // A kept entry uses up its own line unchanged.
      ++line;
    }
  }
  for (TWideXmlNode* entry : leftOver) AList.NodeRemove(entry);
}

void TConfigSetting::SetValue(const String& AValue) {
  WriteValue(AValue);
  // A write can change the expanded value, so a registered location is registered again under the
  // same ID with the new value.
  if (!FLocationRegistered) return;
  const String id = FRegisteredLocationID;
  String refused;  // the ID was just given up, so it is free again
  RegisterLocation(id, refused);
}

void TConfigSetting::WriteValue(const String& AValue) {
  if (FParentItem != nullptr && FParentItem->ItemType != TConfigItemType::citConfigSettings) {
    SetKeyValue(AValue);
    return;
  }
  TOrvaneXmlDoc* doc = GetSettingConfigFileDoc();
  if (doc == nullptr) return;
  const String xpath = GetXPathOfSettingNode();
  // The context is the one found by the last read. With it, the lookup requires the context
  // element; without it, the plain element is used.
  const bool withContext = !FContextToUseOnSet.empty();
  TWideXmlNode* node =
      withContext
          ? TOrvaneXmlDocAdmin(*doc).OCNode(nullptr, OnePart(xpath), TContextUsage::cxRequired, FContextToUseOnSet, true)
          : doc->ONode(nullptr, OnePart(xpath), TContextUsage::cxNone, true);
  if (node == nullptr) return;
  const bool tagList = FSettingType == TSettingType::stTagList;
  const bool attribute = IsAttributeLocation(SettingLocation);
  if (tagList) {
    // The unspecified marker clears all of a tag list's entries.
    SetTagListEntries(*node, IsUnspecifiedMarker(AValue) ? String() : AValue);
  } else if (attribute) {
    if (node->GetAttributeByName(SettingAttributeName) != AValue) node->SetAttributeByName(SettingAttributeName, AValue);
  } else if (node->GetValueAsString() != AValue) {
    node->SetValueAsString(AValue);
  }
  // Writing the marker means "no value": the marker just written is removed again, and the element
  // itself goes when nothing else is left in it.
  if (!IsUnspecifiedMarker(AValue)) return;
  if (tagList) {
    // The entries are gone already; the element's own text is not the list's.
  } else if (attribute) {
    const int index = node->AttributeIndexByname(SettingAttributeName);
    if (index >= 0) node->AttributeDelete(index);
  } else {
    node->SetValueAsString(u"");
  }
  // A context element keeps its context attribute, so it counts as empty with exactly one
  // attribute left. For example, an element holding only its context attribute is deleted, while
  // one with a further attribute stays.
  const int contextAttributes = withContext ? 1 : 0;
  // The top element (or the document itself, for the path "/") is never taken away.
  const bool topLevel = node == doc->GetRoot() || node->GetParent() == nullptr;
  if (!topLevel && node->GetNodeCount() == 0 && node->GetAttributeCount() == contextAttributes) {
    // The document's last-node pointer is cleared first, so it does not go on referring to the
    // deleted element.
    doc->SetLastNode(nullptr);
    node->Delete();
  }
}

// ---- Options and source --------------------------------------------------------------------

void TConfigSetting::GetSelectOptions(String& OptionsList, int32_t& SelectedIndex, String& DisplayValue,
                                      String& SettingValue) {
  // Builds the picker's "|"-separated name=caption list, the index of the stored value in that
  // list, and the text to display.
  String optionText;
  switch (FSettingType) {
    case TSettingType::stSelect: optionText = FSelectOptions; break;
    case TSettingType::stSelectXml: {
      optionText = FSelectOptions;
      if (!optionText.empty()) optionText += u"|";
      // Select-XML settings add one option after their fixed options for each element found under
      // the parent path whose attribute is non-empty, with that value as both name and caption.
      TWideXmlNode* parent = SelectConfigFileDoc != nullptr
                                 ? SelectConfigFileDoc->ONode(nullptr, OnePart(SelectParentXpath),
                                                              TContextUsage::cxNone, false)
                                 : nullptr;
      if (parent != nullptr) {
        TWideXmlNodeList found;
        parent->FindNodes(SelectXpath, &found);
        String values;
        for (TWideXmlNode* element : found) {
          const String value = element->GetAttributeByName(SelectAttribute);
          if (value.empty()) continue;
          if (!values.empty()) values += u"|";
          values += value + u"=" + value;
        }
        optionText += values;
      }
      break;
    }
    case TSettingType::stBoolean: optionText = kSBooleanOptions; break;
    default: break;
  }
  TStringList pairs;
  pairs.SetText(StringReplaceAll(optionText, u"|", u"\r\n"));

  OptionsList.clear();
  // Each pair gets a leading "|". Later the first one is stripped, or the placeholder is put in
  // front of it.
  for (int i = 0; i < pairs.GetCount(); ++i) OptionsList += u"|" + pairs.GetNames(i) + u"=" + pairs.GetValueFromIndex(i);
  const bool hasItem = FParentItem != nullptr;
  SettingValue = hasItem ? GetRawValue() : String();

  bool invalid = false;
  SelectedIndex = 0;
  if (!SettingValue.empty()) {
    // A stored value that is no option is marked invalid and points at the first line.
    SelectedIndex = pairs.IndexOfName(SettingValue);
    if (SelectedIndex < 0) {
      invalid = true;
      SelectedIndex = 0;
    }
  }
  const String unspecified = UnspecifiedText();
  // Required settings, and settings shown under a group context, offer the please-select line only
  // when the value is empty or invalid. Other settings with an item always lead with the
  // unspecified text.
  const bool needsChoice = hasItem && (Required || GetUsingContextOverride());
  bool placeholder = false;
  String placeholderCaption;
  if (hasItem && needsChoice) {
    placeholder = SettingValue.empty() || invalid;
    placeholderCaption = kSPleaseSelect;
  } else if (hasItem) {
    placeholder = true;
    placeholderCaption = unspecified;
  }
  // An empty option list still gets a placeholder line, with an empty caption when there is no
  // item.
  if (pairs.GetCount() == 0 && !placeholder) {
    placeholder = true;
    placeholderCaption = hasItem ? unspecified : String();
  }
  if (placeholder) {
    OptionsList = u"=" + placeholderCaption + OptionsList;
    // The placeholder moves every option down one line. Example: options 0=Off|1=On, stored value
    // 1, not required: the list becomes "=<unspecified>|0=Off|1=On", the index 2 and the display
    // On.
    if (!SettingValue.empty() && !invalid) ++SelectedIndex;
  } else if (!OptionsList.empty()) {
    OptionsList.erase(0, 1);
  }
  // At index 0 under a placeholder, an unknown value shows the invalid-value text, and anything
  // else shows the unspecified text.
  if (placeholder && SelectedIndex == 0) {
    DisplayValue = invalid ? Format(kSInvalidSelectValue, {SettingValue}) : unspecified;
  } else {
    const int pair = placeholder ? SelectedIndex - 1 : SelectedIndex;
    DisplayValue = pair >= 0 && pair < pairs.GetCount() ? pairs.GetValueFromIndex(pair) : String();
  }
}

void TConfigSetting::GetConfigSource(String& ABranch, String& AKey, String& AFileSpec, String& AXpath, String& ATag,
                                     String& AAttribute) const {
  // Without a panel specification or an item, every output is left unchanged.
  if (FCustomPanelSpec == nullptr || FParentItem == nullptr) return;
  int32_t index = -1;
  const TConfigFileSpec entry = FCustomPanelSpec->GetConfigfileSpec(FParentItem->ItemConfigFileID, index);
  ABranch = FCustomPanelSpec->GetBranch();
  AFileSpec = entry.cfFileSpec;
  // Setting items report the panel's key group with the file entry's key, the item XPath, and the
  // child tag only for child-tag locations. Key items report their own group and key and the path
  // of the keybox entry with its value attribute.
  if (FParentItem->ItemType == TConfigItemType::citConfigSettings) {
    AKey = FCustomPanelSpec->GetKeyGroup() + u"/" + entry.cfkey;
    AXpath = FParentItem->ItemXpath;
    ATag = SettingLocation == TSettingLocation::slChildTag || SettingLocation == TSettingLocation::slChildTagAttribute
               ? ChildTag
               : String();
    AAttribute = SettingAttributeName;
    return;
  }
  AKey = FParentItem->KeyGroup + u"/" + FParentItem->Key;
  AXpath = KeyEntryXpath(AAttribute);
}

}  // namespace vrd
