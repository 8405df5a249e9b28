#pragma once
// One setting of a custom panel: where its value lives in a configuration file (relative to
// its item's XPath), its type, caption, indentation, hint, default and allowed values, and
// the reading, formatting and writing of its value with and without a context.
//
// Reading never raises for missing data: a missing element or attribute reads as not found
// and empty. SetValue runs inside an update transaction that the caller opens and ends.
#include <cstdint>
#include <memory>

#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/admin/model/TagListKeyValues.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TConfigLocationIDs;

// The entry rules of a "taglistkeyvalue" setting's keys and values.
struct TKeyValueParamsRec {
  String kvpKeyTitle;
  TKeyListType kvpKeyListType = TKeyListType::klVariable;
  String kvpKeyListNames;  // comma-separated
  String kvpValueTitle;
  bool kvpValuesDataEntryFixed = true;
  TCustomDataType kvpValueType = TCustomDataType::kdtString;
  String kvpValueOptions;
  String kvpValueDefault;
  String kvpValueHint;
};

class TConfigSetting {
 public:
  // AParentSetting given: an alternate. Any owner may be null; none is owned.
  TConfigSetting(TConfigGroup* AParentGroup, TConfigItem* AParentItem, TConfigSetting* AParentSetting,
                 TOVCustomPanelSpec* ACustomPanelSpec);
  // A "configfolder" or "configfilename" setting takes the ID it registered out of the
  // panel specification's location list (which must still exist).
  virtual ~TConfigSetting();
  TConfigSetting(const TConfigSetting&) = delete;
  TConfigSetting& operator=(const TConfigSetting&) = delete;

  TWideXmlNode* SettingXPSConfigNode = nullptr;  // the "setting" element (not owned)
  String SettingID;
  TSettingScope SettingScope = TSettingScope::ssSingle;
  TSettingLocation SettingLocation = TSettingLocation::slAttribute;
  String ChildTag;
  String SettingAttributeName;
  String Caption;
  TFontStyles CaptionStyle;
  String Heading;
  int32_t IndentLevel = 0;
  TSettingType FSettingType = TSettingType::stText;  // written through SetSettingType
  TSpecialItem SpecialItem = TSpecialItem::siUnknown;
  String ReadOnlyValue;
  String ReadOnlyValueWhenBlank;
  bool Required = false;
  int32_t Size = 0;
  bool ReadOnly = false;
  String RegExMask;
  String SelectConfigFileID;
  TOrvaneXmlDoc* SelectConfigFileDoc = nullptr;  // not owned
  String SelectParentXpath;
  String SelectXpath;
  String SelectAttribute;
  bool SelectBlankAllowed = false;
  TSettingLocation TagListSettingLocation = TSettingLocation::slAttribute;
  String TagListTagName;
  String TagListKeyAttribute;
  String TagListValueAttribute;
  int32_t SizeCols = 0;
  int32_t SizeRows = 0;
  int32_t RangeLow = 0;
  int32_t RangeHigh = 0;
  String ConfigFolderID;
  String ConfigFileNameID;
  String FSettingHint;
  TConfigSettingArray GroupSettings;  // alternates, owned
  TSettingSourceType FSettingSourceType = TSettingSourceType::stPrimary;
  String FSettingConfigFileID;
  TOrvaneXmlDoc* FSettingConfigFileDoc = nullptr;  // never looked up
  String FSettingXpath;
  String FGuiPath;

