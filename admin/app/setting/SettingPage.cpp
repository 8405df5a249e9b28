// The setting page: the rows of a configuration group with their value controls, the error
// page of a disabled panel and the panel's information page.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTreeWidget>
#include <algorithm>
#include <tuple>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/PanelParts.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/setting/PageViews.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/app/setting/SettingTitleBar.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ButtonedMemo.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/controls/Shape.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/ValueListEditor.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "veredav/admin/model/TagListKeyValues.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// Scales a pixel count laid out for standard DPI to the current screen through ScaleForDpi, so
// that all the layout numbers below grow together.
int32_t S(int32_t N) { return ScaleForDpi(N); }

constexpr TColor kContextBorderColor = 10066329;

// The approximate (width, height) of a character per font size: sizes 0-9, then 10 to 16.
constexpr std::pair<int32_t, int32_t> kApproxSmall{8, 15};
// Indexed by font size minus 10: size 12 reads entry 2, {11, 22}. The pairs are unscaled;
// FillApproxTextFontHeightWidths passes them through S before they are used.
constexpr std::pair<int32_t, int32_t> kApproxBySize[] = {{9, 18},  {10, 20}, {11, 22}, {11, 22},
                                                         {13, 26}, {13, 26}, {13, 26}};

// What the detail panels are built from, in their order.
struct TDetailPanelSpec {
  // Caption that InitDetailPanels sets on the panel of the same index.
  const char16_t* Title;
  // Unscaled; InitDetailPanels passes it through S for both the minimum height and the last open
  // height of the panel.
  int32_t MinHeight;
};
// Paired by index with FDetailPanels as InitDetailPanels fills it: errors, hints (paDetail),
// variables, config source, then overrides (paContextValues). Reordering one list without the
// other gives panels the wrong title and height.
constexpr TDetailPanelSpec kDetailPanelSpecs[] = {{kSDetailErrors, 55},
                                                  {kSDetailHints, 151},
                                                  {kSDetailVariables, 115},
                                                  {kSDetailConfigSourceTitle, 165},
                                                  {kSDetailOverridesTitle, 158}};

// Types shown as a drop-down when editable and as a static text of the chosen option's display
// when display-only; booleans go through the same path, so they also get a combo.
bool IsSelectType(TSettingType AType) {
  return AType == TSettingType::stSelect || AType == TSettingType::stSelectXml || AType == TSettingType::stBoolean;
}

// Types whose value is multi-line text shown in a TOVButtonedMemo.
bool IsMemoType(TSettingType AType) {
  return AType == TSettingType::stTagList || AType == TSettingType::stSpecialMemo;
}

// Rows of these types get a caption only: CreateRowControls returns before making any value
// control. A custom row still gets its FSettingArray entry.
bool HasNoControl(TSettingType AType) {
  return AType == TSettingType::stHeading || AType == TSettingType::stGroupHeading || AType == TSettingType::stCustom;
}

// Yields nullptr for a control not derived from TOVTextControlStyle, so callers test the result
// before reaching its left button.
TOVTextControlStyle* StyleOf(QWidget* AControl) { return dynamic_cast<TOVTextControlStyle*>(AControl); }

// Converts through ToQColor with a default-constructed QPalette as the palette argument.
QColor Q(TColor AColor) { return ToQColor(AColor, QPalette()); }

