// Edit and add mode of the setting page, Save and Cancel, the override commands and the two
// context selectors.
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTreeWidget>
#include <algorithm>

#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/app/CustomPanelTree.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/app/setting/SettingTitleBar.h"
#include "veredav/admin/app/SettingSave.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/model/TagListKeyValues.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ButtonedMemo.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/ScreenScaling.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// Scales a design-size pixel count to the screen's DPI.
int32_t S(int32_t N) { return ScaleForDpi(N); }
// Converts a TColor to a QColor against a default palette.
QColor Q(TColor AColor) { return ToQColor(AColor, QPalette()); }


}  // namespace

// The title bar's buttons and the tool bar's buttons lead to the same handlers, so Change, Save
// and Cancel act alike from either place.
void TSettingPage::ConnectSettingPageEvents() {
  QObject::connect(FTitleBar, &TSettingTitleBar::ChangeClicked, this, Guard([this] { sbtEditClick(); }));
  QObject::connect(sbtChange, &QToolButton::clicked, this, Guard([this] { sbtEditClick(); }));
  QObject::connect(FTitleBar, &TSettingTitleBar::SaveClicked, this, Guard([this] { sbtSaveEditClick(); }));
  QObject::connect(sbtSaveChange, &QToolButton::clicked, this, Guard([this] { sbtSaveEditClick(); }));
  QObject::connect(FTitleBar, &TSettingTitleBar::CancelClicked, this, Guard([this] { sbtCancelEditClick(); }));
  QObject::connect(sbtCancelChange, &QToolButton::clicked, this, Guard([this] { sbtCancelEditClick(); }));
  QObject::connect(AddOverride1, &QAction::triggered, this,
                   Guard([this] { AddOverride1Click(AddOverride1); }));
  QObject::connect(RemoveOverride1, &QAction::triggered, this,
                   Guard([this] { RemoveOverride1Click(RemoveOverride1); }));
  QObject::connect(FTitleBar, &TSettingTitleBar::ContextChosen, this,
                   Guard([this] { cboxContextValuesChange(FTitleBar->ContextSelector()); }));
  // When the Config Source panel changes, the lower panel's height is worked out again.
  FConfigSource->Connect([this] { UpdateLowerPanelHeight(); });
  FollowPropertyValuesViewport();
  for (TSpeedButton* button : {sbtChange, sbtSaveChange, sbtCancelChange})
    button->OnRefit = Guard([this] { ArrangePropertyToolBar(); });
  TControlEvents::Of(paExtra_Properties).OnResize = Guard([this](QWidget*) { ArrangePropertyToolBar(); });
  ArrangePropertyToolBar();
}

void TSettingPage::ArrangePropertyToolBar() {
  // Save and Cancel stand 5 scaled pixels apart in their own panel, sized to end 6 past Cancel;
  // Change takes the same spot as Save, as only one set shows at a time.
  const int32_t gap = ScaleForDpi(4);
  sbtSaveChange->move(gap, gap);
  sbtCancelChange->move(sbtSaveChange->x() + sbtSaveChange->width() + ScaleForDpi(5), gap);
  SetControlWidth(paPropertiesSaveCancelButtons, sbtCancelChange->x() + sbtCancelChange->width() + ScaleForDpi(6));
  sbtChange->move(gap, gap);
  const int32_t buttonsHeight = std::max({sbtChange->height(), sbtSaveChange->height(), sbtCancelChange->height()});
  // The bar is at least 30 scaled pixels high, or the tallest button plus a gap above and below:
  // with 24-pixel buttons and a 4-pixel gap, 32.
  SetControlHeight(paExtra_Properties, std::max(ScaleForDpi(30), buttonsHeight + 2 * gap));
  // Short of room, the tool bar gives up its spare width first, then the selector.
  const int32_t spare = paExtra_Properties->width() - FContextDropDown->x() - ScaleForDpi(230) - gap;
  // The button area gets the spare room up to 200, never under the side's minimum: a 600-wide bar
  // with the selector at 100 gives 600 - 100 - 230 - 4 = 266, so 200.
  SetControlWidth(paPropertyToolBarButtons, std::max(DetailSideMinWidth(), std::min(ScaleForDpi(200), spare)));
  paPropertyToolBarButtons->raise();
  const int32_t room = paPropertyToolBarButtons->x() - gap - FContextDropDown->x();
  // The selector takes what lies between its left edge and the buttons, kept from 80 to 230 scaled
  // pixels.
  FContextDropDown->SetStyleWidth(std::clamp(room, ScaleForDpi(80), ScaleForDpi(230)));
  // Sent so that whatever holds the page can keep the detail side at least this wide.
  emit DetailSideMinWidthChanged(DetailSideMinWidth());
}

