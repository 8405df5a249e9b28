// The setting page: the rows of a configuration group with their value controls, the error
// page of a disabled panel and the panel's information page.
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QLabel>
#include <QScrollArea>
#include <QTreeWidget>
#include <algorithm>

#include "admin/app/AlignPanel.h"
#include "admin/app/Guard.h"
#include "admin/app/AppMessages.h"
#include "admin/app/ControlEvents.h"
#include "admin/app/MainWindow.h"
#include "admin/app/SpeedButton.h"
#include "admin/app/QtText.h"
#include "admin/app/SettingPageMessages.h"
#include "admin/app/SettingPageRules.h"
#include "admin/controls/ButtonedEdit.h"
#include "admin/controls/ButtonedMemo.h"
#include "admin/controls/ControlTag.h"
#include "admin/controls/ScreenMetrics.h"
#include "admin/controls/Shape.h"
#include "admin/controls/StaticText.h"
#include "admin/controls/ValueListEditor.h"
#include "admin/model/ConfigGroup.h"
#include "admin/model/ConfigSetting.h"
#include "admin/model/CustomPanelSpec.h"
#include "admin/model/ModelMessages.h"
#include "admin/model/PanelNode.h"
#include "admin/model/ScreenScaling.h"

namespace vrd {

namespace {

// S scales a pixel count to the screen's DPI. Offsets wrapped in S grow with the display; bare
// numbers do not.
int32_t S(int32_t N) { return ScaleForDpi(N); }

// This object name is how FitPageToControls finds the error page's memo among the page's children.
const QString kErrorMemoName = QStringLiteral("meErrorPage");

// Booleans count as select types here: they display the chosen option's text and edit with a combo
// box.
bool IsSelectType(TSettingType AType) {
  return AType == TSettingType::stSelect || AType == TSettingType::stSelectXml || AType == TSettingType::stBoolean;
}

bool IsMemoType(TSettingType AType) {
  return AType == TSettingType::stTagList || AType == TSettingType::stSpecialMemo;
}

// These types get a caption only. CreateRowControls returns before making any value control for
// them.
bool HasNoControl(TSettingType AType) {
  return AType == TSettingType::stHeading || AType == TSettingType::stGroupHeading || AType == TSettingType::stCustom;
}

// This returns null when the control lacks the text-control style, so callers test the result
// before using it.
TOVTextControlStyle* StyleOf(QWidget* AControl) { return dynamic_cast<TOVTextControlStyle*>(AControl); }

QColor Q(TColor AColor) { return ToQColor(AColor, QPalette()); }

// Draws the runs of a value from AX on, the default run in blue.
void DrawValueRuns(QPainter& ACanvas, const String& AValue, int32_t AX, const QRect& ARect) {
  // The caller's pen colour is restored after the runs, so only the default runs come out blue.
  const QColor current = ACanvas.pen().color();
  int32_t x = AX;
  for (const TTextRun& run : UnspecifiedValueRuns(AValue)) {
    ACanvas.setPen(run.Default ? Q(kPageBlue) : current);
    const QString text = ToQString(run.Text);
    ACanvas.drawText(QRect(x, ARect.top(), std::max(0, ARect.right() - x + 1), ARect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // x advances by each run's width, so the runs join without gaps. A run's rectangle width is
    // clamped at zero once x passes the right edge.
    x += ACanvas.fontMetrics().horizontalAdvance(text);
  }
  ACanvas.setPen(current);
}

}  // namespace

// Sizes above 16 get fixed values. Smaller sizes index FApproxTextFontHeightWidths, with a
// negative size clamped to 0, so the table must hold entries 0 through 16.
int32_t TfmMain::ApproxCharWidth(int32_t Size) const {
  if (Size > 16) return 14;
  return FApproxTextFontHeightWidths[static_cast<size_t>(std::max(0, Size))].first;
}

int32_t TfmMain::ApproxTextHeight(int32_t Size) const {
  if (Size > 16) return 28;
  return FApproxTextFontHeightWidths[static_cast<size_t>(std::max(0, Size))].second;
}

void TfmMain::ClearDisplayedSettings() {
  // FClearingDisplayedSettings is true only while the page's direct children are deleted (last
  // first) and the row table is reset. The highlight and first-row indexes return to -1.
  FClearingDisplayedSettings = true;
  const QList<QWidget*> controls =
      paPropertyValues->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (qsizetype i = controls.size() - 1; i >= 0; --i) delete controls[i];
  FSettingArray.clear();
  FFirstDisplayedSettingIndex = -1;
  FLastHighlightedSettingIndex = -1;
  for (QLineEdit* edit : {edBranch, edKey, edFile, edXPath, edTag, edAttribute}) edit->clear();
  // Character widths are recomputed from the page's current font and for size 10. Later rows size
  // their controls by these widths.
  FCharWidthCurrent = ApproxCharWidth(FontSizeOf(paPropertyValues->font()));
  FCharWidth10 = ApproxCharWidth(10);
  FClearingDisplayedSettings = false;
}

void TfmMain::RedisplayCustomDetail(int32_t PanelIndex) { DisplayCustomDetail(PanelIndex, TCustomDetailMode::cdmDisplay); }

void TfmMain::DisplayCustomDetail(int32_t PanelIndex, TCustomDetailMode Mode) {
  // The page is chosen from the selected node. A node with a config group gets the property page,
  // an error or file-error node gets the error page, and a root node gets the panel's information
  // page. No node, or any other node, hides the detail.
  QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
  TcpsNode* cps = SelectedCpsNode();
  if (cps == nullptr) {
    HideDetail();
  } else if (cps->ConfigGroup != nullptr) {
    BuildPropertyPage(*cps, Mode);
  } else if (cps->NodeType == TcpsNodeType::ntError || cps->NodeType == TcpsNodeType::ntFileError) {
    BuildErrorPage(*cps, node);
  } else if (cps->GetParentNode() == nullptr) {
    BuildInfoPage(PanelIndex, node);
  } else {
    HideDetail();
  }
}

void TfmMain::BuildPropertyPage(TcpsNode& Cps, TCustomDetailMode Mode) {
  // FChangeAllowed starts false, and BuildSettingRow sets it for any writable row. Its final value
  // shows or hides the Edit and Change buttons at the end. Detail panels flagged for unhiding,
  // index 0 excluded, are unhidden once and their flags cleared.
  FChangeAllowed = false;
  for (size_t i = 1; i < FDetailPanels.size(); ++i) {
    if (!FDetailPanels[i].ovpUnHideRequired) continue;
    DetailPanelUnHide(static_cast<int32_t>(i));
    FDetailPanels[i].ovpUnHideRequired = false;
  }
  ClearDisplayedSettings();
  SetControlColor(paPropertyValues, kPropertyValuesColor);
  SetControlColor(paPropertyValues->widget(), kPropertyValuesColor);
  FRunningTop = 0;
  FMaxLabelEndPos = 0;
  FCustomDetailMode = Mode;
  // The scroll box stays hidden while rows are created, aligned and sized, and is shown only once
  // the page is complete.
  paPropertyValues->hide();

  TConfigGroup* group = Cps.ConfigGroup.get();
  SetDetailCaption(group->GetTitle());
  // A group whose configuration document is not loaded gets no page; only its caption has been
  // set.
  if (group->GroupConfigFileDoc == nullptr) {
    HideDetail();
    return;
  }
  FCurrentConfigGroup = group;

  // The group's current context is set from the custom panel's context. contextSet comes back
  // empty when no context applies, which picks the caption text and the free or override colour.
  // CreateRowControls later reads these context controls' visibility to decide on indicators.
  if (group->GetGroupItemsConfigFileContextSupported()) {
    String contextSet;
    int32_t index = 0;
    group->SetCurrentContext(group->GetGroupCustomPanelContext(), false, contextSet, index);
    FillContextLists(group->GetGroupContextValues(), index);
    const bool none = contextSet.empty();
    laSettingsWhenContextIs->setText(ToQString(none ? kSSettingsWhenContextIs : kSOverridesWhenContextIs));
    laSettingsWhenContextIs->adjustSize();
    const QColor fill = Q(none ? kContextFreeShape : kContextOverrideShape);
    shContextOverride->SetBrush(QBrush(fill));
    shContextOverride->SetShape(TShapeType::stRoundSquare);
    paContext->show();
    FContextDropDown->show();
  } else {
    group->SetGroupContext(String());
    paContext->hide();
    FContextDropDown->hide();
  }

  for (const auto& item : group->GetConfigItems()) {
    // Each config item starts 20 pixels lower. The first row that returns an index becomes
    // FFirstDisplayedSettingIndex and has its detail shown. In edit modes, read-only rows are
    // skipped here, so the first writable row wins. Headings return -1 and never qualify.
    FRunningTop += 20;
    for (const auto& setting : item->Settings) {
      const int32_t row = BuildSettingRow(setting.get(), 10);
      if (row < 0 || FFirstDisplayedSettingIndex != -1) continue;
      if (Mode != TCustomDetailMode::cdmDisplay && setting->ReadOnly) continue;
      FFirstDisplayedSettingIndex = row;
      ShowSettingDetailForRow(row);
    }
  }

  AlignValueControls();
  FitPageToControls();
  // Pending events, including those the new controls raised, are handled before the page is shown
  // and scrolled.
  QCoreApplication::processEvents();
  paPropertyValues->show();
  UnHideDetail(true);
  KeepPageRoom(-1);
  // A highlighted row takes the focus only when the left tree does not hold it, so building a page
  // leaves keyboard focus in the tree.
  if (FLastHighlightedSettingIndex != -1 && !LeftTreeHasFocus()) SelectSettingRow(FLastHighlightedSettingIndex);
  FillVariablesPanel(group);
  // In edit modes, the first writable row is selected and focused last.
  if (Mode != TCustomDetailMode::cdmDisplay && FFirstDisplayedSettingIndex != -1)
    SelectSettingRow(FFirstDisplayedSettingIndex);
  sbtEdit->setVisible(FChangeAllowed);
  sbtChange->setVisible(FChangeAllowed);
}

// Each indent level adds 10 pixels: Left 10 at level 2 puts the caption at 30 + S(25). The result
// is the new row's index in FSettingArray, or -1 for headings, which get no entry.
int32_t TfmMain::BuildSettingRow(TConfigSetting* Setting, int32_t Left) {
  // "Change" is offered when any row can be written.
  if (!Setting->ReadOnly) FChangeAllowed = true;
  const int32_t left = Left + 10 * Setting->IndentLevel;
  QWidget* page = paPropertyValues->widget();

  auto* caption = new QLabel(ToQString(Setting->Caption), page);
  QFont captionFont = page->font();
  captionFont.setBold(Setting->CaptionStyle.Contains(TFontStyle::fsBold));
  caption->setFont(captionFont);
  caption->adjustSize();
  caption->move(left + S(25), FRunningTop);
  caption->show();
  // Only captions allowed for caption width push FMaxLabelEndPos. AlignValueControls later uses it
  // as the rightmost caption end.
  if (Setting->GetAllowForCaptionWidth()) FMaxLabelEndPos = std::max(FMaxLabelEndPos, caption->x() + caption->width());

  const TSettingType type = Setting->GetSettingType();
  if (type == TSettingType::stHeading || type == TSettingType::stGroupHeading) {
    FRunningTop += HeadingRowHeight(caption->height()) + 8;
    return -1;
  }

  // The index is read before push_back, so it equals the new entry's position. Every control of
  // the row is tagged with it.
  const int32_t rowIndex = static_cast<int32_t>(FSettingArray.size());
  TConfigSettingInfo info;
  info.csiConfigSetting = Setting;
  info.csiSettingCaption = caption;
  FSettingArray.push_back(info);
  const int32_t valueLeft = ValueColumnLeft(Setting->GetLeftMargin(), caption->width());
  CreateRowControls(FSettingArray.back(), rowIndex, valueLeft);

  TConfigSettingInfo& row = FSettingArray.back();
  int32_t rowHeight = caption->height();
  // The row height is taken from the last non-null control in this list, not the tallest. A value
  // list editor adds S(15). A row with no control keeps the caption's height. The 8 added after it
  // is the gap to the next row.
  for (QWidget* control : {row.csiWinControlDisplay, row.csiWinControlEditContextFreeValue,
                           row.csiWinControlEditContextOverride, row.csiWinControlEditGrid}) {
    if (control == nullptr) continue;
    rowHeight = control->height();
    if (dynamic_cast<TOVValueListEditor*>(control) != nullptr) rowHeight += S(15);
  }
  FRunningTop += rowHeight + 8;
  return rowIndex;
}

// Controls are chosen by setting type and mode. A display-only row gets one display control, and
// an editable row without a context gets one context-free editor. An editable row of a group with
// a context gets a static free value and an override editor, only one of them visible.
void TfmMain::CreateRowControls(TConfigSettingInfo& Row, int32_t RowIndex, int32_t ValueLeft) {
  TConfigSetting& setting = *Row.csiConfigSetting;
  QWidget* page = paPropertyValues->widget();
  const TSettingType type = setting.GetSettingType();
  if (HasNoControl(type)) return;

  // Display mode, or a read-only setting, makes every control of the row display-only.
  const bool displayOnly = FCustomDetailMode == TCustomDetailMode::cdmDisplay || setting.ReadOnly;
  TConfigGroup* group = setting.GetParentGroup();
  const String groupContext = group != nullptr ? group->GetGroupContext() : String();
  // Indicators and button room are used when either context control is visible, as
  // BuildPropertyPage decided before the rows.
  const bool contextShown = !paContext->isHidden() || !FContextDropDown->isHidden();
  const QFontMetrics metrics(page->font());
  const TTextWidthFunc textWidth = [&metrics](const String& AText) {
    return static_cast<int32_t>(metrics.horizontalAdvance(ToQString(AText)));
  };
  // This is the width reserved for the left button. It is zero when no context is shown or the
  // control has no left button.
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
    // Read-only rows reserve no button room.
    const int32_t room = setting.ReadOnly ? 0 : buttonRoom(control);
    // Whatever the font size, the value shows whole.
    control->SetStyleWidth(std::max(colours.Width + room, control->WidthForText(ToQString(AValue))));
    // Static text accepts focus so that, like the editors, it can select its row and show its
    // detail through OnEnter.
    control->setFocusPolicy(Qt::StrongFocus);
    TControlEvents::Of(control).OnMouseDown = [this](QWidget* ASender, const TMouseArgs&) { SelectRowOfSender(ASender); };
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
    control->SetNumbersOnly(setting.GetSettingType() == TSettingType::stInteger);
    control->SetBorderColor(kPageBlue);
    const TValueColours colours = ValueColours(setting, FCustomDetailMode, AValue, FCharWidth10 * setting.Size, AFound,
                                               textWidth);
    SetControlColor(control, colours.Colour);
    control->SetNormalFontColor(kPageBlue);
    control->SetSpecialHintColor(colours.FontColour);
    control->SetTextIsSpecialHint(colours.Special);
    if (contextShown) ShowContextIndicator(control, AOverride);
    // For example, Size 20 with a 7-pixel character width gives 140 plus the button room, unless
    // the text is wider.
    control->SetStyleWidth(std::max(FCharWidth10 * setting.Size + buttonRoom(control), control->WidthForText(control->text())));
    PrepareValueControl(control, RowIndex, ValueLeft);
    return control;
  };
  auto makeCombo = [&](bool AOverride) {
    String options, display, value;
    int32_t selected = -1;
    setting.GetSelectOptions(options, selected, display, value);
    auto* control = new TOVButtonedComboBox(page);
    control->SetStyleFontSize(10);
    control->SetBorderStyleSpecial(TBorderStyle::bsSingle);
    control->SetStylePaddingRight(S(2));
    TStringList items;
    SetPipeListText(items, options);
    // A stored value that no option names is offered first, as it is, so that it stays.
    if (!value.empty() && items.IndexOfName(value) < 0) {
      // For example, a stored value of 7 that no option names is added at index 0 as "7=" followed
      // by its display text.
      items.Insert(0, value + u"=" + display);
      selected = 0;
    }
    int32_t widest = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
      control->addItem(ToQString(items.GetStrings(i)));
      // The widest option's value text plus a space sets the width: max(30, widest) + S(30), plus
      // the button room.
      widest = std::max(widest, textWidth(items.GetValueFromIndex(i) + u" "));
    }
    control->SetItemsType(TOVComboBoxItemsType::cbitNameEqualsValue);
    control->setCurrentIndex(selected);
    control->SetBorderColor(kPageBlue);
    control->SetOnDrawItem([this](TOVButtonedComboBox* AControl, QPainter& ACanvas, int32_t AIndex, const QRect& ARect,
                                  TOwnerDrawState AState) { DrawSelectItem(AControl, ACanvas, AIndex, ARect, AState); });
    // A required setting with no stored value takes the required-empty colour for both the
    // background and the font.
    const bool requiredEmpty = setting.Required && value.empty();
    SetControlColor(control, requiredEmpty ? kRequiredEmpty : kPageWhite);
    SetFontColor(control, requiredEmpty ? kRequiredEmpty : kPageBlue);
    control->SetSelectedColor(kPageYellow);
    control->SetSelectedFontColor(kPageRed);
    if (contextShown) ShowContextIndicator(control, AOverride);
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
    // In display mode, a required memo that is empty shows kSUnspecifiedMemo in red instead of
    // nothing.
    if (FCustomDetailMode == TCustomDetailMode::cdmDisplay && setting.Required && text.empty()) {
      text = kSUnspecifiedMemo;
      unspecifiedShown = true;
    }
    TStringList lines;
    // The value is split by TStringList and rejoined with newlines, so the memo receives plain
    // newline breaks.
    lines.SetText(text);
    QStringList qlines;
    for (int i = 0; i < lines.GetCount(); ++i) qlines << ToQString(lines.GetStrings(i));
    control->setPlainText(qlines.join(u'\n'));
    control->SetBorderColor(kPageBlue);
    // The required-empty colour applies only in edit modes, and only to a writable memo whose text
    // ends up empty.
    const bool requiredEmpty = FCustomDetailMode != TCustomDetailMode::cdmDisplay && setting.Required && !AReadOnly &&
                               control->toPlainText().isEmpty();
    SetControlColor(control, requiredEmpty ? kRequiredEmpty : kPageWhite);
    SetFontColor(control, unspecifiedShown ? kPageRed : requiredEmpty ? kRequiredEmpty : kPageBlue);
    if (AIndicator) ShowContextIndicator(control, AOverride);
    control->SetStyleWidth(FCharWidth10 * setting.SizeCols + buttonRoom(control));
    PrepareValueControl(control, RowIndex, ValueLeft);
    return control;
  };

