#pragma once
// The setting page of the right-hand side: the context selector and the Change, Save and
// Cancel buttons of the detail title, the property page with the rows of a configuration
// group (or the error page of a disabled panel, or the panel's information page), its edit,
// add and save, the override pop-ups, and below it the stack of detail panels (Errors, Hints,
// Variables, Config Source, Overrides by Context) for the setting that has the focus.
//
// The page owns its controls (Qt children of the parents it is given) and the rows it shows.
// What lies outside it (the left-hand panels, the detail tree and title, the menus, the
// selected node of a custom panel) it reaches through the On... events the window sets.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "veredav/admin/app/PanelParts.h"
#include "veredav/admin/app/SettingPageTypes.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/PanelRecord.h"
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

class TConfigGroup;
class TConfigSetting;
struct TSettingSaveRow;
class TcpsNode;
class TOVShape;
class TOVStaticText;
class TOVTextControlStyle;
class TOVValueListEditor;
class TPanel;
class TSpeedButton;
class TTagListKeyValues;

class TSettingPage {
 public:
  explicit TSettingPage(TWindowShared& AShared);
  ~TSettingPage();
  TSettingPage(const TSettingPage&) = delete;
  TSettingPage& operator=(const TSettingPage&) = delete;

  // ---- What the page asks or tells the rest of the window -------------------------------
  // The window's HideDetail: the detail tree and the page hidden.
  std::function<void()> OnHideDetail;
  // The window's UnHideDetail: the page shown in place of the detail tree.
  std::function<void(bool AllowDetailPanels)> OnUnHideDetail;
  // The tree of the active left-hand panel; null when none.
  std::function<QTreeWidget*()> OnActiveTreeView;
  // The selected node of the active custom panel; null when none.
  std::function<TcpsNode*()> OnSelectedCpsNode;
  // The left-hand panels (the information page's panel file, which is open, which has the focus).
  std::function<const TOVPanelArray&()> OnGetPanels;
  // The height of a closed panel: its title bar.
  std::function<int32_t()> OnGetPanelClosedHeight;
  // A link label of the information page clicked.
  std::function<void(QWidget* Sender)> OnPanelLinkClick;
  // The active custom panel's tree rebuilt and its first node selected.
  std::function<void()> OnRefreshActiveTreeView;
  // The active custom panel's tree rebuilt from its documents as they are held now (no file
  // read again), and the node of the same caption path selected again.
  std::function<void()> OnRebuildActiveTree;
  // The node of a caption path selected in the active tree and expanded.
  std::function<void(const String& APath)> OnSelectNodeByCaptionXPath;
  // The custom panel's menu items enabled as the saved content allows.
  std::function<void()> OnRefreshCustomMenuStates;
  // The menu bar enabled or disabled for Change mode.
  std::function<void(bool AEnabled)> OnEnableMenus;
  // The left-hand side enabled or disabled for Change mode.
  std::function<void(bool AEnabled)> OnEnableLHS;
  // The detail title's text cleared.
  std::function<void()> OnClearDetailTitle;
  // The left-hand side narrowed, down to its minimum, while the right-hand side has less than
  // ARoom, and widened again, up to the width it was given, once the room is back.
  std::function<void(int32_t ARoom)> OnKeepSideRoom;
  // The right-hand side needs at least AWidth: the window's minimum width follows.
  std::function<void(int32_t AWidth)> OnDetailSideMinWidth;
  // The View > "Setting Detail" item of detail panel Index checked as the panel is visible.
  std::function<void(int32_t Index, bool AVisible)> OnDetailPanelVisible;

  // ---- Creation -------------------------------------------------------------------------------
  // The controls of the detail title (ADetailTitle's children, before its title label), and
  // the page and the detail panels (children of ASide).
  void CreateTitleControls(TPanel* ADetailTitle);
  void CreateLowerPanel(TPanel* ASide);
  void CreatePageControls(TPanel* ASide);
  // The pop-up menus of the override buttons (the window's children).
  void CreateOverrideMenus(QWidget* AWindow);
  // The arrows of the page and the detail panels scaled to their pictures.
  void ScaleImages();
  // The window's creation: the context drop-down, the tool bar's Save and Cancel, the page's
  // colours, the text sizes and the overrides editor.
  void FormCreate();
  // The detail title's buttons placed at its right end.
  void PlaceTitleButtons();
  // The detail panels closed, Errors and Config Source hidden.
  void SetUpDetailPanels();
  // The View > "Setting Detail" items checked, the setting-name labels coloured and the
  // controls' events connected.
  void FinishFormCreate();
  void FormDestroy();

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
  void SetDetailCaption(const String& S);
  // The control that stands for setting row N; null for -1 or a row outside the page.
  QWidget* SettingRowControl(int32_t N) const;
  QScrollArea* Get_paPropertyValues() const { return paPropertyValues; }
  const TOVPanelArray& DetailPanels() const { return FDetailPanels; }
  TOVPanelArray& DetailPanels() { return FDetailPanels; }
  // The width the right-hand side keeps so that its buttons stay within reach.
  int32_t DetailSideMinWidth() const;
  // Narrows the left-hand side, down to its minimum, while the right-hand side lacks its room,
  // and widens it again, up to the width it was given, once the room is back.
  void KeepDetailSideWidth();
  // The detail panels give way to the property page's rows: open ones close, the lowest first
  // and AKeep (-1: none) never, while the page has less room than its rows need, up to half
  // of what the page and the panels share. The page scrolls for the rest.
  void KeepPageRoom(int32_t AKeep);