  // ---- Properties ------------------------------------------------------------------------
  bool GetAllowForCaptionWidth() const { return FAllowForCaptionWidth; }
  void SetAllowForCaptionWidth(bool AValue) { FAllowForCaptionWidth = AValue; }
  const String& GetContextToUseOnSet() const { return FContextToUseOnSet; }
  void SetContextToUseOnSet(const String& AValue) { FContextToUseOnSet = AValue; }
  bool GetDefaultValueSpecified() const { return FDefaultValueSpecified; }
  void SetDefaultValueSpecified(bool AValue) { FDefaultValueSpecified = AValue; }
  const String& GetGUIPath() const { return FGuiPath; }
  void SetGUIPath(const String& AValue) { FGuiPath = AValue; }
  // -1 automatic, -2 relative, else pixels.
  int32_t GetLeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int32_t AValue) { FLeftMargin = AValue; }
  const String& GetSettingHint() const { return FSettingHint; }
  void SetSettingHint(const String& AValue) { FSettingHint = AValue; }
  TSettingSourceType GetSettingSourceType() const { return FSettingSourceType; }
  void SetSettingSourceType(TSettingSourceType AValue) { FSettingSourceType = AValue; }
  const String& GetTagListKeyNickName() const { return FTagListKeyNickName; }
  void SetTagListKeyNickName(const String& AValue) { FTagListKeyNickName = AValue; }
  const TKeyValueParamsRec& GetKeyValueParams() const { return FKeyValueParams; }
  void SetKeyValueParams(const TKeyValueParamsRec& AValue) { FKeyValueParams = AValue; }
  const String& GetTagListKeyTitle() const { return FKeyValueParams.kvpKeyTitle; }
  const String& GetTagListValueTitle() const { return FKeyValueParams.kvpValueTitle; }
  // The tag-list model of a "taglistkeyvalue" setting (owned), made when the setting is
  // resolved; null before.
  TTagListKeyValues* GetTagListKeyValues() const { return FTagListKeyValues.get(); }
  // Makes the model when missing and gives it the setting's key and value rules.
  void PrepareTagListKeyValues();

  const String& GetContextUsedOnGet() const { return FContextUsedOnGet; }
  const String& GetContextFreeValue() const { return FContextFreeValue; }
  bool GetContextFreeValueFound() const { return FContextFreeValueFound; }
  const String& GetContextOverrideValue() const { return FContextOverrideValue; }
  bool GetContextOverrideValueFound() const { return FContextOverrideValueFound; }
  TConfigGroup* GetParentGroup() const { return FParentGroup; }
  TConfigItem* GetParentItem() const { return FParentItem; }
  TConfigSetting* GetParentSetting() const { return FParentSetting; }
  TOVCustomPanelSpec* GetCustomPanelSpec() const { return FCustomPanelSpec; }

  // The item's XPath, with "/" and ChildTag for the child-tag locations.
  String GetXPathOfSettingNode() const;
  // An alternate's own file, ID and XPath (the item's XPath when empty); a primary
  // setting's item's. Setting them on a primary setting raises Exception.
  TOrvaneXmlDoc* GetSettingConfigFileDoc() const;
  String GetSettingConfigFileID() const;
  void SetSettingConfigFileID(const String& AValue);
  String GetSettingXpath() const;
  void SetSettingXpath(const String& AValue);

  TSettingType GetSettingType() const { return FSettingType; }
  // For stSelect the options list is made when missing; the shown default is recomputed.
  void SetSettingType(TSettingType AValue);
  const String& GetDefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const String& AValue);
  // The default as shown: for a select setting its option's caption.
  String GetDefaultValueForDisplay() const;
  const String& GetSelectOptions() const { return FSelectOptions; }
  // Name=caption pairs separated by "|".
  void SetSelectOptions(const String& AValue);
  // The options as name=caption lines; null before any were set.
  const TStringList* GetSelectOptionsList() const { return FSelectOptionsList.get(); }
  // For a "taglistkeyvalue" setting with a selected key: nickname, ": " and the key name.
  String GetSelectedItemCaption() const;
  // The parent group has a context.
  bool GetUsingContextOverride() const;

  // ---- Values ----------------------------------------------------------------------------
  // The value for the parent group's context, raw or as shown.
  String GetRawValue();
  String GetDisplayValue();
  // context=value lines of every context, raw in both forms.
  String GetContextRawValues(bool& AContextFreeValueFound, bool& AtLeastOneContextOverrideFound);
  String GetContextDisplayValues(bool& AContextFreeValueFound, bool& AtLeastOneContextOverrideFound);
  // GetDisplayValue with the variables of the setting's document expanded.
  String GetExpandedValue();
  // Writes to ContextToUseOnSet's variant (created as needed) or to the context-free
  // element. An unspecified marker removes the value, and the element when nothing else
  // is left in it (never the top element). A key item writes its entry in the branch
  // keybox, the one its value is read from; raises Exception when the value comes from
  // elsewhere. A registered folder or file-name location takes the value written, so that
  // the nodes found through it find what the file now names.
  void SetValue(const String& AValue);
  // OptionsList: name=caption pairs joined by "|", with a first placeholder pair where
  // the value needs one.
  void GetSelectOptions(String& OptionsList, int32_t& SelectedIndex, String& DisplayValue, String& SettingValue);
  // Registers the expanded value of a "configfolder" or "configfilename" setting under ID in
  // the panel specification's list, in place of what the setting registered before; a refusal
  // appends the list's LastError.
  void RegisterLocation(const String& ID, String& ErrorMessage);
  // How a value is entered: kdtString with the hint and default, kdtInteger, kdtSelect with
  // the options, kdtBoolean; the selected key's own rules for a "taglistkeyvalue" setting.
  void GetSelectedItemDataEntryParams(TCustomDataType& ACustomDataType, String& ASelectOptions, String& AHint,
                                      String& ADefault) const;
  // The tag-list model read from, or written to (inside the caller's update), the list
  // below the setting's element.
  void RefreshTagListKeyValues();
  void SaveTagListKeyValues();
  // Where the value comes from, for the setting page.
  void GetConfigSource(String& ABranch, String& AKey, String& AFileSpec, String& AXpath, String& ATag,
                       String& AAttribute) const;

 private:
  String GetValueForContext(const String& AContext, bool AllContexts, bool Raw, bool& FreeFound,
                            bool& OverrideFound);
  String ReadSettingNodeValue(const String& Context, bool& Found);
  String GetAllContextValues(const String& AContext, bool Raw, bool& AContextFreeValueFound,
                             bool& AtLeastOneContextOverrideFound);
  String SpecialValue() const;
  // A key item's entry in the branch keybox and the attribute holding its value.
  String KeyEntryXpath(String& AAttribute) const;
  void SetKeyValue(const String& AValue);
  // SetValue's write, before a registered location takes the value.
  void WriteValue(const String& AValue);
  // A "taglist" value written as the entries of its list element AList, one per line.
  void SetTagListEntries(TWideXmlNode& AList, const String& AValue);
  // The caption of the option named AValue; "(invalid value ...)" when there is none.
  String OptionCaption(const String& AValue) const;
  String UnspecifiedText() const;
  void RecomputeDefaultForDisplay();
  bool ItemFileSupportsContexts() const;
  void UnregisterLocation();
  // The panel specification's list for the setting's type, or null.
  TConfigLocationIDs* LocationList() const;

  TConfigGroup* FParentGroup;        // not owned
  TConfigItem* FParentItem;          // not owned
  TConfigSetting* FParentSetting;    // not owned
  TOVCustomPanelSpec* FCustomPanelSpec;  // not owned
  String FDefaultValue;
  String FDefaultValueForDisplay;
  bool FDefaultValueSpecified = false;
  TStringList FAllContextValues;
  String FContextFreeValue;
  bool FContextFreeValueFound = false;
  bool FContextOverrideValueFound = false;
  String FContextOverrideValue;
  String FContextUsedOnGet;
  String FContextToUseOnSet;
  bool FAllowForCaptionWidth = true;
  String FTagListKeyNickName;
  String FSelectOptions;
  std::unique_ptr<TStringList> FSelectOptionsList;
  std::unique_ptr<TTagListKeyValues> FTagListKeyValues;
  TKeyValueParamsRec FKeyValueParams;
  int32_t FLeftMargin = -1;
  // The ID this setting registered, so that it takes out only its own.
  String FRegisteredLocationID;
  bool FLocationRegistered = false;
};

}  // namespace vrd
