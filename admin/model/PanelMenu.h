#pragma once
// The context menus of custom panel nodes: menu items with their actions, and the data of
// the four XML-element actions.
#include <cstdint>

#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// Data of the add, duplicate, rename and delete-if-empty actions.
struct TmiActionData {
  TmiActionData();
  ~TmiActionData();
  TmiActionData(TmiActionData&&) noexcept;
  TmiActionData& operator=(TmiActionData&&) noexcept;

  TWideXmlNode* adXPSConfigNode = nullptr;  // the "xmlnode" element (not owned)
  String adConfigFileID;
  TOrvaneXmlDoc* adConfigFileDoc = nullptr;  // not owned; set by the refresh
  String adXpath;
  String adUniqueAttribute;
  String adCaption;
  int32_t adSize = 0;
  String adEmptyIfNoTagsNamed;
  String adQueryXPath;
  bool adGroupingTreeNodeUsed = false;
  TConfigSettingArray adDataEntrySettings;  // one per "DataEntry", owned
  String adHint;
};

struct TcpsMenuItem {
  String miValidWildCardTagNames;
  String miInValidWildCardTagNames;
  TWideXmlNode* miXPSConfigNode = nullptr;  // the "menuitem" element (not owned)
  String miCaption;
  TmiAction miAction = TmiAction::miaNone;
  String miSettingIDForFolder;
  String miSettingIDForFilename;
  String misettingIDForFileSpec;
  TmiActionData miActionData;
};
using TcpsMenuItems = std::vector<TcpsMenuItem>;

// The action of an "action" word; miaNone for any other.
TmiAction MenuActionFromText(const String& AText);
// Whether the action is one of the four that work on an XML element.
bool IsXmlNodeAction(TmiAction AAction);

// Appends one item per "menuitem" child of MenuElement (may be null) of Node.
void ParseMenu(TcpsNode& Node, TWideXmlNode* MenuElement, TcpsMenuItems& MenuItems, String& ErrorMessage);
// Evaluates the items' placeholders with Node's rule and looks up their documents.
void ResolveMenuItems(TcpsNode& Node, TcpsMenuItems& MenuItems, String& ErrorMessage);
// MenuItems := copies of Source's items, for a row of tag XPSNodeName (empty: every item).
// Data-entry settings are deep copies without group and item, for ACustomPanelSpec.
void CopyMenuItems(const TcpsMenuItems& Source, const String& XPSNodeName, TcpsMenuItems& MenuItems,
                   TOVCustomPanelSpec* ACustomPanelSpec);

}  // namespace vrd
