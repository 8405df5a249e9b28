#pragma once
// One loaded custom panel specification (root element "Orvane-Extension"). Init reads it: a
// map component of its own for the panel specification's branch, the configuration files named
// by "configfile" entries (loaded as keys of that map, with their XsdSummaries, validated,
// their contexts collected), custom types, node visages, shared hints, and the node tree.
// Dynamic configuration files come and go in the same table of entries while the panel is
// in use.
//
// Problems never raise: they are lines of LastError, and when any exist the tree is
// replaced by an error panel. Exceptions raised by the map component or the XML model pass
// through.
//
// The configuration documents belong to keys of the panel specification's map, which frees each
// of them once: when its dynamic entry is removed, or with the map when the panel specification
// is destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

namespace vrd {

class TConfigLocationIDs;
class TOrvanixAdmin;

class TOVCustomPanelSpec {
 public:
  TOVCustomPanelSpec();
  virtual ~TOVCustomPanelSpec();
  TOVCustomPanelSpec(const TOVCustomPanelSpec&) = delete;
  TOVCustomPanelSpec& operator=(const TOVCustomPanelSpec&) = delete;

  // Reads the panel specification document (which the caller keeps); once, on a new object.
  // False with LastError and the error panel when there were problems.
  bool Init(TOrvaneXmlDoc& XmlPanelSpec);
  // Removes every dynamic file, reloads the configuration files when asked, refreshes the
  // tree; the error panel when there were problems.
  bool RefreshPanelSpec(bool ReloadConfigReqd);
  // Loads every fixed configuration file that has a document again, validates it and
  // collects its contexts; all are reloaded, the failures reported.
  bool ReloadConfigFiles(String& ErrorMessage);

  // ---- Configuration file entries --------------------------------------------------------
  // The first entry in use whose ID equals ConfigFileID ignoring case: its document (may be
  // null) and index; null and -1 without one.
  TOrvaneXmlDoc* GetConfigFileDoc(const String& ConfigFileID, int32_t& Index) const;
  // The lookup for the tree: a missing required ID or an unknown ID appends a spec error
  // naming AttributeName, SourceFile and XPSNode.
  TOrvaneXmlDoc* GetConfigFileDoc(const String& ConfigFileID, const String& AttributeName, const String& SourceFile,
                                  const TWideXmlNode* XPSNode, bool Required, int32_t& Index,
                                  String& ErrorMessage) const;
  // A copy of the entry, or of an empty entry with Index -1.
  TConfigFileSpec GetConfigfileSpec(const String& ConfigFileID, int32_t& Index) const;
  int32_t IndexOfConfigFileID(const String& ID) const;
  const TConfigFileSpecArray& GetConfigFileSpecs() const { return FConfigFileSpecs; }
  // The entry at Index (its context list may change), or null outside the entries.
  TConfigFileSpec* ConfigFileSpecAt(int32_t Index);

  // Registers FileSpec under ConfigFileID, loads it as a temporary key and validates it.
  // A failed entry stays registered until it is removed.
  bool AddDynamicConfigFile(const String& ConfigFileID, const String& FileSpec, const String& RootNodeName,
                            const String& XsdSummaryID, bool ContextSupported, String& ErrorMessage);
  bool RemoveDynamicConfigFile(const String& ConfigFileID, String& ErrorMessage);
  bool RemoveAllDynamicConfigFiles(String& ErrorMessage);

  // Expands the shared specs of a panel specification document in place and copies in an
  // external XsdSummaries file; sets XmlSpecExpanded. True when ErrorMessage stays empty.
  bool ExpandSharedSpecs(TOrvaneXmlDoc& Doc, String& ErrorMessage);

  // ---- What the tree reads ---------------------------------------------------------------
  // The text of a "hint" element (may be null): its text with "\n" as CR LF, else the
  // shared hint its sharedHintID names; empty for none.
  String HintText(const TWideXmlNode* HintElement) const;
  // The entry of a visage name (ignoring case); 0 for none.
  int32_t IndexOfNodeVisage(const String& Name) const;
  // The first custom type of that name (ignoring case), or -1.
  int32_t IndexOfCustomType(const String& Name) const;
  const TCustomTypeSpecArray& GetCustomTypeSpecs() const { return FCustomTypeSpecs; }
  const TNodeVisageSpecArray& GetNodeVisageSpecs() const { return FNodeVisageSpecs; }
  const TSharedHintArray& GetSharedHints() const { return FSharedHints; }
  TConfigLocationIDs& GetConfigFolderIDs() const { return *FConfigFolderIDs; }
  TConfigLocationIDs& GetConfigFileNameIDs() const { return *FConfigFileNameIDs; }
  // The map component of the panel specification's branch; null before Init made it.
  TOrvanixAdmin* GetOrvanix() const { return FOrvanix.get(); }
  // The XsdSummaries document, or null.
  TOrvaneXmlDoc* GetConfigFileXsdSummaries() const { return FConfigFileXsdSummaries.get(); }
  const String& GetBranch() const { return FBranch; }
  const String& GetKeyGroup() const { return FKeyGroup; }
  const String& GetFilterContext() const { return FFilterContext; }

