#pragma once
// The two built-in trees of the left-hand side: the branches below the root folder and the
// local keyboxes below the local folder the user chose. It owns both trees (created inside
// their accordion panels by the window), fills them from the file system, reads a folder the
// first time it is expanded, offers the branch actions of the selected node and runs them
// through the setup component. The window dispatches the trees' events to it while a
// built-in panel is the active one.
#include <QPoint>
#include <cstdint>
#include <functional>

#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/platform/Strings.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vrd {

class TOrvanixSetup;
enum class TKeyboxLocation : uint8_t;

class TBranchTrees {
 public:
  explicit TBranchTrees(TWindowShared& AShared);

  // The central tree (panel 0) and the local tree (panel 1); made by the window's layout.
  QTreeWidget* tviewOVBranch = nullptr;
  QTreeWidget* tviewOVLocal = nullptr;

  // ---- Events the window sets --------------------------------------------------------
  // The tree of the active panel; null when none.
  std::function<QTreeWidget*()> OnGetActiveTreeView;
  // Rebuilds the active panel's tree, whichever panel it is.
  std::function<void()> OnPopulateActiveTreeView;
  // Points the setup component at the keybox shown and says where it lies.
  std::function<TKeyboxLocation()> OnKeyboxLocationOfSelection;
  // Adds the items to the Action menu and the tree pop-up menu.
  std::function<void(const TTreeActionItems&)> OnAddTreeActionItems;
  // Shows the selected node's detail.
  std::function<void()> OnShowNodeDetail;
  // A tree's selection changed (to null when it went).
  std::function<void(QTreeWidget*, QTreeWidgetItem*)> OnTreeChange;
  // A tree's pop-up menu asked for at APos, in its viewport's coordinates.
  std::function<void(QTreeWidget*, const QPoint&)> OnTreeContextPopup;
  // A tree took the focus.
  std::function<void(QTreeWidget*)> OnTreeEnter;

  // The trees' own settings and their signals, once the layout made them.
  void ConnectTrees();

  // The root folder of the active built-in panel, with a trailing "/"; empty for others.
  String ActivePanelRootFolder();
  String PanelRootFolder(int32_t APanel);
  String TreeNodeFolder(const QTreeWidgetItem* ANode);
  // A node of a built-in tree expanded: a folder's entries are read the first time.
  void OVPanelTreeViewExpand(QTreeWidget* ATree, QTreeWidgetItem* ANode);
  // Rebuilds the active built-in tree from its root folder, keeping its selection where it
  // still exists.
  void RebuildActiveTree();
  // A node of the active built-in tree selected: its actions offered, its detail shown.
  void TreeViewChange(QTreeWidgetItem* ANode);

  // Branch, file and keybox actions.
  void CreateOrvaneBranchClick();
  void CreateSubBranchClick();
  void CreateOVGlobalClick();
  void CreateOVContextClick();
  void CreateOVKeyboxClick();
  void CreateLocalKeyboxClick();
  void DeleteBranchClick();
  void DeleteSubBranchClick();
  void DeleteOVGlobalClick();
  void DeleteOVContextClick();
  void DeleteOVKeyboxClick();
  void SelectLocalFolderClick();
  void EditSelectedFileClick();
  void ViewSelectedFileClick();

 private:
  QTreeWidget* ActiveTreeView() const { return OnGetActiveTreeView(); }
  QTreeWidgetItem* ActiveTreeViewSelectedNode() const;
  // The active tree rebuilt after a setup operation that succeeded, else its LastError shown.
  void RefreshAfterSetup(bool ASucceeded);
  // True when the folder of the selected node is gone (removed outside the tool): the create
  // of AWhat in it is refused with a message, and the tree is read again with the nearest
  // folder above that still exists selected.
  bool RefuseGoneFolder(const String& AWhat);
  String SelectedNodeFile();
  // The selected file node's file handed to the desktop with AHand.
  void HandSelectedFile(void (*AHand)(const String& FileName));
  void DeleteBranchFolder(const char16_t* AQuestion, bool (TOrvanixSetup::*ADelete)(const String&));

  TWindowShared& FShared;
  String FLocalKeyboxAdminRoot;
};

}  // namespace vrd