  // Fills the override pair of an editable row of a group with a context.
  auto overridePair = [&](QWidget* AFree, QWidget* AOverride) {
    Row.csiWinControlEditContextFreeValue = AFree;
    Row.csiWinControlEditContextOverride = AOverride;
    Row.csiContextOverrideFoundBeforeEdit = setting.GetContextOverrideValueFound();
    const bool used = !setting.GetContextUsedOnGet().empty();
    AFree->setVisible(!used);
    AOverride->setVisible(used);
    Row.csiSettingAction = used ? TSettingAction::saUpdateContextOverride : TSettingAction::saNoAction;
    if (TOVTextControlStyle* style = StyleOf(AFree)) style->GetLeftButton()->SetDropDownMenu(popupAddOverride);
    if (TOVTextControlStyle* style = StyleOf(AOverride)) style->GetLeftButton()->SetDropDownMenu(popupRemoveOverride);
  };

  // The grid's height is the row count times the row height plus the titles. Its width uses the
  // current font's character width. It is tagged and placed here directly rather than through
  // PrepareValueControl, so its row selection arrives through OnSelectCell.
  if (type == TSettingType::stTagListKeyValue) {
    setting.RefreshTagListKeyValues();
    auto* grid = new TOVValueListEditor(page);
    grid->SetBaseTitlesHeight(S(18));
    grid->SetBaseTitlesFontSize(10);
    grid->SetBaseRowFontSize(10);
    grid->SetBaseRowHeight(S(22));
    grid->SetBaseWidth(FCharWidthCurrent * setting.SizeCols);
    grid->SetBaseHeight(grid->GetBaseRowHeight() * setting.SizeRows + grid->GetBaseTitlesHeight());
    grid->SetAutoSize(true);
    grid->SetRowFontSize(FontSizeOf(paPropertyValues->font()));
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
    grid->move(ValueLeft, FRunningTop - S(2));
    grid->show();
    if (displayOnly) {
      Row.csiWinControlDisplay = grid;
      Row.csiSettingAction = TSettingAction::saDisplay;
    } else {
      Row.csiWinControlEditGrid = grid;
      Row.csiSettingAction = TSettingAction::saUpdateGrid;
    }
    return;
  }

