// The window's dispatch of the left-hand trees: a selection, a right click, a mouse press or
// the focus in a tree goes to the part of its panel, and the built-in items to their actions.
#include <QMenu>
#include <QTreeWidget>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/accordion/Accordion.h"
#include "veredav/admin/app/branches/BranchTrees.h"
#include "veredav/admin/app/custom/CustomPanels.h"
#include "veredav/admin/app/detail/DetailView.h"
#include "veredav/admin/app/menus/MainMenus.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/controls/ControlTag.h"

namespace vrd {

// Which tree counts as active is decided by FShared.FOVPanelIndex. Indexes above kLocalPanel
// belong to custom panels; every other index is rebuilt by the branch trees.
void TfmMain::PopulateActiveTreeView() {
  // A custom panel's tree is rebuilt from its panel specification, its files reloaded.
  if (FShared.FOVPanelIndex > kLocalPanel) {
    FCustomPanels->RefreshCustomPanelTree(FAccordion->Get_OVPanels(), FShared.FOVPanelIndex, false);
    return;
  }
  FBranchTrees->RebuildActiveTree();
}

// The panel index comes from the tree's control tag, so each tree must carry its panel index as
// its tag. A null node means the selection was cleared: the action menu is emptied and the custom
// panels' auto edit mode is reset.
void TfmMain::OVPanelTreeViewChange(QTreeWidget* ATree, QTreeWidgetItem* ANode) {
  const int panel = static_cast<int>(GetControlTag(ATree));
  if (ANode == nullptr) {
    FMainMenus->ClearActionMenuItems();
    FCustomPanels->ResetAutoEnterEditMode();
    // What the detail area shows belongs to the selection that has gone.
    if (panel == FShared.FOVPanelIndex) HideDetail();
    return;
  }
  // A selection in another panel's tree first makes that panel active. The lower panels'
  // visibility and the application title then follow it, before the menus are rebuilt for the
  // tree.
  if (panel != FShared.FOVPanelIndex) {
    FShared.FOVPanelIndex = panel;
    FSettingPage->UpdateLowerPanelVisibility();
    FMainMenus->SetApplicationTitle();
  }
  // The action menu is emptied and pointed at this tree on every change. The items that the custom
  // panels or branch trees add next therefore belong to this tree only.
  FMainMenus->ClearActionMenuItems();
  FMainMenus->SetMenuTree(ATree);
  // A custom panel's items come from its panel specification.
  if (panel > kLocalPanel) {
    FCustomPanels->CustomPanelTreeViewChange(ANode);
    return;
  }
  // The branch trees' path centres the detail title. The custom panel path returned before
  // reaching this point.
  CentreDetailTitle();
  FBranchTrees->TreeViewChange(ANode);
}

// A press on a tree that the menus do not yet follow, and that already has a current item,
// activates it as if it had gained focus. A tree with no current item is left to its selection
// change.
void TfmMain::OVPanelTreeViewMouseDown(QTreeWidget* ATree) {
  if (FMainMenus->MenuTree() != ATree && ATree->currentItem() != nullptr) OVPanelTreeViewEnter(ATree);
}

// This chains onto the viewport's existing mouse-down handler, which is captured as next and still
// runs after the activation. Calling this twice for one tree wraps the handler twice.
void TfmMain::WatchTreeMouseDown(QTreeWidget* ATree) {
  TControlEvents& events = TControlEvents::Of(ATree->viewport());
  events.OnMouseDown = [this, ATree, next = events.OnMouseDown](QWidget* ASender, const TMouseArgs& AArgs) {
    OVPanelTreeViewMouseDown(ATree);
    if (next) next(ASender, AArgs);
  };
}

// A right click on empty space shows PopupMenu2 and leaves the selection alone. On an item, the
// item becomes current first. For a custom panel (tag above kLocalPanel), PopupMenu1 is shown only
// when it holds actions.
void TfmMain::OVPanelTreeViewContextPopup(QTreeWidget* ATree, const QPoint& APos) {
  const QPoint globalPos = ATree->viewport()->mapToGlobal(APos);
  QTreeWidgetItem* node = ATree->itemAt(APos);
  if (node == nullptr) {
    FMainMenus->PopupMenu2->popup(globalPos);
    return;
  }
  ATree->setCurrentItem(node);
  if (GetControlTag(ATree) <= kLocalPanel || !FMainMenus->PopupMenu1->actions().isEmpty()) FMainMenus->PopupMenu1->popup(globalPos);
}

// This makes the tree's panel the active one. The previous tree's current item is cleared only
// when the panel changes, so re-entering the same tree keeps its selection.
void TfmMain::OVPanelTreeViewEnter(QTreeWidget* ATree) {
  const int panel = static_cast<int>(GetControlTag(ATree));
  // The tree that was active gives up its selection.
  if (QTreeWidget* previous = ActiveTreeView();
      panel != FShared.FOVPanelIndex && previous != nullptr && previous->currentItem() != nullptr)
    previous->setCurrentItem(nullptr);
  FShared.FOVPanelIndex = panel;
  FSettingPage->UpdateLowerPanelVisibility();
  FMainMenus->SetApplicationTitle();
  // Built-in panels (tag at or below kLocalPanel) hide the title controls; custom panels keep
  // theirs.
  if (panel <= kLocalPanel) {
    FSettingPage->HideTitleControls();
  }
  // The current item is replayed through OVPanelTreeViewChange, so the menus and detail follow the
  // tree just entered.
  if (QTreeWidgetItem* node = ATree->currentItem()) OVPanelTreeViewChange(ATree, node);
}

void TfmMain::AddTreeActionItems(const TTreeActionItems& AItems) {
  // Each item's action is copied into its lambda, so the menu entry can still run it after AItems
  // is gone.
  for (const TTreeActionItem& item : AItems)
    FMainMenus->AddActionMenuItem(item.Caption, [this, action = item.Action](QAction*) { RunTreeAction(action); }, item.Enabled);
}

// Branch and keybox creation and deletion, folder selection and the file edit and view actions go
// to FBranchTrees. Settings, context, node, key group and key entry actions go to FDetailView. A
// separator, or any value not listed, does nothing.
void TfmMain::RunTreeAction(TTreeAction AAction) {
  using enum TTreeAction;
  // The setup's LocalKeyboxPath setter raises for a folder inside the root folder; the menu
  // item's guard shows the message.
  switch (AAction) {
    case taSeparator: break;
    case taCreateOrvaneBranch: FBranchTrees->CreateOrvaneBranchClick(); break;
    case taCreateSubBranch: FBranchTrees->CreateSubBranchClick(); break;
    case taCreateOVGlobal: FBranchTrees->CreateOVGlobalClick(); break;
    case taCreateOVContext: FBranchTrees->CreateOVContextClick(); break;
    case taCreateOVKeybox: FBranchTrees->CreateOVKeyboxClick(); break;
    case taCreateLocalKeybox: FBranchTrees->CreateLocalKeyboxClick(); break;
    case taDeleteBranch: FBranchTrees->DeleteBranchClick(); break;
    case taDeleteSubBranch: FBranchTrees->DeleteSubBranchClick(); break;
    case taDeleteOVGlobal: FBranchTrees->DeleteOVGlobalClick(); break;
    case taDeleteOVContext: FBranchTrees->DeleteOVContextClick(); break;
    case taDeleteOVKeybox: FBranchTrees->DeleteOVKeyboxClick(); break;
    case taSelectLocalFolder: FBranchTrees->SelectLocalFolderClick(); break;
    case taEditSelectedFile: FBranchTrees->EditSelectedFileClick(); break;
    case taViewSelectedFile: FBranchTrees->ViewSelectedFileClick(); break;
    case taEditGlobalSettings: FDetailView->EditGlobalSettingsClick(); break;
    case taEditContext: FDetailView->EditContextClick(); break;
    case taAddVariablesNode: FDetailView->AddVariablesNodeClick(); break;
    case taAddKeyGroupsNode: FDetailView->AddKeyGroupsNodeClick(); break;
    case taAddVarNode: FDetailView->AddVarNodeClick(); break;
    case taEditNodeProperties: FDetailView->EditNodePropertiesClick(); break;
    case taDeleteVariablesNode: FDetailView->DeleteVariablesNodeClick(); break;
    case taDeleteVar: FDetailView->DeleteVarClick(); break;
    case taAddKeyGroup: FDetailView->AddKeyGroupClick(); break;
    case taDeleteKeyGroup: FDetailView->DeleteKeyGroupClick(); break;
    case taAddKey2File: FDetailView->AddKey2FileClick(); break;
    case taAddKey2Folder: FDetailView->AddKey2FolderClick(); break;
    case taAddKey2Value: FDetailView->AddKey2ValueClick(); break;
    case taEditKeyedFile: FDetailView->EditKeyedFileClick(); break;
    case taViewKeyedFile: FDetailView->ViewKeyedFileClick(); break;
    case taDeleteKeyEntry: FDetailView->DeleteKeyEntryClick(); break;
  }
}

}  // namespace vrd