// Draws the runs of a value from AX on, the default run in blue.
void DrawValueRuns(QPainter& ACanvas, const String& AValue, int32_t AX, const QRect& ARect) {
  // The caller's pen colour is kept so non-default runs are drawn in it and it is restored after
  // the loop.
  const QColor current = ACanvas.pen().color();
  int32_t x = AX;
  // Runs are drawn one after another on a single line; only runs flagged Default switch to blue.
  for (const TTextRun& run : UnspecifiedValueRuns(AValue)) {
    ACanvas.setPen(run.Default ? Q(kPageBlue) : current);
    const QString text = ToQString(run.Text);
    // Each run gets the space from its start to the right edge of ARect; the width is clamped at 0
    // so a run starting past the edge gets an empty rectangle, not a negative one.
    ACanvas.drawText(QRect(x, ARect.top(), std::max(0, ARect.right() - x + 1), ARect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // The next run starts where this one ends: a run 21 pixels wide drawn at x 40 moves x to 61.
    x += ACanvas.fontMetrics().horizontalAdvance(text);
  }
  ACanvas.setPen(current);
}

}  // namespace

// Sizes above 16 get a fixed 14 and negative sizes read entry 0. Size 12 returns the entry
// FillApproxTextFontHeightWidths made from kApproxBySize[2], S(11).
int32_t TSettingPage::ApproxCharWidth(int32_t Size) const {
  if (Size > 16) return 14;
  return FApproxTextFontHeightWidths[static_cast<size_t>(std::max(0, Size))].first;
}

// Same lookup as ApproxCharWidth, taking the height half of the pair; sizes above 16 return 28.
int32_t TSettingPage::ApproxTextHeight(int32_t Size) const {
  if (Size > 16) return 28;
  return FApproxTextFontHeightWidths[static_cast<size_t>(std::max(0, Size))].second;
}

void TSettingPage::ClearDisplayedSettings() {
  // The flag is raised only while the value controls are deleted and the row list emptied, and
  // lowered at the end.
  FClearingDisplayedSettings = true;
  // Only direct children of the scroll content are collected; deleting each also deletes its own
  // child widgets through Qt parent ownership. They are deleted from last to first.
  const QList<QWidget*> controls =
      paPropertyValues->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (qsizetype i = controls.size() - 1; i >= 0; --i) delete controls[i];
  // The rows hold references to the captions just deleted, so the list has to be emptied before
  // any rebuild reads it.
  FSettingArray.clear();
  FFirstDisplayedSettingIndex = -1;
  FLastHighlightedSettingIndex = -1;
  FConfigSource->Clear();
  // FCharWidthCurrent follows the page font and sizes the key/value grid; FCharWidth10 is for size
  // 10, the font the other value controls use. A setting of Size 20 gets 20 × FCharWidth10 pixels.
  FCharWidthCurrent = ApproxCharWidth(FontSizeOf(paPropertyValues->font()));
  FCharWidth10 = ApproxCharWidth(10);
  FClearingDisplayedSettings = false;
}

// Redisplaying always uses display mode, so any change or add mode is dropped.
void TSettingPage::RedisplayCustomDetail(int32_t PanelIndex) { DisplayCustomDetail(PanelIndex, TCustomDetailMode::cdmDisplay); }

// Chooses the page from the selected node: none hides the detail; a node with a config group gets
// the property page; error nodes the error page; a top-level node the info page; anything else
// hides. The tests run in this order, so a node with a group gets the property page even if it is
// top-level.
void TSettingPage::DisplayCustomDetail(int32_t PanelIndex, TCustomDetailMode Mode) {
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  TcpsNode* cps = FHost.SelectedCpsNode();
  if (cps == nullptr) {
    emit HideDetailRequested();
  } else if (cps->ConfigGroup != nullptr) {
    BuildPropertyPage(*cps, Mode);
  } else if (cps->NodeType == TcpsNodeType::ntError || cps->NodeType == TcpsNodeType::ntFileError) {
    BuildErrorPage(*cps, node);
  } else if (cps->GetParentNode() == nullptr) {
    BuildInfoPage(PanelIndex, node);
  } else {
    emit HideDetailRequested();
  }
}

void TSettingPage::BuildPropertyPage(TcpsNode& Cps, TCustomDetailMode Mode) {
  // Cleared here and set again by BuildSettingRow when any row can be written.
  FChangeAllowed = false;
  // Starts at 1, so panel 0 (errors) is never unhidden here; each other panel flagged for unhiding
  // is shown and its flag cleared.
  for (int32_t i = 1; i < kDetailPanelCount; ++i) {
    if (!FUnHideRequired[static_cast<size_t>(i)]) continue;
    DetailPanelUnHide(static_cast<TDetailPanel>(i));
    FUnHideRequired[static_cast<size_t>(i)] = false;
  }
  ClearDisplayedSettings();
  SetControlColor(paPropertyValues, kPropertyValuesColor);
  SetControlColor(paPropertyValues->widget(), kPropertyValuesColor);
  FRunningTop = 0;
  FMaxLabelEndPos = 0;
  FCustomDetailMode = Mode;
  // Hidden while rows are built and aligned, shown only once the layout is final.
  paPropertyValues->hide();

  TConfigGroup* group = Cps.ConfigGroup.get();
  // The caption is set before the document test, so a group without a document still shows its
  // title while the detail is hidden.
  SetDetailCaption(group->GetTitle());
  if (group->GroupConfigFileDoc == nullptr) {
    emit HideDetailRequested();
    return;
  }
  FCurrentConfigGroup = group;

  // The context must be settled before the rows are built: CreateRowControls reads the group
  // context and whether the drop-down is hidden to choose between plain controls and free/override
  // pairs.
  if (group->GetGroupItemsConfigFileContextSupported()) {
    String contextSet;
    int32_t index = 0;
    // Switches the group to the panel's context; contextSet and index come back and pick the
    // drop-down entry and whether the title bar shows the context.
    group->SetCurrentContext(group->GetGroupCustomPanelContext(), false, contextSet, index);
    FillContextLists(group->GetGroupContextValues(), index);
    FTitleBar->ShowContext(!contextSet.empty());
    FContextDropDown->show();
  } else {
    // Without context support the context is cleared, so every value is read context-free.
    group->SetGroupContext(String());
    FTitleBar->HideContext();
    FContextDropDown->hide();
  }

  for (const auto& item : group->GetConfigItems()) {
    // Unscaled 20-pixel gap before each item.
    FRunningTop += 20;
    if (!item->Heading.empty()) BuildItemHeading(item->Heading, 10);
    for (const auto& setting : item->Settings) {
      // Heading rows return -1 and are skipped. In display mode the first row built is taken; in
      // change or add mode the first row that is not read-only. Once FFirstDisplayedSettingIndex
      // is set no later row replaces it.
      const int32_t row = BuildSettingRow(setting.get(), 10);
      if (row < 0 || FFirstDisplayedSettingIndex != -1) continue;
      if (Mode != TCustomDetailMode::cdmDisplay && setting->ReadOnly) continue;
      FFirstDisplayedSettingIndex = row;
      ShowSettingDetailForRow(row);
    }
  }

  // Alignment waits until every caption is placed, since the shift depends on the widest caption
  // end recorded in FMaxLabelEndPos.
  AlignValueControls();
  FitPageToControls();
  // Lets queued events, such as those from the moves and resizes above, be handled before the page
  // is shown.
  QCoreApplication::processEvents();
  paPropertyValues->show();
  emit UnHideDetailRequested(true);
  KeepPageRoom();
  // ClearDisplayedSettings set the index to -1, so this acts only when a row was highlighted
  // during this build; the left tree keeps focus if it has it.
  if (FLastHighlightedSettingIndex != -1 && !LeftTreeHasFocus()) SelectSettingRow(FLastHighlightedSettingIndex);
  FVariables->ShowGroup(group);
  // In change or add mode focus goes to the first writable row.
  if (Mode != TCustomDetailMode::cdmDisplay && FFirstDisplayedSettingIndex != -1)
    SelectSettingRow(FFirstDisplayedSettingIndex);
  // Change is offered only when BuildSettingRow found at least one writable row.
  FTitleBar->ShowChange(FChangeAllowed);
  sbtChange->setVisible(FChangeAllowed);
}

// Shows the heading as plain text, not bold, S(25) right of Left, and moves FRunningTop past it
// with an 8-pixel gap.
void TSettingPage::BuildItemHeading(const String& AHeading, int32_t Left) {
  QWidget* page = paPropertyValues->widget();
  auto* heading = new QLabel(ToQString(AHeading), page);
  heading->setObjectName(QStringLiteral("laItemHeading"));
  heading->setTextFormat(Qt::PlainText);
  QFont font = page->font();
  font.setBold(false);
  heading->setFont(font);
  heading->adjustSize();
  heading->move(Left + S(25), FRunningTop);
  heading->show();
  FRunningTop += heading->height() + 8;
}

// Places one row at FRunningTop and moves FRunningTop below it. Returns the row's index in
// FSettingArray, or -1 for heading rows, which get no entry.
int32_t TSettingPage::BuildSettingRow(TConfigSetting* Setting, int32_t Left) {
  // "Change" is offered when any row can be written.
  if (!Setting->ReadOnly) FChangeAllowed = true;
  // Unscaled 10 pixels per indent level: Left 10 with IndentLevel 2 gives 30.
  const int32_t left = Left + 10 * Setting->IndentLevel;
  QWidget* page = paPropertyValues->widget();

  auto* caption = new QLabel(ToQString(Setting->Caption), page);
  caption->setTextFormat(Qt::PlainText);
  QFont captionFont = page->font();
  captionFont.setBold(Setting->CaptionStyle.Contains(TFontStyle::fsBold));
  caption->setFont(captionFont);
  caption->adjustSize();
  caption->move(left + S(25), FRunningTop);
  caption->show();
  // Only captions that count toward the caption width extend FMaxLabelEndPos, which later sets the
  // shift in AlignValueControls.
  if (Setting->GetAllowForCaptionWidth()) FMaxLabelEndPos = std::max(FMaxLabelEndPos, caption->x() + caption->width());

  const TSettingType type = Setting->GetSettingType();
  if (type == TSettingType::stHeading || type == TSettingType::stGroupHeading) {
    FRunningTop += HeadingRowHeight(caption->height()) + 8;
    return -1;
  }

  // The index is also stored as the tag of each value control by PrepareValueControl, which is how
  // SelectRowOfSender maps a control back to its row.
  const int32_t rowIndex = static_cast<int32_t>(FSettingArray.size());
  FSettingArray.emplace_back(*Setting, *caption);
  // The third argument is the indent alone: IndentLevel 2 passes 20.
  const int32_t valueLeft = ValueColumnLeft(Setting->GetLeftMargin(), caption->width(), left - Left);
  CreateRowControls(FSettingArray.back(), rowIndex, valueLeft);

  int32_t rowHeight = caption->height();
  // A row with a sizing control takes its height; a value list editor gets S(15) more. Without one
  // the caption's height is used. Each row is followed by an 8-pixel gap.
  if (QWidget* control = FSettingArray.back().SizingControl()) {
    rowHeight = control->height();
    if (dynamic_cast<TOVValueListEditor*>(control) != nullptr) rowHeight += S(15);
  }
  FRunningTop += rowHeight + 8;
  return rowIndex;
}

// Builds the value control or controls of one row and hands them to Row with the action that
// applies to them. Each control is placed at FRunningTop, so it must run before BuildSettingRow
// advances it.
void TSettingPage::CreateRowControls(TSettingRow& Row, int32_t RowIndex, int32_t ValueLeft) {
  TConfigSetting& setting = Row.Setting();
  QWidget* page = paPropertyValues->widget();
  const TSettingType type = setting.GetSettingType();
  if (HasNoControl(type)) return;

  // Display mode or a read-only setting gives controls that show the value without editing it.
  const bool displayOnly = FCustomDetailMode == TCustomDetailMode::cdmDisplay || setting.ReadOnly;
  TConfigGroup* group = setting.GetParentGroup();
  const String groupContext = group != nullptr ? group->GetGroupContext() : String();
  // Decides whether the coloured context square is drawn and whether controls leave room for it.
  const bool contextShown = FTitleBar->IsContextShown() || !FContextDropDown->isHidden();
  const QFontMetrics metrics(page->font());
  // Measures text in the page font; ValueColours and the combo width use it.
  const TTextWidthFunc textWidth = [&metrics](const String& AText) {
    return static_cast<int32_t>(metrics.horizontalAdvance(ToQString(AText)));
  };
  // The left button's width is added only when the context is shown and the control has that
  // button, so the value keeps its room beside the square.
  auto buttonRoom = [contextShown](TOVTextControlStyle* AControl) {
    return contextShown && AControl->GetLeftButton() != nullptr ? AControl->GetLeftButton()->width() : 0;
  };

  // A static text showing AValue; AFound picks its colour.
  auto makeStatic = [&](const String& AValue, int32_t AWidth, bool AFound, bool AIndicator, bool AOverride) {
    auto* control = new TOVStaticText(page);
    control->SetStyleFontSize(10);
    control->SetSpecialCaption(ToQString(AValue));
    control->SetBorderColor(kPageBorderGrey);
    const TValueColours colours = ValueColours(setting, FCustomDetailMode, AValue, AWidth, AFound, textWidth);
    SetControlColor(control, colours.Colour);
    SetFontColor(control, colours.FontColour);
    if (AIndicator && !setting.ReadOnly) ShowContextIndicator(control, AOverride);
    const int32_t room = setting.ReadOnly ? 0 : buttonRoom(control);
    // Whatever the font size, the value shows whole.
    control->SetStyleWidth(std::max(colours.Width + room, control->WidthForText(ToQString(AValue))));
    control->setFocusPolicy(Qt::StrongFocus);
    // Clicking a static text selects its row through the control's tag.
    TControlEvents::Of(control).OnMouseDown = [this](QWidget* ASender, const TMouseArgs&) { SelectRowOfSender(ASender); };
    // Drawn by DrawUnspecifiedValue so the default runs of the value come out in blue.
    control->SetOnDrawText([this](TOVStaticText* AControl, QPainter& ACanvas, const QRect& ARect, const QRect& AClip,
                                  int32_t AX, int32_t AY) { DrawUnspecifiedValue(AControl, ACanvas, ARect, AClip, AX, AY); });
    PrepareValueControl(control, RowIndex, ValueLeft);
    return control;
  };
  auto makeEdit = [&](const String& AValue, bool AFound, bool AOverride) {
    auto* control = new TOVButtonedEdit(page);
    control->SetStyleFontSize(10);
    control->SetStylePaddingRight(2);
    control->setReadOnly(false);
    control->setText(ToQString(AValue));
    // Only integer settings restrict the edit to digits.
    control->SetNumbersOnly(setting.GetSettingType() == TSettingType::stInteger);
    control->SetBorderColor(kPageBlue);
    // The basis width is Size characters of the size-10 font.
    const TValueColours colours = ValueColours(setting, FCustomDetailMode, AValue, FCharWidth10 * setting.Size, AFound,
                                               textWidth);
    SetControlColor(control, colours.Colour);
    control->SetNormalFontColor(kPageBlue);
    control->SetSpecialHintColor(colours.FontColour);
    // When colours.Special is set the text is flagged as a special hint in colours.FontColour
    // rather than in the normal blue.
    control->SetTextIsSpecialHint(colours.Special);
    if (contextShown) ShowContextIndicator(control, AOverride);
    control->SetStyleWidth(std::max(FCharWidth10 * setting.Size + buttonRoom(control), control->WidthForText(control->text())));
    PrepareValueControl(control, RowIndex, ValueLeft);
    return control;
  };
  auto makeCombo = [&](bool AOverride) {
    String options, display, value;
    int32_t selected = -1;
    // Fills the pipe-separated options, the selected index, and the display and stored value of
    // the current choice.
    setting.GetSelectOptions(options, selected, display, value);
    auto* control = new TOVButtonedComboBox(page);
    control->SetStyleFontSize(10);
    control->SetBorderStyleSpecial(TBorderStyle::bsSingle);
    control->SetStylePaddingRight(S(2));
    TStringList items;
    SetPipeListText(items, options);
    // A stored value that no option names is offered first, as it is, so that it stays.
    if (!value.empty() && items.IndexOfName(value) < 0) {
      items.Insert(0, value + u"=" + display);
      selected = 0;
    }
    int32_t widest = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
      control->addItem(ToQString(items.GetStrings(i)));
      // The widest displayed value, measured with a trailing space, sets the combo width.
      widest = std::max(widest, textWidth(items.GetValueFromIndex(i) + u" "));
    }
    control->SetItemsType(TOVComboBoxItemsType::cbitNameEqualsValue);
    control->setCurrentIndex(selected);
    control->SetBorderColor(kPageBlue);
    control->SetOnDrawItem([this](TOVButtonedComboBox* AControl, QPainter& ACanvas, int32_t AIndex, const QRect& ARect,
                                  TOwnerDrawState AState) { DrawSelectItem(AControl, ACanvas, AIndex, ARect, AState); });
    // A required setting with an empty stored value gets kRequiredEmpty as both background and
    // font colour.
    const bool requiredEmpty = setting.Required && value.empty();
    SetControlColor(control, requiredEmpty ? kRequiredEmpty : kPageWhite);
    SetFontColor(control, requiredEmpty ? kRequiredEmpty : kPageBlue);
    control->SetSelectedColor(kPageYellow);
    control->SetSelectedFontColor(kPageRed);
    if (contextShown) ShowContextIndicator(control, AOverride);
    // Widest text 20 gives room + 30 + S(30): the text width never counts for less than 30.
    control->SetStyleWidth(buttonRoom(control) + std::max(30, widest) + S(30));
    PrepareValueControl(control, RowIndex, ValueLeft);
    return control;
  };
  auto makeMemo = [&](const String& AValue, bool AReadOnly, bool AIndicator, bool AOverride) {
    auto* control = new TOVButtonedMemo(page);
    control->SetStyleFontSize(10);
    control->SetBorderStyleSpecial(TBorderStyle::bsSingle);
    control->SetStylePaddingRight(S(2));
    control->SetStyleLines(setting.SizeRows);
    control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    control->setReadOnly(AReadOnly);
    String text = AValue;
    bool unspecifiedShown = false;
    // In display mode an empty required memo shows kSUnspecifiedMemo in red in place of the empty
    // text.
    if (FCustomDetailMode == TCustomDetailMode::cdmDisplay && setting.Required && text.empty()) {
      text = kSUnspecifiedMemo;
      unspecifiedShown = true;
    }
    // The text is split into lines through TStringList and joined with '\n', so the memo always
    // receives newline-separated lines.
    TStringList lines;
    lines.SetText(text);
    QStringList qlines;
    for (int i = 0; i < lines.GetCount(); ++i) qlines << ToQString(lines.GetStrings(i));
    control->setPlainText(qlines.join(u'\n'));
    control->SetBorderColor(kPageBlue);
    // The empty-required colouring applies only to an editable memo outside display mode.
    const bool requiredEmpty = FCustomDetailMode != TCustomDetailMode::cdmDisplay && setting.Required && !AReadOnly &&
                               control->toPlainText().isEmpty();
    SetControlColor(control, requiredEmpty ? kRequiredEmpty : kPageWhite);
    SetFontColor(control, unspecifiedShown ? kPageRed : requiredEmpty ? kRequiredEmpty : kPageBlue);
    if (AIndicator) ShowContextIndicator(control, AOverride);
    // Width is SizeCols characters of the size-10 font plus the room for the context square.
    control->SetStyleWidth(FCharWidth10 * setting.SizeCols + buttonRoom(control));
    PrepareValueControl(control, RowIndex, ValueLeft);
    return control;
  };

  // Fills the override pair of an editable row of a group with a context.
  auto overridePair = [&](QWidget* AFree, QWidget* AOverride) {
    // Both controls are built, but only one is visible: the override control when the value was
    // read through a context, the free control otherwise.
    const bool used = !setting.GetContextUsedOnGet().empty();
    Row.SetOverridePair(*AFree, *AOverride, used, setting.GetContextOverrideValueFound());
    AFree->setVisible(!used);
    AOverride->setVisible(used);
    // The free control's left button opens the add-override menu and the override control's the
    // remove-override menu.
    if (TOVTextControlStyle* style = StyleOf(AFree)) style->GetLeftButton()->SetDropDownMenu(popupAddOverride);
    if (TOVTextControlStyle* style = StyleOf(AOverride)) style->GetLeftButton()->SetDropDownMenu(popupRemoveOverride);
  };

  if (type == TSettingType::stTagListKeyValue) {
    // Refreshed first so the grid receives the current key/value pairs.
    setting.RefreshTagListKeyValues();
    auto* grid = new TOVValueListEditor(page);
    grid->SetBaseTitlesHeight(S(18));
    grid->SetBaseTitlesFontSize(10);
    grid->SetBaseRowFontSize(10);
    grid->SetBaseRowHeight(S(22));
    // Uses FCharWidthCurrent because the grid's rows use the page font (set just below), unlike
    // the other controls, which use size 10.
    grid->SetBaseWidth(FCharWidthCurrent * setting.SizeCols);
    // SizeRows 5 gives 5 × S(22) + S(18) pixels.
    grid->SetBaseHeight(grid->GetBaseRowHeight() * setting.SizeRows + grid->GetBaseTitlesHeight());
    grid->SetAutoSize(true);
    grid->SetRowFontSize(FontSizeOf(paPropertyValues->font()));
    // The grid tracks the context only while the context drop-down is visible.
    grid->SetContextUsed(!FContextDropDown->isHidden());
    if (grid->GetContextUsed()) grid->SetActiveContext(groupContext);
    grid->SetContextShapeType(TContextShapeType::csSquare);
    grid->SetContextShapeColor(kContextFreeShape);
    grid->SetContextShapeOverrideColor(kContextOverrideShape);
    grid->SetFontName(kSFontName);
    grid->SetKeyTitle(setting.GetTagListKeyTitle());
    grid->SetValueTitle(setting.GetTagListValueTitle());
    grid->SetHighlightColor(kRowHighlight);
    grid->SetHighlightColorEditing(kRowHighlight);
    grid->SetHighlightColorNotFocused(kGridNotFocused);
    grid->SetFixedColor(kGridFixed);
    grid->SetValueColor(kPageBlue);
    grid->SetEditModeActive(!displayOnly);
    grid->OnSelectCell = Guard([this, grid](TValueListGrid*, int32_t ACol, int32_t ARow, bool& CanSelect) {
      RowGridSelectCell(grid, ACol, ARow, CanSelect);
    });
    grid->ClearValueLists();
    grid->SetTagListKeyValues(setting.GetTagListKeyValues());
    grid->SetKeyNickName(setting.GetTagListKeyNickName());
    grid->ClearSelection();
    SetControlTag(grid, RowIndex);
    // Placed S(2) above the running top.
    grid->move(ValueLeft, FRunningTop - S(2));
    grid->show();
    // The grid is the row's only control; writable grids take saUpdateGrid, and the method returns
    // before the value-based branches.
    Row.SetControl(*grid, displayOnly ? TSettingAction::saDisplay : TSettingAction::saUpdateGrid);
    return;
  }

  const String displayValue = setting.GetDisplayValue();
  const bool freeFound = setting.GetContextFreeValueFound();
  const bool overrideFound = setting.GetContextOverrideValueFound();
  const bool fromOverride = !setting.GetContextUsedOnGet().empty();
  // The found flag matches where the shown value came from: the override if a context was used on
  // the get, otherwise the context-free value.
  const bool displayFound = fromOverride ? overrideFound : freeFound;
  // A key item's value is read and written without a context: it has no overrides.
  const TConfigItem* item = setting.GetParentItem();
  // Any parent item type other than citConfigSettings counts as a key item.
  const bool keyItem = item != nullptr && item->ItemType != TConfigItemType::citConfigSettings;
  // Only editable, non-key rows of a group with an active context get the free/override pair.
  const bool withContext = !displayOnly && !groupContext.empty() && !keyItem;

  if (IsSelectType(type)) {
    if (displayOnly) {
      String options, display, value;
      int32_t selected = -1;
      setting.GetSelectOptions(options, selected, display, value);
      // A display-only select shows its option's display text as a static text, not its stored
      // value.
      Row.SetControl(*makeStatic(display, SelectStaticWidth(display, textWidth), displayFound, contextShown, fromOverride), TSettingAction::saDisplay);
    } else if (withContext) {
      String options, freeDisplay, value;
      int32_t selected = -1;
      // The context is cleared for the call so the display and found flag describe the
      // context-free value, then restored before any other read; moving the restore earlier would
      // show the override instead.
      group->SetGroupContext(String());
      setting.GetSelectOptions(options, selected, freeDisplay, value);
      const bool found = setting.GetContextFreeValueFound();
      group->SetGroupContext(groupContext);
      // The free side always carries the square in the free colour.
      QWidget* free = makeStatic(freeDisplay, SelectStaticWidth(freeDisplay, textWidth), found, true, false);
      overridePair(free, makeCombo(true));
    } else {
      // Without a context the combo edits the context-free value directly.
      Row.SetControl(*makeCombo(false), TSettingAction::saUpdateContextFreeValue);
    }
  } else if (IsMemoType(type)) {
    if (displayOnly) {
      Row.SetControl(*makeMemo(displayValue, true, contextShown, fromOverride), TSettingAction::saDisplay);
    } else if (withContext) {
      const String freeValue = setting.GetContextFreeValue();
      // The free side is a read-only memo of the context-free value; the override side is the
      // editable one.
      QWidget* free = makeMemo(freeValue, true, true, false);
      overridePair(free, makeMemo(displayValue, false, true, true));
    } else {
      Row.SetControl(*makeMemo(displayValue, false, contextShown, false), TSettingAction::saUpdateContextFreeValue);
    }
  } else {
    // Plain values get Size characters of the size-10 font, e.g. Size 20 gives 20 × FCharWidth10.
    const int32_t width = FCharWidth10 * setting.Size;
    if (displayOnly) {
      Row.SetControl(*makeStatic(displayValue, width, displayFound, contextShown, fromOverride), TSettingAction::saDisplay);
    } else if (withContext) {
      QWidget* free = makeStatic(setting.GetContextFreeValue(), width, freeFound, true, false);
      // The override edit starts from the override value, and its found flag is the override's.
      overridePair(free, makeEdit(setting.GetContextOverrideValue(), overrideFound, true));
    } else {
      Row.SetControl(*makeEdit(displayValue, freeFound, false), TSettingAction::saUpdateContextFreeValue);
    }
  }
}

