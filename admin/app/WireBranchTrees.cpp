// The window's wiring of its branch and local-keybox trees.
#include "admin/app/MainWindow.h"
#include "admin/app/branches/BranchTrees.h"

namespace vrd {

// Each event of the branch trees is answered by the window's own method, so the trees reach the
// active tree view, the action menu and the detail view only through these lambdas.
void TfmMain::WireBranchTrees() {
  TBranchTrees& trees = *FBranchTrees;
  trees.OnGetActiveTreeView = [this] { return ActiveTreeView(); };
  trees.OnPopulateActiveTreeView = [this] { PopulateActiveTreeView(); };
  trees.OnKeyboxLocationOfSelection = [this] { return KeyboxLocationOfSelection(); };
  trees.OnAddTreeActionItems = [this](const TTreeActionItems& AItems) { AddTreeActionItems(AItems); };
  trees.OnShowNodeDetail = [this] { ShowOVNodeDetail(); };
  // Changes, pop-ups and focus of these trees go through the same handlers as the accordion
  // panels' trees.
  trees.OnTreeChange = [this](QTreeWidget* ATree, QTreeWidgetItem* ANode) { OVPanelTreeViewChange(ATree, ANode); };
  trees.OnTreeContextPopup = [this](QTreeWidget* ATree, const QPoint& APos) { OVPanelTreeViewContextPopup(ATree, APos); };
  trees.OnTreeEnter = [this](QTreeWidget* ATree) { OVPanelTreeViewEnter(ATree); };
}

}  // namespace vrd
