#pragma once
// The tree view of a custom panel: every tree node carries the TcpsNode it shows (not
// owned), and is found again by its caption path, the captions from the root joined by a
// tab, where "*" stands for any caption at its level.
#include <Qt>
#include <functional>
#include <vector>

#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/Strings.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vrd {

class TcpsNode;
class TOrvaneXmlDoc;
class TWideXmlNode;
struct TcpsMenuItem;

// The item data roles of a custom panel's tree nodes: the TcpsNode and the image index.
inline constexpr int kCpsNodeRole = Qt::UserRole + 1;
inline constexpr int kCpsImageIndexRole = Qt::UserRole + 2;

// The TcpsNode of a tree node; null for none.
TcpsNode* CpsNodeOf(const QTreeWidgetItem* Node);

// Adds Cps (unless it is a node list) under Parent (null: at the top level) with its caption
// and image, then its children below it (a node list's below Parent); expands the node
// they were added below when Cps starts expanded. Images is the tree's image list (may be
// null).
void AddCpsNodeToTree(QTreeWidget* Tree, QTreeWidgetItem* Parent, TcpsNode* Cps, const TImageList* Images);

String TreeNodeCaption(const QTreeWidgetItem* Node);
// The captions from the root to Node joined by a tab; empty for none.
String NodeCaptionPath(const QTreeWidgetItem* Node);
// The first child of Node whose caption equals Caption exactly; null for none.
QTreeWidgetItem* FindChildByCaption(const QTreeWidgetItem* Node, const String& Caption);

// Loads the dynamic configuration file of a tree node's TcpsNode on the way down.
using TDynamicConfigLoader = std::function<void(TcpsNode* CpsNode, QTreeWidgetItem* TreeNode)>;
// The tree node of a caption path (nothing is selected). AllFound tells whether every
// caption was matched; a path of the root's caption alone finds the root with AllFound
// false.
QTreeWidgetItem* FindNodeByCaptionXPath(QTreeWidget* Tree, const String& Path, bool& AllFound,
                                        const TDynamicConfigLoader& LoadDynamicConfig);

// Where an element stands in its document: its index among its parent's nodes, then its
// parent's, up to the top element (first entry: the deepest). It outlives a reload of the
// document, which makes every element anew.
using TElementPosition = std::vector<int32_t>;
TElementPosition ElementPosition(const TWideXmlNode* AElement);
// The tree node whose TcpsNode shows the configuration element at APosition of ADoc; null for
// none. Other files' elements at the same position are not it.
QTreeWidgetItem* FindNodeByElementPosition(QTreeWidget* Tree, const TOrvaneXmlDoc* ADoc,
                                           const TElementPosition& APosition);

// Expands or collapses Node and everything below it.
void SetExpandedBelow(QTreeWidgetItem* Node, bool Expanded);

// One entry of a custom panel node's Action menu.
struct TCustomMenuEntry {
  String Caption;
  TmiAction Action = TmiAction::miaNone;
  bool Enabled = true;
};
// The entries of a node's menu items, in order; NodeExpanded is the tree node's state.
std::vector<TCustomMenuEntry> CustomPanelMenuEntries(const TcpsNode& Cps, bool NodeExpanded);

}  // namespace vrd
