#pragma once
// The tool's one window. On the left an accordion of collapsible panels (the branches below
// the root, the local keyboxes, one panel per custom panel named on the command line); on the
// right the detail title, the detail tree or the setting property page, and below it the
// stack of detail panels; the menus with the fixed items and the Action menu, which the
// selection in a tree fills and the tree pop-up menu mirrors.
//
// The class is split by topic: MainWindow.cpp (creation, tear-down, operations of the detail
// area), MainLayout.cpp (the controls), MainMenus.cpp (menus and title), Accordion.cpp (the
// left-hand panels, the splitter latch and the font size) and DetailPanels.cpp (the detail
// panel stack); the other behaviours of the window follow
// in further files.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "admin/app/NodeSpecs.h"
#include "admin/app/PanelParts.h"
#include "admin/app/Pictures.h"
#include "admin/app/SettingPageTypes.h"
#include "admin/app/TreeActionItems.h"
#include "admin/app/TreePrompts.h"
#include "admin/app/WindowShared.h"
#include "admin/app/setting/SettingPage.h"
#include "admin/controls/ButtonedComboBox.h"
#include "admin/controls/PanelRecord.h"
#include "platform/StringList.h"
#include "platform/Strings.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vrd {

class TConfigGroup;
struct TcpsMenuItem;
struct TXmlNodeActionResult;
class TfmParams;
class TfmVERedavAbout;
class TOrvaneXmlDoc;
class TOrvanix;
class TOrvanixSetup;
class TOVShape;
class TOVStaticText;
class TOVTextControlStyle;
class TcpsNode;
class TConfigSetting;
class TOVValueListEditor;
class TPanel;
class TSpeedButton;
class TSplitter;
class TTagListKeyValues;
class TWideXmlNode;
enum class TKeyboxLocation : uint8_t;
enum class TOrvaneKeyType : uint8_t;
struct TMouseArgs;

class TfmMain : public QMainWindow {
  Q_OBJECT

 public:
  using TMenuClickEvent = std::function<void(QAction* Sender)>;

  // Builds the window and runs its creation handler for the command-line arguments (without
  // the program's name): custom panels are loaded and their errors shown now.
  explicit TfmMain(const std::vector<String>& AArguments, QWidget* AParent = nullptr);
  // The destruction handler.
  ~TfmMain() override;

  // The dialogs made after the window by the main routine; not owned (they are the window's
  // Qt children).
  void SetParamsDialog(TfmParams* ADialog) { FShared.FParamsDialog = ADialog; }
  TfmParams* GetParamsDialog() const { return FShared.FParamsDialog; }
  void SetAboutBox(TfmVERedavAbout* AAboutBox) { FAboutBox = AAboutBox; }

  // ---- Operations used across the window (MainWindow.cpp) -------------------------------
  // Reads the environment variable afresh.
  bool OrvanixEnvVarExists();
  // The tree of the active panel and its selected node (null when none).
  QTreeWidget* ActiveTreeView() const;
  QTreeWidgetItem* ActiveTreeViewSelectedNode() const;
  void HideDetail();
  void UnHideDetail(bool AllowDetailPanels);
  TOVPanelArray& Get_OVPanels() { return FOVPanels; }
  int32_t Get_OVPanelIndex() const { return FShared.FOVPanelIndex; }

  // ---- Menus and title (MainMenus.cpp) --------------------------------------------------
  void SetApplicationTitle();
  void PopulatePanelsMenu();
  void ClearPanelsMenuItems();
  // One item in the Action menu and its twin in the tree pop-up menu; the caption "-" makes a
  // separator.
  void AddActionMenuItem(const String& ACaption, TMenuClickEvent AOnClick, bool AEnabled);
  void ClearActionMenuItems();
  void PositionSplitterLatch();

  void Exit1Click();
  void About1Click();
  // An item of View > "Configuration for", its check mark already toggled by the click.
  void PanelsMenuItemClick(QAction* Sender);

  // ---- Left-hand panels (Accordion.cpp) -------------------------------------------------
  int32_t NextOpenPanelDown(int32_t I) const;
  int32_t NextOpenPanelUp(int32_t I) const;
  void OVPanelOpen(int32_t Index);
  void OVPanelClose(int32_t Index);
  void OVPanelHide(int32_t Index);
  void ApplyPanelOpenCloseRequest();

