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
#include "admin/app/branches/BranchTrees.h"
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
  void SetDetailCaption(const String& S);
  // The control that stands for setting row N; null for -1 or a row outside the page.
  QWidget* SettingRowControl(int32_t N) const;
  QScrollArea* Get_paPropertyValues() const { return paPropertyValues; }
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
  void tviewVariablesEnter();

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
  void FillNodeSpecs();
  void ShowOVNodeDetail();
  // Custom panels. CreateCustomPanel appends a panel to FOVPanels and gives its index (-1
  // when none was made).
  void CreateCustomPanel(TOVPanel& Panel, QWidget* AOwner, TOrvaneXmlDoc* XmlPanelSpec, int32_t& Index);
  void InitCustomPanelSpec(int32_t Index);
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
  TPanel* paOVLocal;
  TPanel* paTitleBar_OVLocal;
  QLabel* imgTitleBar_OVLocal;
  QLabel* imgArrowRight_OVLocal;
  QLabel* imgArrowDown_OVLocal;
  QLabel* laTitle_OVLocal;
  QLabel* laMouseOver_OVLocal;
  TPanel* paDetail_OVLocal;
  TPanel* paExtra_OVLocal;
  TSplitter* Splitter1;
  QLabel* imgSplitterLatch;
  QLabel* imgSplitterLatchOn;
  QLabel* laImgSplitterLatchOn;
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
  QTreeWidget* tviewDetail;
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
  void CreateMenus();
  TPanelParts CreateBuiltInPanel(const QString& ASuffix);
  TPanelParts CreateDetailPanel(const QString& AMainName, const QString& ASuffix);
  void ScaleImages();
  void CreateContextDropDown();
  void CreateOverridesEditor();
  void FillApproxTextFontHeightWidths();
  void InitOVPanels(const std::vector<String>& AArguments);
  // Loads the custom panel of a branch named on the command line.
  void AddCommandLineBranch(const String& ABranch);
  // Panel I closed and visible, its tree out of the tab order and its title bar wired.
  void InitOVPanel(int32_t I);
  void InitDetailPanels();
  void WireTitleBar(const TOVPanel& APanel, bool ADetailPanel);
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
  void SetDetailPanelOpen(int32_t Index, bool AOpen);
  void RestackDetailPanels();
  // The detail panels give way to the property page's rows: open ones close, the lowest first
  // and AKeep (-1: none) never, while the page has less room than its rows need, up to half
  // of what the page and the panels share. The page scrolls for the rest.
  void KeepPageRoom(int32_t AKeep);

  // ---- Fields ---------------------------------------------------------------------------
  // The window's own state, which every part is given.
  TWindowShared FShared;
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
  TConfigSettingInfoArray FSettingArray;
  int32_t FLastFormHeight = 0;
  // The panels a shrinking window closed and no request has touched since.
  std::vector<int32_t> FPanelsClosedByShrink;
  // The width the left-hand side was given (0 until known); a narrow window takes from it
  // only while it lacks the room.
  int32_t FSideWidth = 0;
  int32_t FFirstDisplayedSettingIndex = -1;
  int32_t FLastHighlightedSettingIndex = -1;
  TOVPanelArray FDetailPanels;
  TCustomDetailMode FCustomDetailMode = TCustomDetailMode::cdmDisplay;
  int32_t FMainMenuItemIndex_Action = -1;
  int32_t FMainMenuItemIndex_View = -1;
  int32_t FMainMenuItemIndex_Help = -1;
  int32_t FViewMenuItemIndex_ConfigurationFor = -1;
  int32_t FViewMenuItemIndex_SettingDetail = -1;
  bool FAutoEnterEditMode = false;
  TConfigGroup* FCurrentConfigGroup = nullptr;  // not owned
  int32_t FMaxLabelEndPos = 0;
  TOVValueListEditor* FOverridesByContextEditor = nullptr;  // freed by the window
  std::unique_ptr<TTagListKeyValues> FOverridesByContextEditorTagListKeyValues;
  // Per font size 0 to 16 in points: approximate character width and text height.
  std::array<std::pair<int32_t, int32_t>, 17> FApproxTextFontHeightWidths{};
  TOVButtonedComboBox* FContextDropDown = nullptr;  // child of paExtra_Properties
  bool FClearingDisplayedSettings = false;

  TfmVERedavAbout* FAboutBox = nullptr;  // not owned

  // ---- Branch and local-keybox trees, their actions, the detail tree ----------------------
  // (BranchTrees.cpp, BranchActions.cpp, DetailView.cpp, DetailActions.cpp)
 public:
  TBranchTrees& BranchTrees() { return *FBranchTrees; }
  // Answers to the actions' questions in place of the dialogs (tests).
  void SetTreePrompts(TTreePrompts APrompts) { FShared.FTreePrompts = std::move(APrompts); }
  // forwarder, goes after the merge
  String TreeNodeFolder(const QTreeWidgetItem* ANode) { return FBranchTrees->TreeNodeFolder(ANode); }
  void tviewDetailChange(QTreeWidgetItem* ANode);
  void tviewDetailContextPopup(const QPoint& APos);
  void SelectDetailNodeByXPath(const String& AXPath);
  // Points the setup component at the keybox shown and says where it lies.
  TKeyboxLocation KeyboxLocationOfSelection();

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
  void WireBranchTrees();
  std::unique_ptr<TBranchTrees> FBranchTrees;
  // forwarders, go after the merge
  QTreeWidget*& tviewOVBranch = FBranchTrees->tviewOVBranch;
  QTreeWidget*& tviewOVLocal = FBranchTrees->tviewOVLocal;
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
  // The setting page's add and edit modes; empty until the setting page takes it over.
  void MaintainCustomDetail(QObject* Sender, TCustomDetailMode CustomDetailMode);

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
