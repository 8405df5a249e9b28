/*
 * Builds the tree of a custom panel from its TcpsNode model and finds nodes in it again.
 * AddCpsNodeToTree makes one item per shown TcpsNode, keeping the node's pointer and image index
 * in the item's data roles, and CpsNodeOf reads the pointer back. The search functions work over
 * those items: by a tab-joined caption path (loading dynamic configuration files on the way down,
 * through the caller's loader), or by an element's index path in its XML document, which still
 * matches after a reload. CustomPanelMenuEntries turns a node's menu items into menu entries with
 * their enabled state.
 */
#include "veredav/admin/app/CustomPanelTree.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "veredav/Source/xml/WideXml.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/custom/XmlNodeEntry.h"
#include "veredav/admin/controls/Colors.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/platform/Exceptions.h"

namespace vrd {

namespace {

constexpr char16_t kTab = u'\t';

// Always yields at least one caption: an empty path gives one empty caption, and "A\t\tB" gives
// "A", "" and "B".
std::vector<String> SplitAtTabs(const String& Path) {
  std::vector<String> captions;
  size_t start = 0;
  for (;;) {
    const size_t tab = Path.find(kTab, start);
    captions.push_back(Path.substr(start, tab == String::npos ? String::npos : tab - start));
    if (tab == String::npos) return captions;
    start = tab + 1;
  }
}

// Walks Captions[First..Last] down from Start; Start itself when a caption is missing.
QTreeWidgetItem* WalkCaptionPath(QTreeWidgetItem* Start, const std::vector<String>& Captions, size_t First,
                                 size_t Last, bool& AllFound, const TDynamicConfigLoader& LoadDynamicConfig) {
  // With First greater than Last the loop never runs, and Start comes back with AllFound true.
  AllFound = true;
  QTreeWidgetItem* current = Start;
  for (size_t level = First; level <= Last && level < Captions.size(); ++level) {
    QTreeWidgetItem* child = FindChildByCaption(current, Captions[level]);
    if (child == nullptr) {
      AllFound = false;
      // A miss returns Start itself, not the deepest node matched so far.
      return Start;
    }
    if (level == Last) return child;
    // Only a node the walk goes on through is loaded, so that its children exist before the next
    // caption is searched among them; the last node is returned unloaded.
    TcpsNode* cps = CpsNodeOf(child);
    if (cps != nullptr && cps->NodeType == TcpsNodeType::ntDynamicConfigFile &&
        cps->ConfigFileStatus == TConfigFileStatus::cfsNotLoaded && LoadDynamicConfig)
      LoadDynamicConfig(cps, child);
    current = child;
  }
  return current;
}

bool DeleteEntryEnabled(const TcpsMenuItem& Item) {
  try {
    // The delete entry is enabled only when XmlNodeIsEmpty is true for the item's action data.
    return XmlNodeIsEmpty(Item.miActionData);
  } catch (const Exception&) {
    // An XPath the document cannot take leaves nothing to delete.
    return false;
  }
}

// The font style and colour of the node's visage; black, the default, leaves the tree's own.
void ApplyVisageFont(QTreeWidgetItem* ANode, const TcpsNode& ACps) {
  if (ACps.CustomPanelSpec == nullptr) return;
  const TNodeVisageSpecArray& visages = ACps.CustomPanelSpec->GetNodeVisageSpecs();
  // An index outside the visage list leaves the node's font as it is.
  if (ACps.NodeVisageSpecsIndex < 0 || ACps.NodeVisageSpecsIndex >= static_cast<int32_t>(visages.size())) return;
  const TNodeVisageSpec& visage = visages[static_cast<size_t>(ACps.NodeVisageSpecsIndex)];
  QFont font = ANode->font(0);
  font.setBold(visage.nvsFontStyles.Contains(TFontStyle::fsBold));
  font.setItalic(visage.nvsFontStyles.Contains(TFontStyle::fsItalic));
  ANode->setFont(0, font);
  if (visage.nvsFontColor != 0) ANode->setForeground(0, ToQColor(visage.nvsFontColor, QPalette()));
}

}  // namespace

TcpsNode* CpsNodeOf(const QTreeWidgetItem* Node) {
  // The pointer is kept as void*, so the item never owns or frees the TcpsNode.
  return Node != nullptr ? static_cast<TcpsNode*>(Node->data(0, kCpsNodeRole).value<void*>()) : nullptr;
}

void AddCpsNodeToTree(QTreeWidget* Tree, QTreeWidgetItem* Parent, TcpsNode* Cps, const TImageList* Images) {
  if (Cps == nullptr) return;
  QTreeWidgetItem* current = Parent;
  // A node list makes no item of its own: its children go under Parent, and when Parent is null
  // they go to the top level and nothing is expanded.
  if (Cps->NodeType != TcpsNodeType::ntNodeList) {
    current = Parent != nullptr ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
    current->setText(0, ToQString(Cps->Caption));
    current->setData(0, kCpsNodeRole, QVariant::fromValue(static_cast<void*>(Cps)));
    const int32_t image = Cps->GetImageIndex();
    current->setData(0, kCpsImageIndexRole, image);
    if (Images != nullptr) current->setIcon(0, Images->GetIcon(image));
    ApplyVisageFont(current, *Cps);
  }
  for (const auto& child : Cps->Nodes) AddCpsNodeToTree(Tree, current, child.get(), Images);
  // Expanding after the children are added gives the arrow something to open.
  if (Cps->InitialExpandState == TInitialExpandState::esExpanded && current != nullptr) current->setExpanded(true);
}

String TreeNodeCaption(const QTreeWidgetItem* Node) {
  return Node != nullptr ? Str(Node->text(0)) : String();
}

String NodeCaptionPath(const QTreeWidgetItem* Node) {
  String path;
  for (const QTreeWidgetItem* n = Node; n != nullptr; n = n->parent())
    path = n == Node ? TreeNodeCaption(n) : TreeNodeCaption(n) + kTab + path;
  return path;
}

QTreeWidgetItem* FindChildByCaption(const QTreeWidgetItem* Node, const String& Caption) {
  if (Node == nullptr) return nullptr;
  const QString caption = ToQString(Caption);
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0) == caption) return Node->child(i);
  return nullptr;
}