// Tags the control with its row, records the value it showed when built, shows the row's detail
// when the control is entered, and places it 2 pixels above the running top beside the caption.
void TSettingPage::PrepareValueControl(QWidget* Control, int32_t RowIndex, int32_t ValueLeft) {
  SetControlTag(Control, RowIndex);
  Control->setProperty(kShownValueProperty, ToQString(RowControlValue(Control)));
  TControlEvents::Of(Control).OnEnter = [this](QWidget* ASender) { ShowSettingDetail(ASender); };
  Control->move(ValueLeft, FRunningTop - 2);
  Control->show();
}

// Turns the left button into a square of S(12) in the override or free colour; controls without a
// left button are left as they are.
void TSettingPage::ShowContextIndicator(TOVTextControlStyle* Control, bool Override) {
  TOVEditButton* button = Control->GetLeftButton();
  if (button == nullptr) return;
  const QColor colour = Q(Override ? kContextOverrideShape : kContextFreeShape);
  button->SetGraphicMode(TOVEditButtonGraphicMode::gmShape);
  TOVEditButtonShape& shape = button->GetGraphicShape();
  shape.SetShape(TShapeType::stSquare);
  shape.SetStyleWidth(S(12));
  shape.SetStyleHeight(S(12));
  shape.SetBrush(QBrush(colour));
  shape.SetPen(QPen(colour));
  button->SetColor(kPageWhite);
  button->show();
}

