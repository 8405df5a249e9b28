// The branch and local-keybox trees: filling them from the file system, the paths of a node,
// and what a selection offers.
#include "veredav/admin/app/branches/BranchTrees.h"

#include <QTreeWidget>

#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/TreeTexts.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

String WithoutTrailingDelimiter(const String& AFolder) {
  return !AFolder.empty() && AFolder.back() == u'/' && AFolder.size() > 1 ? AFolder.substr(0, AFolder.size() - 1)
                                                                        : AFolder;
}

}  // namespace

TBranchTrees::TBranchTrees(TWindowShared& AShared) : FShared(AShared) {}

void TBranchTrees::ConnectTrees() {
  for (QTreeWidget* tree : {tviewOVBranch, tviewOVLocal}) {
    // Every line is one picture and one line of text: the tree need not measure each.
    tree->setUniformRowHeights(true);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     Guard([this, tree](QTreeWidgetItem* ANode, QTreeWidgetItem*) { OnTreeChange(tree, ANode); }));
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, tree,
                     Guard([this, tree](const QPoint& APos) { OnTreeContextPopup(tree, APos); }));
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree,
                     Guard([this, tree](QTreeWidgetItem* ANode) { OVPanelTreeViewExpand(tree, ANode); }));
    TControlEvents::Of(tree).OnEnter = [this, tree](QWidget*) { OnTreeEnter(tree); };
  }
}

QTreeWidgetItem* TBranchTrees::ActiveTreeViewSelectedNode() const {
  return SelectedNodeOf(ActiveTreeView());
}

String TBranchTrees::ActivePanelRootFolder() { return PanelRootFolder(FShared.FOVPanelIndex); }

String TBranchTrees::PanelRootFolder(int32_t APanel) {
  if (APanel == kCentralPanel) return FShared.FOVSetup->GetOrvanixRootFolder();
  if (APanel == kLocalPanel) return FLocalKeyboxAdminRoot;
  return {};
}

String TBranchTrees::TreeNodeFolder(const QTreeWidgetItem* ANode) { return NodeFolder(ActivePanelRootFolder(), ANode); }

void TBranchTrees::OVPanelTreeViewExpand(QTreeWidget* ATree, QTreeWidgetItem* ANode) {
  const int panel = static_cast<int>(GetControlTag(ATree));
  ReadFolderNode(ANode, PanelRootFolder(panel), panel == kLocalPanel, FShared.ImageList1);
}

void TBranchTrees::RebuildActiveTree() {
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

void TBranchTrees::TreeViewChange(QTreeWidgetItem* ANode) {
  OnAddTreeActionItems(BranchTreeActionItems(TreeNodeKind(ANode), TreeNodeFolder(ANode),
                                             [this] { return FShared.FOVSetup->GetOrvaneBranchCount(); }));
  OnShowNodeDetail();
}

}  // namespace vrd
