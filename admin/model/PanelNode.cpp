/*
 * Builds and refreshes the tree of nodes a custom panel shows, from the "node" elements of the
 * panel specification. ParseNode reads each element into a TcpsNode of type plain, list or
 * configfile, recursing into child "node" elements; a list node keeps its children in NodeListSpec
 * as templates. Refresh goes through RefreshNode, which dispatches by type. Plain nodes expand
 * their placeholders once and refresh their children. List nodes rebuild their children from rows
 * of a configuration document, deep-copying the templates for each row. Configfile nodes register
 * a file as a dynamic configuration file and only then parse their child elements. Errors are
 * collected as text lines instead of stopping the walk.
 */
#include "veredav/admin/model/PanelNode.h"

#include "veredav/Source/map/OrvaneErrors.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigLocationIDs.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelText.h"
#include "veredav/admin/model/Placeholders.h"
#include "veredav/platform/Files.h"

using namespace vrd::model_texts;

namespace vrd {

namespace {

// Slots are numbered from 1 to kSlotCount. Slot n takes its pattern from the attribute named
// kAttrSlotNames[n - 1].
void ReadPatterns(const TWideXmlNode* Element, TAttrStack& Stack) {
  for (int slot = 1; slot <= TAttrStack::kSlotCount; ++slot)
    Stack[slot].Pattern = SpecAttr(Element, kAttrSlotNames[slot - 1]);
}

TInitialExpandState ExpandStateFromText(const String& AText) {
  // Any text other than "expanded" (compared with SameText), an empty one included, gives
  // esClosed.
  return SameText(AText, u"expanded") ? TInitialExpandState::esExpanded : TInitialExpandState::esClosed;
}

// The first child element of that name, or null.
TWideXmlNode* FirstChild(const TWideXmlNode* Element, std::u16string_view Name) {
  return Element == nullptr ? nullptr : Element->NodeByName(Name);
}

String WithTrailingDelimiter(const String& Folder) {
  // Only '/' counts as a delimiter: "cfg" becomes "cfg/", "cfg/" stays as it is, and an empty
  // folder stays empty, so the path is then the bare file name.
  return Folder.empty() || Folder.back() == u'/' ? Folder : Folder + u"/";
}

}  // namespace

String ConfigFileStatusText(TConfigFileStatus AStatus) {
  switch (AStatus) {
    case TConfigFileStatus::cfsNotLoaded: return kSStatusNotLoaded;
    case TConfigFileStatus::cfsFileNotFound: return kSStatusFileNotFound;
    case TConfigFileStatus::cfsErrorLoadingFile: return kSStatusErrorLoadingFile;
    case TConfigFileStatus::cfsPanelSpecError: return kSStatusPanelSpecError;
    case TConfigFileStatus::cfsLoadedOK: return kSStatusLoadedOK;
  }
  // This is reached only for a value outside the enumerators, and it yields an empty text.
  return String();
}

// ---- TcpsNodeListSpec ----------------------------------------------------------------------

TcpsNodeListSpec::TcpsNodeListSpec() = default;
TcpsNodeListSpec::~TcpsNodeListSpec() = default;
TcpsNodeListSpec::TcpsNodeListSpec(TcpsNodeListSpec&&) noexcept = default;
TcpsNodeListSpec& TcpsNodeListSpec::operator=(TcpsNodeListSpec&&) noexcept = default;

// ---- TcpsNode ------------------------------------------------------------------------------

TcpsNode::TcpsNode(TcpsNode* AParentNode, TOVCustomPanelSpec* ACustomPanelSpec)
    : CustomPanelSpec(ACustomPanelSpec), FParentNode(AParentNode) {}

TcpsNode::~TcpsNode() {
  // This runs first so that a dynamic file this node loaded is removed from the spec while
  // CustomPanelSpec is still usable; the member clears after it release the owned objects.
  ClearDynamicContent();
  NodeListSpec.nlsConfigGroups.clear();
  ConfigGroup.reset();
  MenuItems.clear();
  NodeListSpec.nlsMenuItems.clear();
}

int32_t TcpsNode::GetImageIndex() const {
  if (CustomPanelSpec == nullptr) return 0;
  const TNodeVisageSpecArray& visages = CustomPanelSpec->GetNodeVisageSpecs();
  // A visage index that is negative or past the end of the spec's list gives image 0.
  if (NodeVisageSpecsIndex < 0 || NodeVisageSpecsIndex >= static_cast<int32_t>(visages.size())) return 0;
  return visages[static_cast<size_t>(NodeVisageSpecsIndex)].nvsImageIndex;
}

TcpsNode* TcpsNode::AddNode(TcpsNode* AParentNode, TOVCustomPanelSpec* ACustomPanelSpec) {
  return AddNodeToArray(Nodes, AParentNode, ACustomPanelSpec);
}

TcpsNode* TcpsNode::AddNodeToArray(TcpsNodeArray& NodeArray, TcpsNode* AParentNode,
                                   TOVCustomPanelSpec* ACustomPanelSpec) {
  // The returned pointer refers to the heap node, which stays put when the vector reallocates, so
  // it remains valid for as long as the array owns the node.
  NodeArray.push_back(std::make_unique<TcpsNode>(AParentNode, ACustomPanelSpec));
  return NodeArray.back().get();
}

// Makes a deep copy of a template. Config groups, menu items and child nodes are copied
// recursively, with the new node as their owner. NodeConfigFileNode is not copied, so the copy has
// no row element.
TcpsNode* TcpsNode::AddNodeToArrayWithCopy(TcpsNodeArray& NodeArray, TcpsNode* AParentNode,
                                           TOVCustomPanelSpec* ACustomPanelSpec, const TcpsNode& CopyNode,
                                           String& ErrorMessage) {
  TcpsNode* node = AddNodeToArray(NodeArray, AParentNode, ACustomPanelSpec);
  node->NodeXPSConfigNode = CopyNode.NodeXPSConfigNode;
  node->NodeType = CopyNode.NodeType;
  node->AttrStack = CopyNode.AttrStack;
  node->Caption = CopyNode.Caption;
  node->NodeVisageSpecsIndex = CopyNode.NodeVisageSpecsIndex;
  node->NodeConfigFileID = CopyNode.NodeConfigFileID;
  node->NodeConfigFileDoc = CopyNode.NodeConfigFileDoc;
  node->NodeConfigFileSpecsIndex = CopyNode.NodeConfigFileSpecsIndex;

  const TcpsNodeListSpec& from = CopyNode.NodeListSpec;
  TcpsNodeListSpec& to = node->NodeListSpec;
  to.nlsXPSConfigNode = from.nlsXPSConfigNode;
  to.nlsCaption = from.nlsCaption;
  to.nlsNodeVisageSpecsIndex = from.nlsNodeVisageSpecsIndex;
  to.nlsConfigFileID = from.nlsConfigFileID;
  to.nlsXpath = from.nlsXpath;
  to.nlsTagName = from.nlsTagName;
  to.nlsFilterXpath = from.nlsFilterXpath;
  to.nlsFilterChildTag = from.nlsFilterChildTag;
  to.nlsFilterAttributeSpec = from.nlsFilterAttributeSpec;
  to.nlsUniqueAttribute = from.nlsUniqueAttribute;
  to.nlsInitialExpandState = from.nlsInitialExpandState;
  to.nlsAttrStack = from.nlsAttrStack;
  // The group copies are rebound to the new node, which is why this step comes after the node
  // exists.
  for (const auto& group : from.nlsConfigGroups) to.nlsConfigGroups.push_back(CopyConfigGroup(group.get(), *node, ErrorMessage));
  CopyMenuItems(from.nlsMenuItems, String(), to.nlsMenuItems, ACustomPanelSpec);
  for (const auto& templ : from.nlsNodes)
    AddNodeToArrayWithCopy(to.nlsNodes, node, ACustomPanelSpec, *templ, ErrorMessage);

  node->CustomPanelSpec = CopyNode.CustomPanelSpec;
  // Only plain and configfile nodes carry their own ConfigGroup and MenuItems; a list node keeps
  // these in NodeListSpec.
  if (CopyNode.NodeType == TcpsNodeType::ntNode || CopyNode.NodeType == TcpsNodeType::ntDynamicConfigFile) {
    node->ConfigGroup = CopyConfigGroup(CopyNode.ConfigGroup.get(), *node, ErrorMessage);
    CopyMenuItems(CopyNode.MenuItems, String(), node->MenuItems, ACustomPanelSpec);
  }
  node->ChildrenAreDynamic = CopyNode.ChildrenAreDynamic;
  node->InitialExpandState = CopyNode.InitialExpandState;
  for (const auto& child : CopyNode.Nodes) AddNodeToArrayWithCopy(node->Nodes, node, ACustomPanelSpec, *child, ErrorMessage);
  node->ConfigFolderIDSpec = CopyNode.ConfigFolderIDSpec;
  node->ConfigFileNameIDSpec = CopyNode.ConfigFileNameIDSpec;
  node->ConfigFileIDSpec = CopyNode.ConfigFileIDSpec;
  node->ConfigFileRootNodeSpec = CopyNode.ConfigFileRootNodeSpec;
  node->ConfigFileContextSupported = CopyNode.ConfigFileContextSupported;
  node->ConfigFileXsdSummaryID = CopyNode.ConfigFileXsdSummaryID;
  node->ConfigFileStatus = CopyNode.ConfigFileStatus;
  node->ConfigFileErrors = CopyNode.ConfigFileErrors;
  node->FValidParentTagNames = CopyNode.FValidParentTagNames;
  return node;
}

String TcpsNode::Evaluate(const String& AText) const {
  // A node bound to a row element can also expand placeholders that read from that element; other
  // nodes expand slot placeholders only.
  return NodeConfigFileNode != nullptr ? ExpandNodePlaceholders(AText, NodeConfigFileNode, AttrStack)
                                       : ExpandAttrPlaceholders(AText, AttrStack);
}

String TcpsNode::EvaluateXPath(const String& AXPath) const {
  // ExpandXPathPlaceholders chooses the parts, and each part is expanded with Evaluate.
  return ExpandXPathPlaceholders(AXPath, [this](const String& APart) { return Evaluate(APart); });
}

bool TcpsNode::Refresh(bool LoadDynamicConfigFlag, String& ErrorMessage) {
  // The message is cleared first, so the result is true only when nothing in the refreshed subtree
  // appended an error.
  ErrorMessage.clear();
  RefreshNode(LoadDynamicConfigFlag, ErrorMessage);
  return ErrorMessage.empty();
}

void TcpsNode::ClearDynamicContent() {
  // Children of every type are dropped. The remaining reset applies only to configfile nodes that
  // were loaded, or whose load was attempted.
  Nodes.clear();
  NodeListSpec.nlsNodes.clear();
  if (NodeType != TcpsNodeType::ntDynamicConfigFile || ConfigFileStatus == TConfigFileStatus::cfsNotLoaded) return;
  if (ConfigFileStatus == TConfigFileStatus::cfsLoadedOK) {
    String dropped;
    // Only a file that loaded successfully is registered in the spec and needs removing; the
    // removal message is discarded.
    if (CustomPanelSpec != nullptr) CustomPanelSpec->RemoveDynamicConfigFile(NodeConfigFileID, dropped);
  }
  // A file that could not be loaded is tried again when the node is next opened: it may have
  // been mended since.
  NodeConfigFileID.clear();
  ConfigFileStatus = TConfigFileStatus::cfsNotLoaded;
  NodeConfigFileDoc = nullptr;
  NodeConfigFileSpecsIndex = -1;
  ConfigFileErrors.clear();
}

void TcpsNode::RefreshNode(bool LoadDynamicConfigFlag, String& ErrorMessage) {
  for (int slot = 1; slot <= TAttrStack::kSlotCount; ++slot) {
    // A slot without a pattern inherits the value of the parent's slot, and the root gets an empty
    // value. For example, with no slot-2 pattern here and "x" in the parent's slot 2, this node's
    // slot 2 becomes "x". Parents are refreshed before their children, so the parent's value is
    // already current.
    if (AttrStack[slot].Pattern.empty())
      AttrStack[slot].Value = FParentNode != nullptr ? FParentNode->AttrStack[slot].Value : String();
  }
  // What the panel specification asks of the configuration files may be refused (an XPath that
  // does not parse, say): that is an error line of this node, and the refresh goes on.
  try {
    // Error and file-error nodes have nothing to refresh.
    switch (NodeType) {
      case TcpsNodeType::ntNode: RefreshPlainNode(LoadDynamicConfigFlag, ErrorMessage); break;
      case TcpsNodeType::ntNodeList: RefreshNodeList(LoadDynamicConfigFlag, ErrorMessage); break;
      case TcpsNodeType::ntDynamicConfigFile: RefreshDynamicConfigFile(LoadDynamicConfigFlag, ErrorMessage); break;
      case TcpsNodeType::ntError:
      case TcpsNodeType::ntFileError: break;
    }
  } catch (const std::exception& e) {
    AppendSpecError(ErrorMessage, ExceptionText(e), kSPanelSpecSource, NodeXPSConfigNode);
  }
}

void TcpsNode::RefreshPlainNode(bool LoadDynamicConfigFlag, String& ErrorMessage) {
  // Caption and NodeConfigFileID are overwritten with their expansions, so expanding them again
  // would treat the results as patterns. The flag limits this to the first refresh, while the
  // children are still refreshed every time.
  if (!FSpecExpanded) {
    EvaluateAttrStack(AttrStack, NodeConfigFileNode);
    Caption = NodeConfigFileNode != nullptr ? ExpandCaptionWithFallback(Caption, NodeConfigFileNode, AttrStack)
                                            : ExpandAttrPlaceholders(Caption, AttrStack);
    NodeConfigFileID = ExpandAttrPlaceholders(NodeConfigFileID, AttrStack);
    // A node with its own file ID looks that document up. Without one, the node inherits its
    // parent's file; a root node without one has no document.
    if (!NodeConfigFileID.empty()) {
      NodeConfigFileDoc = CustomPanelSpec->GetConfigFileDoc(NodeConfigFileID, kSLabelConfigFileID, kSPanelSpecSource,
                                                            NodeXPSConfigNode, false, NodeConfigFileSpecsIndex,
                                                            ErrorMessage);
    } else if (FParentNode != nullptr) {
      NodeConfigFileID = FParentNode->NodeConfigFileID;
      NodeConfigFileDoc = FParentNode->NodeConfigFileDoc;
      NodeConfigFileSpecsIndex = FParentNode->NodeConfigFileSpecsIndex;
    } else {
      NodeConfigFileDoc = nullptr;
      NodeConfigFileSpecsIndex = -1;
    }
    ResolveConfigGroup(*this, ErrorMessage);
    ResolveMenuItems(*this, MenuItems, ErrorMessage);
    FSpecExpanded = true;
  }
  for (const auto& child : Nodes) child->RefreshNode(LoadDynamicConfigFlag, ErrorMessage);
}

void TcpsNode::RefreshNodeList(bool LoadDynamicConfigFlag, String& ErrorMessage) {
  // Rows are rebuilt on every refresh, so any earlier row nodes and their state are lost.
  Nodes.clear();
  TcpsNodeListSpec& list = NodeListSpec;
  if (!list.nlsConfigFileID.empty()) {
    list.nlsConfigFileID = ExpandAttrPlaceholders(list.nlsConfigFileID, AttrStack);
    list.nlsConfigFileDoc =
        CustomPanelSpec->GetConfigFileDoc(list.nlsConfigFileID, kSLabelConfigFileID, kSPanelSpecSource,
                                          list.nlsXPSConfigNode, false, list.nlsConfigFileSpecsIndex, ErrorMessage);
  } else {
    list.nlsConfigFileID = FParentNode != nullptr ? FParentNode->NodeConfigFileID : String();
    list.nlsConfigFileDoc = FParentNode != nullptr ? FParentNode->NodeConfigFileDoc : nullptr;
    list.nlsConfigFileSpecsIndex = FParentNode != nullptr ? FParentNode->NodeConfigFileSpecsIndex : -1;
  }
  // The document is kept in the list spec rather than on the list node itself; AddRow passes it on
  // to each row.
  NodeConfigFileID = list.nlsConfigFileID;
  NodeConfigFileDoc = nullptr;
  NodeConfigFileSpecsIndex = -1;

  // A missing document, or an XPath that matches nothing, yields no rows and adds no error line
  // here.
  if (list.nlsConfigFileDoc == nullptr) return;
  const String listXPath = ExpandXPathPlaceholders(
      list.nlsXpath, [this](const String& APart) { return ExpandAttrPlaceholders(APart, AttrStack); });
  TWideXmlNode* parent = list.nlsConfigFileDoc->ONode(nullptr, {TVariant(listXPath)}, TContextUsage::cxNone, false);
  if (parent == nullptr) return;

  std::vector<TWideXmlNode*> rows;
  // With tag name "*", every element child is a row, in the order produced by sorting the
  // unique-attribute values. Any other tag name takes only the children of that name, in document
  // order.
  if (list.nlsTagName == u"*") {
    TStringList order;
    for (int i = 0; i < parent->GetNodeCount(); ++i) {
      TWideXmlNode* child = parent->GetNodesW(i);
      // Comments and other non-elements are no rows.
      if (child->GetElementType() != TXmlElementType::xeNormal) continue;
      order.AddObject(child->GetAttributeByName(list.nlsUniqueAttribute), TLineObject(static_cast<const void*>(child)));
    }
    order.Sort();
    for (int i = 0; i < order.GetCount(); ++i) rows.push_back(order.GetObjects(i).As<TWideXmlNode>());
  } else {
    TWideXmlNodeList named;
    parent->NodesByName(list.nlsTagName, &named);
    rows.assign(named.begin(), named.end());
  }

  String filterName;
  String filterValue;
  // For example, "[@type='folder']" has its '=' at index 6. The name "[@type" loses its first "[@"
  // to become "type", and the value "'folder']" loses its quotes and first ']' to become "folder".
  // A spec without '=' uses the whole spec as the name and compares that attribute with an empty
  // value.
  if (!list.nlsFilterAttributeSpec.empty()) {
    const String& spec = list.nlsFilterAttributeSpec;
    const size_t equals = spec.find(u'=');
    filterName = equals == String::npos ? spec : spec.substr(0, equals);
    if (const size_t at = filterName.find(u"[@"); at != String::npos) filterName.erase(at, 2);
    filterValue = equals == String::npos ? String() : spec.substr(equals + 1);
    filterValue = StringReplaceAll(StringReplaceAll(filterValue, u"'", u""), u"\"", u"");
    if (const size_t bracket = filterValue.find(u']'); bracket != String::npos) filterValue.erase(bracket, 1);
  }
  const String& contextAttribute = list.nlsConfigFileDoc->GetContextAttributeID();
  for (TWideXmlNode* row : rows) {
    // A context variant overrides the row of its identity; it is no row of its own.
    if (!contextAttribute.empty() && !row->GetAttributeByName(contextAttribute).empty()) continue;
    // With filterChildTag set, the filter is tested against the first child of that name, and rows
    // without such a child are dropped.
    TWideXmlNode* filter = list.nlsFilterChildTag.empty() ? row : row->NodeByName(list.nlsFilterChildTag);
    if (filter == nullptr) continue;
    if (!list.nlsFilterAttributeSpec.empty() && !SameText(filter->GetAttributeByName(filterName), filterValue)) continue;
    AddRow(row, filter, LoadDynamicConfigFlag, ErrorMessage);
  }
}

// Builds one plain node for a row element, then refreshes it at once. Slots whose pattern is empty
// in the list spec keep an empty pattern, so RefreshNode fills them from this list node's values.
void TcpsNode::AddRow(TWideXmlNode* Row, TWideXmlNode* FilterElement, bool LoadDynamicConfigFlag,
                      String& ErrorMessage) {
  const TcpsNodeListSpec& list = NodeListSpec;
  TcpsNode* row = AddNode(this, CustomPanelSpec);
  row->NodeXPSConfigNode = list.nlsXPSConfigNode;
  row->NodeConfigFileNode = Row;
  row->NodeType = TcpsNodeType::ntNode;
  // This is cleared so that the first refresh of the row expands the list's caption and patterns
  // against the row element.
  row->FSpecExpanded = false;
  for (int slot = 1; slot <= TAttrStack::kSlotCount; ++slot)
    if (!list.nlsAttrStack[slot].Pattern.empty()) row->AttrStack[slot].Pattern = list.nlsAttrStack[slot].Pattern;
  row->Caption = list.nlsCaption;
  row->NodeVisageSpecsIndex = list.nlsNodeVisageSpecsIndex;
  row->NodeConfigFileID = list.nlsConfigFileID;
  row->NodeConfigFileDoc = list.nlsConfigFileDoc;
  row->NodeConfigFileSpecsIndex = list.nlsConfigFileSpecsIndex;
  row->InitialExpandState = list.nlsInitialExpandState;
  // The tag comes from the filter element, which is the child element rather than the row when
  // filterChildTag is set. It is lower-cased before any wildcard test, so "Folder" is matched as
  // "folder".
  const String tagName = LowerCase(FilterElement->GetName());
  CopyMenuItems(list.nlsMenuItems, tagName, row->MenuItems, CustomPanelSpec);
  if (!list.nlsConfigGroups.empty()) {
    const TConfigGroup* group = nullptr;
    // A named-tag list has a single group. A "*" list takes the first group whose valid tag names
    // contain the row's tag; if none matches, group stays null when passed to CopyConfigGroup.
    if (list.nlsTagName != u"*") {
      group = list.nlsConfigGroups.front().get();
    } else {
      for (const auto& candidate : list.nlsConfigGroups) {
        if (candidate != nullptr && WildCardTagNamesContain(candidate->GetValidWildCardTagNames(), tagName)) {
          group = candidate.get();
          break;
        }
      }
    }
    row->ConfigGroup = CopyConfigGroup(group, *row, ErrorMessage);
  }
  for (const auto& templ : list.nlsNodes) {
    // A template without valid parent tag names is copied under every row.
    if (templ->FValidParentTagNames.empty() || WildCardTagNamesContain(templ->FValidParentTagNames, tagName))
      AddNodeToArrayWithCopy(row->Nodes, row, CustomPanelSpec, *templ, ErrorMessage);
  }
  row->RefreshNode(LoadDynamicConfigFlag, ErrorMessage);
}

void TcpsNode::RefreshDynamicConfigFile(bool LoadDynamicConfigFlag, String& ErrorMessage) {
  // Everything is cleared on each refresh, so the file is registered again and the child elements
  // are parsed again. Without LoadDynamicConfigFlag, the node is left unloaded and has no
  // children.
  ClearDynamicContent();
  EvaluateAttrStack(AttrStack, NodeConfigFileNode);
  Caption = ExpandAttrPlaceholders(Caption, AttrStack);
  ResolveConfigGroup(*this, ErrorMessage);
  ResolveMenuItems(*this, MenuItems, ErrorMessage);
  if (LoadDynamicConfigFlag) LoadDynamicConfigFile();
  // Children are refreshed only after a load without errors, and their errors go into
  // ConfigFileErrors rather than ErrorMessage.
  if (ConfigFileErrors.empty())
    for (const auto& child : Nodes) child->RefreshNode(LoadDynamicConfigFlag, ConfigFileErrors);
}

void TcpsNode::LoadDynamicConfigFile() {
  ConfigFileErrors.clear();
  const String folderID = ExpandAttrPlaceholders(ConfigFolderIDSpec, AttrStack);
  const String fileNameID = ExpandAttrPlaceholders(ConfigFileNameIDSpec, AttrStack);
  const String fileID = ExpandAttrPlaceholders(ConfigFileIDSpec, AttrStack);
  const String folder = CustomPanelSpec->GetConfigFolderIDs().GetIDValue(folderID);
  const String fileName = CustomPanelSpec->GetConfigFileNameIDs().GetIDValue(fileNameID);

  bool idsOK = true;
  // The folder and the file name must also have been registered with a usable value.
  const auto usable = [](const String& AText) { return !AText.empty() && AText.find(u"(~") == String::npos; };
  const auto check = [&](const char16_t* Label, const String& Spec, const String& ID, const String* Registered) {
    // An ID passes when it is usable and, where a registered value exists for it, that value is
    // usable too; otherwise a line is added, the status becomes cfsPanelSpecError, and loading
    // stops after all three checks.
    if (usable(ID) && (Registered == nullptr || usable(*Registered))) return;
    String line = Label + (u"\"" + Spec) + kSEvaluatedTo + ID + u"\"";
    if (Registered != nullptr) line += kSThenTo + *Registered + u"\"";
    AppendLine(ConfigFileErrors, line + kSForConfigFolderNode);
    ConfigFileStatus = TConfigFileStatus::cfsPanelSpecError;
    idsOK = false;
  };
  // All three checks run before returning, so each bad ID gets its own error line.
  check(kSLabelConfigFolderID, ConfigFolderIDSpec, folderID, &folder);
  check(kSLabelConfigFileNameID, ConfigFileNameIDSpec, fileNameID, &fileName);
  check(kSLabelConfigFileID, ConfigFileIDSpec, fileID, nullptr);
  if (!idsOK) return;

  // For example, folder "cfg" and file name "a.xml" give "cfg/a.xml".
  const String path = WithTrailingDelimiter(folder) + fileName;
  if (!FileExists(Utf16ToUtf8(path))) {
    AppendLine(ConfigFileErrors, kSConfigFilePrefix + path + kSConfigFileNotFound);
    ConfigFileStatus = TConfigFileStatus::cfsFileNotFound;
    return;
  }
  // An ID that another entry holds is refused; that entry is not this node's to remove.
  const bool idInUse = CustomPanelSpec->IndexOfConfigFileID(fileID) >= 0;
  String removeMessage;
  if (CustomPanelSpec->AddDynamicConfigFile(fileID, path, ConfigFileRootNodeSpec, ConfigFileXsdSummaryID,
                                            ConfigFileContextSupported, ConfigFileErrors)) {
    NodeConfigFileID = fileID;
    NodeConfigFileDoc = CustomPanelSpec->GetConfigFileDoc(fileID, NodeConfigFileSpecsIndex);
    TWideXmlNodeList children;
    if (NodeXPSConfigNode != nullptr) NodeXPSConfigNode->NodesByName(u"node", &children);
    // The child elements are parsed only after the file has been added, so they can refer to it.
    // Their errors also count as load errors.
    for (TWideXmlNode* element : children) ParseNode(*CustomPanelSpec, element, *AddNode(this, CustomPanelSpec), ConfigFileErrors);
    // Any error undoes the add and leaves the node without a document, with status
    // cfsErrorLoadingFile.
    if (!ConfigFileErrors.empty()) {
      if (!CustomPanelSpec->RemoveDynamicConfigFile(fileID, removeMessage)) AppendLine(ConfigFileErrors, removeMessage);
      NodeConfigFileID.clear();
      NodeConfigFileDoc = nullptr;
      NodeConfigFileSpecsIndex = -1;
      ConfigFileStatus = TConfigFileStatus::cfsErrorLoadingFile;
    } else {
      ConfigFileStatus = TConfigFileStatus::cfsLoadedOK;
    }
  } else if (!idInUse && CustomPanelSpec->IndexOfConfigFileID(fileID) >= 0) {
    if (!CustomPanelSpec->RemoveDynamicConfigFile(fileID, removeMessage)) AppendLine(ConfigFileErrors, removeMessage);
    ConfigFileStatus = TConfigFileStatus::cfsErrorLoadingFile;
  } else {
    ConfigFileStatus = TConfigFileStatus::cfsErrorLoadingFile;
  }
}

// ---- Reading "node" elements ---------------------------------------------------------------

void ParseNode(TOVCustomPanelSpec& Spec, TWideXmlNode* Element, TcpsNode& Node, String& ErrorMessage) {
  // Reads one "node" element into Node, then its child "node" elements recursively. A null Element
  // leaves the node with empty attributes and no children.
  Node.NodeXPSConfigNode = Element;
  const String type = LowerCase(SpecAttr(Element, u"type"));
  // The type is compared in lower case. Anything other than "list" or "configfile", including an
  // empty type, gives a plain node.
  Node.NodeType = type == u"list"         ? TcpsNodeType::ntNodeList
                  : type == u"configfile" ? TcpsNodeType::ntDynamicConfigFile
                                          : TcpsNodeType::ntNode;
  Node.SetValidParentTagNames(WildCardTagNames(SpecAttr(Element, u"validParentTagNames")));

  if (Node.NodeType == TcpsNodeType::ntNodeList) {
    // A list produces rows on refresh, so its parent is marked as having dynamic children.
    if (Node.GetParentNode() != nullptr) Node.GetParentNode()->ChildrenAreDynamic = true;
    TcpsNodeListSpec& list = Node.NodeListSpec;
    list.nlsXPSConfigNode = Element;
    list.nlsCaption = SpecAttr(Element, u"caption");
    list.nlsNodeVisageSpecsIndex = Spec.IndexOfNodeVisage(SpecAttr(Element, u"visage"));
    list.nlsConfigFileID = SpecAttr(Element, u"configFileID");
    list.nlsXpath = SpecAttr(Element, u"xpath");
    list.nlsTagName = SpecAttr(Element, u"tagName");
    list.nlsFilterXpath.clear();
    list.nlsFilterChildTag = SpecAttr(Element, u"filterChildTag");
    list.nlsFilterAttributeSpec = SpecAttr(Element, u"filterAttributeSpec");
    list.nlsUniqueAttribute = SpecAttr(Element, u"uniqueAttribute");
    list.nlsInitialExpandState = ExpandStateFromText(SpecAttr(Element, u"initialstate"));
    ReadPatterns(Element, list.nlsAttrStack);
    // A named-tag list reads its single "configgroup" child, and the result is pushed even when
    // ParseConfigGroup leaves the pointer empty. A "*" list reads every child element named
    // "ConfigGroup", one group each.
    if (list.nlsTagName != u"*") {
      std::unique_ptr<TConfigGroup> group;
      ParseConfigGroup(Node, FirstChild(Element, u"configgroup"), group, ErrorMessage);
      list.nlsConfigGroups.push_back(std::move(group));
    } else if (Element != nullptr) {
      TWideXmlNodeList groups;
      Element->NodesByName(u"ConfigGroup", &groups);
      for (TWideXmlNode* groupElement : groups) {
        std::unique_ptr<TConfigGroup> group;
        ParseConfigGroup(Node, groupElement, group, ErrorMessage);
        list.nlsConfigGroups.push_back(std::move(group));
      }
    }
    ParseMenu(Node, FirstChild(Element, u"menu"), list.nlsMenuItems, ErrorMessage);
  } else {
    Node.Caption = SpecAttr(Element, u"caption");
    Node.NodeVisageSpecsIndex = Spec.IndexOfNodeVisage(SpecAttr(Element, u"visage"));
    ReadPatterns(Element, Node.AttrStack);
    if (Node.NodeType == TcpsNodeType::ntNode) {
      Node.NodeConfigFileID = SpecAttr(Element, u"configFileID");
      Node.InitialExpandState = ExpandStateFromText(SpecAttr(Element, u"initialstate"));
    } else {
      Node.ConfigFolderIDSpec = SpecAttr(Element, u"configFolderID");
      Node.ConfigFileNameIDSpec = SpecAttr(Element, u"configFileNameID");
      Node.ConfigFileIDSpec = SpecAttr(Element, u"configFileID");
      Node.ConfigFileRootNodeSpec = SpecAttr(Element, u"configFileRootNodeName");
      Node.ConfigFileXsdSummaryID = SpecAttr(Element, u"configFileXsdSummaryId");
      Node.ConfigFileContextSupported = SpecFlag(Element, u"configFileContextSupported");
      Node.ConfigFileStatus = TConfigFileStatus::cfsNotLoaded;
      Node.ConfigFileErrors.clear();
      Node.InitialExpandState = TInitialExpandState::esClosed;
    }
    ParseConfigGroup(Node, FirstChild(Element, u"configgroup"), Node.ConfigGroup, ErrorMessage);
    ParseMenu(Node, FirstChild(Element, u"menu"), Node.MenuItems, ErrorMessage);
  }

  if (Element == nullptr) return;
  TWideXmlNodeList children;
  Element->NodesByName(u"node", &children);
  for (TWideXmlNode* child : children) {
    // The children of a list become templates in nlsNodes, which AddRow copies under each row.
    // Other nodes get them as direct children.
    TcpsNode* node = Node.NodeType == TcpsNodeType::ntNodeList
                         ? TcpsNode::AddNodeToArray(Node.NodeListSpec.nlsNodes, &Node, &Spec)
                         : Node.AddNode(&Node, &Spec);
    ParseNode(Spec, child, *node, ErrorMessage);
  }
}

}  // namespace vrd
