#pragma once
// The content of a custom panel's setting page: a group of items, each a block of settings
// on one configuration file and XPath, or one key of the branch keybox with its settings;
// and the page's context choice, drawn from the contexts used in the items' files.
#include <cstdint>
#include <memory>

#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TConfigItem {
 public:
  TConfigItem(TConfigGroup* AParentGroup, TOVCustomPanelSpec* ACustomPanelSpec);
  virtual ~TConfigItem();
  TConfigItem(const TConfigItem&) = delete;
  TConfigItem& operator=(const TConfigItem&) = delete;

  TWideXmlNode* ItemXPSConfigNode = nullptr;  // the "item" element (not owned)
  TConfigItemType ItemType = TConfigItemType::citConfigSettings;
  String ItemConfigFileID;                     // "BranchKeybox" for key items
  TOrvaneXmlDoc* ItemConfigFileDoc = nullptr;  // not owned
  int32_t FItemConfigFileIndex = -1;           // its configuration file entry
  String ItemXpath;
  String Heading;
  String Branch;  // key items; only kept
  String KeyGroup;
  String Key;
  TConfigSettingArray Settings;

  TConfigGroup* GetParentGroup() const { return FParentGroup; }
  TOVCustomPanelSpec* GetCustomPanelSpec() const { return FCustomPanelSpec; }
  // The item has a file entry whose document supports contexts.
  bool GetItemConfigFileContextSupported() const;
  // Adds AValue to the context list of the item's file when that supports contexts and
  // does not hold it yet (ignoring case).
  void AddContextIfNotFound(const String& AValue);

 private:
  // The entry of the item's file, or null.
  TConfigFileSpec* FileEntry() const;

  TConfigGroup* FParentGroup;            // not owned
  TOVCustomPanelSpec* FCustomPanelSpec;  // not owned
};

class TConfigGroup {
 public:
  TConfigGroup(TcpsNode* AParentNode, TOVCustomPanelSpec* ACustomPanelSpec);
  virtual ~TConfigGroup();
  TConfigGroup(const TConfigGroup&) = delete;
  TConfigGroup& operator=(const TConfigGroup&) = delete;

  TWideXmlNode* GroupXPSConfigNode = nullptr;  // the "configgroup" element (not owned)
  String GroupConfigFileID;
  TOrvaneXmlDoc* GroupConfigFileDoc = nullptr;  // not owned
  int32_t FGroupConfigFileIndex = -1;
  String FTitle;
  TConfigItemsArray FConfigItems;
  TStringList FItemsConfigFileContextValues;  // sorted union of the items' files' contexts
  TStringList FGroupContextValues;            // "not specified", then that union

  TConfigItemsArray& GetConfigItems() { return FConfigItems; }
  const TConfigItemsArray& GetConfigItems() const { return FConfigItems; }
  const String& GetTitle() const { return FTitle; }
  void SetTitle(const String& AValue) { FTitle = AValue; }
  const String& GetValidWildCardTagNames() const { return FValidWildCardTagNames; }
  void SetValidWildCardTagNames(const String& AValue) { FValidWildCardTagNames = AValue; }
  TcpsNode* GetParentNode() const { return FParentNode; }
  TOVCustomPanelSpec* GetCustomPanelSpec() const { return FCustomPanelSpec; }
  const String& GetGroupContext() const { return FGroupContext; }
  // Stored without surrounding blanks.
  void SetGroupContext(const String& AValue);
  // The panel specification's CurrentContext.
  String GetGroupCustomPanelContext() const;
  bool GetGroupItemsConfigFileContextSupported() const;
  // The context choices, rebuilt first when empty.
  const TStringList& GetGroupContextValues();

  // The expanded value of the first setting (over the items in order, alternates left out)
  // whose ID equals ASettingID ignoring case; empty for none or an empty ID.
  String SettingByID(const String& ASettingID);
  // That setting itself; none for none or an empty ID.
  TConfigSetting* FindSettingByID(const String& ASettingID) const;
  // Chooses the context AValue (trimmed) when the items' files use it; with AddIfNotFound
  // it is added to their context lists first. ContextSet is the context chosen (empty for
  // none) and Index its line in the choices (0 for none). The panel specification's
  // CurrentContext and the group's context both become ContextSet.
  void SetCurrentContext(const String& AValue, bool AddIfNotFound, String& ContextSet, int32_t& Index);
  void RebuildGroupContextValues();

 private:
  TcpsNode* FParentNode;                 // not owned
  TOVCustomPanelSpec* FCustomPanelSpec;  // not owned
  [[maybe_unused]] bool FExpanded = false;
  String FGroupContext;
  String FValidWildCardTagNames;
};

// Reads a "configgroup" element of Node into Group (none without Element). The settings'
// group is Node's own ConfigGroup (none for the groups of a node list).
void ParseConfigGroup(TcpsNode& Node, TWideXmlNode* Element, std::unique_ptr<TConfigGroup>& Group,
                      String& ErrorMessage);
// Evaluates the placeholders of Node's group, its items and settings and looks up their
// documents.
void ResolveConfigGroup(TcpsNode& Node, String& ErrorMessage);
// A new group of ADestNode with copies of CopyGroup's items and settings; none for none.
std::unique_ptr<TConfigGroup> CopyConfigGroup(const TConfigGroup* CopyGroup, TcpsNode& ADestNode,
                                              String& ErrorMessage);

}  // namespace vrd