  // ---- Properties ------------------------------------------------------------------------
  const TStringList& GetConfigManagerLinks() const { return FConfigManagerLinks; }
  const String& GetConfigManagerLinksTitle() const { return FConfigManagerLinksTitle; }
  const String& GetConfigManagerLogoFileName() const { return FConfigManagerLogoFileName; }
  const String& GetConfigManagerTitle() const { return FConfigManagerTitle; }
  const String& GetConfigManagerVersion() const { return FConfigManagerVersion; }
  bool GetInitOK() const { return FInitOk; }
  const String& GetLastError() const { return FLastError; }
  const String& GetPanelTitle() const { return FPanelTitle; }
  int32_t GetMinHeight() const { return FMinHeight; }
  bool GetRefreshOk() const { return FRefreshOk; }
  TcpsNode* GetRootNode() const { return FRootNode.get(); }
  const String& GetCurrentContext() const { return FCurrentContext; }
  void SetCurrentContext(const String& AValue) { FCurrentContext = AValue; }
  bool GetXmlSpecExpanded() const { return FXmlSpecExpanded; }
  void SetXmlSpecExpanded(bool AValue) { FXmlSpecExpanded = AValue; }
  // With ADeferred, Init leaves the context lists of the configuration files it loads to
  // FillDeferredContextValues, which may run on another thread while nothing else uses this
  // object or its documents.
  void SetContextValuesDeferred(bool ADeferred) { FContextValuesDeferred = ADeferred; }
  void FillDeferredContextValues();
  // The panel specification file's folder with a trailing "/".
  String GetXmlSpecFolder() const;

 private:
  void ClearPanelSpec();
  void ReadConfigFileEntries(TWideXmlNode* ConfigFiles);
  void ReadXsdSummaries(TWideXmlNode* Root);
  // Copies an external XsdSummaries file into a "ConfigFilesXsdSummaries" element of
  // location "externalfile" that holds no element yet.
  void LoadExternalXsdSummaries(TOrvaneXmlDoc& Doc, String& ErrorMessage);
  void ReadCustomTypes(TWideXmlNode* Root);
  void ReadNodeVisages(TWideXmlNode* Root);
  void ReadSharedHints(TWideXmlNode* Root);
  void ReadTree(TWideXmlNode* Root);
  // The "xsdsummary" element of that id in the XsdSummaries document, or null.
  TWideXmlNode* XsdSummaryElement(const String& Id) const;
  // Validates entry Index; the reason goes to its cfErrorMsg.
  bool ValidateConfigFileSpec(int32_t Index);
  // Fills the entry's context list from its document's text.
  void FillContextValues(TConfigFileSpec& Entry);
  void BuildErrorPanel();

  String FPanelTitle;
  String FConfigManagerTitle;
  String FConfigManagerVersion;
  String FConfigManagerLogoFileName;
  String FConfigManagerLinksTitle;
  TStringList FConfigManagerLinks;
  int32_t FMinHeight = 0;
  String FBranch;
  String FKeyGroup;
  TConfigFileSpecArray FConfigFileSpecs;
  int32_t FConfigFileSpecsFixedCount = 0;
  std::vector<int32_t> FConfigFileSpecsUnused;  // free entry indices, last freed on top
  TCustomTypeSpecArray FCustomTypeSpecs;
  TNodeVisageSpecArray FNodeVisageSpecs;
  TStringList FNodeVisageNames;  // sorted; object = entry index
  TSharedHintArray FSharedHints;
  TStringList FSharedHintsIDs;  // sorted; object = index in FSharedHints
  std::unique_ptr<TOrvaneXmlDoc> FConfigFileXsdSummaries;
  // Declared before the tree and the location lists: it outlives both.
  std::unique_ptr<TOrvanixAdmin> FOrvanix;
  String FFilterContext;
  String FLastError;
  std::unique_ptr<TConfigLocationIDs> FConfigFolderIDs;
  std::unique_ptr<TConfigLocationIDs> FConfigFileNameIDs;
  std::unique_ptr<TcpsNode> FRootNode;
  bool FInitOk = false;
  bool FRefreshOk = false;
  bool FXmlSpecExpanded = false;
  bool FContextValuesDeferred = false;
  // The entries whose context lists Init left to FillDeferredContextValues.
  std::vector<int32_t> FDeferredContextValues;
  TConfigFileSpec FEmptyConfigFileSpec;
  String FCurrentContext;
  String FXmlSpecFileSpec;
};

// The ID of entry 0, the branch keybox.
inline constexpr char16_t kBranchKeyboxConfigFileID[] = u"BranchKeybox";

}  // namespace vrd