// Rows with left margin -1 are moved left by AlignmentShift of the widest caption end; rows with
// any other margin keep their place. Null entries in a row's controls are skipped.
void TSettingPage::AlignValueControls() {
  const int32_t shift = AlignmentShift(FMaxLabelEndPos);
  for (const TSettingRow& row : FSettingArray) {
    if (row.Setting().GetLeftMargin() != -1) continue;
    for (QWidget* control : row.Controls())
      if (control != nullptr) control->move(control->x() - shift, control->y());
  }
}

// The scroll area scrolls over everything the page holds.
void TSettingPage::FitPageToControls() {
  QWidget* page = paPropertyValues->widget();
  const QSize view = paPropertyValues->viewport()->size();
  // The error page's memo fills what the scroll box shows.
  if (FErrorPage->FitTo(view)) return;
  // Content that fits the view fills it; content that does not scrolls, with a margin after it.
  const QRect used = page->childrenRect();
  // Content ending at 300 in a 500-pixel view gets 500; content ending at 700 gets 710.
  const auto extent = [](int32_t AEnd, int32_t AView) { return AEnd < AView ? AView : AEnd + 10; };
  page->resize(extent(used.right() + 1, view.width()), extent(used.bottom() + 1, view.height()));
}

void TSettingPage::FollowPropertyValuesViewport() {
  // The page is at least as large as what the scroll box shows, however the box is resized.
  TControlEvents::Of(paPropertyValues->viewport()).OnResize = [this](QWidget*) { FitPageToControls(); };
}