int32_t TSettingPage::DetailSideMinWidth() const {
  const int32_t gap = ScaleForDpi(4);
  // The wider of the Change button with its gap and the Save/Cancel panel, since either may be the
  // one shown.
  return std::max(sbtChange->x() + sbtChange->width() + gap, paPropertiesSaveCancelButtons->width());
}

void TSettingPage::KeepDetailSideWidth() { emit SideRoomNeeded(DetailSideMinWidth()); }

void TSettingPage::sbtEditClick() { MaintainCustomDetail(FTitleBar, TCustomDetailMode::cdmEdit); }

// Puts the page in CustomDetailMode when it can be changed, or back in display mode when it
// cannot.
void TSettingPage::MaintainCustomDetail(QObject* Sender, TCustomDetailMode CustomDetailMode) {
  // Change mode opens only on a page it can save or cancel: that of the selected node's group,
  // with a row that may be changed.
  const TcpsNode* cps = FShared.FOVPanelIndex > kLocalPanel ? FHost.SelectedCpsNode() : nullptr;
  if (cps == nullptr || cps->ConfigGroup == nullptr) return;
  // The page is first redrawn in the requested mode; that can leave it in another mode, which is
  // why FCustomDetailMode is checked next.
  DisplayCustomDetail(FShared.FOVPanelIndex, CustomDetailMode);
  // A different mode, a hidden page or a page with no changes allowed goes back to display mode
  // instead of edit mode.
  if (FCustomDetailMode != CustomDetailMode || isHidden() || !FChangeAllowed) {
    if (FCustomDetailMode != TCustomDetailMode::cdmDisplay) DisplayCustomDetail(FShared.FOVPanelIndex, TCustomDetailMode::cdmDisplay);
    return;
  }
  FTitleBar->ShowEditButtons(true);
  sbtChange->hide();
  paPropertiesSaveCancelButtons->show();
  laChangeAddPhrase->setText(ToQString(CustomDetailMode == TCustomDetailMode::cdmAdd ? kSAdd : kSChange));
  SetReadableFontColor(laChangeAddPhrase, kPageBlue, DetailBackgroundDarkest());
  laChangeAddPhrase->adjustSize();
  // The menus, the left side and both context selectors stay disabled until EndEditMode, so
  // nothing can switch the page from under the edits.
  SetEditControlsEnabled(false);
  FadeLHS();
}

void TSettingPage::SetEditControlsEnabled(bool AEnabled) {
  // Signals let the owning window enable or disable its menus and left side.
  emit MenusEnabled(AEnabled);
  emit LeftSideEnabled(AEnabled);
  FTitleBar->SetContextEnabled(AEnabled);
  FContextDropDown->setEnabled(AEnabled);
}

void TSettingPage::EndEditMode() {
  FTitleBar->ShowEditButtons(false);
  sbtChange->show();
  paPropertiesSaveCancelButtons->hide();
  SetEditControlsEnabled(true);
}

