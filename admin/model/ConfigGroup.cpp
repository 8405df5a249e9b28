/*
 * Builds and keeps a panel group of config items read from the panel XML. ParseConfigGroup creates
 * the group, its items and their settings from one element. ResolveConfigGroup then evaluates IDs,
 * titles and paths through the node and opens each config file, with an item falling back to its
 * group and the group to its node. Each item's file entry may hold a sorted list of contexts,
 * which the group merges into the list the page offers, headed by the not-specified entry.
 * SetCurrentContext picks a context, optionally adding it to the items' files, and passes it to
 * the panel spec; CopyConfigGroup duplicates the spec-read fields under another node.
 */
#include "veredav/admin/model/ConfigGroup.h"

#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/PanelText.h"
#include "veredav/admin/model/SettingReading.h"
#include "veredav/admin/model/TagListKeyValues.h"

using namespace vrd::model_texts;

namespace vrd {

// ---- TConfigItem ---------------------------------------------------------------------------

TConfigItem::TConfigItem(TConfigGroup* AParentGroup, TOVCustomPanelSpec* ACustomPanelSpec)
    : FParentGroup(AParentGroup), FCustomPanelSpec(ACustomPanelSpec) {}

TConfigItem::~TConfigItem() = default;

TConfigFileSpec* TConfigItem::FileEntry() const {
  // An item with a negative index has no entry.
  if (FCustomPanelSpec == nullptr || FItemConfigFileIndex < 0) return nullptr;
  return FCustomPanelSpec->ConfigFileSpecAt(FItemConfigFileIndex);
}

bool TConfigItem::GetItemConfigFileContextSupported() const {
  const TConfigFileSpec* entry = FileEntry();
  // Contexts count only when the entry exists, has a document and that document reports support.
  return entry != nullptr && entry->cfConfigFileDoc != nullptr && entry->cfConfigFileDoc->GetContextSupported();
}

void TConfigItem::AddContextIfNotFound(const String& AValue) {
  TConfigFileSpec* entry = FileEntry();
  if (entry == nullptr || entry->cfConfigFileDoc == nullptr || !entry->cfConfigFileDoc->GetContextSupported()) return;
  if (!entry->cfContextValues) {
    // The list is created on first use and kept sorted.
    entry->cfContextValues.emplace();
    entry->cfContextValues->SetSorted(true);
  }
  // Items sharing one file entry add a context only once, since the second item finds it.
  if (entry->cfContextValues->IndexOf(AValue) < 0) entry->cfContextValues->Add(AValue);
}

// ---- TConfigGroup --------------------------------------------------------------------------

TConfigGroup::TConfigGroup(TcpsNode* AParentNode, TOVCustomPanelSpec* ACustomPanelSpec)
    : FParentNode(AParentNode), FCustomPanelSpec(ACustomPanelSpec) {
  // Kept sorted so the page lists contexts in order, whatever the items' order.
  FItemsConfigFileContextValues.SetSorted(true);
}

TConfigGroup::~TConfigGroup() = default;

void TConfigGroup::SetGroupContext(const String& AValue) { FGroupContext = Trim(AValue); }

String TConfigGroup::GetGroupCustomPanelContext() const {
  return FCustomPanelSpec != nullptr ? FCustomPanelSpec->GetCurrentContext() : String();
}

bool TConfigGroup::GetGroupItemsConfigFileContextSupported() const {
  for (const auto& item : FConfigItems)
    if (item->GetItemConfigFileContextSupported()) return true;
  return false;
}

const TStringList& TConfigGroup::GetGroupContextValues() {
  // The cache is rebuilt only while empty; when no item supports contexts it stays empty and is
  // rebuilt on every call.
  if (FGroupContextValues.GetCount() == 0) RebuildGroupContextValues();
  return FGroupContextValues;
}

void TConfigGroup::RebuildGroupContextValues() {
  FGroupContextValues.Clear();
  if (!GetGroupItemsConfigFileContextSupported()) return;
  FItemsConfigFileContextValues.Clear();
  for (const auto& item : FConfigItems) {
    if (!item->GetItemConfigFileContextSupported()) continue;
    // The item passed the support test, so its index names an entry with a document.
    const TConfigFileSpec* entry = FCustomPanelSpec->ConfigFileSpecAt(item->FItemConfigFileIndex);
    if (!entry->cfContextValues) continue;
    for (int i = 0; i < entry->cfContextValues->GetCount(); ++i) {
      const String& context = entry->cfContextValues->GetStrings(i);
      // A context named like the context-free line or holding "=" cannot be told apart from
      // them on the page (nor in its lists of name=value lines): it is not offered.
      if (KeepsOutOfTheModel(context)) continue;
      // Contexts shared by several items' files appear once.
      if (FItemsConfigFileContextValues.IndexOf(context) < 0) FItemsConfigFileContextValues.Add(context);
    }
  }
  // Entry 0 stands for no context, so merged position p is page entry p + 1.
  FGroupContextValues.Add(kSContextNotSpecified);
  for (int i = 0; i < FItemsConfigFileContextValues.GetCount(); ++i)
    FGroupContextValues.Add(FItemsConfigFileContextValues.GetStrings(i));
}

String TConfigGroup::SettingByID(const String& ASettingID) {
  TConfigSetting* setting = FindSettingByID(ASettingID);
  return setting != nullptr ? setting->GetExpandedValue() : String();
}

TConfigSetting* TConfigGroup::FindSettingByID(const String& ASettingID) const {
  // An empty ID never matches; the first match in item order, then setting order, wins.
  if (ASettingID.empty()) return nullptr;
  for (const auto& item : FConfigItems)
    for (const auto& setting : item->Settings)
      if (SameText(setting->SettingID, ASettingID)) return setting.get();
  return nullptr;
}

void TConfigGroup::SetCurrentContext(const String& AValue, bool AddIfNotFound, String& ContextSet, int32_t& Index) {
  const String value = Trim(AValue);
  // Builds the merged list before the lookup below.
  GetGroupContextValues();
  ContextSet.clear();
  // A blank or unknown value leaves ContextSet empty and Index 0, the not-specified entry.
  Index = 0;
  if (!value.empty()) {
    int position = FItemsConfigFileContextValues.IndexOf(value);
    if (position < 0 && AddIfNotFound) {
      for (const auto& item : FConfigItems) item->AddContextIfNotFound(value);
      // The rebuild makes the added value findable; a value refused by KeepsOutOfTheModel, or one
      // with no supporting item, still gives -1.
      RebuildGroupContextValues();
      position = FItemsConfigFileContextValues.IndexOf(value);
    }
    if (position >= 0) {
      ContextSet = value;
      // With merged contexts "a" and "b", "b" sits at position 1 and gets Index 2.
      Index = position + 1;
    }
  }
  // An empty ContextSet is passed on too, clearing the spec's context.
  if (FCustomPanelSpec != nullptr) FCustomPanelSpec->SetCurrentContext(ContextSet);
  SetGroupContext(ContextSet);
}

// ---- Reading, resolving and copying --------------------------------------------------------

void ParseConfigGroup(TcpsNode& Node, TWideXmlNode* Element, std::unique_ptr<TConfigGroup>& Group,
                      String& ErrorMessage) {
  // A missing element leaves the node with no group.
  if (Element == nullptr) {
    Group.reset();
    return;
  }
  Group = std::make_unique<TConfigGroup>(&Node, Node.CustomPanelSpec);
  TConfigGroup& group = *Group;
  group.GroupXPSConfigNode = Element;
  group.GroupConfigFileID = Element->GetAttributeByName(u"configFileID");
  group.SetTitle(Element->GetAttributeByName(u"title"));
  // Every tag name, the last included, ends with a comma: "A,B" becomes "a,b,".
  group.SetValidWildCardTagNames(LowerCase(Element->GetAttributeByName(u"tagNames")) + u",");

  // The indent runs across all items and settings of the group; each setting's indentChangeBy, by
  // default 0, shifts it for the settings after it.
  int32_t indent = 0;
  TWideXmlNodeList items;
  Element->NodesByName(u"item", &items);
  for (TWideXmlNode* itemElement : items) {
    group.FConfigItems.push_back(std::make_unique<TConfigItem>(&group, Node.CustomPanelSpec));
    TConfigItem& item = *group.FConfigItems.back();
    item.ItemXPSConfigNode = itemElement;
    const String type = LowerCase(itemElement->GetAttributeByName(u"type"));
    // The type is compared in lower case; a missing or unknown type makes a config-settings item.
    item.ItemType = type == u"key2folder" ? TConfigItemType::citKey2Folder
                    : type == u"key2file" ? TConfigItemType::citKey2File
                    : type == u"key2value" ? TConfigItemType::citKey2Value
                                           : TConfigItemType::citConfigSettings;
    if (item.ItemType == TConfigItemType::citConfigSettings) {
      item.ItemConfigFileID = itemElement->GetAttributeByName(u"configFileID");
      item.ItemXpath = itemElement->GetAttributeByName(u"xpath");
      item.Heading = itemElement->GetAttributeByName(u"heading");
    } else {
      item.Branch = itemElement->GetAttributeByName(u"branch");
      item.KeyGroup = itemElement->GetAttributeByName(u"keygroup");
      item.Key = itemElement->GetAttributeByName(u"key");
      // Key items take the branch keybox file ID instead of an attribute.
      item.ItemConfigFileID = kBranchKeyboxConfigFileID;
    }
    TWideXmlNodeList settings;
    itemElement->NodesByName(u"setting", &settings);
    for (TWideXmlNode* settingElement : settings) {
      // A group-scope setting becomes a heading whose own settings are parsed one indent deeper,
      // with childTag as their prefix.
      if (SameText(settingElement->GetAttributeByName(u"scope"), u"group")) {
        item.Settings.push_back(
            std::make_unique<TConfigSetting>(Node.ConfigGroup.get(), &item, nullptr, Node.CustomPanelSpec));
        TConfigSetting& heading = *item.Settings.back();
        heading.SettingXPSConfigNode = settingElement;
        heading.SettingScope = TSettingScope::ssGroup;
        heading.SetSettingType(TSettingType::stGroupHeading);
        heading.Caption = settingElement->GetAttributeByName(u"caption");
        heading.CaptionStyle = CaptionStyleFromText(settingElement->GetAttributeByName(u"style"), true);
        heading.IndentLevel = indent;
        // The caption width counts unless ignoreCaptionWidth reads "true".
        heading.SetAllowForCaptionWidth(!SameText(settingElement->GetAttributeByName(u"ignoreCaptionWidth"), u"true"));
        const String prefix = settingElement->GetAttributeByName(u"childTag");
        TWideXmlNodeList members;
        settingElement->NodesByName(u"setting", &members);
        for (TWideXmlNode* member : members)
          ParseSetting(Node, &item, nullptr, item.Settings, member, prefix, indent + 1, ErrorMessage);
      } else {
        ParseSetting(Node, &item, nullptr, item.Settings, settingElement, String(), indent, ErrorMessage);
      }
      indent += SpecNumber(settingElement, u"indentChangeBy", 0);
    }
  }
}

void ResolveConfigGroup(TcpsNode& Node, String& ErrorMessage) {
  TConfigGroup* group = Node.ConfigGroup.get();
  if (group == nullptr) return;
  TOVCustomPanelSpec& spec = *Node.CustomPanelSpec;
  group->GroupConfigFileID = Node.Evaluate(group->GroupConfigFileID);
  if (!group->GroupConfigFileID.empty()) {
    group->GroupConfigFileDoc =
        spec.GetConfigFileDoc(group->GroupConfigFileID, kSLabelConfigFileID, kSPanelSpecSource,
                              group->GroupXPSConfigNode, false, group->FGroupConfigFileIndex, ErrorMessage);
  } else {
    group->GroupConfigFileID = Node.NodeConfigFileID;
    group->GroupConfigFileDoc = Node.NodeConfigFileDoc;
    group->FGroupConfigFileIndex = Node.NodeConfigFileSpecsIndex;
  }
  group->SetTitle(Node.Evaluate(group->GetTitle()));
  for (const auto& item : group->FConfigItems) {
    item->ItemConfigFileID = Node.Evaluate(item->ItemConfigFileID);
    if (item->ItemType != TConfigItemType::citConfigSettings) {
      // Key items always open their file, with the group's XML node and a true flag where
      // config-settings items pass false.
      item->ItemConfigFileDoc =
          spec.GetConfigFileDoc(item->ItemConfigFileID, kSLabelConfigFileID, kSPanelSpecSource,
                                group->GroupXPSConfigNode, true, item->FItemConfigFileIndex, ErrorMessage);
    } else {
      // The item uses its own file ID when it has one and the group's file otherwise, which may
      // itself be the node's.
      if (!item->ItemConfigFileID.empty()) {
        item->ItemConfigFileDoc =
            spec.GetConfigFileDoc(item->ItemConfigFileID, kSLabelConfigFileID, kSPanelSpecSource,
                                  item->ItemXPSConfigNode, false, item->FItemConfigFileIndex, ErrorMessage);
      } else {
        item->ItemConfigFileID = group->GroupConfigFileID;
        item->ItemConfigFileDoc = group->GroupConfigFileDoc;
        item->FItemConfigFileIndex = group->FGroupConfigFileIndex;
      }
      // Only config-settings items report a missing file document.
      if (item->ItemConfigFileDoc == nullptr)
        AppendSpecError(ErrorMessage, kSItemConfigFileIDMissing, kSPanelSpecSource, item->ItemXPSConfigNode);
    }
    item->ItemXpath = Node.EvaluateXPath(item->ItemXpath);
    item->Heading = Node.Evaluate(item->Heading);
    // Settings are resolved after the item's file and path are set.
    for (const auto& setting : item->Settings) ResolveSetting(Node, *setting, ErrorMessage);
  }
}

std::unique_ptr<TConfigGroup> CopyConfigGroup(const TConfigGroup* CopyGroup, TcpsNode& ADestNode,
                                              String& ErrorMessage) {
  // No group to copy gives no group.
  if (CopyGroup == nullptr) return nullptr;
  auto group = std::make_unique<TConfigGroup>(&ADestNode, ADestNode.CustomPanelSpec);
  // Only the fields read from the spec are copied; documents, file indices and XML nodes are left
  // as a new group and item have them.
  group->GroupConfigFileID = CopyGroup->GroupConfigFileID;
  group->SetTitle(CopyGroup->GetTitle());
  // The kinds of row a group serves are part of what the panel file says, as its title is:
  // a "*" list copied below the rows of another list chooses its rows' groups by them.
  group->SetValidWildCardTagNames(CopyGroup->GetValidWildCardTagNames());
  for (const auto& from : CopyGroup->FConfigItems) {
    group->FConfigItems.push_back(std::make_unique<TConfigItem>(group.get(), ADestNode.CustomPanelSpec));
    TConfigItem& item = *group->FConfigItems.back();
    item.ItemType = from->ItemType;
    item.ItemConfigFileID = from->ItemConfigFileID;
    item.ItemXpath = from->ItemXpath;
    item.Heading = from->Heading;
    item.Branch = from->Branch;
    item.KeyGroup = from->KeyGroup;
    item.Key = from->Key;
    for (const auto& setting : from->Settings)
      CopySettingToArray(item.Settings, group.get(), &item, nullptr, ADestNode.CustomPanelSpec, *setting);
  }
  return group;
}

}  // namespace vrd