QTreeWidgetItem* FindNodeByCaptionXPath(QTreeWidget* Tree, const String& Path, bool& AllFound,
                                        const TDynamicConfigLoader& LoadDynamicConfig) {
  AllFound = false;
  const std::vector<String> captions = SplitAtTabs(Path);
  QTreeWidgetItem* first = Tree->topLevelItemCount() > 0 ? Tree->topLevelItem(0) : nullptr;
  // Only the first top-level item can match, and SplitAtTabs guarantees that captions[0] exists.
  if (first == nullptr || TreeNodeCaption(first) != captions[0]) return nullptr;
  if (captions.size() == 1) return first;

  // Only the first "*" after the root's caption acts as a wildcard; a "*" at the root's place or
  // further along is matched as a plain caption.
  size_t star = 0;
  for (size_t k = 1; k < captions.size() && star == 0; ++k)
    if (captions[k] == u"*") star = k;
  // For "A\tB\t*\tC" the star is at 2, so last is 1: B is found under A, then C is looked for
  // under each child of B. With "A\t*", last is 0 and the walk returns A with AllFound true.
  const size_t last = star > 0 ? star - 1 : captions.size() - 1;
  QTreeWidgetItem* reached = WalkCaptionPath(first, captions, 1, last, AllFound, LoadDynamicConfig);
  if (star == 0 || !AllFound) return reached;

  // Children are tried in order and the first one whose remaining path matches wins; with "*" as
  // the last caption this is simply the first child.
  for (int i = 0; i < reached->childCount(); ++i) {
    QTreeWidgetItem* child = reached->child(i);
    QTreeWidgetItem* found = star + 1 < captions.size()
                                 ? WalkCaptionPath(child, captions, star + 1, captions.size() - 1, AllFound,
                                                   LoadDynamicConfig)
                                 : (AllFound = true, child);
    if (AllFound) return found;
  }
  return nullptr;
}

TElementPosition ElementPosition(const TWideXmlNode* AElement) {
  TElementPosition position;
  // One index is added per node that has a parent, the deepest first; the parentless node at the
  // top adds none.
  for (const TWideXmlNode* node = AElement; node != nullptr && node->GetParent() != nullptr; node = node->GetParent()) {
    const TWideXmlNode* parent = node->GetParent();
    int32_t index = 0;
    while (index < parent->GetNodeCount() && parent->GetNodesW(index) != node) ++index;
    position.push_back(index);
  }
  return position;
}

QTreeWidgetItem* FindNodeByElementPosition(QTreeWidget* Tree, const TOrvaneXmlDoc* ADoc,
                                           const TElementPosition& APosition) {
  if (Tree == nullptr || ADoc == nullptr || APosition.empty()) return nullptr;
  // The lambda takes itself as a parameter so that it can recurse. The search is depth-first, each
  // node before its children, and stops at the first match; comparing the document pointer keeps
  // elements of other files out.
  const auto find = [ADoc, &APosition](const auto& self, QTreeWidgetItem* ANode) -> QTreeWidgetItem* {
    const TcpsNode* cps = CpsNodeOf(ANode);
    if (cps != nullptr && cps->NodeConfigFileNode != nullptr && cps->NodeConfigFileDoc == ADoc &&
        ElementPosition(cps->NodeConfigFileNode) == APosition)
      return ANode;
    for (int i = 0; i < ANode->childCount(); ++i)
      if (QTreeWidgetItem* found = self(self, ANode->child(i))) return found;
    return nullptr;
  };
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* found = find(find, Tree->topLevelItem(i))) return found;
  return nullptr;
}

void SetExpandedBelow(QTreeWidgetItem* Node, bool Expanded) {
  if (Node == nullptr) return;
  Node->setExpanded(Expanded);
  for (int i = 0; i < Node->childCount(); ++i) SetExpandedBelow(Node->child(i), Expanded);
}

std::vector<TCustomMenuEntry> CustomPanelMenuEntries(const TcpsNode& Cps, bool NodeExpanded) {
  std::vector<TCustomMenuEntry> entries;
  for (const TcpsMenuItem& item : Cps.MenuItems) {
    // Entries start enabled; only the expand, collapse and delete-if-empty actions depend on
    // state, so expand all is offered only while the node is collapsed.
    TCustomMenuEntry entry{item.miCaption, item.miAction, true};
    switch (item.miAction) {
      case TmiAction::miaExpandAll: entry.Enabled = !NodeExpanded; break;
      case TmiAction::miaCollapseAll: entry.Enabled = NodeExpanded; break;
      case TmiAction::miaDeleteXmlNodeIfEmpty: entry.Enabled = DeleteEntryEnabled(item); break;
      default: break;
    }
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace vrd