String TSettingPage::RowControlValue(QWidget* Control) const {
  // An edit gives its text, a combo box the option value of its current item rather than its
  // display text, and a memo its text with line breaks turned to CR LF; any other control gives an
  // empty string.
  if (const auto* edit = dynamic_cast<const TOVButtonedEdit*>(Control)) return Str(edit->text());
  if (const auto* combo = dynamic_cast<const TOVButtonedComboBox*>(Control))
    return Str(combo->GetOptionValueFromIndex(combo->currentIndex()));
  if (const auto* memo = dynamic_cast<const TOVButtonedMemo*>(Control)) {
    QString text = memo->toPlainText();
    return Str(text.replace(u'\n', QStringLiteral("\r\n")));
  }
  return {};
}

void TSettingPage::sbtSaveEditClick() {
  std::vector<TSettingSaveRow> rows;
  // One save row per displayed row, in the same order, so index i stands for row i here and in
  // MarkRowsSaved.
  rows.reserve(FSettingArray.size());
  for (size_t i = 0; i < FSettingArray.size(); ++i) {
    const TSettingRow& info = FSettingArray[i];
    TSettingSaveRow row{&info.Setting(), info.Action(), {}};
    const bool update = row.Action == TSettingAction::saUpdateContextFreeValue ||
                        row.Action == TSettingAction::saUpdateContextOverride;
    if (update) {
      QWidget* control = SettingRowControl(static_cast<int32_t>(i));
      row.Value = RowControlValue(control);
      // A row left as it was shown keeps the stored value; an override the user has just
      // added is written even so.
      const bool addedOverride = row.Action == TSettingAction::saUpdateContextOverride &&
                                 !info.OverrideStored();
      // The comparison is with the value stored on the control as shown, so text typed and typed
      // back counts as unchanged.
      if (!addedOverride && control != nullptr && ToQString(row.Value) == control->property(kShownValueProperty).toString())
        row.Action = TSettingAction::saNoAction;
    }
    rows.push_back(std::move(row));
  }
  // A value its setting's rules refuse keeps the page in Change mode, nothing written, with
  // the focus on the first such row.
  int32_t refusedRow = -1;
  // RowValueRefusals gathers the messages for all refused values and sets refusedRow to the first
  // one.
  if (const String refusals = RowValueRefusals(rows, refusedRow); !refusals.empty()) {
    ShowMessage(refusals);
    SelectSettingRow(refusedRow);
    return;
  }
  TSaveOutcome outcome;
  // SaveSettingRows writes the rows and reports any messages; outcome tells whether a file was
  // changed elsewhere and how many rows were saved.
  const String messages = SaveSettingRows(rows, &outcome);
  // What was written may be what the tree's captions show.
  const bool written = std::any_of(rows.begin(), rows.end(),
                                   [](const TSettingSaveRow& ARow) { return ARow.Action != TSettingAction::saNoAction; });
  // Any write, or any failure, leaves the tree to be rebuilt; a failure also marks its elements as
  // gone so the rebuild does not keep them.
  if (!messages.empty() || written) FTreeOutOfDate = true;
  if (!messages.empty()) FTreeElementsGone = true;
  // A save that failed for any other reason than a file changed by another process keeps
  // what was typed in the rows not written, so that Save can be tried again.
  if (!messages.empty() && !outcome.FileChanged) {
    // The first SavedRows rows are marked as written, so a second Save does not write them again.
    MarkRowsSaved(rows, outcome.SavedRows);
    ShowMessage(messages + u"\r\n" + kSUnsavedRowsKept);
    return;
  }
  // On success, or when a file was changed by another process, the page leaves edit mode and shows
  // the group again, rebuilding the tree if needed.
  EndEditMode();
  ShowDisplayMode();
  emit CustomMenuStatesChanged();
  UnfadeLHS();
  // The failure is shown only after the page is back in display mode.
  if (!messages.empty()) ShowMessage(SaveFailureText(messages));
}

