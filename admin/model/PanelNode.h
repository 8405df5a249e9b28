#pragma once
// The tree of a custom panel. A node is a plain node, a node list (whose rows are made anew
// on every refresh from the elements an XPath finds in a configuration file), a dynamic
// configuration file node (which loads a file whose folder and name come from settings), or
// one of the two node kinds of the error panel. Each node carries its configuration group,
// its menu items and an attribute stack.
#include <cstdint>
#include <memory>

#include "veredav/admin/model/PanelMenu.h"
#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// What a node list knows of its rows.
struct TcpsNodeListSpec {
  TcpsNodeListSpec();
  ~TcpsNodeListSpec();
  TcpsNodeListSpec(TcpsNodeListSpec&&) noexcept;
  TcpsNodeListSpec& operator=(TcpsNodeListSpec&&) noexcept;

  TWideXmlNode* nlsXPSConfigNode = nullptr;  // the list's "node" element (not owned)
  String nlsCaption;
  int32_t nlsNodeVisageSpecsIndex = 0;
  String nlsConfigFileID;
  TOrvaneXmlDoc* nlsConfigFileDoc = nullptr;  // not owned
  int32_t nlsConfigFileSpecsIndex = 0;
  String nlsXpath;
  String nlsTagName;
  String nlsFilterXpath;  // always empty
  String nlsFilterChildTag;
  String nlsFilterAttributeSpec;
  String nlsUniqueAttribute;
  TInitialExpandState nlsInitialExpandState = TInitialExpandState::esClosed;
  // One group (null without "configgroup") unless the rows' tag name is "*"; then one per
  // "ConfigGroup" element.
  TConfigGroupArray nlsConfigGroups;
  TcpsNodeArray nlsNodes;  // child templates
  TAttrStack nlsAttrStack;
  TcpsMenuItems nlsMenuItems;
};

class TcpsNode {
 public:
  explicit TcpsNode(TcpsNode* AParentNode, TOVCustomPanelSpec* ACustomPanelSpec = nullptr);
  // Unloads a loaded dynamic file (the panel specification must still exist), then frees the
  // children, templates, groups and menu items.
  virtual ~TcpsNode();
  TcpsNode(const TcpsNode&) = delete;
  TcpsNode& operator=(const TcpsNode&) = delete;

  TWideXmlNode* NodeXPSConfigNode = nullptr;   // the panel specification element (not owned)
  TWideXmlNode* NodeConfigFileNode = nullptr;  // a row's configuration element (not owned)
  TcpsNodeType NodeType = TcpsNodeType::ntError;
  bool FSpecExpanded = false;
  String Caption;
  int32_t NodeVisageSpecsIndex = 0;
  String NodeConfigFileID;
  TOrvaneXmlDoc* NodeConfigFileDoc = nullptr;  // not owned
  int32_t NodeConfigFileSpecsIndex = 0;
  TcpsNodeListSpec NodeListSpec;
  TOVCustomPanelSpec* CustomPanelSpec = nullptr;  // not owned
  TAttrStack AttrStack;
  TcpsMenuItems MenuItems;
  std::unique_ptr<TConfigGroup> ConfigGroup;
  bool ChildrenAreDynamic = false;
  TInitialExpandState InitialExpandState = TInitialExpandState::esClosed;
  TcpsNodeArray Nodes;
  String ConfigFolderIDSpec;
  String ConfigFileNameIDSpec;
  String ConfigFileIDSpec;
  String ConfigFileRootNodeSpec;
  bool ConfigFileContextSupported = false;
  String ConfigFileXsdSummaryID;
  TConfigFileStatus ConfigFileStatus = TConfigFileStatus::cfsNotLoaded;
  String ConfigFileErrors;

  TcpsNode* GetParentNode() const { return FParentNode; }
  // The image index of the node's visage.
  int32_t GetImageIndex() const;
  const String& GetValidParentTagNames() const { return FValidParentTagNames; }
  void SetValidParentTagNames(const String& AValue) { FValidParentTagNames = AValue; }

  TcpsNode* AddNode(TcpsNode* AParentNode, TOVCustomPanelSpec* ACustomPanelSpec);
  static TcpsNode* AddNodeToArray(TcpsNodeArray& NodeArray, TcpsNode* AParentNode,
                                  TOVCustomPanelSpec* ACustomPanelSpec);
  // Appends a deep copy of CopyNode; its configuration element and expansion are not copied.
  static TcpsNode* AddNodeToArrayWithCopy(TcpsNodeArray& NodeArray, TcpsNode* AParentNode,
                                          TOVCustomPanelSpec* ACustomPanelSpec, const TcpsNode& CopyNode,
                                          String& ErrorMessage);

  // ErrorMessage := the problems of the refresh; true when there were none. Placeholders of
  // plain nodes are evaluated once, node lists rebuild their rows, dynamic configuration
  // file nodes unload their file and load it again only with LoadDynamicConfigFlag.
  bool Refresh(bool LoadDynamicConfigFlag, String& ErrorMessage);
  // Frees the children and templates; a loaded dynamic file is removed from the
  // panel specification.
  void ClearDynamicContent();

  // A text evaluated by the node's rule: against its configuration element when it has
  // one, else against its attribute stack.
  String Evaluate(const String& AText) const;
  // As Evaluate for an XPath, whose values may take a double quote from a placeholder.
  String EvaluateXPath(const String& AXPath) const;

 private:
  void RefreshNode(bool LoadDynamicConfigFlag, String& ErrorMessage);
  void RefreshPlainNode(bool LoadDynamicConfigFlag, String& ErrorMessage);
  void RefreshNodeList(bool LoadDynamicConfigFlag, String& ErrorMessage);
  void RefreshDynamicConfigFile(bool LoadDynamicConfigFlag, String& ErrorMessage);
  // Finds, adds and reads the dynamic file; problems go to ConfigFileErrors.
  void LoadDynamicConfigFile();
  // A new row for the configuration element Row; FilterElement names its tag.
  void AddRow(TWideXmlNode* Row, TWideXmlNode* FilterElement, bool LoadDynamicConfigFlag, String& ErrorMessage);

  TcpsNode* FParentNode;  // not owned
  String FValidParentTagNames;
};

// Reads a "node" element of Spec into Node, with its group, menu and children.
void ParseNode(TOVCustomPanelSpec& Spec, TWideXmlNode* Element, TcpsNode& Node, String& ErrorMessage);

// The text of a configuration file status.
String ConfigFileStatusText(TConfigFileStatus AStatus);

}  // namespace vrd
