#pragma once
// The custom panels of the left-hand side: each is made from the panel specification of a
// branch named on the command line, its tree built from that panel file and refreshed
// from its configuration files. A selected node fills the Action menu with its entries, whose
// handlers are here too: the refresh, expanding and collapsing, the files handed to the
// desktop and the actions that add, duplicate, rename or delete an XML node. The panel
// records themselves, their controls, the menus, the detail title and the setting page are
// the window's; they are reached through the events below.
#include <QString>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "veredav/admin/app/OVPanel.h"
#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/Strings.h"

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vrd {

class TOrvaneXmlDoc;
class TOVCustomPanelSpec;
class TcpsNode;
struct TcpsMenuItem;
struct TWindowShared;
struct TXmlNodeActionResult;

class TCustomPanels {
 public:
  using TMenuClickEvent = std::function<void(QAction* Sender)>;

  explicit TCustomPanels(TWindowShared& AShared);

  // ---- Events the window sets ---------------------------------------------------------
  // The left-hand panels' records, the custom panels' among them.
  std::function<TOVPanelArray&()> OnGetPanels;
  // The controls of a new left-hand panel, built as the built-in panels' are below the last.
  std::function<TOVPanel(const QString& ASuffix)> OnCreatePanel;
  // The height of a closed left-hand panel.
  std::function<int32_t()> OnGetClosedHeight;
  // A new panel's tree handed to the window's dispatch of the left-hand trees' events.
  std::function<void(QTreeWidget* ATree)> OnWireTree;
  // The tree of the active panel (null when none).
  std::function<QTreeWidget*()> OnGetActiveTreeView;
  // A selection change of a left-hand tree, told to the window's dispatch.
  std::function<void(QTreeWidget* ATree, QTreeWidgetItem* ANode)> OnTreeViewChange;
  // A panel whose last refresh failed refreshed fine: the detail panels checked in the menu
  // are to be shown again.
  std::function<void()> OnPanelRecovered;
  // The detail title made ready for a custom panel's node: emptied, in its bold large font.
  std::function<void()> OnResetDetailTitle;
  // One item in the Action menu and its twin in the tree pop-up menu.
  std::function<void(const String& ACaption, TMenuClickEvent AOnClick, bool AEnabled)> OnAddActionMenuItem;
  // The Action menu's items and their pop-up twins enabled as given, when they are as many.
  std::function<void(const std::vector<bool>& AEnabled)> OnEnableActionMenuItems;
  // The detail of the active tree's selected node shown.
  std::function<void()> OnShowNodeDetail;
  // The setting page enters add mode, when its Edit button is shown.
  std::function<void()> OnStartAddMode;

  // ---- What the window asks -----------------------------------------------------------
  // Reads the panel specification of a branch named on the command line, with the
  // configuration files it loads, and keeps it for AddCommandLineBranch; its messages wait
  // for that too. The window reads its panels so before it builds its controls: the files'
  // load then no longer adds its transient memory to the window's.
  void ReadCommandLineBranch(const String& ABranch);
  // The context lists of the files read so are made on a thread of their own, while the
  // window builds its controls, which touch neither those files nor the panel
  // specifications; FinishContextValues waits for them (as ReadCommandLineBranch and
  // AddCommandLineBranch do).
  void StartContextValues();
  void FinishContextValues();
  // Makes the custom panel of a branch named on the command line, from what
  // ReadCommandLineBranch read for it (read now when it did not), with the messages of a
  // branch, a panel file or a panel specification that failed.
  void AddCommandLineBranch(const String& ABranch);
  // Appends a panel to the left-hand panels and gives its index (-1 when none was made).
  void CreateCustomPanel(TOVPanel& Panel, TOrvaneXmlDoc* XmlPanelSpec, int32_t& Index);
  // Reads panel Index's panel file anew and shows it.
  void InitCustomPanelSpec(int32_t Index);
  // Rebuilds the tree of panel Index from its panel specification; with RefreshOnly false the
  // configuration files are reloaded first. A failure leaves the node "Error - Panel Disabled".
  void RefreshCustomPanelTree(TOVPanelArray& Panels, int32_t Index, bool RefreshOnly);
  // Loads the dynamic configuration file of cpsNode and rebuilds tNode's children.
  void LoadDynamicConfig(TcpsNode* cpsNode, QTreeWidgetItem* tNode);
  // Selects the active tree's first node and refreshes the panel.
  void RefreshActiveTreeView();
  // Rebuilds the active custom panel's tree from its documents as they are held now (no file is
  // read again), for documents read anew or values written since it was built, and selects the
  // node of the same caption path again, or its nearest ancestor still there. With
  // AElementsKept (the selected node's element is still held) the node of the same element is
  // selected first, whatever its caption shows now.
  void RebuildActiveTree(bool AElementsKept);
  // A custom panel's node was selected: its menu entries, its dynamic file, its page.
  void CustomPanelTreeViewChange(QTreeWidgetItem* Node);
  // The Action and pop-up items of the selected custom panel node enabled as its content
  // allows now (after a save, say).
  void RefreshCustomMenuStates();
  // Finds and selects the node of a caption path (captions joined by a tab, "*" any caption);
  // with ExpandReqd it is expanded one level. Null when none is found.
  QTreeWidgetItem* SelectNodeByCaptionXPath(QTreeWidget* TreeView, const String& ANodeCaptionXPath, bool ExpandReqd,
                                            bool& bAllCaptionsFound);
  void SelectNodeByCaptionXPath(QTreeWidget* ATreeView, const String& APath, bool ExpandReqd);
  // The menu handlers of custom panel nodes; AMenuIndex is the entry's index in the selected
  // node's MenuItems.
  void RefreshCustomPanelClick(int32_t AMenuIndex);
  void RefreshAfterErrorClick(int32_t AMenuIndex);
  void ExpandAllClick(int32_t AMenuIndex);
  void CollapseAllClick(int32_t AMenuIndex);
  void SettingFileClick(int32_t AMenuIndex);
  void ConfigFileSpecsIndexFileClick(int32_t AMenuIndex);
  void AddOrDuplicateXmlNodeClick(int32_t AMenuIndex);
  void RenameXmlNodeIdentifierClick(int32_t AMenuIndex);
  void DeleteXmlNodeIfEmptyClick(int32_t AMenuIndex);
  // A link label of a custom panel's information page; its Tag is panel index × 100 + link.
  void PanelLinkClick(QWidget* Sender);
  // Opens the folder (a trailing "/" dropped) on the desktop.
  void OpenFolderInShell(const String& Folder);
  // The selected node of the active tree as a node of its panel specification (null when none).
  TcpsNode* SelectedCpsNode() const;
  // The selection has gone: a node just added no longer opens the page in add mode.
  void ResetAutoEnterEditMode() { FAutoEnterEditMode = false; }

 private:
  friend struct TfmMainInspector;  // tests

  // A branch of the command line as read before its panel was made: its panel file (null
  // when it failed, Refusal saying why), the panel specification read from it and the message
  // of a failure while it was read; or what the reading raised.
  struct TReadBranch {
    String Branch;
    TOrvaneXmlDoc* XmlPanelSpec = nullptr;
    String Refusal;
    std::unique_ptr<TOVCustomPanelSpec> Spec;
    String InitMessage;
    std::exception_ptr Raised;
  };

  TOVPanelArray& OVPanels() const { return OnGetPanels(); }
  TReadBranch ReadBranch(const String& ABranch);
  // The context lists that the reading of ARead left, with what they raise in its messages.
  static void FillContextValues(TReadBranch& ARead);
  // A new panel specification read from XmlPanelSpec; the text of what its reading raised
  // goes to AMessage. With ADeferContextValues its files' context lists are left for later
  // (see TOVCustomPanelSpec::SetContextValuesDeferred).
  static std::unique_ptr<TOVCustomPanelSpec> ReadPanelSpec(TOrvaneXmlDoc& XmlPanelSpec, bool AExpanded,
                                                           String& AMessage, bool ADeferContextValues = false);
  // Panel Index shows its panel specification: its title, its height and its tree.
  void ShowCustomPanelSpec(int32_t Index);
  QTreeWidget* ActiveTreeView() const { return OnGetActiveTreeView(); }
  QTreeWidgetItem* ActiveTreeViewSelectedNode() const;
  // The entry of the selected node's menu at AMenuIndex; null outside it.
  const TcpsMenuItem* SelectedMenuEntry(int32_t AMenuIndex) const;
  void SelectFirstActiveTreeNode();
  void ExpandOrCollapseAll(bool AExpand);
  // Edits, opens or opens the folder of AFile, as AAction says.
  void ShellFileAction(TmiAction AAction, const String& AFile);
  TMenuClickEvent CustomMenuHandler(TmiAction AAction, int32_t AMenuIndex);
  // Shows the message, rebuilds the tree when asked and selects the result's path.
  void FinishXmlNodeAction(const TXmlNodeActionResult& AResult, bool ExpandReqd);

  TWindowShared& FShared;
  // The node that an add selects opens its page in add mode.
  bool FAutoEnterEditMode = false;
  // Branches read for the command line whose panels are not made yet, in their order.
  std::deque<TReadBranch> FReadBranches;
  // Makes their context lists meanwhile; they are not touched until it is joined.
  std::jthread FContextValues;
};

}  // namespace vrd