  // Title-bar events; Sender is a control of the title bar, whose parent is the main panel
  // (its Tag is the panel's index). The same holds for the detail panels.
  void OVPanelTitleMouseEnter(QWidget* Sender);
  void OVPanelTitleMouseLeave(QWidget* Sender);
  void OVPanelTitleArrowRightClick(QWidget* Sender);
  void OVPanelTitleArrowDownClick(QWidget* Sender);
  void OVPanelTitleTextClick(QWidget* Sender);
  // Y is in the resize strip's coordinates.
  void OVPanelTitleResizeMouseDown(QWidget* Sender, int32_t Y);
  void OVPanelTitleResizeMouseMove(QWidget* Sender, int32_t Y);
  void OVPanelTitleResizeMouseUp(QWidget* Sender);
  void OVPanelTitleResizeMouseEnter(QWidget* Sender);
  void OVPanelTitleResizeMouseLeave(QWidget* Sender);

  void FormResize();
  void Splitter1Moved();
  void CentreDetailTitle();
  void imgSplitterLatchMouseMove();
  void imgSplitterLatchClick();
  void laImgSplitterLatchOnMouseLeave();
  // View > "Font" items (their Tag is the size) and the items of PopupMenu2.
  void SetFontSizeClick(QAction* Sender);
  void IncreaseFontSize1Click();
  void DecreaseFontSize1Click();

  // ---- Setting page and detail panels (setting/) ----------------------------------------
  TSettingPage& SettingPage() { return *FSettingPage; }
  // forwarder, goes after the merge
  void DetailPanelToggleVisible(QAction* Sender) { FSettingPage->DetailPanelToggleVisible(Sender); }
  // forwarder, goes after the merge
  void DetailPanelTitleMouseEnter(QWidget* Sender) { FSettingPage->DetailPanelTitleMouseEnter(Sender); }
  // forwarder, goes after the merge
  void DetailPanelTitleMouseLeave(QWidget* Sender) { FSettingPage->DetailPanelTitleMouseLeave(Sender); }
  // forwarder, goes after the merge
  void DetailPanelTitleArrowRightClick(QWidget* Sender) { FSettingPage->DetailPanelTitleArrowRightClick(Sender); }
  // forwarder, goes after the merge
  void DetailPanelTitleArrowDownClick(QWidget* Sender) { FSettingPage->DetailPanelTitleArrowDownClick(Sender); }
  // forwarder, goes after the merge
  void DetailPanelTitleTextClick(QWidget* Sender) { FSettingPage->DetailPanelTitleTextClick(Sender); }
  // forwarder, goes after the merge
  void DisplayCustomDetail(int32_t PanelIndex, TCustomDetailMode Mode) { FSettingPage->DisplayCustomDetail(PanelIndex, Mode); }
  // forwarder, goes after the merge
  void MaintainCustomDetail(QObject* Sender, TCustomDetailMode Mode) { FSettingPage->MaintainCustomDetail(Sender, Mode); }

  // ---- Behaviours built in further files; empty until then ------------------------------
  // Trees of the built-in panels.
  void PopulateActiveTreeView();
  void OVPanelTreeViewChange(QTreeWidget* Sender, QTreeWidgetItem* Node);
  void OVPanelTreeViewEnter(QTreeWidget* Sender);
  void OVPanelTreeViewContextPopup(QTreeWidget* Sender, const QPoint& MousePos);
  // A mouse button pressed in a left-hand tree, which gives it the focus: the menus become its
  // own also when the window was not active and no focus event came.
  void OVPanelTreeViewMouseDown(QTreeWidget* Sender);
  // The tree views' mouse-down handler with OVPanelTreeViewMouseDown run first.
  void WatchTreeMouseDown(QTreeWidget* ATree);
  // Detail tree.
  void FillNodeSpecs();
  void ShowOVNodeDetail();
  // Custom panels. CreateCustomPanel appends a panel to FOVPanels and gives its index (-1
  // when none was made).
  void CreateCustomPanel(TOVPanel& Panel, QWidget* AOwner, TOrvaneXmlDoc* XmlPanelSpec, int32_t& Index);
  void InitCustomPanelSpec(int32_t Index);