// Out-of-range rows are ignored; otherwise the row is highlighted and its live control, if any,
// takes focus.
void TSettingPage::SelectSettingRow(int32_t Row) {
  if (Row < 0 || Row >= static_cast<int32_t>(FSettingArray.size())) return;
  HighlightSettingRow(Row);
  if (QWidget* control = SettingRowControl(Row)) control->setFocus();
}

void TSettingPage::SelectRowOfSender(QWidget* Sender) {
  // The tag set by PrepareValueControl is the row index.
  if (Sender != nullptr) SelectSettingRow(static_cast<int32_t>(GetControlTag(Sender)));
}

// Only one row is highlighted at a time: the previous one is reverted first unless it is the same
// row. UnhighlightSettingRow ignores -1, so the first highlight needs no special case.
void TSettingPage::HighlightSettingRow(int32_t Row) {
  if (Row < 0 || Row >= static_cast<int32_t>(FSettingArray.size())) return;
  if (FLastHighlightedSettingIndex != Row) UnhighlightSettingRow(FLastHighlightedSettingIndex);
  if (QWidget* control = SettingRowControl(Row)) {
    SetControlColor(control, kRowHighlight);
    control->update();
  }
  // Recorded even when the row has no live control, so BuildPropertyPage can re-select it.
  FLastHighlightedSettingIndex = Row;
  SetFontColor(&FSettingArray[static_cast<size_t>(Row)].Caption(), kCaptionHighlight);
}

// Restores the white value background and black caption; out-of-range rows are ignored.
void TSettingPage::UnhighlightSettingRow(int32_t Row) {
  if (Row < 0 || Row >= static_cast<int32_t>(FSettingArray.size())) return;
  SetFontColor(&FSettingArray[static_cast<size_t>(Row)].Caption(), kPageBlack);
  if (QWidget* control = SettingRowControl(Row)) {
    SetControlColor(control, kPageWhite);
    control->update();
  }
}

