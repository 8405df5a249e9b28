#pragma once
// The setting page of the right-hand side: the context selector and the Change, Save and
// Cancel buttons of the detail title, the property page with the rows of a configuration
// group (or the error page of a disabled panel, or the panel's information page), its edit,
// add and save, the override pop-ups, and below it the stack of detail panels (Errors, Hints,
// Variables, Config Source, Overrides by Context) for the setting that has the focus.
//
// The page is a widget built whole by its constructor; it keeps its controls private (its own
// children, and the parts it places in the detail title and below itself on the side) and owns
// the rows it shows. What lies outside it (the left-hand panels, the detail tree and title,
// the menus, the selected node of a custom panel) it asks of its host and tells through its
// signals.
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/OVPanel.h"
#include "veredav/admin/app/PanelStack.h"
#include "veredav/admin/app/SettingPageTypes.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/admin/app/setting/DetailViews.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QPainter;
class QPlainTextEdit;
class QRect;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vrd {

class TCollapsiblePanel;
class TConfigGroup;
class TErrorPageView;
class TPanelInfoView;
class TConfigSetting;
struct TSettingSaveRow;
class TcpsNode;
class TOVShape;
class TOVStaticText;
class TOVTextControlStyle;
class TPanel;
class TSettingTitleBar;
class TSpeedButton;
class TTagListKeyValues;

// What the page asks of the window: the queries it answers from its other parts.
class TSettingPageHost {
 public:
  // The tree of the active left-hand panel; null when none.
  virtual QTreeWidget* ActiveTreeView() const = 0;
  // The selected node of the active custom panel; null when none.
  virtual TcpsNode* SelectedCpsNode() const = 0;
  // The left-hand panels (the information page's panel file, which is open, which has the focus).
  virtual const TOVPanelArray& LeftPanels() const = 0;
  // The height of a closed panel: its title bar.
  virtual int32_t PanelClosedHeight() const = 0;

  virtual ~TSettingPageHost() = default;
};

class TSettingPage : public TPanel {
  Q_OBJECT

 public:
  // The page (paSequence, hidden) filling ASide, with its detail panels below it in ASide and
  // the controls of its title in ADetailTitle (before the title's own label). AHost answers
  // the page's queries.
  TSettingPage(TWindowShared& AShared, TSettingPageHost& AHost, TPanel* ADetailTitle, TPanel* ASide);
  ~TSettingPage() override;

  // ---- Creation -------------------------------------------------------------------------------
  // The arrows of the page and the detail panels scaled to their pictures, the variables'
  // tree to the window's pictures.
  void ScaleImages();
  // The detail panels closed, Errors and Config Source hidden.
  void SetUpDetailPanels();
  // The View > "Setting Detail" items checked, the setting-name labels coloured and the
  // controls' events connected.
  void FinishFormCreate();

 signals:
  // ---- What the page tells the rest of the window -----------------------------------------
  // The window's HideDetail: the detail tree and the page hidden.
  void HideDetailRequested();
  // The window's UnHideDetail: the page shown in place of the detail tree.
  void UnHideDetailRequested(bool AllowDetailPanels);
  // A link label of the information page clicked.
  void PanelLinkClicked(QWidget* Sender);
  // The active custom panel's tree rebuilt and its first node selected.
  void ActiveTreeRefreshRequested();
  // The active custom panel's tree rebuilt from its documents as they are held now (no file
  // read again), and the node of the same caption path selected again; with AElementsKept (the
  // elements the tree points to are still held) the node of the same element first.
  void ActiveTreeRebuildRequested(bool AElementsKept);
  // The node of a caption path selected in the active tree and expanded.
  void NodeSelectRequested(const String& APath);
  // The custom panel's menu items to be enabled as the saved content allows.
  void CustomMenuStatesChanged();
  // The menu bar enabled or disabled for Change mode.
  void MenusEnabled(bool AEnabled);
  // The left-hand side enabled or disabled for Change mode.
  void LeftSideEnabled(bool AEnabled);
  // The detail title's text to be cleared.
  void DetailTitleCleared();
  // The left-hand side narrowed, down to its minimum, while the right-hand side has less than
  // ARoom, and widened again, up to the width it was given, once the room is back.
  void SideRoomNeeded(int32_t ARoom);
  // The right-hand side needs at least AWidth: the window's minimum width follows.
  void DetailSideMinWidthChanged(int32_t AWidth);
  // The View > "Setting Detail" item of a detail panel to be checked as the panel is visible.
  void DetailPanelVisibilityChanged(TDetailPanel APanel, bool AVisible);