  const String displayValue = setting.GetDisplayValue();
  const bool freeFound = setting.GetContextFreeValueFound();
  const bool overrideFound = setting.GetContextOverrideValueFound();
  const bool fromOverride = !setting.GetContextUsedOnGet().empty();
  // When the shown value came from an override, its found flag is the override's; otherwise it is
  // the free value's.
  const bool displayFound = fromOverride ? overrideFound : freeFound;
  // A key item's value is read and written without a context: it has no overrides.
  const TConfigItem* item = setting.GetParentItem();
  const bool keyItem = item != nullptr && item->ItemType != TConfigItemType::citConfigSettings;
  // Overrides are offered only when editing, the group has a context, and the setting is not in a
  // key item.
  const bool withContext = !displayOnly && !groupContext.empty() && !keyItem;

  if (IsSelectType(type)) {
    if (displayOnly) {
      String options, display, value;
      int32_t selected = -1;
      setting.GetSelectOptions(options, selected, display, value);
      Row.csiWinControlDisplay =
          makeStatic(display, SelectStaticWidth(display, textWidth), displayFound, contextShown, fromOverride);
      Row.csiSettingAction = TSettingAction::saDisplay;
    } else if (withContext) {
      String options, freeDisplay, value;
      int32_t selected = -1;
      // The group's context is cleared only while the free option and its found flag are read,
      // then restored, so the combo beside it still edits under the context.
      group->SetGroupContext(String());
      setting.GetSelectOptions(options, selected, freeDisplay, value);
      const bool found = setting.GetContextFreeValueFound();
      group->SetGroupContext(groupContext);
      QWidget* free = makeStatic(freeDisplay, SelectStaticWidth(freeDisplay, textWidth), found, true, false);
      overridePair(free, makeCombo(true));
    } else {
      Row.csiWinControlEditContextFreeValue = makeCombo(false);
      Row.csiSettingAction = TSettingAction::saUpdateContextFreeValue;
    }
  } else if (IsMemoType(type)) {
    if (displayOnly) {
      Row.csiWinControlDisplay = makeMemo(displayValue, true, contextShown, fromOverride);
      Row.csiSettingAction = TSettingAction::saDisplay;
    } else if (withContext) {
      const String freeValue = setting.GetContextFreeValue();
      QWidget* free = makeMemo(freeValue, true, true, false);
      overridePair(free, makeMemo(displayValue, false, true, true));
    } else {
      Row.csiWinControlEditContextFreeValue = makeMemo(displayValue, false, contextShown, false);
      Row.csiSettingAction = TSettingAction::saUpdateContextFreeValue;
    }
  } else {
    // Plain values are sized at FCharWidth10 × Size for both the static text and the edit.
    const int32_t width = FCharWidth10 * setting.Size;
    if (displayOnly) {
      Row.csiWinControlDisplay = makeStatic(displayValue, width, displayFound, contextShown, fromOverride);
      Row.csiSettingAction = TSettingAction::saDisplay;
    } else if (withContext) {
      QWidget* free = makeStatic(setting.GetContextFreeValue(), width, freeFound, true, false);
      overridePair(free, makeEdit(setting.GetContextOverrideValue(), overrideFound, true));
    } else {
      Row.csiWinControlEditContextFreeValue = makeEdit(displayValue, freeFound, false);
      Row.csiSettingAction = TSettingAction::saUpdateContextFreeValue;
    }
  }
}

// This tags the control with its row and stores the value shown at creation under
// kShownValueProperty. It shows the row's detail on entry and places the control 2 pixels above
// the running top.
void TfmMain::PrepareValueControl(QWidget* Control, int32_t RowIndex, int32_t ValueLeft) {
  SetControlTag(Control, RowIndex);
  Control->setProperty(kShownValueProperty, ToQString(RowControlValue(Control)));
  TControlEvents::Of(Control).OnEnter = [this](QWidget* ASender) { ShowSettingDetail(ASender); };
  Control->move(ValueLeft, FRunningTop - 2);
  Control->show();
}

// The left button becomes a 12-pixel square in the override or the free colour. A control without
// a left button gets no indicator.
void TfmMain::ShowContextIndicator(TOVTextControlStyle* Control, bool Override) {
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

void TfmMain::AlignValueControls() {
  // Rows whose left margin is -1 follow the captions and move left by AlignmentShift of the widest
  // caption end. Rows with an explicit margin keep their place.
  const int32_t shift = AlignmentShift(FMaxLabelEndPos);
  for (const TConfigSettingInfo& row : FSettingArray) {
    if (row.csiConfigSetting->GetLeftMargin() != -1) continue;
    for (QWidget* control : {row.csiWinControlDisplay, row.csiWinControlEditContextFreeValue,
                             row.csiWinControlEditContextOverride, row.csiWinControlEditGrid})
      if (control != nullptr) control->move(control->x() - shift, control->y());
  }
}

// The scroll area scrolls over everything the page holds.
void TfmMain::FitPageToControls() {
  QWidget* page = paPropertyValues->widget();
  const QSize view = paPropertyValues->viewport()->size();
  // The error page's memo fills what the scroll box shows.
  if (auto* memo = page->findChild<QPlainTextEdit*>(kErrorMemoName, Qt::FindDirectChildrenOnly)) {
    page->resize(view);
    memo->setGeometry(page->rect());
    return;
  }
  // Content that fits the view fills it; content that does not scrolls, with a margin after it.
  const QRect used = page->childrenRect();
  const auto extent = [](int32_t AEnd, int32_t AView) { return AEnd < AView ? AView : AEnd + 10; };
  page->resize(extent(used.right() + 1, view.width()), extent(used.bottom() + 1, view.height()));
}

void TfmMain::FollowPropertyValuesViewport() {
  // The page is at least as large as what the scroll box shows, however the box is resized.
  TControlEvents::Of(paPropertyValues->viewport()).OnResize = [this](QWidget*) { FitPageToControls(); };
}

void TfmMain::SelectSettingRow(int32_t Row) {
  // Out-of-range rows, -1 included, are ignored. Otherwise the row is highlighted and its value
  // control takes the focus.
  if (Row < 0 || Row >= static_cast<int32_t>(FSettingArray.size())) return;
  HighlightSettingRow(Row);
  if (QWidget* control = SettingRowControl(Row)) control->setFocus();
}

void TfmMain::SelectRowOfSender(QWidget* Sender) {
  // The sender's tag is its row index, set when the control was prepared.
  if (Sender != nullptr) SelectSettingRow(static_cast<int32_t>(GetControlTag(Sender)));
}

void TfmMain::HighlightSettingRow(int32_t Row) {
  if (Row < 0 || Row >= static_cast<int32_t>(FSettingArray.size())) return;
  // The old highlight is removed only when it is on another row. The highlight colours both the
  // row's control and its caption.
  if (FLastHighlightedSettingIndex != Row) UnhighlightSettingRow(FLastHighlightedSettingIndex);
  if (QWidget* control = SettingRowControl(Row)) {
    SetControlColor(control, kRowHighlight);
    control->update();
  }
  FLastHighlightedSettingIndex = Row;
  SetFontColor(FSettingArray[static_cast<size_t>(Row)].csiSettingCaption, kCaptionHighlight);
}

void TfmMain::UnhighlightSettingRow(int32_t Row) {
  if (Row < 0 || Row >= static_cast<int32_t>(FSettingArray.size())) return;
  SetFontColor(FSettingArray[static_cast<size_t>(Row)].csiSettingCaption, kPageBlack);
  if (QWidget* control = SettingRowControl(Row)) {
    SetControlColor(control, kPageWhite);
    control->update();
  }
}

void TfmMain::FillContextLists(const TStringList& Contexts, int32_t Index) {
  // Signals are blocked while both lists are refilled and re-indexed, so the rebuild raises no
  // context change; the blockers release at return.
  const QSignalBlocker blockCombo(cboxContextValues);
  const QSignalBlocker blockDropDown(FContextDropDown);
  cboxContextValues->clear();
  const TStringList plain = ContextComboItems(Contexts);
  for (int i = 0; i < plain.GetCount(); ++i) cboxContextValues->addItem(ToQString(plain.GetStrings(i)));
  FContextDropDown->clear();
  const TStringList pairs = ContextDropDownItems(Contexts);
  for (int i = 0; i < pairs.GetCount(); ++i) FContextDropDown->addItem(ToQString(pairs.GetStrings(i)));
  cboxContextValues->setCurrentIndex(Index);
  FContextDropDown->setCurrentIndex(Index);
  // The drop-down's square and colour say the context it now shows.
  ColourContextDropDown();
}

void TfmMain::DrawUnspecifiedValue(TOVStaticText* Control, QPainter& Canvas, const QRect& Rect, const QRect& ClipRect,
                                   int32_t X, int32_t Y) {
  // Drawing is clipped to ClipRect, and the runs fill one font-line high rectangle at Y.
  Canvas.setClipRect(ClipRect);
  DrawValueRuns(Canvas, Str(Control->GetSpecialCaption()), X, QRect(X, Y, Rect.width(), Canvas.fontMetrics().height()));
}

void TfmMain::DrawSelectItem(TOVButtonedComboBox* Control, QPainter& Canvas, int32_t Index, const QRect& Rect,
                             TOwnerDrawState State) {
  // The edit field is highlighted when it has focus, and a list item when it is selected. A
  // negative index paints only the background.
  const bool editField = State.Contains(TOwnerDrawStateItem::odComboBoxEdit);
  const bool highlighted = editField ? State.Contains(TOwnerDrawStateItem::odFocused)
                                     : State.Contains(TOwnerDrawStateItem::odSelected);
  Canvas.fillRect(Rect, Q(highlighted ? kRowHighlight : kPageWhite));
  if (Index < 0) return;
  const String value = Str(Control->GetDisplayValueFromIndex(Index));
  TColor font = kPageBlue;
  // Unspecified values draw grey, the please-select text draws in the required-empty colour, and
  // everything else draws blue.
  if (value.starts_with(kSUnspecifiedPrefix)) font = kPageGrey;
  else if (value == kSPleaseSelect) font = kRequiredEmpty;
  Canvas.setPen(Q(font));
  const TOVEditButton* button = Control->GetLeftButton();
  const int32_t buttonWidth = button != nullptr && !button->isHidden() ? button->width() : 0;
  // The text starts after a visible left button and the control's left padding.
  DrawValueRuns(Canvas, value, Rect.left() + buttonWidth + Control->GetPaddingLeft(), Rect);
}

void TfmMain::BuildErrorPage(TcpsNode& Cps, QTreeWidgetItem* Node) {
  ClearDisplayedSettings();
  HideAllDetailPanels();
  QWidget* page = paPropertyValues->widget();
  // The memo carries kErrorMemoName, so FitPageToControls sizes it to fill the scroll box. Its
  // lines come from ErrorPageLines.
  auto* memo = new QPlainTextEdit(page);
  memo->setObjectName(kErrorMemoName);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetControlColor(memo, kPageWhite);
  SetFontColor(memo, kPageRed);
  const TStringList lines = ErrorPageLines(Cps);
  QStringList qlines;
  for (int i = 0; i < lines.GetCount(); ++i) qlines << ToQString(lines.GetStrings(i));
  memo->setPlainText(qlines.join(u'\n'));
  FitPageToControls();
  memo->show();
  paPropertyValues->show();
  UnHideDetail(false);
  sbtEdit->hide();
  SetDetailCaption(ErrorPageCaption(Cps));
  // The node is expanded when one was given; a null node is skipped.
  if (Node != nullptr) Node->setExpanded(true);
}

void TfmMain::BuildInfoPage(int32_t PanelIndex, QTreeWidgetItem* Node) {
  ClearDisplayedSettings();
  BuildPanelInfoPage(PanelIndex);
  SetControlColor(paPropertyValues, kPageWhite);
  SetControlColor(paPropertyValues->widget(), kPageWhite);
  FitPageToControls();
  paPropertyValues->show();
  UnHideDetail(false);
  sbtEdit->hide();
  SetDetailCaption(Node != nullptr ? Str(Node->text(0)) : String());
}

void TfmMain::BuildPanelInfoPage(int32_t PanelIndex) {
  // Nothing is built for an index outside FOVPanels or for a panel without a spec.
  if (PanelIndex < 0 || PanelIndex >= static_cast<int32_t>(FOVPanels.size())) return;
  const TOVCustomPanelSpec* spec = FOVPanels[static_cast<size_t>(PanelIndex)].ovpCustomPanelSpec.get();
  if (spec == nullptr) return;
  QWidget* page = paPropertyValues->widget();
  auto label = [page](const String& AText, int32_t ASize) {
    auto* control = new QLabel(ToQString(AText), page);
    QFont font = page->font();
    font.setPointSize(ASize);
    font.setBold(false);
    control->setFont(font);
    control->adjustSize();
    control->show();
    return control;
  };

  QLabel* logo = nullptr;
  const String logoName = spec->GetConfigManagerLogoFileName();
  const QString logoFile = ToQString(spec->GetXmlSpecFolder() + logoName);
  // The logo is shown only when its file name is set and the file exists in the spec folder.
  // PanelInfoLayout then places the title and links from the logo's bottom and width.
  if (!logoName.empty() && QFileInfo::exists(logoFile)) {
    logo = new QLabel(page);
    logo->setPixmap(QPixmap(logoFile));
    logo->adjustSize();
    logo->move(S(30), S(30));
    logo->show();
  }
  const TPanelInfoLayout layout = PanelInfoLayout(logo != nullptr, logo != nullptr ? logo->geometry().bottom() + 1 : 0,
                                                  logo != nullptr ? logo->width() : 0);
  QLabel* title = label(spec->GetConfigManagerTitle(), 14);
  title->move(S(200), layout.TitleY);
  QLabel* version = label(u"(" + spec->GetConfigManagerVersion() + u")", 10);
  version->move(title->x() + title->width() + S(15), layout.TitleY + S(5));
  QLabel* linksTitle = label(spec->GetConfigManagerLinksTitle(), 11);
  linksTitle->move(title->x(), layout.LinksTop);
  const TStringList& links = spec->GetConfigManagerLinks();
  for (int i = 0; i < links.GetCount(); ++i) {
    QLabel* link = label(links.GetNames(i), 11);
    SetFontColor(link, kPageBlue);
    // Links start 40 scaled pixels below the links title, one every S(40), indented S(10) from the
    // title.
    link->move(title->x() + S(10), layout.LinksTop + S(40) + i * S(40));
    link->setCursor(Qt::PointingHandCursor);
    // The tag packs both the panel and the link: panel 2, link 3 gives 203. It stays unambiguous
    // only while a panel has fewer than 100 links.
    SetControlTag(link, PanelIndex * 100 + i);
    TControlEvents::Of(link).OnClick = [this](QWidget* ASender) { PanelLinkClick(ASender); };
  }
}

}  // namespace vrd