// The title bar's combo and the drop-down are filled from the same contexts and select the same
// Index.
void TSettingPage::FillContextLists(const TStringList& Contexts, int32_t Index) {
  FTitleBar->FillContexts(ContextComboItems(Contexts), Index);
  // Signals of the drop-down are blocked until the method returns, so clearing and refilling it
  // never calls ContextDropDownChange.
  const QSignalBlocker blockDropDown(FContextDropDown);
  FContextDropDown->clear();
  const TStringList pairs = ContextDropDownItems(Contexts);
  for (int i = 0; i < pairs.GetCount(); ++i) FContextDropDown->addItem(ToQString(pairs.GetStrings(i)));
  FContextDropDown->setCurrentIndex(Index);
  // The drop-down's square and colour say the context it now shows.
  ColourContextDropDown();
}

void TSettingPage::DrawUnspecifiedValue(TOVStaticText* Control, QPainter& Canvas, const QRect& Rect, const QRect& ClipRect,
                                   int32_t X, int32_t Y) {
  // Drawing is clipped to ClipRect; the text box starts at X, Y and is one font line high.
  Canvas.setClipRect(ClipRect);
  DrawValueRuns(Canvas, Str(Control->GetSpecialCaption()), X, QRect(X, Y, Rect.width(), Canvas.fontMetrics().height()));
}

void TSettingPage::DrawSelectItem(TOVButtonedComboBox* Control, QPainter& Canvas, int32_t Index, const QRect& Rect,
                             TOwnerDrawState State) {
  // The edit field is highlighted while focused, list entries while selected.
  const bool editField = State.Contains(TOwnerDrawStateItem::odComboBoxEdit);
  const bool highlighted = editField ? State.Contains(TOwnerDrawStateItem::odFocused)
                                     : State.Contains(TOwnerDrawStateItem::odSelected);
  Canvas.fillRect(Rect, Q(highlighted ? kRowHighlight : kPageWhite));
  // A negative index fills only the background.
  if (Index < 0) return;
  const String value = Str(Control->GetDisplayValueFromIndex(Index));
  TColor font = kPageBlue;
  // Values starting with the unspecified prefix are grey; the please-select entry takes the
  // required-empty colour; all others are blue.
  if (value.starts_with(kSUnspecifiedPrefix)) font = kPageGrey;
  else if (value == model_texts::kSPleaseSelect) font = kRequiredEmpty;
  Canvas.setPen(Q(font));
  const TOVEditButton* button = Control->GetLeftButton();
  // The text starts after a visible left button and the control's left padding.
  const int32_t buttonWidth = button != nullptr && !button->isHidden() ? button->width() : 0;
  DrawValueRuns(Canvas, value, Rect.left() + buttonWidth + Control->GetPaddingLeft(), Rect);
}

// Shows the node's error lines with every detail panel hidden and no Change button, then expands
// the node in the tree.
void TSettingPage::BuildErrorPage(TcpsNode& Cps, QTreeWidgetItem* Node) {
  ClearDisplayedSettings();
  HideAllDetailPanels();
  FErrorPage->Show(ErrorPageLines(Cps));
  FitPageToControls();
  paPropertyValues->show();
  emit UnHideDetailRequested(false);
  FTitleBar->ShowChange(false);
  SetDetailCaption(ErrorPageCaption(Cps));
  if (Node != nullptr) Node->setExpanded(true);
}

// Shows the panel's information on a white background, captioned with the tree node's first
// column, or empty when there is no node.
void TSettingPage::BuildInfoPage(int32_t PanelIndex, QTreeWidgetItem* Node) {
  ClearDisplayedSettings();
  BuildPanelInfoPage(PanelIndex);
  SetControlColor(paPropertyValues, kPageWhite);
  SetControlColor(paPropertyValues->widget(), kPageWhite);
  FitPageToControls();
  paPropertyValues->show();
  emit UnHideDetailRequested(false);
  FTitleBar->ShowChange(false);
  SetDetailCaption(Node != nullptr ? Str(Node->text(0)) : String());
}

// An index outside the left panels or a panel without a custom spec shows nothing.
void TSettingPage::BuildPanelInfoPage(int32_t PanelIndex) {
  const TOVPanelArray& panels = FHost.LeftPanels();
  if (PanelIndex < 0 || PanelIndex >= static_cast<int32_t>(panels.size())) return;
  const TOVCustomPanelSpec* spec = panels[static_cast<size_t>(PanelIndex)].ovpCustomPanelSpec.get();
  if (spec == nullptr) return;
  FPanelInfo->Show(*spec, PanelIndex);
}

// ---- Creation -------------------------------------------------------------------------------

TSettingPage::TSettingPage(TWindowShared& AShared, TSettingPageHost& AHost, TPanel* ADetailTitle, TPanel* ASide)
    : TPanel(ASide, QStringLiteral("paSequence")), FShared(AShared), FHost(AHost) {
  // Hidden until UnHidePage. The steps run in this order because FinishPageControls reparents
  // panels made by CreatePageControls and uses FOverrides, which it creates.
  hide();
  SetAlign(this, TAlign::alClient);
  FTitleBar = new TSettingTitleBar(ADetailTitle);
  CreateLowerPanel(ASide);
  CreatePageControls();
  CreateOverrideMenus();
  FinishPageControls();
  laChangeAddPhrase->clear();
  FTitleBar->HideContext();
}

TSettingPage::~TSettingPage() {
}

void TSettingPage::CreateLowerPanel(TPanel* ASide) {
  paLower = new TPanel(ASide, QStringLiteral("paLower"));
  paLower->resize(S(800), S(200));
  SetAlign(paLower, TAlign::alBottom);
  // The stack sees no panels until InitDetailPanels fills FDetailPanels, since the count is 0
  // while its first entry is null.
  FDetailStack = std::make_unique<TPanelStack>(
      paLower, [this] { return FDetailPanels[0] != nullptr ? kDetailPanelCount : 0; },
      [this](int32_t I) { return FDetailPanels[static_cast<size_t>(I)]; });
}

TCollapsiblePanel* TSettingPage::CreateDetailPanel(const QString& AMainName, const QString& ASuffix) {
  // The title panel is named "paTitle" plus the suffix.
  return new TCollapsiblePanel(paLower, AMainName, QStringLiteral("paTitle") + ASuffix, ASuffix, 800);
}