void TSettingPage::ShowDisplayMode() {
  // The flags are cleared before the rebuild is requested, so it is requested only once.
  if (FTreeOutOfDate) {
    const bool elementsKept = !FTreeElementsGone;
    FTreeOutOfDate = false;
    FTreeElementsGone = false;
    // The rows point to the settings the rebuild takes away.
    ClearDisplayedSettings();
    // With no current group, the context selector resets to its first item until a group is shown
    // again.
    FCurrentConfigGroup = nullptr;
    FCustomDetailMode = TCustomDetailMode::cdmDisplay;
    emit ActiveTreeRebuildRequested(elementsKept);
  }
  DisplayCustomDetail(FShared.FOVPanelIndex, TCustomDetailMode::cdmDisplay);
}

void TSettingPage::MarkRowsSaved(const std::vector<TSettingSaveRow>& ARows, size_t ACount) {
  // Only the first ACount rows are marked, bounded by both arrays: SavedRows of 3 marks rows 0 to
  // 2.
  for (size_t i = 0; i < ACount && i < ARows.size() && i < FSettingArray.size(); ++i) {
    TSettingRow& info = FSettingArray[i];
    switch (ARows[i].Action) {
      case TSettingAction::saUpdateContextFreeValue:
      case TSettingAction::saUpdateContextOverride:
        if (QWidget* control = SettingRowControl(static_cast<int32_t>(i)))
          control->setProperty(kShownValueProperty, ToQString(ARows[i].Value));
        if (ARows[i].Action == TSettingAction::saUpdateContextOverride) info.SetOverrideStored(true);
        break;
      // A removed override is no longer stored and its action is cleared, so a later Save does not
      // try to remove it again.
      case TSettingAction::saRemoveContextOverride:
        info.SetOverrideStored(false);
        info.SetAction(TSettingAction::saNoAction);
        break;
      case TSettingAction::saRemoveContextFreeValue: info.SetAction(TSettingAction::saNoAction); break;
      default: break;
    }
  }
}

void TSettingPage::sbtCancelEditClick() {
  // Cancelling an add takes the added node out of its document, then reselects by caption path.
  if (FCustomDetailMode == TCustomDetailMode::cdmAdd) {
    QTreeWidgetItem* node = ActiveTreeViewSelectedNode();
    TcpsNode* cps = FHost.SelectedCpsNode();
    if (cps != nullptr) {
      // The parent's path is kept because the added node goes away; if the document was reloaded,
      // the path of the node itself is used.
      String path = NodeCaptionPath(node->parent());
      String message;
      if (cps->NodeConfigFileDoc != nullptr) {
        bool reloaded = false;
        message = CancelAddedNode(*cps->NodeConfigFileDoc, cps->NodeConfigFileNode, reloaded);
        if (reloaded) path = NodeCaptionPath(node);
      }
      if (!message.empty()) ShowMessage(message);
      // The tree is refreshed before the node is selected by its caption path.
      emit ActiveTreeRefreshRequested();
      emit NodeSelectRequested(path);
    }
  } else {
    ShowDisplayMode();
  }
  // Cleared so that no rebuild is left pending for edits that were cancelled.
  FTreeOutOfDate = false;
  FTreeElementsGone = false;
  EndEditMode();
  emit DetailTitleCleared();
  laChangeAddPhrase->setText(ToQString(kSView));
  // The phrase lies over the detail side's light picture, whatever the palette.
  SetReadableFontColor(laChangeAddPhrase, kPageSilver, DetailBackgroundDarkest());
  laChangeAddPhrase->adjustSize();
  UnfadeLHS();
}

TSettingRow* TSettingPage::OverridePairOfSender(const QAction* Sender) {
  // The action's Tag holds the row; null for a row out of range or one with no context-free and
  // override pair.
  const intptr_t row = GetControlTag(Sender);
  if (row < 0 || row >= static_cast<intptr_t>(FSettingArray.size())) return nullptr;
  TSettingRow& info = FSettingArray[static_cast<size_t>(row)];
  return info.HasOverridePair() ? &info : nullptr;
}