  // ---- Detail panels (DetailPanels.cpp) -------------------------------------------------
  void DetailPanelOpen(int32_t Index);
  void DetailPanelClose(int32_t Index);
  void DetailPanelHide(int32_t Index);
  void DetailPanelUnHide(int32_t Index);
  // View > "Setting Detail" items; their Tag is the panel index.
  void DetailPanelToggleVisible(QAction* Sender);
  void HideAllDetailPanels();
  void UpdateLowerPanelHeight();
  // Title-bar events; Sender is a control of the title bar, whose parent is the main panel
  // (its Tag is the panel's index).
  void DetailPanelTitleMouseEnter(QWidget* Sender);
  void DetailPanelTitleMouseLeave(QWidget* Sender);
  void DetailPanelTitleArrowRightClick(QWidget* Sender);
  void DetailPanelTitleArrowDownClick(QWidget* Sender);
  void DetailPanelTitleTextClick(QWidget* Sender);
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
  void ShowSettingDetail(QWidget* Sender);
  void UnhighlightLastSettingRow();
  void OverridesGridSelectCell(int32_t ACol, int32_t ARow, bool& CanSelect);
  // Shows the selected node of the active custom panel: the page of its configuration group,
  // its error page or the panel's information page. PanelIndex is the panel in the left-hand
  // panels.
  void DisplayCustomDetail(int32_t PanelIndex, TCustomDetailMode Mode);
  void RedisplayCustomDetail(int32_t PanelIndex);
  // The setting page's add and edit modes.
  void MaintainCustomDetail(QObject* Sender, TCustomDetailMode CustomDetailMode);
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
  // Sender is cboxContextValues or the context drop-down.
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

  // ---- Controls: Qt children of the parents the page is given ----------------------------
  // In the detail title.
  TPanel* paChangeSaveCancel;
  TSpeedButton* sbtEdit;
  TSpeedButton* sbtCancelEdit;
  TSpeedButton* sbtSaveEdit;
  TPanel* paContext;
  QLabel* laSettingsWhenContextIs;
  TOVShape* shContextOverride;
  QComboBox* cboxContextValues;
  // The property page.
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
  // The override pop-ups.
  QMenu* popupAddOverride;
  QAction* AddOverride1;
  QMenu* popupRemoveOverride;
  QAction* RemoveOverride1;

 private:
  friend struct TfmMainInspector;  // tests

  TPanelParts CreateDetailPanel(const QString& AMainName, const QString& ASuffix);
  void CreateContextDropDown();
  void CreateOverridesEditor();
  void FillApproxTextFontHeightWidths();
  void InitDetailPanels();
  void WireDetailTitleBar(const TOVPanel& APanel);
  void SetDetailPanelOpen(int32_t Index, bool AOpen);
  void RestackDetailPanels();
  QTreeWidgetItem* ActiveTreeViewSelectedNode() const;

  void BuildPropertyPage(TcpsNode& Cps, TCustomDetailMode Mode);
  void BuildErrorPage(TcpsNode& Cps, QTreeWidgetItem* Node);
  void BuildInfoPage(int32_t PanelIndex, QTreeWidgetItem* Node);
  void BuildPanelInfoPage(int32_t PanelIndex);
  // One row of the page; its index, -1 for a heading.
  int32_t BuildSettingRow(TConfigSetting* Setting, int32_t Left);
  // An item's heading, in the captions' font, at the running top; the rows follow below it.
  void BuildItemHeading(const String& AHeading, int32_t Left);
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
  // The page in display mode, built anew from the documents; first, when a save read a
  // document anew, the tree rebuilt from them.
  void ShowDisplayMode();
  // The first ACount rows of ARows were written: their controls now show stored values, so
  // that a Save again writes only the rest.
  void MarkRowsSaved(const std::vector<TSettingSaveRow>& ARows, size_t ACount);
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

  TWindowShared& FShared;
  TConfigSettingInfoArray FSettingArray;
  int32_t FFirstDisplayedSettingIndex = -1;
  int32_t FLastHighlightedSettingIndex = -1;
  TOVPanelArray FDetailPanels;
  TCustomDetailMode FCustomDetailMode = TCustomDetailMode::cdmDisplay;
  TConfigGroup* FCurrentConfigGroup = nullptr;  // not owned
  int32_t FMaxLabelEndPos = 0;
  TOVValueListEditor* FOverridesByContextEditor = nullptr;  // freed by FormDestroy
  std::unique_ptr<TTagListKeyValues> FOverridesByContextEditorTagListKeyValues;
  // Per font size 0 to 16 in points: approximate character width and text height.
  std::array<std::pair<int32_t, int32_t>, 17> FApproxTextFontHeightWidths{};
  TOVButtonedComboBox* FContextDropDown = nullptr;  // child of paExtra_Properties
  bool FClearingDisplayedSettings = false;
  int32_t FCharWidthCurrent = 0;  // approximate character width at the page's font size
  int32_t FCharWidth10 = 0;       // ... at 10 points
  int32_t FRunningTop = 0;        // where the next row of the page starts
  bool FChangeAllowed = false;    // the last row built may be changed
  // A save failed, and may have read a document anew (a file another program changed, an
  // update cancelled or ended badly): the elements the custom panel's tree points to are gone.
  // The tree is rebuilt as the page leaves Change mode, whose rows the rebuild would take away.
  bool FTreeOutOfDate = false;
};

}  // namespace vrd