void TSettingPage::CreatePageControls() {
  // The setting property page.
  paTitle_Properties = new TPanel(this, QStringLiteral("paTitle_Properties"));
  paTitle_Properties->resize(S(800), S(kTitleBarHeight));
  SetAlign(paTitle_Properties, TAlign::alTop);
  imgPropertiesTitle =
      MakeImage(paTitle_Properties, QStringLiteral("imgPropertiesTitle"), TitleBarPicture(kTitleBarHeight));
  SetAlign(imgPropertiesTitle, TAlign::alClient);
  imgArrowRight_Properties = MakeImage(paTitle_Properties, QStringLiteral("imgArrowRight_Properties"), ArrowRightPicture(kArrowSize));
  imgArrowDown_Properties = MakeImage(paTitle_Properties, QStringLiteral("imgArrowDown_Properties"), ArrowDownPicture(kArrowSize));
  imgArrowRight_Properties->hide();
  imgArrowDown_Properties->move(S(10), S((kTitleBarHeight - kArrowSize) / 2));
  Label1 = MakeLabel(paTitle_Properties, QStringLiteral("Label1"), ToQString(kSProperties), kTitleTextLeft, 4);
  paExtra_Properties = new TPanel(this, QStringLiteral("paExtra_Properties"));
  paExtra_Properties->resize(S(800), S(30));
  SetAlign(paExtra_Properties, TAlign::alTop);
  laChangeAddPhrase = MakeLabel(paExtra_Properties, QStringLiteral("laChangeAddPhrase"), QString(), 8, 7);
  paPropertyToolBarButtons = new TPanel(paExtra_Properties, QStringLiteral("paPropertyToolBarButtons"));
  paPropertyToolBarButtons->resize(S(200), S(30));
  SetAlign(paPropertyToolBarButtons, TAlign::alRight);
  sbtChange = MakeButton(paPropertyToolBarButtons, QStringLiteral("sbtChange"), kSChange, 4, 4, 60);
  paExtraLower_Properties = new TPanel(this, QStringLiteral("paExtraLower_Properties"));
  paExtraLower_Properties->resize(S(800), S(30));
  SetAlign(paExtraLower_Properties, TAlign::alBottom);
  paPropertiesSaveCancelButtons = new TPanel(paExtraLower_Properties, QStringLiteral("paPropertiesSaveCancelButtons"));
  paPropertiesSaveCancelButtons->resize(S(130), S(30));
  SetAlign(paPropertiesSaveCancelButtons, TAlign::alRight);
  sbtSaveChange = MakeButton(paPropertiesSaveCancelButtons, QStringLiteral("sbtSaveChange"), kSSave, 4, 4, 55);
  sbtCancelChange = MakeButton(paPropertiesSaveCancelButtons, QStringLiteral("sbtCancelChange"), kSCancel, 64, 4, 60);
  paPropertiesSaveCancelButtons->hide();
  paPropertyValues = new QScrollArea(this);
  paPropertyValues->setObjectName(QStringLiteral("paPropertyValues"));
  paPropertyValues->setFrameShape(QFrame::NoFrame);
  // The content panel is created without a parent; setWidget makes the scroll area its owner. The
  // error page and panel info views are built on it.
  paPropertyValues->setWidget(new TPanel(nullptr, QStringLiteral("paPropertyValues_Content")));
  FErrorPage = std::make_unique<TErrorPageView>(paPropertyValues->widget());
  FPanelInfo = std::make_unique<TPanelInfoView>(paPropertyValues->widget());
  FPanelInfo->OnLinkClicked = [this](QWidget* ALink) { emit PanelLinkClicked(ALink); };
  SetAlign(paPropertyValues, TAlign::alClient);

  // The detail panels, each a title bar over its content.
  paErrors = CreateDetailPanel(QStringLiteral("paErrors"), QStringLiteral("_Errors"));
  ScrollBox_Errors = MakeScrollBox(paErrors->Content(), QStringLiteral("ScrollBox_Errors"), 780, 30);
  paDetail = CreateDetailPanel(QStringLiteral("paDetail"), QStringLiteral("_Detail"));
  FHints = std::make_unique<TSettingHintsView>(paDetail->Content());
  paVariables = CreateDetailPanel(QStringLiteral("paVariables"), QStringLiteral("_Variables"));
  FVariables = std::make_unique<TVariablesView>(paVariables->Content(), FShared.ImageList1);
  paConfigSource = CreateDetailPanel(QStringLiteral("paConfigSource"), QStringLiteral("_ConfigSource"));
  FConfigSource = std::make_unique<TConfigSourceView>(*paConfigSource);
  paContextValues = CreateDetailPanel(QStringLiteral("paContextValues"), QStringLiteral("_Context"));
  FOverrides = std::make_unique<TOverridesView>(paContextValues->Content());

  FVariables->OnEnter = [this] { tviewVariablesEnter(); };
}

void TSettingPage::CreateOverrideMenus() {
  // Each menu holds one action tagged 0; overridePair attaches them to the left buttons of free
  // and override controls.
  popupAddOverride = new QMenu(this);
  popupAddOverride->setObjectName(QStringLiteral("popupAddOverride"));
  AddOverride1 = popupAddOverride->addAction(ToQString(kSMenuAddOverride));
  SetControlTag(AddOverride1, 0);
  popupRemoveOverride = new QMenu(this);
  popupRemoveOverride->setObjectName(QStringLiteral("popupRemoveOverride"));
  RemoveOverride1 = popupRemoveOverride->addAction(ToQString(kSMenuRemoveOverride));
  SetControlTag(RemoveOverride1, 0);
}

void TSettingPage::ScaleImages() {
  FVariables->ScaleImages();
  // Each arrow image is resized to the scaled size of its pixmap.
  for (QLabel* arrow : {imgArrowRight_Properties, imgArrowDown_Properties})
    arrow->resize(S(arrow->pixmap().width()), S(arrow->pixmap().height()));
  for (TCollapsiblePanel* panel : {paConfigSource, paContextValues, paDetail, paErrors, paVariables}) panel->ScaleArrows();
}

void TSettingPage::FinishPageControls() {
  CreateContextDropDown();

  // The save and cancel buttons of the page stand in its tool bar.
  const bool buttonsShown = !paPropertiesSaveCancelButtons->isHidden();
  paPropertiesSaveCancelButtons->setParent(paPropertyToolBarButtons);
  SetAlign(paPropertiesSaveCancelButtons, TAlign::alRight);
  paPropertiesSaveCancelButtons->setVisible(buttonsShown);
  SetControlColor(paPropertyValues->viewport(), kPropertyValuesColor);
  SetControlColor(paPropertyValues->widget(), kPropertyValuesColor);

  // Must run before any ApproxCharWidth or ApproxTextHeight call, since those read this table.
  FillApproxTextFontHeightWidths();
  FOverrides->CreateGrid();
}

void TSettingPage::FinishFormCreate() {
  // Starts at 1, so no visibility is reported for the errors panel. Event wiring comes last, after
  // the name colours are set.
  for (int32_t i = 1; i < kDetailPanelCount; ++i) {
    const auto panel = static_cast<TDetailPanel>(i);
    emit DetailPanelVisibilityChanged(panel, !DetailPanel(panel).isHidden());
  }
  FHints->SetNameColor(kSettingNameColor);
  FConfigSource->SetNameColor(kSettingNameColor);
  FOverrides->SetNameColor(kSettingNameColor);
  ConnectSettingPageEvents();
}

