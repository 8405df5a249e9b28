/*
 * Reads the context-menu items of custom panel nodes from the panel specification, expands their
 * placeholder texts against a node, and copies them onto rows. ParseMenu stores each "menuitem"
 * element's raw attribute texts. For the four XML-element actions it also stores the "xmlnode"
 * block found under "actiondata". ResolveMenuItems later overwrites those texts in place with
 * values from TcpsNode::Evaluate and EvaluateXPath, and looks up the configuration document the
 * action works on. CopyMenuItems makes per-row copies, leaving out items whose tag-name lists
 * exclude the row's tag.
 */
#include "veredav/admin/model/PanelMenu.h"

#include <utility>

#include "veredav/Source/xml/WideXml.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/PanelText.h"
#include "veredav/admin/model/SettingReading.h"

using namespace vrd::model_texts;

namespace vrd {

TmiActionData::TmiActionData() = default;
TmiActionData::~TmiActionData() = default;
TmiActionData::TmiActionData(TmiActionData&&) noexcept = default;
TmiActionData& TmiActionData::operator=(TmiActionData&&) noexcept = default;

// The word is looked up in the table through WordFromTable, with miaNone as the result for any
// word the table lacks, including an empty one.
TmiAction MenuActionFromText(const String& AText) {
  static const std::pair<const char16_t*, TmiAction> kWords[] = {
      {u"refresh", TmiAction::miaRefresh},
      {u"editsettingfile", TmiAction::miaEditSettingFile},
      {u"viewsettingfile", TmiAction::miaViewSettingFile},
      {u"opensettingfolder", TmiAction::miaOpenSettingFolder},
      {u"expandall", TmiAction::miaExpandAll},
      {u"collapseall", TmiAction::miaCollapseAll},
      {u"addxmlnode", TmiAction::miaAddXmlNode},
      {u"duplicatexmlnode", TmiAction::miaDuplicateXmlNode},
      {u"renamexmlnodeidentifier", TmiAction::miaRenameXmlNodeIdentifier},
      {u"deletexmlnodeifempty", TmiAction::miaDeleteXmlNodeIfEmpty},
  };
  return WordFromTable(AText, kWords, TmiAction::miaNone);
}

bool IsXmlNodeAction(TmiAction AAction) {
  return AAction == TmiAction::miaAddXmlNode || AAction == TmiAction::miaDuplicateXmlNode ||
         AAction == TmiAction::miaRenameXmlNodeIdentifier || AAction == TmiAction::miaDeleteXmlNodeIfEmpty;
}

namespace {

// Only add, duplicate and rename take the identifier attributes (uniqueAttribute, caption, size,
// queryXPath). Delete-if-empty reads emptyIfNoTagsNamed instead, and ResolveMenuItems follows the
// same split.
bool AsksForIdentifier(TmiAction AAction) {
  return AAction == TmiAction::miaAddXmlNode || AAction == TmiAction::miaDuplicateXmlNode ||
         AAction == TmiAction::miaRenameXmlNodeIdentifier;
}

void ParseActionData(TcpsNode& Node, TmiAction Action, TWideXmlNode* ActionData, TmiActionData& Data,
                     String& ErrorMessage) {
  TWideXmlNode* xmlNode = ActionData->NodeByName(u"xmlnode");
  // Without an "xmlnode" child, Data is reset to its defaults: no element, no settings and empty
  // texts.
  if (xmlNode == nullptr) {
    Data = TmiActionData();
    return;
  }
  Data.adXPSConfigNode = xmlNode;
  Data.adConfigFileID = xmlNode->GetAttributeByName(u"ConfigFileID");
  Data.adXpath = xmlNode->GetAttributeByName(u"xpath");
  if (AsksForIdentifier(Action)) {
    Data.adUniqueAttribute = xmlNode->GetAttributeByName(u"uniqueAttribute");
    Data.adCaption = xmlNode->GetAttributeByName(u"caption");
    // 40 is passed to SpecNumber as the fallback for the "size" attribute.
    Data.adSize = SpecNumber(xmlNode, u"size", 40);
    Data.adQueryXPath = xmlNode->GetAttributeByName(u"queryXPath");
    // An item without queryXPath queries with its xpath. For example, xpath "/a/b" with no
    // queryXPath gives "/a/b" for both.
    if (Data.adQueryXPath.empty()) Data.adQueryXPath = Data.adXpath;
    Data.adGroupingTreeNodeUsed = SpecFlag(xmlNode, u"groupingTreeNodeUsed");
  } else {
    Data.adEmptyIfNoTagsNamed = xmlNode->GetAttributeByName(u"emptyIfNoTagsNamed");
  }
  TWideXmlNodeList fields;
  xmlNode->NodesByName(u"DataEntry", &fields);
  // Each "DataEntry" child becomes one setting in adDataEntrySettings, parsed without group or
  // item. Problems are appended to ErrorMessage rather than stopping the loop.
  for (TWideXmlNode* field : fields)
    ParseSetting(Node, nullptr, nullptr, Data.adDataEntrySettings, field, String(), 0, ErrorMessage);
  // The hint is read only when the node has a CustomPanelSpec; otherwise it stays empty.
  Data.adHint = Node.CustomPanelSpec != nullptr ? Node.CustomPanelSpec->HintText(xmlNode->NodeByName(u"Hint")) : String();
}

}  // namespace

// Items are appended, so existing entries in MenuItems are kept. A null MenuElement adds nothing.
void ParseMenu(TcpsNode& Node, TWideXmlNode* MenuElement, TcpsMenuItems& MenuItems, String& ErrorMessage) {
  if (MenuElement == nullptr) return;
  TWideXmlNodeList elements;
  MenuElement->NodesByName(u"menuitem", &elements);
  for (TWideXmlNode* element : elements) {
    TcpsMenuItem item;
    item.miValidWildCardTagNames = WildCardTagNames(element->GetAttributeByName(u"validTagNames"));
    item.miInValidWildCardTagNames = WildCardTagNames(element->GetAttributeByName(u"invalidTagNames"));
    item.miXPSConfigNode = element;
    item.miCaption = element->GetAttributeByName(u"caption");
    item.miAction = MenuActionFromText(element->GetAttributeByName(u"action"));
    item.miSettingIDForFolder = element->GetAttributeByName(u"settingIDForFolder");
    item.miSettingIDForFilename = element->GetAttributeByName(u"settingIDForFilename");
    item.misettingIDForFileSpec = element->GetAttributeByName(u"settingIDForFileSpec");
    // Other actions, and XML-node actions without an "actiondata" child, keep a default
    // TmiActionData.
    if (IsXmlNodeAction(item.miAction)) {
      if (TWideXmlNode* actionData = element->NodeByName(u"actiondata"))
        ParseActionData(Node, item.miAction, actionData, item.miActionData, ErrorMessage);
    }
    MenuItems.push_back(std::move(item));
  }
}

// The texts are replaced in place, so a second call would expand already-expanded text.
// RefreshPlainNode guards against this with FSpecExpanded.
void ResolveMenuItems(TcpsNode& Node, TcpsMenuItems& MenuItems, String& ErrorMessage) {
  for (TcpsMenuItem& item : MenuItems) {
    item.miCaption = Node.Evaluate(item.miCaption);
    item.miSettingIDForFolder = Node.Evaluate(item.miSettingIDForFolder);
    item.miSettingIDForFilename = Node.Evaluate(item.miSettingIDForFilename);
    item.misettingIDForFileSpec = Node.Evaluate(item.misettingIDForFileSpec);
    if (!IsXmlNodeAction(item.miAction)) continue;
    TmiActionData& data = item.miActionData;
    data.adConfigFileID = Node.Evaluate(data.adConfigFileID);
    int32_t index = -1;
    // The spec-list index filled in by the lookup is kept only in a local and then discarded.
    data.adConfigFileDoc = Node.CustomPanelSpec->GetConfigFileDoc(data.adConfigFileID, kSLabelConfigFileID,
                                                                  kSPanelSpecSource, data.adXPSConfigNode, true,
                                                                  index, ErrorMessage);
    data.adXpath = Node.EvaluateXPath(data.adXpath);
    if (AsksForIdentifier(item.miAction)) {
      data.adCaption = Node.Evaluate(data.adCaption);
      data.adQueryXPath = Node.EvaluateXPath(data.adQueryXPath);
    } else {
      data.adEmptyIfNoTagsNamed = Node.Evaluate(data.adEmptyIfNoTagsNamed);
    }
    // Each data-entry setting is resolved against the same node, with errors appended to
    // ErrorMessage.
    for (const auto& setting : data.adDataEntrySettings) ResolveSetting(Node, *setting, ErrorMessage);
  }
}

// MenuItems is cleared first. With an empty XPSNodeName every item is copied.
void CopyMenuItems(const TcpsMenuItems& Source, const String& XPSNodeName, TcpsMenuItems& MenuItems,
                   TOVCustomPanelSpec* ACustomPanelSpec) {
  MenuItems.clear();
  for (const TcpsMenuItem& from : Source) {
    if (!XPSNodeName.empty()) {
      // A non-empty valid-name list decides alone. The invalid list is consulted only when the
      // valid list is empty, and with both lists empty the item is shown.
      const bool shown = !from.miValidWildCardTagNames.empty()
                             ? WildCardTagNamesContain(from.miValidWildCardTagNames, XPSNodeName)
                             : from.miInValidWildCardTagNames.empty() ||
                                   !WildCardTagNamesContain(from.miInValidWildCardTagNames, XPSNodeName);
      if (!shown) continue;
    }
    TcpsMenuItem item;
    item.miValidWildCardTagNames = from.miValidWildCardTagNames;
    item.miInValidWildCardTagNames = from.miInValidWildCardTagNames;
    item.miXPSConfigNode = from.miXPSConfigNode;
    item.miCaption = from.miCaption;
    item.miAction = from.miAction;
    item.miSettingIDForFolder = from.miSettingIDForFolder;
    item.miSettingIDForFilename = from.miSettingIDForFilename;
    item.misettingIDForFileSpec = from.misettingIDForFileSpec;
    const TmiActionData& data = from.miActionData;
    TmiActionData& copy = item.miActionData;
    // The fields are copied one by one because TmiActionData declares only move operations, so it
    // has no implicit copy. The document pointer is shared, not duplicated.
    copy.adXPSConfigNode = data.adXPSConfigNode;
    copy.adConfigFileID = data.adConfigFileID;
    copy.adConfigFileDoc = data.adConfigFileDoc;
    copy.adXpath = data.adXpath;
    copy.adUniqueAttribute = data.adUniqueAttribute;
    copy.adCaption = data.adCaption;
    copy.adSize = data.adSize;
    copy.adEmptyIfNoTagsNamed = data.adEmptyIfNoTagsNamed;
    copy.adQueryXPath = data.adQueryXPath;
    copy.adGroupingTreeNodeUsed = data.adGroupingTreeNodeUsed;
    copy.adHint = data.adHint;
    // The settings are deep-copied through CopySettingToArray with no group or item, bound to
    // ACustomPanelSpec.
    for (const auto& setting : data.adDataEntrySettings)
      CopySettingToArray(copy.adDataEntrySettings, nullptr, nullptr, nullptr, ACustomPanelSpec, *setting);
    MenuItems.push_back(std::move(item));
  }
}

}  // namespace vrd