  // ---- Controls of the window: its Qt children, freed with it ---------------------------
  TPanel* Panel1;
  QFrame* Bevel1;
  TPanel* Panel7;
  QStatusBar* StatusBar1;
  TPanel* Panel2;
  TPanel* paLHS;
  TPanel* paOVRoot;
  TPanel* paTitleBar_OVRoot;
  QLabel* imgTitleBar_OVRoot;
  QLabel* imgArrowRight_OVRoot;
  QLabel* imgArrowDown_OVRoot;
  QLabel* laTitle_OVRoot;
  QLabel* laMouseOver_OVRoot;
  TPanel* paDetail_OVRoot;
  TPanel* paExtra_OVRoot;
  QTreeWidget* tviewOVBranch;
  TPanel* paOVLocal;
  TPanel* paTitleBar_OVLocal;
  QLabel* imgTitleBar_OVLocal;
  QLabel* imgArrowRight_OVLocal;
  QLabel* imgArrowDown_OVLocal;
  QLabel* laTitle_OVLocal;
  QLabel* laMouseOver_OVLocal;
  TPanel* paDetail_OVLocal;
  TPanel* paExtra_OVLocal;
  QTreeWidget* tviewOVLocal;
  TSplitter* Splitter1;
  QLabel* imgSplitterLatch;
  QLabel* imgSplitterLatchOn;
  QLabel* laImgSplitterLatchOn;
  TPanel* Panel4;
  TPanel* paDetailTitle;
  QLabel* laDetailTitle;
  QLabel* Image1;
  QTreeWidget* tviewDetail;
  // Menus.
  QMenu* File1;
  QAction* Exit1;
  QMenu* Action1;
  QMenu* View1;
  QMenu* ConfigurationFor1;
  QMenu* SettingDetail1;
  QAction* Hints1;
  QAction* Variables1;
  QAction* ConfigSource1;
  QAction* OverridesByContext1;
  QMenu* Font1;
  std::array<QAction*, 7> FontSizeItems;  // 8 to 14 points
  QMenu* Help1;
  QAction* About1;
  QAction* LookForNewVersion1;
  QMenu* PopupMenu1;
  QMenu* PopupMenu2;
  QAction* IncreaseFontSize1;
  QAction* DecreaseFontSize1;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  // Keys that no control took: Escape leaves Change mode as Cancel does, Shift+F10 asks the
  // focused control for its pop-up menu as the Menu key does.
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  friend struct TfmMainInspector;  // tests

  // ---- Creation (MainWindow.cpp, MainLayout.cpp) ----------------------------------------
  void FormCreate(const std::vector<String>& AArguments);
  void FormDestroy();
  void CreateControls();
  void CreateMenus();
  TPanelParts CreateBuiltInPanel(const QString& ASuffix);
  void ScaleImages();
  void InitOVPanels(const std::vector<String>& AArguments);
  // Loads the custom panel of a branch named on the command line.
  void AddCommandLineBranch(const String& ABranch);
  // Panel I closed and visible, its tree out of the tab order and its title bar wired.
  void InitOVPanel(int32_t I);
  void WireTitleBar(const TOVPanel& APanel, bool ADetailPanel);
  // The setting page's events (setting/WireSettingPage.cpp).
  void WireSettingPage();
  void RecordMenuPositions();
  // Realigns the client area now, also while the window is not shown.
  void RealignClient();

  // ---- Accordion internals (Accordion.cpp) ----------------------------------------------
  int32_t PanelIndexOfSender(const QWidget* Sender) const;
  int32_t SumOfPanelHeights() const;
  int32_t ClosedHeightIfVisible(int32_t I) const;
  int32_t CountOpenPanelsBelow(int32_t I) const;
  int32_t CountOpenPanelsAbove(int32_t I) const;
  bool FitsAtMinHeight(int32_t I) const;
  bool FitsAtLastOpenHeight(int32_t I) const;
  void ClosePanelCore(int32_t I, bool Hide, bool Redistribute);
  // AShowSelection: the active panel's selection is shown once it is open.
  void OpenPanelCore(int32_t I, bool AShowSelection = true);
  // Every panel's main panel at its height; an open one remembers it as its last open height.
  void ApplyPanelHeights();
  // The panels a shrinking window closed, opened again as far as the side has room for them.
  void ReopenPanelsClosedByShrink();
  void TakeExcess(int32_t I, bool ADown, int32_t& Excess);
  int32_t FontSize() const;
  void SetFontSize(int32_t ASize);