void TSettingPage::CreateContextDropDown() {
  FContextDropDown = new TOVButtonedComboBox(paExtra_Properties);
  FContextDropDown->setObjectName(QStringLiteral("FContextDropDown"));
  FContextDropDown->move(S(100), S(2));
  FContextDropDown->SetBorderColor(kContextBorderColor);
  FContextDropDown->clear();
  FContextDropDown->SetStyleFontSize(10);
  FContextDropDown->SetBorderStyleSpecial(TBorderStyle::bsSingle);
  QFont font = FContextDropDown->font();
  font.setPointSize(10);
  FContextDropDown->setFont(font);
  FContextDropDown->SetStyleWidth(S(230));
  SetControlColor(FContextDropDown, clWhite);
  FContextDropDown->SetItemsType(TOVComboBoxItemsType::cbitNameEqualsValue);
  // Every index change of the drop-down runs ContextDropDownChange, except while FillContextLists
  // blocks its signals.
  QObject::connect(FContextDropDown, &QComboBox::currentIndexChanged, this,
                   Guard([this] { ContextDropDownChange(FContextDropDown); }));
  FContextDropDown->SetOnDrawItem([this](TOVButtonedComboBox* AControl, QPainter& ACanvas, int32_t AIndex,
                                         const QRect& ARect, TOwnerDrawState AState) {
    DrawContextDropDownItem(AControl, ACanvas, AIndex, ARect, AState);
  });
  // The left button shows a square in kContextShapeColor.
  TOVEditButton* button = FContextDropDown->GetLeftButton();
  button->SetGraphicMode(TOVEditButtonGraphicMode::gmShape);
  const QColor shape = ToQColor(kContextShapeColor, button->palette());
  button->GetGraphicShape().SetBrush(QBrush(shape));
  button->GetGraphicShape().SetPen(QPen(shape));
  button->setVisible(true);
  button->SetColor(clWhite);
}

void TSettingPage::FillApproxTextFontHeightWidths() {
  for (size_t size = 0; size < FApproxTextFontHeightWidths.size(); ++size) {
    // Size 5 gets {S(8), S(15)}; size 13 reads kApproxBySize[3], giving {S(11), S(22)}.
    const auto& [width, height] = size < 10 ? kApproxSmall : kApproxBySize[size - 10];
    FApproxTextFontHeightWidths[size] = {S(width), S(height)};
  }
}


void TSettingPage::InitDetailPanels() {
  // Must follow CreatePageControls, which made these panels; the order matches kDetailPanelSpecs
  // and the TDetailPanel values used below.
  FDetailPanels = {paErrors, paDetail, paVariables, paConfigSource, paContextValues};
  FDetailStack->SetClosedHeight(FHost.PanelClosedHeight());
  // The memo of Hints and the grid of Overrides stay out of the tab order, open or closed.
  FDetailStack->OnOpenChanged = [this](int32_t I, bool AOpen) {
    switch (static_cast<TDetailPanel>(I)) {
      case TDetailPanel::dpHints:
        FHints->KeepOutOfTabOrder();
        break;
      case TDetailPanel::dpVariables:
        FVariables->SetTabStop(AOpen);
        break;
      case TDetailPanel::dpOverrides:
        FOverrides->KeepOutOfTabOrder();
        break;
      default:
        break;
    }
  };
  // Each panel starts closed but shown, with its scaled minimum height also as its last open
  // height and the host's closed height as its planned height.
  for (size_t i = 0; i < FDetailPanels.size(); ++i) {
    TCollapsiblePanel& panel = *FDetailPanels[i];
    panel.SetTitle(kDetailPanelSpecs[i].Title);
    panel.SetMinHeight(S(kDetailPanelSpecs[i].MinHeight));
    panel.SetLastOpenHeight(S(kDetailPanelSpecs[i].MinHeight));
    SetAlign(&panel, TAlign::alTop);
    panel.PlaceArrows();
    panel.ShowOpen(false);
    panel.show();
    panel.SetPlannedHeight(FHost.PanelClosedHeight());
    WireDetailTitleBar(static_cast<TDetailPanel>(i));
  }
}

void TSettingPage::SetUpDetailPanels() {
  InitDetailPanels();
  // Every panel is closed first, then Errors and Config source are hidden as well.
  for (int32_t i = 0; i < kDetailPanelCount; ++i) DetailPanelClose(static_cast<TDetailPanel>(i));
  DetailPanelHide(TDetailPanel::dpErrors);
  DetailPanelHide(TDetailPanel::dpConfigSource);
}

void TSettingPage::WireDetailTitleBar(TDetailPanel APanel) {
  TCollapsiblePanel* panel = &Panel(APanel);
  // The panel is the context object of each connection, so the connections end with the panel.
  QObject::connect(panel, &TCollapsiblePanel::TitleClicked, panel, Guard([this, APanel] { DetailPanelTitleTextClick(APanel); }));
  QObject::connect(panel, &TCollapsiblePanel::OpenClicked, panel, Guard([this, APanel] { DetailPanelOpen(APanel); }));
  QObject::connect(panel, &TCollapsiblePanel::CloseClicked, panel, Guard([this, APanel] { DetailPanelClose(APanel); }));
}

// ---- The page shown and hidden in the detail area -----------------------------------------

QTreeWidgetItem* TSettingPage::ActiveTreeViewSelectedNode() const {
  // The selected node of whichever tree view the host reports as active.
  return SelectedNodeOf(FHost.ActiveTreeView());
}

void TSettingPage::LeaveChangeMode() {
  // A page in Change mode takes the mode with it: the menus and the left-hand side come back.
  if (FCustomDetailMode != TCustomDetailMode::cdmDisplay) {
    FCustomDetailMode = TCustomDetailMode::cdmDisplay;
    EndEditMode();
    UnfadeLHS();
  }
}

// Hides the page, its lower panel, the title bar controls and the context drop-down together.
void TSettingPage::HidePage() {
  hide();
  paLower->hide();
  FTitleBar->Hide();
  FContextDropDown->hide();
}

void TSettingPage::UnHidePage(bool AllowDetailPanels) {
  if (AllowDetailPanels) {
    // The lower panel's height is updated before it is shown.
    UpdateLowerPanelHeight();
    paLower->show();
    paExtra_Properties->show();
    paExtraLower_Properties->show();
  } else {
    // A page without detail panels has no bars either: it fills the side to its bottom.
    paLower->hide();
    paExtra_Properties->hide();
    paExtraLower_Properties->hide();
  }
  show();
  // Raised so the page sits above its siblings in the side panel.
  raise();
}

void TSettingPage::HideTitleControls() {
  FTitleBar->ShowChange(false);
  FTitleBar->HideContext();
}

void TSettingPage::StartAddMode() {
  // Add mode starts only when the Change control is offered in the title bar.
  if (FTitleBar->IsChangeShown()) MaintainCustomDetail(FTitleBar, TCustomDetailMode::cdmAdd);
}

void TSettingPage::ShowViewButtons() {
  FTitleBar->ShowChange(true);
  laChangeAddPhrase->setText(ToQString(kSView));
  SetFontColor(laChangeAddPhrase, clSilver);
  laChangeAddPhrase->adjustSize();
}

// Makes the caption label bold, sets its text and resizes it to fit.
void TSettingPage::SetDetailCaption(const String& S) {
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setText(ToQString(S));
  Label1->adjustSize();
}

// Out-of-range rows give nullptr; otherwise whatever the row reports as its live control, which
// callers also check for null.
QWidget* TSettingPage::SettingRowControl(int32_t N) const {
  if (N < 0 || N >= static_cast<int32_t>(FSettingArray.size())) return nullptr;
  return FSettingArray[static_cast<size_t>(N)].LiveControl();
}

}  // namespace vrd
