// The branch and local-keybox trees of the main window: filling them from the file system,
// the paths of a node, and what a selection, a right click or the focus does; and the
// dispatch of the built-in items to their actions.
#include <QMenu>
#include <QTreeWidget>

#include "Source/map/OrvanixSetup.h"
#include "admin/app/AlignPanel.h"

#include "admin/app/BranchTree.h"
#include "admin/app/ControlEvents.h"
#include "admin/app/MainWindow.h"
#include "admin/app/MessageBox.h"
#include "admin/app/QtText.h"
#include "admin/app/SpeedButton.h"
#include "admin/app/TreeTexts.h"
#include "admin/controls/ControlTag.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Format.h"

namespace vrd {

namespace {

String WithoutTrailingDelimiter(const String& AFolder) {
  return !AFolder.empty() && AFolder.back() == u'/' && AFolder.size() > 1 ? AFolder.substr(0, AFolder.size() - 1)
                                                                        : AFolder;
}

}  // namespace

String TfmMain::ActivePanelRootFolder() { return PanelRootFolder(FShared.FOVPanelIndex); }

String TfmMain::PanelRootFolder(int32_t APanel) {
  if (APanel == kCentralPanel) return FShared.FOVSetup->GetOrvanixRootFolder();
  if (APanel == kLocalPanel) return FLocalKeyboxAdminRoot;
  return {};
}

String TfmMain::TreeNodeFolder(const QTreeWidgetItem* ANode) { return NodeFolder(ActivePanelRootFolder(), ANode); }

void TfmMain::OVPanelTreeViewExpand(QTreeWidget* ATree, QTreeWidgetItem* ANode) {
  const int panel = static_cast<int>(GetControlTag(ATree));
  ReadFolderNode(ANode, PanelRootFolder(panel), panel == kLocalPanel, FShared.ImageList1);
}

void TfmMain::PopulateActiveTreeView() {
  // A custom panel's tree is rebuilt from its panel specification, its files reloaded.
  if (FShared.FOVPanelIndex > kLocalPanel) {
    RefreshCustomPanelTree(FOVPanels, FShared.FOVPanelIndex, false);
    return;
  }
  QTreeWidget* tree = ActiveTreeView();
  if (tree == nullptr) return;
  const bool local = FShared.FOVPanelIndex == kLocalPanel;
  const String rootFolder = ActivePanelRootFolder();
  const String folder = WithoutTrailingDelimiter(rootFolder);
  int rootKind = nkCentralRoot;
  String caption = kSCentralRootCaption;
  if (local) {
    rootKind = folder.empty() ? nkLocalRootUnselected : nkLocalRoot;
    caption = folder.empty() ? String(kSSelectLocalFolderCaption) : folder;
  }
  // The selection is found again by its captions: only the folders on its way are read.
  const QStringList selected = NodeCaptions(tree->currentItem());

  tree->setUpdatesEnabled(false);
  {
    const QSignalBlocker blocker(tree);
    tree->clear();
    auto* root = new QTreeWidgetItem(tree);
    root->setText(0, QString::fromStdU16String(caption));
    SetTreeNodeKind(root, rootKind);
    SetNodeImage(root, 0, FShared.ImageList1);
    if (rootKind != nkLocalRootUnselected && !folder.empty()) AddFolderNodes(root, folder, 1, local, FShared.ImageList1);
    // A root folder that is not there is said where its branches would stand, on a line
    // without a kind, which offers nothing; its tip holds the whole path where the line is cut.
    if (!local && !folder.empty() && !DirectoryExists(Utf16ToUtf8(rootFolder))) {
      auto* line = new QTreeWidgetItem(root);
      const QString said = ToQString(Format(kSRootFolderMissingLine, {rootFolder}));
      line->setText(0, said);
      line->setToolTip(0, said);
    }
  }
  tree->setUpdatesEnabled(true);

  // A selection that is gone leaves the nearest folder above it selected.
  const auto read = [&](QTreeWidgetItem* ANode) { ReadFolderNode(ANode, rootFolder, local, FShared.ImageList1); };
  QTreeWidgetItem* node = NodeAtCaptions(tree->topLevelItem(0), selected, read);
  tree->setCurrentItem(node);
  if (IsFolderKind(TreeNodeKind(node))) {
    ReadFolderNodesBelow(node, rootFolder, local, FShared.ImageList1);
    ExpandWithDescendants(node);
  }
  if (!local) tree->topLevelItem(0)->setExpanded(true);
}

void TfmMain::OVPanelTreeViewChange(QTreeWidget* ATree, QTreeWidgetItem* ANode) {
  const int panel = static_cast<int>(GetControlTag(ATree));
  if (ANode == nullptr) {
    ClearActionMenuItems();
    FAutoEnterEditMode = false;
    // What the detail area shows belongs to the selection that has gone.
    if (panel == FShared.FOVPanelIndex) HideDetail();
    return;
  }
  if (panel != FShared.FOVPanelIndex) {
    FShared.FOVPanelIndex = panel;
    paLower->setVisible(panel > kLocalPanel);
    SetApplicationTitle();
  }
  ClearActionMenuItems();
  FMenuTree = ATree;
  // A custom panel's items come from its panel specification.
  if (panel > kLocalPanel) {
    CustomPanelTreeViewChange(ANode);
    return;
  }
  CentreDetailTitle();
  AddTreeActionItems(BranchTreeActionItems(TreeNodeKind(ANode), TreeNodeFolder(ANode),
                                           [this] { return FShared.FOVSetup->GetOrvaneBranchCount(); }));
  ShowOVNodeDetail();
}

void TfmMain::OVPanelTreeViewMouseDown(QTreeWidget* ATree) {
  if (FMenuTree != ATree && ATree->currentItem() != nullptr) OVPanelTreeViewEnter(ATree);
}

void TfmMain::WatchTreeMouseDown(QTreeWidget* ATree) {
  TControlEvents& events = TControlEvents::Of(ATree->viewport());
  events.OnMouseDown = [this, ATree, next = events.OnMouseDown](QWidget* ASender, const TMouseArgs& AArgs) {
    OVPanelTreeViewMouseDown(ATree);
    if (next) next(ASender, AArgs);
  };
}

void TfmMain::OVPanelTreeViewContextPopup(QTreeWidget* ATree, const QPoint& APos) {
  const QPoint globalPos = ATree->viewport()->mapToGlobal(APos);
  QTreeWidgetItem* node = ATree->itemAt(APos);
  if (node == nullptr) {
    PopupMenu2->popup(globalPos);
    return;
  }
  ATree->setCurrentItem(node);
  if (GetControlTag(ATree) <= kLocalPanel || !PopupMenu1->actions().isEmpty()) PopupMenu1->popup(globalPos);
}

void TfmMain::OVPanelTreeViewEnter(QTreeWidget* ATree) {
  const int panel = static_cast<int>(GetControlTag(ATree));
  if (panel != FShared.FOVPanelIndex && FShared.FOVPanelIndex >= 0 && FShared.FOVPanelIndex < static_cast<int>(FOVPanels.size())) {
    QTreeWidget* previous = FOVPanels[FShared.FOVPanelIndex].ovpPanelTreeView;
    if (previous != nullptr && previous->currentItem() != nullptr) previous->setCurrentItem(nullptr);
  }
  FShared.FOVPanelIndex = panel;
  paLower->setVisible(panel > kLocalPanel);
  SetApplicationTitle();
  if (panel <= kLocalPanel) {
    sbtEdit->hide();
    paContext->hide();
  }
  if (QTreeWidgetItem* node = ATree->currentItem()) OVPanelTreeViewChange(ATree, node);
}

void TfmMain::AddTreeActionItems(const TTreeActionItems& AItems) {
  for (const TTreeActionItem& item : AItems)
    AddActionMenuItem(item.Caption, [this, action = item.Action](QAction*) { RunTreeAction(action); }, item.Enabled);
}

void TfmMain::RunTreeAction(TTreeAction AAction) {
  using enum TTreeAction;
  // The setup's LocalKeyboxPath setter raises for a folder inside the root folder; the menu
  // item's guard shows the message.
  switch (AAction) {
    case taSeparator: break;
    case taCreateOrvaneBranch: CreateOrvaneBranchClick(); break;
    case taCreateSubBranch: CreateSubBranchClick(); break;
    case taCreateOVGlobal: CreateOVGlobalClick(); break;
    case taCreateOVContext: CreateOVContextClick(); break;
    case taCreateOVKeybox: CreateOVKeyboxClick(); break;
    case taCreateLocalKeybox: CreateLocalKeyboxClick(); break;
    case taDeleteBranch: DeleteBranchClick(); break;
    case taDeleteSubBranch: DeleteSubBranchClick(); break;
    case taDeleteOVGlobal: DeleteOVGlobalClick(); break;
    case taDeleteOVContext: DeleteOVContextClick(); break;
    case taDeleteOVKeybox: DeleteOVKeyboxClick(); break;
    case taSelectLocalFolder: SelectLocalFolderClick(); break;
    case taEditSelectedFile: EditSelectedFileClick(); break;
    case taViewSelectedFile: ViewSelectedFileClick(); break;
    case taEditGlobalSettings: EditGlobalSettingsClick(); break;
    case taEditContext: EditContextClick(); break;
    case taAddVariablesNode: AddVariablesNodeClick(); break;
    case taAddKeyGroupsNode: AddKeyGroupsNodeClick(); break;
    case taAddVarNode: AddVarNodeClick(); break;
    case taEditNodeProperties: EditNodePropertiesClick(); break;
    case taDeleteVariablesNode: DeleteVariablesNodeClick(); break;
    case taDeleteVar: DeleteVarClick(); break;
    case taAddKeyGroup: AddKeyGroupClick(); break;
    case taDeleteKeyGroup: DeleteKeyGroupClick(); break;
    case taAddKey2File: AddKey2FileClick(); break;
    case taAddKey2Folder: AddKey2FolderClick(); break;
    case taAddKey2Value: AddKey2ValueClick(); break;
    case taEditKeyedFile: EditKeyedFileClick(); break;
    case taViewKeyedFile: ViewKeyedFileClick(); break;
    case taDeleteKeyEntry: DeleteKeyEntryClick(); break;
  }
}

}  // namespace vrd