  // ---- Fields ---------------------------------------------------------------------------
  // The window's own state, which every part is given.
  TWindowShared FShared;
  String FLocalKeyboxAdminRoot;
  TOrvaneXmlDoc* FOVKeyedFile = nullptr;  // owned by its temporary key of FShared.FOV
  String FOVKeyedFileError;
  std::vector<std::unique_ptr<QAction>> FActionMenuItems;
  std::vector<std::unique_ptr<QAction>> FPUMenuItems;
  std::vector<std::unique_ptr<QAction>> FPanelsMenuItems;
  // Items taken out of their menus and freed once control is back in the event loop: the
  // item being chosen may be the one whose click rebuilds its menu. Those still alive when
  // the window goes are freed with it.
  std::vector<QPointer<QAction>> FRetiredMenuItems;
  // The tree whose selection filled the Action menu and the pop-up; null when they are empty.
  QTreeWidget* FMenuTree = nullptr;
  void RetireMenuItems(std::vector<std::unique_ptr<QAction>>& AItems);
  void FreeRetiredMenuItems();
  void EnableActionMenuTitle();
  TOVPanelArray FOVPanels;
  int32_t FOVPanelOpenClose = -1;
  TOVPanelOpenCloseRequest FOVPanelOpenCloseRequest = TOVPanelOpenCloseRequest::ovprNone;
  int32_t FOVPanelClosedHeight = 0;
  int32_t FOVPanelDrag = -1;
  int32_t FOVPanelDragAbove = -1;
  int32_t FOVPanelDragBelow = -1;
  bool FOVPanelDragValid = false;
  bool FOVPanelDragCursorValid = false;
  int32_t FOVPanelDragY = 0;
  TNodeSpecArray FNodeSpecs;
  int32_t FLastFormHeight = 0;
  // The panels a shrinking window closed and no request has touched since.
  std::vector<int32_t> FPanelsClosedByShrink;
  // The width the left-hand side was given (0 until known); a narrow window takes from it
  // only while it lacks the room.
  int32_t FSideWidth = 0;
  int32_t FMainMenuItemIndex_Action = -1;
  int32_t FMainMenuItemIndex_View = -1;
  int32_t FMainMenuItemIndex_Help = -1;
  int32_t FViewMenuItemIndex_ConfigurationFor = -1;
  int32_t FViewMenuItemIndex_SettingDetail = -1;
  bool FAutoEnterEditMode = false;
  // The setting page; made with the window, before its controls.
  std::unique_ptr<TSettingPage> FSettingPage = std::make_unique<TSettingPage>(FShared);
  // forwarders, go after the merge
  TOVPanelArray& FDetailPanels = FSettingPage->DetailPanels();
  TPanel*& paLower = FSettingPage->paLower;
  TPanel*& paSequence = FSettingPage->paSequence;
  TPanel*& paContext = FSettingPage->paContext;
  TSpeedButton*& sbtEdit = FSettingPage->sbtEdit;

  TfmVERedavAbout* FAboutBox = nullptr;  // not owned