 public:
  // ---- Operations of the window ----------------------------------------------------------
  // Not in display mode: Change or Add.
  bool InChangeMode() const { return FCustomDetailMode != TCustomDetailMode::cdmDisplay; }
  // The page's half of the window's HideDetail: the page leaves Change mode (the menus and
  // the left-hand side come back), then hides.
  void LeaveChangeMode();
  void HidePage();
  // The page's half of UnHideDetail: the page and, when allowed, its bars and detail panels
  // shown; then its display mode's buttons and phrase.
  void UnHidePage(bool AllowDetailPanels);
  void ShowViewButtons();
  // The Change button and the context selector of the detail title hidden: a built-in panel
  // shows its detail tree.
  void HideTitleControls();
  // The page's add mode, when Change is offered.
  void StartAddMode();
  void SetDetailCaption(const String& S);
  // The control that stands for setting row N; null for -1 or a row outside the page.
  QWidget* SettingRowControl(int32_t N) const;
  QScrollArea* Get_paPropertyValues() const { return paPropertyValues; }
  QMenu* AddOverrideMenu() const { return popupAddOverride; }
  QMenu* RemoveOverrideMenu() const { return popupRemoveOverride; }
  // A detail panel: open, closed or hidden; the panels are there once SetUpDetailPanels made
  // them ready.
  const TCollapsiblePanel& DetailPanel(TDetailPanel APanel) const { return *FDetailPanels[static_cast<size_t>(APanel)]; }
  // The detail panel shown again, as it was ticked in View > "Setting Detail", when the next
  // property page is built; and whether it is still to come back.
  void UnHideWithNextPage(TDetailPanel APanel) { FUnHideRequired[static_cast<size_t>(APanel)] = true; }
  bool UnHideRequired(TDetailPanel APanel) const { return FUnHideRequired[static_cast<size_t>(APanel)]; }
  // The width the right-hand side keeps so that its buttons stay within reach.
  int32_t DetailSideMinWidth() const;
  // Narrows the left-hand side, down to its minimum, while the right-hand side lacks its room,
  // and widens it again, up to the width it was given, once the room is back.
  void KeepDetailSideWidth();
  // The detail panels give way to the property page's rows: open ones close, the lowest first
  // and AKeep never, while the page has less room than its rows need, up to half of what the
  // page and the panels share. The page scrolls for the rest.
  void KeepPageRoom(std::optional<TDetailPanel> AKeep = std::nullopt);

  // ---- Detail panels (DetailPanels.cpp) -------------------------------------------------
  void DetailPanelOpen(TDetailPanel APanel);
  void DetailPanelClose(TDetailPanel APanel);
  void DetailPanelHide(TDetailPanel APanel);
  void DetailPanelUnHide(TDetailPanel APanel);
  // View > "Setting Detail" items; their Tag is the panel's number.
  void DetailPanelToggleVisible(QAction* Sender);
  void HideAllDetailPanels();
  void UpdateLowerPanelHeight();
  // The title of a detail panel clicked: it closes when open, else opens.
  void DetailPanelTitleTextClick(TDetailPanel APanel);
  bool IsDetailPanelOpen(TDetailPanel APanel) const;
  // Hints, Config Source or Overrides by Context is open.
  bool AnySettingDetailPanelOpen() const;
  void tviewVariablesEnter();