void TSettingPage::SwapRowControl(QWidget* AShown, QWidget* ANew) {
  // The typing follows the row: the control shown now takes the focus before the one it
  // replaces is hidden, which would pass the focus on to the next row.
  ANew->show();
  ANew->setFocus(Qt::OtherFocusReason);
  // What is typed replaces the value the new control starts with.
  if (auto* edit = dynamic_cast<QLineEdit*>(ANew)) edit->selectAll();
  AShown->hide();
}

void TSettingPage::AddOverride1Click(QAction* Sender) {
  TSettingRow* info = OverridePairOfSender(Sender);
  if (info == nullptr) return;
  // Controls gives the context-free control and the override control; adding shows the override
  // one in place of the other.
  const auto [free, overrideControl] = info->Controls();
  SwapRowControl(free, overrideControl);
  // The row records that its override is in use, which decides the save action for the row.
  info->UseOverride();
}

void TSettingPage::RemoveOverride1Click(QAction* Sender) {
  TSettingRow* info = OverridePairOfSender(Sender);
  if (info == nullptr) return;
  const auto [free, overrideControl] = info->Controls();
  SwapRowControl(overrideControl, free);
  info->DropOverride();
}

void TSettingPage::cboxContextValuesChange(QComboBox* Sender) {
  // Signals are blocked so that setting the index does not run this handler again.
  auto setIndex = [Sender](int32_t AIndex) {
    const QSignalBlocker block(Sender);
    Sender->setCurrentIndex(AIndex);
  };
  // With no group shown, the selector goes back to its first item.
  if (FCurrentConfigGroup == nullptr) {
    setIndex(0);
    return;
  }
  String contextSet;
  int32_t index = 0;
  const int32_t selected = Sender->currentIndex();
  // The last item asks for a new context.
  if (selected == Sender->count() - 1) {
    // After a refusal the question comes back with what was typed, to be corrected.
    String typed;
    for (;;) {
      FShared.FParamList->Clear();
      FShared.FParamList->AddObject(kSNewContextParamLine + typed, 20);
      const int32_t result = FShared.AskParams(kSAdd, kSAddNewContextTitle, *FShared.FParamList, nullptr);
      if (result == TfmParams::mrOk) {
        typed = FShared.FParamList->GetValues(kSNewContextParam);
        const String value = Trim(typed);
        // A refused value shows a message and the question again, with what was typed still in
        // place.
        if (KeepsOutOfTheModel(value)) {
          ShowMessage(kSNewContextInvalid);
          continue;
        }
        if (!value.empty()) {
          // The new context is made the group's current one and both context lists are filled
          // again, selecting the index it returns.
          FCurrentConfigGroup->SetCurrentContext(value, true, contextSet, index);
          FillContextLists(FCurrentConfigGroup->GetGroupContextValues(), index);
          break;
        }
        ShowMessage(kSNewContextBlank);
      } else if (result == TfmParams::mrCancel) {
        FCurrentConfigGroup->SetCurrentContext(String(), false, contextSet, index);
        setIndex(index);
        break;
      }
    }
  } else {
    const auto* dropDown = dynamic_cast<const TOVButtonedComboBox*>(Sender);
    // A drop-down gives the option value of the chosen item, a plain combo box its text.
    const QString context = dropDown != nullptr ? dropDown->GetOptionValueFromIndex(selected) : Sender->itemText(selected);
    FCurrentConfigGroup->SetCurrentContext(Str(context), false, contextSet, index);
    setIndex(index);
  }
  // The detail is shown again for the new context, and the focus goes back to the tree.
  RedisplayCustomDetail(FShared.FOVPanelIndex);
  if (QTreeWidget* tree = FHost.ActiveTreeView()) tree->setFocus();
}

void TSettingPage::ContextDropDownChange(TOVButtonedComboBox* Sender) {
  ColourContextDropDown();
  cboxContextValuesChange(Sender);
}

void TSettingPage::ColourContextDropDown() {
  // Item 0 is the no-context item, drawn in the context-free colours; any other item uses the
  // override colours.
  const bool free = FContextDropDown->currentIndex() == 0;
  const QColor shape = Q(free ? kContextFreeShape : kContextOverrideShape);
  TOVEditButtonShape& graphic = FContextDropDown->GetLeftButton()->GetGraphicShape();
  graphic.SetBrush(QBrush(shape));
  graphic.SetPen(QPen(shape));
  SetControlColor(FContextDropDown, free ? kPageWhite : kContextOverrideBack);
}

