#pragma once
// The tool's one window. On the left an accordion of collapsible panels (the branches below
// the root, the local keyboxes, one panel per custom panel named on the command line); on the
// right the detail title, the detail tree or the setting property page, and below it the
// stack of detail panels; the menus with the fixed items and the Action menu, which the
// selection in a tree fills and the tree pop-up menu mirrors.
//
// The class is split by topic: MainWindow.cpp (creation, tear-down, operations of the detail
// area), MainLayout.cpp (the controls), menus/ (menus and title), Accordion.cpp (the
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
#include "admin/app/accordion/Accordion.h"
#include "admin/app/branches/BranchTrees.h"
#include "admin/app/custom/CustomPanels.h"
#include "admin/app/detail/DetailView.h"
#include "admin/app/menus/MainMenus.h"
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

 private:
  // The window's parts, made first: the forwarders below are bound to them.
  std::unique_ptr<TMainMenus> FMainMenus;

 public:
  using TMenuClickEvent = TMainMenus::TMenuClickEvent;  // forwarder, goes after the merge

  // Builds the window and runs its creation handler for the command-line arguments (without
  // the program's name): custom panels are loaded and their errors shown now.
  explicit TfmMain(const std::vector<String>& AArguments, QWidget* AParent = nullptr);
  // The destruction handler.
  ~TfmMain() override;

  // The dialogs made after the window by the main routine; not owned (they are the window's
  // Qt children).
  void SetParamsDialog(TfmParams* ADialog) { FShared.FParamsDialog = ADialog; }
  TfmParams* GetParamsDialog() const { return FShared.FParamsDialog; }

  // The window's parts.
  TMainMenus& MainMenus() { return *FMainMenus; }

  // ---- Operations used across the window (MainWindow.cpp) -------------------------------
  // Reads the environment variable afresh.
  bool OrvanixEnvVarExists();
  // The tree of the active panel and its selected node (null when none).
  QTreeWidget* ActiveTreeView() const;
  QTreeWidgetItem* ActiveTreeViewSelectedNode() const;
  void HideDetail();
  void UnHideDetail(bool AllowDetailPanels);
  TOVPanelArray& Get_OVPanels() { return FOVPanels; }  // forwarder, goes after the merge
  // The left-hand panels, the splitter and its latch, the font size.
  TAccordion& Accordion() { return *FAccordion; }
  int32_t Get_OVPanelIndex() const { return FShared.FOVPanelIndex; }

  // ---- Menus and title ------------------------------------------------------------------
  // forwarders, go after the merge
  void SetApplicationTitle() { FMainMenus->SetApplicationTitle(); }
  void AddActionMenuItem(const String& ACaption, TMenuClickEvent AOnClick, bool AEnabled) {
    FMainMenus->AddActionMenuItem(ACaption, std::move(AOnClick), AEnabled);
  }
  void ClearActionMenuItems() { FMainMenus->ClearActionMenuItems(); }
  void PositionSplitterLatch() { FAccordion->PositionSplitterLatch(); }  // forwarder, goes after the merge

  void tviewVariablesEnter();

  // ---- Left-hand panels (accordion/Accordion.cpp) -----------------------------------------
  // forwarders, go after the merge
  void OVPanelOpen(int32_t Index) { FAccordion->OVPanelOpen(Index); }
  void OVPanelHide(int32_t Index) { FAccordion->OVPanelHide(Index); }
  void SetFontSizeClick(QAction* Sender) { FAccordion->SetFontSizeClick(Sender); }
  void IncreaseFontSize1Click() { FAccordion->IncreaseFontSize1Click(); }
  void DecreaseFontSize1Click() { FAccordion->DecreaseFontSize1Click(); }

  void CentreDetailTitle();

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
  void ShowOVNodeDetail();  // forwarder, goes after the merge

  // ---- Controls of the window: its Qt children, freed with it ---------------------------
  TPanel* Panel1;
  QFrame* Bevel1;
  TPanel* Panel7;
  QStatusBar* StatusBar1;
  TPanel* Panel2;
  TPanel* Panel4;
  TPanel* paDetailTitle;
  QLabel* laDetailTitle;
  QLabel* Image1;
  // Menus (forwarders, go after the merge).
  QMenu*& SettingDetail1 = FMainMenus->SettingDetail1;
  std::array<QAction*, 7>& FontSizeItems = FMainMenus->FontSizeItems;
  QMenu*& PopupMenu1 = FMainMenus->PopupMenu1;
  QMenu*& PopupMenu2 = FMainMenus->PopupMenu2;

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
  // The accordion's events (WireAccordion.cpp).
  void WireAccordion();
  // forwarder, goes after the merge
  TPanelParts CreateBuiltInPanel(const QString& ASuffix) { return FAccordion->CreateBuiltInPanel(ASuffix); }
  void ScaleImages();
  void InitOVPanels(const std::vector<String>& AArguments);
  // A left-hand panel's title bar is the accordion's.
  void WireTitleBar(const TOVPanel& APanel, bool ADetailPanel);
  // The events of the parts set, once all of them and their controls exist.
  void WireMainMenus();
  // The setting page's events (setting/WireSettingPage.cpp).
  void WireSettingPage();
  // Realigns the client area now, also while the window is not shown.
  void RealignClient();

  // forwarder, goes after the merge
  int32_t PanelIndexOfSender(const QWidget* Sender) const { return FAccordion->PanelIndexOfSender(Sender); }

  // ---- Fields ---------------------------------------------------------------------------
  // The window's own state, which every part is given.
  TWindowShared FShared;
  std::unique_ptr<TAccordion> FAccordion;
  // forwarders, go after the merge
  TOVPanelArray& FOVPanels = FAccordion->Get_OVPanels();
  const int32_t& FOVPanelClosedHeight = FAccordion->Get_OVPanelClosedHeight();
  int32_t& FSideWidth = FAccordion->SideWidth();
  TPanel*& paLHS = FAccordion->paLHS;
  TSplitter*& Splitter1 = FAccordion->Splitter1;
  QLabel*& imgArrowRight_OVRoot = FAccordion->imgArrowRight_OVRoot;
  QLabel*& imgArrowDown_OVRoot = FAccordion->imgArrowDown_OVRoot;
  QLabel*& imgArrowRight_OVLocal = FAccordion->imgArrowRight_OVLocal;
  QLabel*& imgArrowDown_OVLocal = FAccordion->imgArrowDown_OVLocal;
  // forwarders, go after the merge
  std::vector<std::unique_ptr<QAction>>& FActionMenuItems = FMainMenus->FActionMenuItems;
  std::vector<std::unique_ptr<QAction>>& FPUMenuItems = FMainMenus->FPUMenuItems;
  QTreeWidget*& FMenuTree = FMainMenus->FMenuTree;
  void EnableActionMenuTitle() { FMainMenus->EnableActionMenuTitle(); }
  // The setting page; made with the window, before its controls.
  std::unique_ptr<TSettingPage> FSettingPage = std::make_unique<TSettingPage>(FShared);
  // forwarders, go after the merge
  TOVPanelArray& FDetailPanels = FSettingPage->DetailPanels();
  TPanel*& paLower = FSettingPage->paLower;
  TPanel*& paSequence = FSettingPage->paSequence;
  TPanel*& paContext = FSettingPage->paContext;
  TSpeedButton*& sbtEdit = FSettingPage->sbtEdit;

  // ---- Branch and local-keybox trees, their actions, the detail tree ----------------------
  // (BranchTrees.cpp, BranchActions.cpp, DetailView.cpp, DetailActions.cpp)
 public:
  TBranchTrees& BranchTrees() { return *FBranchTrees; }
  // Answers to the actions' questions in place of the dialogs (tests).
  void SetTreePrompts(TTreePrompts APrompts) { FShared.FTreePrompts = std::move(APrompts); }
  // forwarder, goes after the merge
  String TreeNodeFolder(const QTreeWidgetItem* ANode) { return FBranchTrees->TreeNodeFolder(ANode); }
  TKeyboxLocation KeyboxLocationOfSelection();  // forwarder, goes after the merge

  // Detail tree actions: each a forwarder, goes after the merge.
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
  void WireBranchTrees();
  std::unique_ptr<TBranchTrees> FBranchTrees;
  // forwarders, go after the merge
  QTreeWidget*& tviewOVBranch = FBranchTrees->tviewOVBranch;
  QTreeWidget*& tviewOVLocal = FBranchTrees->tviewOVLocal;

  // ---- The detail tree (detail/DetailView.h) --------------------------------------------
  // Sets the detail view's events (WireDetailView.cpp).
  void WireDetailView();
  std::unique_ptr<TDetailView> FDetailView;

 public:
  TDetailView& DetailView() { return *FDetailView; }
  QTreeWidget*& tviewDetail;  // forwarder, goes after the merge


  // ---- Custom panels and their XML-node actions (CustomPanels.cpp, XmlNodeActions.cpp) --
 public:
  // What the XML-node actions ask the parameter dialog, and their Yes/No question; tests
  // answer in their place. An empty handler restores the dialog or the message box.
  using TGetParamsHandler = TWindowShared::TGetParamsHandler;
  void SetGetParamsHandler(TGetParamsHandler AHandler) { FShared.FGetParamsHandler = std::move(AHandler); }
  using TConfirmHandler = TWindowShared::TConfirmHandler;
  void SetConfirmHandler(TConfirmHandler AHandler) { FShared.FConfirmHandler = std::move(AHandler); }

  // The custom panels of the left-hand side and their actions.
  TCustomPanels& CustomPanels() { return *FCustomPanels; }
  // forwarder, goes after the merge
  void RefreshCustomPanelTree(TOVPanelArray& Panels, int32_t Index, bool RefreshOnly) {
    FCustomPanels->RefreshCustomPanelTree(Panels, Index, RefreshOnly);
  }
  // forwarder, goes after the merge
  void RefreshActiveTreeView() { FCustomPanels->RefreshActiveTreeView(); }
  // forwarder, goes after the merge
  void CustomPanelTreeViewChange(QTreeWidgetItem* Node) { FCustomPanels->CustomPanelTreeViewChange(Node); }
  // forwarder, goes after the merge
  void RefreshCustomMenuStates() { FCustomPanels->RefreshCustomMenuStates(); }
  // forwarder, goes after the merge
  void SelectNodeByCaptionXPath(QTreeWidget* ATreeView, const String& APath, bool ExpandReqd) {
    FCustomPanels->SelectNodeByCaptionXPath(ATreeView, APath, ExpandReqd);
  }
  // forwarder, goes after the merge
  void PanelLinkClick(QWidget* Sender) { FCustomPanels->PanelLinkClick(Sender); }

 private:
  // forwarder, goes after the merge
  TcpsNode* SelectedCpsNode() const { return FCustomPanels->SelectedCpsNode(); }
  // The custom panels' events set to what the window and its parts offer.
  void WireCustomPanels();

  std::unique_ptr<TCustomPanels> FCustomPanels = std::make_unique<TCustomPanels>(FShared);
  // forwarder, goes after the merge
  bool& FAutoEnterEditMode = FCustomPanels->FAutoEnterEditMode;


};

}  // namespace vrd