  // ---- Branch and local-keybox trees, their actions, the detail tree ----------------------
  // (BranchTrees.cpp, BranchActions.cpp, DetailView.cpp, DetailActions.cpp)
 public:
  // Answers to the actions' questions in place of the dialogs (tests).
  void SetTreePrompts(TTreePrompts APrompts) { FShared.FTreePrompts = std::move(APrompts); }
  // The root folder of the active built-in panel, with a trailing "/"; empty for others.
  String ActivePanelRootFolder();
  String PanelRootFolder(int32_t APanel);
  // A node of a built-in tree expanded: a folder's entries are read the first time.
  void OVPanelTreeViewExpand(QTreeWidget* ATree, QTreeWidgetItem* ANode);
  String TreeNodeFolder(const QTreeWidgetItem* ANode);
  void tviewDetailChange(QTreeWidgetItem* ANode);
  void tviewDetailContextPopup(const QPoint& APos);
  void SelectDetailNodeByXPath(const String& AXPath);
  // Points the setup component at the keybox shown and says where it lies.
  TKeyboxLocation KeyboxLocationOfSelection();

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
  // Detail tree actions.
  void EditGlobalSettingsClick();
  void EditContextClick();
  void AddVariablesNodeClick();
  void AddKeyGroupsNodeClick();
  void AddVarNodeClick();
  void DeleteVariablesNodeClick();
  void DeleteVarClick();
  void AddKeyGroupClick();
  void DeleteKeyGroupClick();
  void AddKey2FileClick();
  void AddKey2FolderClick();
  void AddKey2ValueClick();
  void DeleteKeyEntryClick();
  void EditNodePropertiesClick();
  void EditKeyedFileClick();
  void ViewKeyedFileClick();

 private:
  void AddTreeActionItems(const TTreeActionItems& AItems);
  void RunTreeAction(TTreeAction AAction);
  // The active tree rebuilt after a setup operation that succeeded, else its LastError shown.
  void RefreshAfterSetup(bool ASucceeded);
  String SelectedNodeFile();
  void DeleteBranchFolder(const char16_t* AQuestion, bool (TOrvanixSetup::*ADelete)(const String&));
  TWideXmlNode* SelectedDetailElement();
  // AChange inside an update of the shown document; the failure text, empty on success.
  // AChangedRefusal (null: none) refuses a file that another process changed.
  String UpdateShownDocument(const char16_t* AChangedRefusal, const std::function<bool()>& AChange);
  // The message shown, the detail view rebuilt and the element at AXPath selected again.
  void RebuildDetail(const String& AMessage, const String& AXPath);
  void EditDefaultContext(const char16_t* ATitle, const char16_t* AFailurePrefix);
  void AddDetailChildNode(const String& AName);
  void DeleteDetailNode(QTreeWidgetItem* ALine);
  void AddKeyEntryClick(TOrvaneKeyType AKeyType);
  String SelectedKeyedFileName();


  // ---- Custom panels and their XML-node actions (CustomPanels.cpp, XmlNodeActions.cpp) --
 public:
  // What the XML-node actions ask the parameter dialog, and their Yes/No question; tests
  // answer in their place. An empty handler restores the dialog or the message box.
  using TGetParamsHandler = TWindowShared::TGetParamsHandler;
  void SetGetParamsHandler(TGetParamsHandler AHandler) { FShared.FGetParamsHandler = std::move(AHandler); }
  using TConfirmHandler = TWindowShared::TConfirmHandler;
  void SetConfirmHandler(TConfirmHandler AHandler) { FShared.FConfirmHandler = std::move(AHandler); }

  // Rebuilds the tree of panel Index from its panel specification; with RefreshOnly false the
  // configuration files are reloaded first. A failure leaves the node "Error - Panel Disabled".
  void RefreshCustomPanelTree(TOVPanelArray& Panels, int32_t Index, bool RefreshOnly);
  // Loads the dynamic configuration file of cpsNode and rebuilds tNode's children.
  void LoadDynamicConfig(TcpsNode* cpsNode, QTreeWidgetItem* tNode);
  // Selects the active tree's first node and refreshes the panel.
  void RefreshActiveTreeView();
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

 private:
  TcpsNode* SelectedCpsNode() const;
  // The entry of the selected node's menu at AMenuIndex; null outside it.
  const TcpsMenuItem* SelectedMenuEntry(int32_t AMenuIndex) const;
  void SelectFirstActiveTreeNode();
  void ExpandOrCollapseAll(bool AExpand);
  // Edits, opens or opens the folder of AFile, as AAction says.
  void ShellFileAction(TmiAction AAction, const String& AFile);
  TMenuClickEvent CustomMenuHandler(TmiAction AAction, int32_t AMenuIndex);
  // Shows the message, rebuilds the tree when asked and selects the result's path.
  void FinishXmlNodeAction(const TXmlNodeActionResult& AResult, bool ExpandReqd);
};

}  // namespace vrd