  // ---- Setting page (SettingPage.cpp, SettingEdit.cpp, SettingDetailPanels.cpp) ----------
  void ConnectSettingPageEvents();
  void ContextDropDownChange(TOVButtonedComboBox* Sender);
  // The drop-down's square and background for its context: the plain ones for no context.
  void ColourContextDropDown();
  void DrawContextDropDownItem(TOVButtonedComboBox* Control, QPainter& Canvas, int32_t Index, const QRect& Rect,
                               TOwnerDrawState State);
  void SelectSettingRow(int32_t Row);
  void HighlightSettingRow(int32_t Row);
  void UnhighlightLastSettingRow();
  // Shows the selected node of the active custom panel: the page of its configuration group,
  // its error page or the panel's information page. PanelIndex is the panel in the left-hand
  // panels.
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

  void sbtEditClick();
  void sbtSaveEditClick();
  void sbtCancelEditClick();
  // Items of the override menus; the first item's Tag is the row.
  void AddOverride1Click(QAction* Sender);
  void RemoveOverride1Click(QAction* Sender);
  // Sender is the title bar's context selector or the context drop-down.
  void cboxContextValuesChange(QComboBox* Sender);
  void FadeLHS();
  void UnfadeLHS();
  void RowGridSelectCell(QWidget* Sender, int32_t ACol, int32_t ARow, bool& CanSelect);
  void UpdateLowerPanelVisibility();

 private:
  friend struct TfmMainInspector;  // tests

  void CreateLowerPanel(TPanel* ASide);
  void CreatePageControls();
  void CreateOverrideMenus();
  // The context drop-down, the tool bar's Save and Cancel, the page's colours, the text sizes
  // and the overrides editor: made last, after the rest of the page.
  void FinishPageControls();

  // ---- Controls: children of the page, of its detail title and of its side ---------------
  // In the detail title: the context selector and Change, Save and Cancel.
  TSettingTitleBar* FTitleBar;
  // The property page (the page itself is paSequence).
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
  // The detail panels.
  TCollapsiblePanel* paErrors;
  TCollapsiblePanel* paDetail;
  TCollapsiblePanel* paVariables;
  TCollapsiblePanel* paConfigSource;
  TCollapsiblePanel* paContextValues;
  // Errors.
  QScrollArea* ScrollBox_Errors;
  // The contents of the detail panels.
  std::unique_ptr<TSettingHintsView> FHints;
  std::unique_ptr<TVariablesView> FVariables;
  std::unique_ptr<TConfigSourceView> FConfigSource;
  std::unique_ptr<TOverridesView> FOverrides;
  // The pages shown in place of a group's rows.
  std::unique_ptr<TErrorPageView> FErrorPage;
  std::unique_ptr<TPanelInfoView> FPanelInfo;
  // The override pop-ups.
  QMenu* popupAddOverride;
  QAction* AddOverride1;
  QMenu* popupRemoveOverride;
  QAction* RemoveOverride1;


  // The detail of the row of Sender, a row's control, shown in the detail panels.
  void ShowSettingDetail(QWidget* Sender);
  // The setting page's add and edit modes.
  void MaintainCustomDetail(QObject* Sender, TCustomDetailMode CustomDetailMode);
  // Approximate character width and text height in pixels for a font size in points.
  int32_t ApproxCharWidth(int32_t Size) const;
  int32_t ApproxTextHeight(int32_t Size) const;
  // An open left-hand panel's tree has the focus.
  bool LeftTreeHasFocus() const;
  TCollapsiblePanel* CreateDetailPanel(const QString& AMainName, const QString& ASuffix);
  TCollapsiblePanel& Panel(TDetailPanel APanel) { return *FDetailPanels[static_cast<size_t>(APanel)]; }
  void CreateContextDropDown();
  void FillApproxTextFontHeightWidths();
  void InitDetailPanels();
  void WireDetailTitleBar(TDetailPanel APanel);
  void SetDetailPanelOpen(TDetailPanel APanel, bool AOpen);
  QTreeWidgetItem* ActiveTreeViewSelectedNode() const;