void TSettingPage::DrawContextDropDownItem(TOVButtonedComboBox* Control, QPainter& Canvas, int32_t Index, const QRect& Rect,
                                      TOwnerDrawState State) {
  const bool editField = State.Contains(TOwnerDrawStateItem::odComboBoxEdit);
  const int32_t last = Control->count() - 1;
  // The first and last items are plain white; the items between them have the override background.
  const bool plain = Index == 0 || Index == last;
  TColor background = plain ? kPageWhite : kContextOverrideBack;
  // As the page's other lists: the focused field and the selected item of the open list in
  // the highlight colour.
  if (State.Contains(editField ? TOwnerDrawStateItem::odFocused : TOwnerDrawStateItem::odSelected))
    background = kRowHighlight;
  const TOVEditButton* button = Control->GetLeftButton();
  const int32_t buttonWidth = button != nullptr && !button->isHidden() ? button->width() : 0;
  QRect area = Rect;
  // In the edit field the left button takes the leftmost part, so painting starts after it.
  if (editField) area.setLeft(area.left() + buttonWidth);
  // Index below 0 means no item: only the background is painted.
  if (Index < 0) {
    Canvas.fillRect(area, Q(background));
    return;
  }
  String bold, regular;
  TColor square = kContextOverrideShape;
  if (Index == 0) {
    regular = kSNoContextValues;
    square = kContextFreeShape;
  } else if (Index == last) {
    regular = Str(Control->GetDisplayValueFromIndex(Index));
  } else {
    // A context item's text is split into a bold part and a regular part, drawn one after the
    // other.
    SplitContextDropDownText(Str(Control->GetDisplayValueFromIndex(Index)), bold, regular);
  }
  Canvas.fillRect(area, Q(background));
  // The coloured square marks items in the open list, but not the last item.
  if (!editField && Index != last) {
    const QBrush saved = Canvas.brush();
    Canvas.fillRect(QRect(Rect.left() + S(3), Rect.top() + S(5), S(12), S(12)), Q(square));
    Canvas.setBrush(saved);
  }
  int32_t x = Rect.left() + buttonWidth + Control->GetStylePaddingLeft();
  Canvas.setPen(Q(kPageBlack));
  QFont font = Canvas.font();
  if (!bold.empty()) {
    font.setBold(true);
    Canvas.setFont(font);
    const QString text = ToQString(bold);
    Canvas.drawText(QRect(x, Rect.top(), std::max(0, Rect.right() - x + 1), Rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // The regular text starts where the bold text ended.
    x += Canvas.fontMetrics().horizontalAdvance(text);
    font.setBold(false);
    Canvas.setFont(font);
  }
  Canvas.drawText(QRect(x, Rect.top(), std::max(0, Rect.right() - x + 1), Rect.height()),
                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(regular));
}

// Fades the left-hand edit area while the page is in edit or add mode; UnfadeLHS gives back its
// normal colours.
void TSettingPage::FadeLHS() { ColourEditArea(kFadedPage, kFadedBars); }

void TSettingPage::UnfadeLHS() { ColourEditArea(kPropertyValuesColor, kUnfadedBars); }

void TSettingPage::ColourEditArea(TColor APage, TColor ABars) {
  const TOVPanelArray& panels = FHost.LeftPanels();
  const bool anyOpen = std::any_of(panels.begin(), panels.end(), [](const TOVPanel& P) { return P.ovpPanel->IsOpen(); });
  // Nothing is recoloured while every left panel is closed.
  if (!anyOpen) return;
  SetControlColor(paPropertyValues, APage);
  SetControlColor(paPropertyValues->widget(), APage);
  FTitleBar->SetColor(ABars);
}

}  // namespace vrd
