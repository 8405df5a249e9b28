#pragma once
// The shared types of the panel specification model: the enumerations of its settings,
// nodes, menus and configuration files, and the records the loader keeps for each
// configuration file, custom type and node look.
//
// Ownership: the panel specification owns its tree; a node owns its children, child templates,
// groups and menu items; a group owns its items; an item owns its settings; a setting owns
// its alternates. Every other pointer in the model is non-owning. Keyed documents belong to
// keys of the panel specification's own map component and are never freed by the model.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "veredav/platform/Sets.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TOrvaneXmlDoc;
class TWideXmlNode;
class TOVCustomPanelSpec;
class TcpsNode;
class TConfigGroup;
class TConfigItem;
class TConfigSetting;

using TcpsNodeArray = std::vector<std::unique_ptr<TcpsNode>>;
using TConfigGroupArray = std::vector<std::unique_ptr<TConfigGroup>>;
using TConfigItemsArray = std::vector<std::unique_ptr<TConfigItem>>;
using TConfigSettingArray = std::vector<std::unique_ptr<TConfigSetting>>;

// ---- Settings ----------------------------------------------------------------------------
enum class TSettingScope : uint8_t { ssSingle, ssGroup };
enum class TSettingLocation : uint8_t { slAttribute, slItemTag, slChildTagAttribute, slChildTag };
enum class TSettingType : uint8_t {
  stText,
  stFileSpec,
  stFolder,
  stFilename,
  stInteger,
  stSelect,
  stSelectXml,
  stAuthority,
  stBoolean,
  stHeading,
  stGroupHeading,
  stReadOnly,
  stCustom,
  stTagList,
  stTagListKeyValue,
  stConfigFolder,
  stConfigFileName,
  stSpecial,
  stSpecialMemo
};
enum class TSpecialItem : uint8_t {
  siUnknown,
  siConfigFileStatus,
  siConfigFileErrors,
  siAttrStack,
  siParentAttrStack,
  siItemXPath
};
enum class TSettingSourceType : uint8_t { stPrimary, stAlternate };

// Caption and node font styles; only these two are used.
enum class TFontStyle : uint8_t { fsBold, fsItalic };
using TFontStyles = TSet<TFontStyle>;

// A colour as the GUI toolkit stores it: 0x00BBGGRR (red in the low byte); 0 is black.
using TColor = uint32_t;

// ---- Configuration files, custom types, node looks ---------------------------------------
enum class TConfigFileType : uint8_t { cftUnused, cftBranchKeybox, cftViaOrvaneKey, cftDynamic };

// One configuration file entry of a panel specification.
struct TConfigFileSpec {
  String cfid;  // matched ignoring case
  TConfigFileType cfConfigFileType = TConfigFileType::cftUnused;
  String cfkey;
  String cfXsdSummaryId;
  String cfFileSpec;
  // Not owned: the document of a key of the panel specification's map, or the map's branch keybox.
  TOrvaneXmlDoc* cfConfigFileDoc = nullptr;
  // The distinct contexts used in the file, sorted, ignoring case; none when the file does
  // not support contexts or did not validate.
  std::optional<TStringList> cfContextValues;
  bool cfFileOK = false;
  String cfErrorMsg;
};
using TConfigFileSpecArray = std::vector<TConfigFileSpec>;

// One "customtype" of a panel specification.
struct TCustomTypeSpec {
  String ctsName;
  TSettingType ctsType = TSettingType::stText;
  int32_t ctsSize = -1;
  int32_t ctsSizeCols = -1;
  int32_t ctsSizeRows = -1;
  String ctsRegExMask;
  String ctsSelectConfigFileID;
  TOrvaneXmlDoc* ctsSelectConfigfileDoc = nullptr;  // not owned
  String ctsSelectParentXPath;
  String ctsSelectXpath;
  String ctsSelectAttribute;
  String ctsSelectOptions;
  bool ctsSelectBlankAllowed = false;
};
using TCustomTypeSpecArray = std::vector<TCustomTypeSpec>;

// One look of tree nodes.
struct TNodeVisageSpec {
  String nvsName;
  int32_t nvsImageIndex = 0;
  TColor nvsFontColor = 0;
  TFontStyles nvsFontStyles;
};
using TNodeVisageSpecArray = std::vector<TNodeVisageSpec>;
using TSharedHintArray = std::vector<String>;

// ---- Attribute stack ---------------------------------------------------------------------
struct TAttrStackRec {
  String Pattern;  // attr1 ... attr5 as written in the panel specification
  String Value;    // its current evaluation
};

// Five slots, indexed 1 to 5.
class TAttrStack {
 public:
  static constexpr int kSlotCount = 5;
  TAttrStackRec& operator[](int Slot) { return FSlots.at(static_cast<size_t>(Slot - 1)); }
  const TAttrStackRec& operator[](int Slot) const { return FSlots.at(static_cast<size_t>(Slot - 1)); }

 private:
  std::array<TAttrStackRec, kSlotCount> FSlots;
};

// ---- Nodes and menus ---------------------------------------------------------------------
enum class TcpsNodeType : uint8_t { ntError, ntFileError, ntNode, ntNodeList, ntDynamicConfigFile };
enum class TInitialExpandState : uint8_t { esClosed, esExpanded };
enum class TConfigFileStatus : uint8_t {
  cfsNotLoaded,
  cfsFileNotFound,
  cfsErrorLoadingFile,
  cfsPanelSpecError,
  cfsLoadedOK
};
enum class TmiAction : uint8_t {
  miaNone,
  miaRefresh,
  miaEditSettingFile,
  miaViewSettingFile,
  miaOpenSettingFolder,
  miaExpandAll,
  miaCollapseAll,
  miaRefreshAfterError,
  miaAddXmlNode,
  miaDuplicateXmlNode,
  miaRenameXmlNodeIdentifier,
  miaDeleteXmlNodeIfEmpty,
  miaEditConfigFileSpecsIndexFile,
  miaViewConfigFileSpecsIndexFile,
  miaOpenConfigFileSpecsIndexFileFolder
};

// ---- Groups and items --------------------------------------------------------------------
enum class TConfigItemType : uint8_t { citConfigSettings, citKey2Folder, citKey2File, citKey2Value };

}  // namespace vrd
