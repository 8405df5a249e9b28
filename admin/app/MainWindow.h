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
#include "admin/app/custom/CustomPanels.h"
#include "admin/app/detail/DetailView.h"
#include "admin/app/menus/MainMenus.h"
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
  void SetDetailCaption(const String& S);
  // The control that stands for setting row N; null for -1 or a row outside the page.
  QWidget* SettingRowControl(int32_t N) const;
  QScrollArea* Get_paPropertyValues() const { return paPropertyValues; }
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

  // ---- Detail panels (DetailPanels.cpp) -------------------------------------------------
  void DetailPanelOpen(int32_t Index);
  void DetailPanelClose(int32_t Index);
  void DetailPanelHide(int32_t Index);
  void DetailPanelUnHide(int32_t Index);
  // View > "Setting Detail" items; their Tag is the panel index.
  void DetailPanelToggleVisible(QAction* Sender);
  void HideAllDetailPanels();
  void UpdateLowerPanelHeight();
  void DetailPanelTitleMouseEnter(QWidget* Sender);
  void DetailPanelTitleMouseLeave(QWidget* Sender);
  void DetailPanelTitleArrowRightClick(QWidget* Sender);
  void DetailPanelTitleArrowDownClick(QWidget* Sender);
  void DetailPanelTitleTextClick(QWidget* Sender);
  // Hints, Config Source or Overrides by Context is open.
  bool AnySettingDetailPanelOpen() const;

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
  // Setting page.
  void ConnectSettingPageEvents();
  void ContextDropDownChange(TOVButtonedComboBox* Sender);
  // The drop-down's square and background for its context: the plain ones for no context.
  void ColourContextDropDown();
  void DrawContextDropDownItem(TOVButtonedComboBox* Control, QPainter& Canvas, int32_t Index, const QRect& Rect,
                               TOwnerDrawState State);
  void SelectSettingRow(int32_t Row);
  void HighlightSettingRow(int32_t Row);
  void ShowSettingDetail(QWidget* Sender);
  void UnhighlightLastSettingRow();
  void OverridesGridSelectCell(int32_t ACol, int32_t ARow, bool& CanSelect);

  // ---- Controls of the window: its Qt children, freed with it ---------------------------
  TPanel* Panel1;
  QFrame* Bevel1;
  TPanel* Panel7;
  QStatusBar* StatusBar1;
  TPanel* Panel2;
  QTreeWidget* tviewOVBranch;
  QTreeWidget* tviewOVLocal;
  TPanel* Panel4;
  TPanel* paDetailTitle;
  QLabel* laDetailTitle;
  TPanel* paChangeSaveCancel;
  TSpeedButton* sbtEdit;
  TSpeedButton* sbtCancelEdit;
  TSpeedButton* sbtSaveEdit;
  TPanel* paContext;
  QLabel* laSettingsWhenContextIs;
  TOVShape* shContextOverride;
  QComboBox* cboxContextValues;
  QLabel* Image1;
  TPanel* paSequence;
  TPanel* paTitle_Properties;
  QLabel* imgPropertiesTitle;
  QLabel* imgArrowRight_Properties;
  QLabel* imgArrowDown_Properties;
  QLabel* Label1;
  QScrollArea* paPropertyValues;
  TPanel* paExtra_Properties;
  QLabel* laChangeAddPhrase;
  TPanel* paPropertyToolBarButtons;
  TPanel* paExtraLower_Properties;
  TPanel* paPropertiesSaveCancelButtons;
  TSpeedButton* sbtChange;
  TSpeedButton* sbtSaveChange;
  TSpeedButton* sbtCancelChange;
  TPanel* paLower;
  // Errors.
  TPanel* paErrors;
  TPanel* paTitle_Errors;
  QLabel* imgTitleBar_Errors;
  QLabel* imgArrowRight_Errors;
  QLabel* imgArrowDown_Errors;
  QLabel* laTitle_Errors;
  QLabel* laMouseOver_Errors;
  TPanel* paDetail_Errors;
  TPanel* paExtra_Errors;
  QScrollArea* ScrollBox_Errors;
  // Hints.
  TPanel* paDetail;
  TPanel* paTitle_Detail;
  QLabel* imgTitleBar_Detail;
  QLabel* imgArrowRight_Detail;
  QLabel* imgArrowDown_Detail;
  QLabel* laTitle_Detail;
  QLabel* laMouseOver_Detail;
  TPanel* paDetail_Detail;
  TPanel* paExtra_Detail;
  QScrollArea* ScrollBox_Detail;
  QLabel* laHintUse;
  QLabel* laHintDefault;
  QLabel* laSettingUse;
  QLabel* laSettingDefault;
  QLabel* laSettingName_Hint;
  QPlainTextEdit* meSettingDetail;
  // Variables.
  TPanel* paVariables;
  TPanel* paTitle_Variables;
  QLabel* imgTitleBar_Variables;
  QLabel* imgArrowRight_Variables;
  QLabel* imgArrowDown_Variables;
  QLabel* laTitle_Variables;
  QLabel* laMouseOver_Variables;
  TPanel* paDetail_Variables;
  TPanel* paExtra_Variables;
  QTreeWidget* tviewVariables;
  // Config Source.
  TPanel* paConfigSource;
  TPanel* paTitle_ConfigSource;
  QLabel* imgTitleBar_ConfigSource;
  QLabel* imgArrowRight_ConfigSource;
  QLabel* imgArrowDown_ConfigSource;
  QLabel* laTitle_ConfigSource;
  QLabel* laMouseOver_ConfigSource;
  TPanel* paDetail_ConfigSource;
  TPanel* paExtra_ConfigSource;
  QScrollArea* ScrollBox_ConfigSource;
  QLabel* laBranch;
  QLabel* laKey;
  QLabel* laFile;
  QLabel* laXPath;
  QLabel* laTag;
  QLabel* laAttribute;
  QLabel* laSettingName_ConfigSource;
  QLineEdit* edBranch;
  QLineEdit* edKey;
  QLineEdit* edFile;
  QLineEdit* edXPath;
  QLineEdit* edTag;
  QLineEdit* edAttribute;
  TSpeedButton* sbtViewConfigSource;
  TSpeedButton* sbtEditConfigSource;
  // Overrides by Context.
  TPanel* paContextValues;
  TPanel* paTitle_Context;
  QLabel* imgTitleBar_Context;
  QLabel* imgArrowRight_Context;
  QLabel* imgArrowDown_Context;
  QLabel* laTitle_Context;
  QLabel* laMouseOver_Context;
  TPanel* paDetail_Context;
  TPanel* paExtra_Context;
  QScrollArea* ScrollBox_Context;
  QLabel* laSettingName_Overrides;
  TPanel* paContextOverridesContainer;
  QPlainTextEdit* meSettingContext;
  // Menus (forwarders, go after the merge).
  QMenu*& SettingDetail1 = FMainMenus->SettingDetail1;
  std::array<QAction*, 7>& FontSizeItems = FMainMenus->FontSizeItems;
  QMenu*& PopupMenu1 = FMainMenus->PopupMenu1;
  QMenu*& PopupMenu2 = FMainMenus->PopupMenu2;
  QMenu* popupAddOverride;
  QAction* AddOverride1;
  QMenu* popupRemoveOverride;
  QAction* RemoveOverride1;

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
  TPanelParts CreateDetailPanel(const QString& AMainName, const QString& ASuffix);
  void ScaleImages();
  void CreateContextDropDown();
  void CreateOverridesEditor();
  void FillApproxTextFontHeightWidths();
  void InitOVPanels(const std::vector<String>& AArguments);
  void InitDetailPanels();
  // A left-hand panel's title bar is the accordion's.
  void WireTitleBar(const TOVPanel& APanel, bool ADetailPanel);
  // The events of the parts set, once all of them and their controls exist.
  void WireMainMenus();
  // Realigns the client area now, also while the window is not shown.
  void RealignClient();

  // forwarder, goes after the merge
  int32_t PanelIndexOfSender(const QWidget* Sender) const { return FAccordion->PanelIndexOfSender(Sender); }
  void SetDetailPanelOpen(int32_t Index, bool AOpen);
  void RestackDetailPanels();
  // The detail panels give way to the property page's rows: open ones close, the lowest first
  // and AKeep (-1: none) never, while the page has less room than its rows need, up to half
  // of what the page and the panels share. The page scrolls for the rest.
  void KeepPageRoom(int32_t AKeep);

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
  String FLocalKeyboxAdminRoot;
  // forwarders, go after the merge
  std::vector<std::unique_ptr<QAction>>& FActionMenuItems = FMainMenus->FActionMenuItems;
  std::vector<std::unique_ptr<QAction>>& FPUMenuItems = FMainMenus->FPUMenuItems;
  QTreeWidget*& FMenuTree = FMainMenus->FMenuTree;
  void EnableActionMenuTitle() { FMainMenus->EnableActionMenuTitle(); }
  TConfigSettingInfoArray FSettingArray;
  int32_t FFirstDisplayedSettingIndex = -1;
  int32_t FLastHighlightedSettingIndex = -1;
  TOVPanelArray FDetailPanels;
  TCustomDetailMode FCustomDetailMode = TCustomDetailMode::cdmDisplay;
  TConfigGroup* FCurrentConfigGroup = nullptr;  // not owned
  int32_t FMaxLabelEndPos = 0;
  TOVValueListEditor* FOverridesByContextEditor = nullptr;  // freed by the window
  std::unique_ptr<TTagListKeyValues> FOverridesByContextEditorTagListKeyValues;
  // Per font size 0 to 16 in points: approximate character width and text height.
  std::array<std::pair<int32_t, int32_t>, 17> FApproxTextFontHeightWidths{};
  TOVButtonedComboBox* FContextDropDown = nullptr;  // child of paExtra_Properties
  bool FClearingDisplayedSettings = false;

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
  TKeyboxLocation KeyboxLocationOfSelection();  // forwarder, goes after the merge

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
  // The active tree rebuilt after a setup operation that succeeded, else its LastError shown.
  void RefreshAfterSetup(bool ASucceeded);
  String SelectedNodeFile();
  void DeleteBranchFolder(const char16_t* AQuestion, bool (TOrvanixSetup::*ADelete)(const String&));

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
  // The setting page's add and edit modes; empty until the setting page takes it over.
  void MaintainCustomDetail(QObject* Sender, TCustomDetailMode CustomDetailMode);

 private:
  // forwarder, goes after the merge
  TcpsNode* SelectedCpsNode() const { return FCustomPanels->SelectedCpsNode(); }
  // The custom panels' events set to what the window and its parts offer.
  void WireCustomPanels();

  std::unique_ptr<TCustomPanels> FCustomPanels = std::make_unique<TCustomPanels>(FShared);
  // forwarder, goes after the merge
  bool& FAutoEnterEditMode = FCustomPanels->FAutoEnterEditMode;


  // ---- Setting page, its edit and save, and the setting detail panels (SettingPage.cpp,
  //      SettingEdit.cpp, SettingDetailPanels.cpp) ------------------------------------------
 public:
  // Shows the selected node of the active custom panel: the page of its configuration group,
  // its error page or the panel's information page. PanelIndex is the panel in FOVPanels.
  void DisplayCustomDetail(int32_t PanelIndex, TCustomDetailMode Mode);
  void RedisplayCustomDetail(int32_t PanelIndex);
  void UnhighlightSettingRow(int32_t Row);
  void SelectRowOfSender(QWidget* Sender);
  void ClearDisplayedSettings();
  void FillContextLists(const TStringList& Contexts, int32_t Index);
  void DrawUnspecifiedValue(TOVStaticText* Control, QPainter& Canvas, const QRect& Rect, const QRect& ClipRect,
                            int32_t X, int32_t Y);
  void DrawSelectItem(TOVButtonedComboBox* Control, QPainter& Canvas, int32_t Index, const QRect& Rect,
                      TOwnerDrawState State);
  // Approximate character width and text height in pixels for a font size in points.
  int32_t ApproxCharWidth(int32_t Size) const;
  int32_t ApproxTextHeight(int32_t Size) const;

  void sbtEditClick();
  void sbtSaveEditClick();
  void sbtCancelEditClick();
  // Items of the override menus; the first item's Tag is the row.
  void AddOverride1Click(QAction* Sender);
  void RemoveOverride1Click(QAction* Sender);
  // Sender is cboxContextValues or FContextDropDown.
  void cboxContextValuesChange(QComboBox* Sender);
  void FadeLHS();
  void UnfadeLHS();
  void RowGridSelectCell(QWidget* Sender, int32_t ACol, int32_t ARow, bool& CanSelect);
  void FillVariablesPanel(TConfigGroup* Group);
  bool LeftTreeHasFocus() const;
  void UpdateLowerPanelVisibility();
  void ScrollBox_ConfigSourceResize();
  void sbtViewConfigSourceClick();
  void sbtEditConfigSourceClick();

 private:
  void BuildPropertyPage(TcpsNode& Cps, TCustomDetailMode Mode);
  void BuildErrorPage(TcpsNode& Cps, QTreeWidgetItem* Node);
  void BuildInfoPage(int32_t PanelIndex, QTreeWidgetItem* Node);
  void BuildPanelInfoPage(int32_t PanelIndex);
  // One row of the page; its index, -1 for a heading.
  int32_t BuildSettingRow(TConfigSetting* Setting, int32_t Left);
  void CreateRowControls(TConfigSettingInfo& Row, int32_t RowIndex, int32_t ValueLeft);
  // The common settings of every value control of a row.
  void PrepareValueControl(QWidget* Control, int32_t RowIndex, int32_t ValueLeft);
  void ShowContextIndicator(TOVTextControlStyle* Control, bool Override);
  void AlignValueControls();
  // The page sized to its controls, at least to the scroll box's view; the error page's memo
  // to that view.
  void FitPageToControls();
  void FollowPropertyValuesViewport();
  // ScrollBox_ConfigSourceResize after every resize of the scroll box.
  void WatchConfigSourceResize();
  void ShowSettingDetailForRow(int32_t Row);
  void ShowOverridesByContext(TConfigSetting& Setting);
  // Leaves edit or add mode: buttons, menus, left-hand side and selectors as in display mode.
  void EndEditMode();
  // The row of an override menu item (its Tag) when it has both override controls; else null.
  TConfigSettingInfo* OverridePairOfSender(const QAction* Sender);
  // AShown hidden and ANew shown in its place with the focus.
  void SwapRowControl(QWidget* AShown, QWidget* ANew);
  void SetEditControlsEnabled(bool AEnabled);
  // FadeLHS and UnfadeLHS: the page and its bars, while a left-hand panel is open.
  void ColourEditArea(TColor APage, TColor ABars);
  // The value Save writes for a row: an edit's text, a combo box's selected name, a changed
  // memo's lines.
  String RowControlValue(QWidget* Control) const;

  // The page's tool bar placed for the size of its buttons: "Change", or "Save" and "Cancel",
  // within the right-hand side and above the context selector, which gives up width to them.
  void ArrangePropertyToolBar();
  // The width the right-hand side keeps so that its buttons stay within reach.
  int32_t DetailSideMinWidth() const;
  // Narrows the left-hand side, down to its minimum, while the right-hand side lacks its room,
  // and widens it again, up to the width it was given, once the room is back.
  void KeepDetailSideWidth();

  int32_t FCharWidthCurrent = 0;  // approximate character width at the page's font size
  int32_t FCharWidth10 = 0;       // ... at 10 points
  int32_t FRunningTop = 0;        // where the next row of the page starts
  bool FChangeAllowed = false;    // the last row built may be changed
};

}  // namespace vrd