  void BuildPropertyPage(TcpsNode& Cps, TCustomDetailMode Mode);
  void BuildErrorPage(TcpsNode& Cps, QTreeWidgetItem* Node);
  void BuildInfoPage(int32_t PanelIndex, QTreeWidgetItem* Node);
  void BuildPanelInfoPage(int32_t PanelIndex);
  // One row of the page; its index, -1 for a heading.
  int32_t BuildSettingRow(TConfigSetting* Setting, int32_t Left);
  // An item's heading, in the captions' font, at the running top; the rows follow below it.
  void BuildItemHeading(const String& AHeading, int32_t Left);
  void CreateRowControls(TSettingRow& Row, int32_t RowIndex, int32_t ValueLeft);
  // The common settings of every value control of a row.
  void PrepareValueControl(QWidget* Control, int32_t RowIndex, int32_t ValueLeft);
  void ShowContextIndicator(TOVTextControlStyle* Control, bool Override);
  void AlignValueControls();
  // The page sized to its controls, at least to the scroll box's view; the error page's memo
  // to that view.
  void FitPageToControls();
  void FollowPropertyValuesViewport();
  void ShowSettingDetailForRow(int32_t Row);
  // Leaves edit or add mode: buttons, menus, left-hand side and selectors as in display mode.
  void EndEditMode();
  // The page in display mode, built anew from the documents; first, when a save read a
  // document anew, the tree rebuilt from them.
  void ShowDisplayMode();
  // The first ACount rows of ARows were written: their controls now show stored values, so
  // that a Save again writes only the rest.
  void MarkRowsSaved(const std::vector<TSettingSaveRow>& ARows, size_t ACount);
  // The row of an override menu item (its Tag) when it has both override controls; else null.
  TSettingRow* OverridePairOfSender(const QAction* Sender);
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

  TWindowShared& FShared;
  TSettingPageHost& FHost;
  TSettingRows FSettingArray;
  int32_t FFirstDisplayedSettingIndex = -1;
  int32_t FLastHighlightedSettingIndex = -1;
  // Children of paLower; null until SetUpDetailPanels, and the stack empty till then.
  std::array<TCollapsiblePanel*, kDetailPanelCount> FDetailPanels{};
  std::array<bool, kDetailPanelCount> FUnHideRequired{};
  // The height rules of the detail panels; made with paLower.
  std::unique_ptr<TPanelStack> FDetailStack;
  TCustomDetailMode FCustomDetailMode = TCustomDetailMode::cdmDisplay;
  TConfigGroup* FCurrentConfigGroup = nullptr;  // not owned
  int32_t FMaxLabelEndPos = 0;
  // Per font size 0 to 16 in points: approximate character width and text height.
  std::array<std::pair<int32_t, int32_t>, 17> FApproxTextFontHeightWidths{};
  TOVButtonedComboBox* FContextDropDown = nullptr;  // child of paExtra_Properties
  bool FClearingDisplayedSettings = false;
  int32_t FCharWidthCurrent = 0;  // approximate character width at the page's font size
  int32_t FCharWidth10 = 0;       // ... at 10 points
  int32_t FRunningTop = 0;        // where the next row of the page starts
  bool FChangeAllowed = false;    // the last row built may be changed
  // A save wrote values the custom panel's tree's captions may show, or failed. The tree is
  // rebuilt as the page leaves Change mode, whose rows the rebuild would take away.
  bool FTreeOutOfDate = false;
  // The save failed, and may have read a document anew (a file another program changed, an
  // update cancelled or ended badly): the elements the tree points to are gone.
  bool FTreeElementsGone = false;
};

}  // namespace vrd
