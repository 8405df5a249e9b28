/*
 * Shows and edits a two-column grid of keys and values from a TTagListKeyValues model.
 * RefreshValueLists rebuilds one name=display line per model key, in model order. Each line is
 * tagged with an index into FStringsDetail, which holds that key's entry parameters and context.
 * Keys, clicks and the row menu turn into named actions, which DoValueListAction carries out
 * through the key-value entry form before it rebuilds the rows and selects one again. Sizes are
 * kept as base values and scaled by row font size over base row font size. An indicator in the
 * value cell marks rows whose context is an override.
 */
#include "veredav/admin/controls/ValueListEditor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <utility>

#include "veredav/admin/controls/EditButton.h"
#include "veredav/admin/controls/KeyValueDataEntry.h"
#include "veredav/admin/controls/ValueListEditorMessages.h"
#include "veredav/admin/controls/ValueListSupport.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd::controls_texts;

namespace vrd {

namespace {


// Indicator and text offsets of a value cell at the base row font size.
constexpr double kIndicatorLeft = 3;
constexpr double kIndicatorSize = 12;
constexpr double kTextAfterIndicator = 18;
constexpr double kTextLeft = 3;

// Links the action captions to actions. Menus and keys pass captions, and KeyValueActionFromStr
// looks them up here.
const std::pair<const char16_t*, TKeyValueAction> kActionNames[] = {
    {kSActionAdd, TKeyValueAction::kvAdd},
    {kSActionInsert, TKeyValueAction::kvInsert},
    {kSActionDelete, TKeyValueAction::kvDelete},
    {kSActionRename, TKeyValueAction::kvRename},
    {kSActionChange, TKeyValueAction::kvChange},
    {kSActionAddOverride, TKeyValueAction::kvAddOverride},
    {kSActionRemoveOverride, TKeyValueAction::kvRemoveOverride},
};

// A font of the named face at ASize, built through FontWithSize.
QFont FontOf(const String& AName, int32_t ASize) { return FontWithSize(QFont(ToQString(AName)), ASize); }

// Writes AText with its top-left corner at (X, Y), clipped to AClip; a text that does not fit
// before AClip's right edge ends in an ellipsis there.
void TextOut(QPainter& ACanvas, int32_t X, int32_t Y, const String& AText, const QRect& AClip) {
  ACanvas.save();
  ACanvas.setClipRect(AClip);
  QString text = ToQString(AText);
  // The room runs from X to the clip's right edge inclusive: with X at 10 and a right edge of 99,
  // the text gets 90 pixels.
  const int room = AClip.right() - X + 1;
  if (ACanvas.fontMetrics().horizontalAdvance(text) > room) text = ACanvas.fontMetrics().elidedText(text, Qt::ElideRight, room);
  // drawText takes a baseline point, so adding the ascent puts the top of the text at Y.
  ACanvas.drawText(QPoint(X, Y + ACanvas.fontMetrics().ascent()), text);
  ACanvas.restore();
}

int32_t TextWidth(const QPainter& ACanvas, const String& AText) {
  return ACanvas.fontMetrics().horizontalAdvance(ToQString(AText));
}

}  // namespace

TKeyValueAction KeyValueActionFromStr(const String& AText) {
  for (const auto& [name, action] : kActionNames)
    if (AText == name) return action;
  // Any other caption, separators included, gives kvNone, which DoValueListAction ignores.
  return TKeyValueAction::kvNone;
}

TOVValueListEditor::TOVValueListEditor(QWidget* AOwner)
    : TValueListGrid(AOwner),
      FHighlightColorEditing(clYellow),
      FKeyTitle(kSDefaultKeyTitle),
      FValueTitle(kSDefaultValueTitle),
      FFontName(kSDefaultFontName),
      FContextShapeColor(clSilver),
      FContextShapeOverrideColor(clGreen),
      FPopupMenu(new QMenu(this)),
      FKeyNickName(kSDefaultKeyNickName) {
  SetHighlightColor(clYellow);
  SetHighlightColorNotFocused(clYellow);
  // Starts at the base height. The width it already has becomes the base width.
  resize(width(), FBaseHeight);
  FBaseWidth = width();
  // Entering the grid selects a row and reports it; see EditorEnter.
  OnEnter = [this](QObject*) { EditorEnter(); };
  connect(FPopupMenu, &QMenu::triggered, this, &TOVValueListEditor::ValueListPopupAction);
  // The value column is fitted on a zero timer, once the construction is done.
  RefreshWidths();
}

TOVValueListEditor::TOVValueListEditor(QWidget* AOwner, const String& AActiveContext) : TOVValueListEditor(AOwner) {
  FActiveContext = AActiveContext;
}

TOVValueListEditor::~TOVValueListEditor() {
  // Cleared before the lines go, so no owner handler runs during the teardown.
  OnEnter = nullptr;
  OnStringsChange = nullptr;
  ClearValueLists();
}

void TOVValueListEditor::RefreshValueLists() {
  ClearValueLists();
  // Without a model this throws after the rows have already been cleared.
  if (!FTagListKeyValues) throw Exception(String(kSTagListKeyValuesIsNil));
  for (int32_t i = 0; i < FTagListKeyValues->GetKeyCount(); ++i) {
    String name, raw, display, context;
    TKeyValueDataEntryParams params;
    FTagListKeyValues->GetKey(i, FActiveContext, name, raw, display, context, params);
    // The detail index travels with the line, so DetailOfLine finds the row's parameters and
    // context even after rows are deleted or moved.
    const int32_t detail = AddStringsDetailArrayElement(params, context);
    AddLine(name + u"=" + display, detail);
  }
}

void TOVValueListEditor::ClearValueLists() {
  // While this is set, SelectCell does not pass row changes on to the model.
  FClearingValueLists = true;
  // Deletes from the end, so the indices still to be deleted stay valid.
  for (int32_t i = GetStrings().GetCount() - 1; i >= 0; --i) DeleteLine(i);
  FClearingValueLists = false;
  // The details are cleared after the lines, so no line is left pointing at a freed entry.
  FStringsDetail.clear();
  FLastSelectedRow = -1;
  FSelectionCount = 0;
}

void TOVValueListEditor::ClearSelection() { SetSelection({0, 0, 0, 0}); }

void TOVValueListEditor::SetSelectionRow(int32_t ARow) {
  const int32_t count = GetStrings().GetCount();
  if (count == 0) return;
  // ARow is a 1-based data row; row 0 is the title row.
  if (ARow <= count) {
    SetSelection({0, ARow, 1, ARow});
    // Without a design height the rows shown are unknown: the row is only scrolled into view.
    const double rowsToShow = FRowsToShow > 0 ? FRowsToShow : GetVisibleRowCount();
    const auto shown = static_cast<int32_t>(std::nearbyint(rowsToShow));
    if (rowsToShow < count && GetTopRow() + shown - 1 < ARow) {
      // Scrolls so that ARow becomes the second-last row shown: with ARow 20 and 8 rows shown, the
      // top is 14.
      int32_t top = ARow - shown + 2;
      if (top > count) top = count;
      // The top row is kept within 1..count.
      if (top <= 0) top = 1;
      SetTopRow(top);
    }
  }
  FLastSelectedRow = ARow;
  // The model's key index is 0-based, so row 1 is key 0.
  Model().SetSelectedKeyIndex(ARow - 1);
  // This counts as a click on the row already, so the next click on its value cell opens the
  // change form (see MouseDown).
  FSelectionCount = 2;
}

void TOVValueListEditor::RefreshWidths() {
  FValuesWidthCalculated = false;
  // Fitted once the current changes of size and rows are done, before the next paint.
  QTimer::singleShot(0, this, [this] {
    if (!FValuesWidthCalculated) FitValueColumn();
  });
}

void TOVValueListEditor::FitValueColumn() {
  // The value column gets what the key column and the scroll-bar allowance leave: a width of 300,
  // a key column of 100 and an allowance of 24 give 176.
  SetColWidths(1, width() - GetColWidths(0) - FScrollBarAdjustment);
  FValuesWidthCalculated = true;
}

void TOVValueListEditor::DoValueListAction(const String& KVActionAsStr) {
  const TKeyValueAction action = KeyValueActionFromStr(KVActionAsStr);
  // Unknown actions, or a missing model, do nothing.
  if (action == TKeyValueAction::kvNone || !FTagListKeyValues) return;
  const bool addsKey = action == TKeyValueAction::kvAdd || action == TKeyValueAction::kvInsert;
  // Every action except Add and Insert needs a data row selected.
  if (!addsKey && !DataRowSelected()) return;

  TfmKeyValueDataEntry& form = fmKeyValueDataEntry();
  form.SetOVValueListEditor(this);
  form.SetAction(action, KVActionAsStr);
  const int32_t count = GetStrings().GetCount();
  // For Add, the last row is selected first, so the form opens below it.
  if (action == TKeyValueAction::kvAdd && count > 0) SetSelectionRow(count);

  const QRect cell = CellRect(0, GetRow());
  const QPoint topLeft = viewport()->mapToGlobal(cell.topLeft());
  const int32_t cellBottom = topLeft.y() + cell.height();
  // For Add the form sits 5 pixels below the cell's bottom; for the other actions it overlaps the
  // row's lower part by 10 pixels.
  form.move(topLeft.x() + 10, action == TKeyValueAction::kvAdd ? cellBottom + 5 : cellBottom - 10);
  form.resize(width() - 2, form.height());
  form.SetBorderColor(clBlue);
  form.SetContextUsed(FContextUsed);

  const bool retainHighlight = FRetainHighlight;
  // The highlight stays while the form is open, except for Add; the earlier setting is restored
  // afterwards.
  SetRetainHighlight(action != TKeyValueAction::kvAdd);
  // K is the model index of the current row (row − 1). After the action it names the key to
  // select.
  int32_t K = GetRow() - 1;
  const String rowContext = DataRowSelected() ? GetStringsContext(K) : String();
  const String rowName = DataRowSelected() ? GetStringsKeyName(K) : String();
  TTagListKeyValues& model = *FTagListKeyValues;
  // The form has checked the names, so the model's calls succeed; their messages are unused.
  String errorMsg;

  switch (action) {
    case TKeyValueAction::kvAdd:
    case TKeyValueAction::kvInsert:
      form.SetContextOfValue(String());
      if (form.exec() == TfmKeyValueDataEntry::mrOk) {
        const String name = form.GetKeyName();
        // A list without keys has no row to insert before: the key is appended.
        const int32_t position = action == TKeyValueAction::kvAdd || K >= model.GetKeyCount() ? -1 : K;
        model.AddKey(position, name, errorMsg);
        model.SetKeyValue(name, form.GetKeyRawValue(), errorMsg);
        // Add selects the new last key.
        if (action == TKeyValueAction::kvAdd) K = model.GetKeyCount() - 1;
      }
      break;
    case TKeyValueAction::kvDelete:
      form.SetContextOfValue(rowContext);
      if (form.exec() == TfmKeyValueDataEntry::mrOk) {
        model.DeleteKey(K);
        // After a delete the key above is selected: deleting row 5 gives K = 3, and row 4 is
        // selected.
        K = GetRow() - 2;
      }
      break;
    case TKeyValueAction::kvRename:
      form.SetContextOfValue(String());
      if (form.exec() == TfmKeyValueDataEntry::mrOk && form.GetKeyName() != rowName)
        model.RenameKey(rowName, form.GetKeyName(), errorMsg);
      break;
    case TKeyValueAction::kvChange:
      form.SetContextOfValue(rowContext);
      if (form.exec() == TfmKeyValueDataEntry::mrOk) {
        // With an override context active, the change goes to the row's own context override;
        // otherwise it changes the key's base value.
        if (GetContextOverrideActive())
          model.SetOverrideValue(form.GetKeyName(), rowContext, form.GetKeyRawValue(), errorMsg);
        else
          model.SetKeyValue(form.GetKeyName(), form.GetKeyRawValue(), errorMsg);
      }
      break;
    case TKeyValueAction::kvAddOverride:
      form.SetContextOfValue(FActiveContext);
      if (form.exec() == TfmKeyValueDataEntry::mrOk)
        model.SetOverrideValue(form.GetKeyName(), FActiveContext, form.GetKeyRawValue(), errorMsg);
      break;
    case TKeyValueAction::kvRemoveOverride:
      form.SetContextOfValue(rowContext);
      if (form.exec() == TfmKeyValueDataEntry::mrOk) model.RemoveOverride(form.GetKeyName(), rowContext);
      break;
    case TKeyValueAction::kvNone:
      break;
  }

  SetRetainHighlight(retainHighlight);
  // Rows are rebuilt from the model, so every line reflects what the action changed.
  RefreshValueLists();
  viewport()->update();
  if (GetStrings().GetCount() > 0)
    SetSelectionRow(K + 1);
  else
    model.SetSelectedKeyIndex(-1);  // the last key is gone: nothing is left to select
  // Whoever follows the selection hears of the row selected now, which may stand for another
  // key than before (or for none), as of a move.
  if (OnSelectCell) {
    bool canSelect = true;
    OnSelectCell(this, 0, GetRow(), canSelect);
  }
}

void TOVValueListEditor::ValueListPopupAction(QAction* Sender) {
  // Menu captions may carry & accelerator marks. These are removed so the caption matches
  // kActionNames.
  DoValueListAction(Sender->text().remove(u'&').toStdU16String());
}

String TOVValueListEditor::GetStringsContext(int32_t I) const { return DetailOfLine(I).sdContext; }

// The rows stand in the order of the model's keys: a key holding "=" is taken whole from there.
String TOVValueListEditor::GetStringsKeyName(int32_t I) const {
  if (FTagListKeyValues && I >= 0 && I < FTagListKeyValues->GetKeyCount() && I < GetStrings().GetCount()) {
    String name = FTagListKeyValues->GetKeyName(I);
    // The model's name is used only when the line really starts with that name and =; otherwise
    // the text before the first = is taken.
    if (GetStrings().GetStrings(I).starts_with(name + u"=")) return name;
  }
  return GetStrings().GetNames(I);
}

int32_t TOVValueListEditor::IndexOfStringsKey(const String& AKeyName) const {
  for (int32_t i = 0; i < GetStrings().GetCount(); ++i)
    if (SameText(GetStringsKeyName(i), AKeyName)) return i;
  return -1;
}

String TOVValueListEditor::GetStringsValue(int32_t I) const {
  const String& line = GetStrings().GetStrings(I);
  const size_t start = GetStringsKeyName(I).size() + 1;
  // The value is everything after the key name and its =; it is empty when the line is shorter
  // than that.
  return start <= line.size() ? line.substr(start) : String();
}

void TOVValueListEditor::SetHighlightColor(TColor AValue) {
  FHighlightColor = AValue;
  SetHighlightColorKey(AValue);
}

void TOVValueListEditor::SetHighlightColorNotFocused(TColor AValue) {
  FHighlightColorNotFocused = AValue;
  SetHighlightColorKeyNotFocused(AValue);
}

void TOVValueListEditor::SetHighlightColorEditing(TColor AValue) {
  FHighlightColorEditing = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetHighlightColorKey(TColor AValue) {
  FHighlightColorKey = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetHighlightColorKeyNotFocused(TColor AValue) {
  FHighlightColorKeyNotFocused = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetKeyColor(TColor AValue) {
  FKeyColor = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetValueColor(TColor AValue) {
  FValueColor = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetRetainHighlight(bool AValue) {
  FRetainHighlight = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetKeyTitle(const String& AValue) {
  FKeyTitle = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetValueTitle(const String& AValue) {
  FValueTitle = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetValueTitleFontEmsColor(TColor AValue) {
  FValueTitleFontEmsColor = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetTitlesColor(TColor AValue) {
  FTitlesColor = AValue;
  SetValueTitleFontEmsColor(AValue);
}

void TOVValueListEditor::SetAutoSize(bool AValue) {
  if (FAutoSize == AValue) return;
  FAutoSize = AValue;
  // Turning AutoSize on rescales only when the row font differs from the base size.
  if (FAutoSize && FRowFontSize != FBaseRowFontSize) ApplyFontScaling();
}

void TOVValueListEditor::SetBaseHeight(int32_t AValue) {
  FBaseHeight = AValue;
  if (AValue > 0) resize(width(), AValue);
}

void TOVValueListEditor::SetBaseKeyColWidth(int32_t AValue) {
  FBaseKeyColWidth = AValue;
  SetColWidths(0, AValue);
  RefreshWidths();
}

void TOVValueListEditor::SetBaseRowHeight(int32_t AValue) {
  FBaseRowHeight = AValue;
  SetDefaultRowHeight(AValue);
}

void TOVValueListEditor::SetBaseTitlesHeight(int32_t AValue) {
  if (FBaseTitlesHeight == AValue) return;
  FBaseTitlesHeight = AValue;
  SetTitleRowHeight(AValue);
}

void TOVValueListEditor::SetBaseWidth(int32_t AValue) {
  if (FBaseWidth == AValue) return;
  FBaseWidth = AValue;
  if (AValue > 0) resize(AValue, height());
}

void TOVValueListEditor::SetFontName(const String& AValue) {
  FFontName = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetRowFontSize(int32_t AValue) {
  if (FRowFontSize == AValue) return;
  FRowFontSize = AValue;
  if (FAutoSize) ApplyFontScaling();
  viewport()->update();
}

void TOVValueListEditor::SetContextShapeColor(TColor AValue) {
  FContextShapeColor = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetContextShapeOverrideColor(TColor AValue) {
  FContextShapeOverrideColor = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetContextShapeType(TContextShapeType AValue) {
  FContextShapeType = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetContextShapeOverrideType(TContextShapeType AValue) {
  FContextShapeOverrideType = AValue;
  viewport()->update();
}

void TOVValueListEditor::SetContextUsed(bool AValue) {
  if (FContextUsed == AValue) return;
  FContextUsed = AValue;
  // Rescales and refits whether or not AutoSize is set.
  ApplyFontScaling();
  viewport()->update();
}

void TOVValueListEditor::SetTagListKeyValues(TTagListKeyValues* AValue) {
  if (FTagListKeyValues == AValue) return;
  FTagListKeyValues = AValue;
  // Setting a model loads its keys; clearing it empties the grid.
  if (AValue)
    RefreshValueLists();
  else
    ClearValueLists();
}

TKeyListType TOVValueListEditor::GetKeyListType() const { return Model().GetKeyListType(); }

TCustomDataType TOVValueListEditor::GetValueDataTypeOnAdd() const { return Model().GetValueDataTypeOnAdd(); }

String TOVValueListEditor::GetValueSelectOptionsOnAdd() const {
  return Model().GetKeyValuesDataEntryFixedParams().kvSelectOptions;
}

void TOVValueListEditor::StringsChanged() {
  TValueListGrid::StringsChanged();
  const int32_t rowsHeight = GetTitleRowHeight() + GetStrings().GetCount() * GetDefaultRowHeight();
  // When the rows cannot all fit, 24 pixels are kept free for the vertical scroll bar instead of
  // 4. Example: height 200, title 20 and 10 rows of 20 need 220 pixels, so the allowance is 24.
  FScrollBarAdjustment = height() < rowsHeight ? 24 : 4;
  if (OnStringsChange) OnStringsChange(&GetStrings());
}

void TOVValueListEditor::DrawCell(QPainter& ACanvas, int32_t ACol, int32_t ARow, const QRect& ARect) {
  const int32_t count = GetStrings().GetCount();
  if (ARow == 0) {
    DrawTitleCell(ACanvas, ACol, ARect);
  } else if (ARow > count) {
    // With no keys, the first empty row shows the highlight, so an empty list still shows where
    // the selection is.
    if (count == 0 && ARow == 1)
      ACanvas.fillRect(ARect, Q(Focused() ? FHighlightColor : FRetainHighlight ? FHighlightColorNotFocused : GetColor()));
  } else if (ACol == 0) {
    DrawDataRow(ACanvas, ARow, ARect);
  }
  // The base grid draws after this, over the cells painted here.
  TValueListGrid::DrawCell(ACanvas, ACol, ARow, ARect);
}

bool TOVValueListEditor::SelectCell(int32_t ACol, int32_t ARow) {
  const int32_t count = GetStrings().GetCount();
  if (count == 0) return false;
  // The model follows the selected row as a 0-based key index, except while rows are being
  // cleared.
  if (FTagListKeyValues && !FClearingValueLists) FTagListKeyValues->SetSelectedKeyIndex(ARow - 1);
  bool canSelect = TValueListGrid::SelectCell(ACol, ARow);
  // Outside edit mode only data rows can be selected, not the empty rows below them.
  if (canSelect && !FEditModeActive) canSelect = ARow <= count;
  return canSelect;
}

void TOVValueListEditor::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  // In edit mode the Menu and drop-down keys open the row menu; Key is zeroed so the base grid
  // ignores it.
  if (FEditModeActive && FTagListKeyValues && (IsMenuKey(Key, Shift) || IsDropDownKey(Key, Shift))) {
    Key = 0;
    OpenRowMenuFromKeyboard();
  }
  if (FEditModeActive && FTagListKeyValues && Shift == Qt::NoModifier) {
    const int32_t count = GetStrings().GetCount();
    const TKeyListType type = GetKeyListType();
    const bool overrideActive = GetContextOverrideActive();
    const char16_t* action = nullptr;
    switch (Key) {
      case Qt::Key_Down:
        // Down on the last row, or in an empty list, adds a key after it.
        if (KeysCanBeAdded() && !overrideActive && (count == 0 || GetRow() == count)) action = kSActionAdd;
        break;
      case Qt::Key_Insert:
        if (KeysCanBeAdded() && !overrideActive) action = kSActionInsert;
        break;
      case Qt::Key_Delete:
        // Delete removes a key, except in lists that show a fixed set of keys or while an override
        // context is active.
        if (type != TKeyListType::klFixedShowAll && !overrideActive && DataRowSelected()) action = kSActionDelete;
        break;
      case Qt::Key_F2:
        // F2 changes the value; while an override context is active, only rows that have an
        // override can be changed.
        if (DataRowSelected() && (!overrideActive || RowIsOverride(GetRow()))) action = kSActionChange;
        break;
      default:
        break;
    }
    if (action) {
      Key = 0;
      DoValueListAction(action);
    }
  }
  // Passed on even when zeroed, so the base always runs.
  TValueListGrid::KeyDown(Key, Shift);
}

void TOVValueListEditor::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) {
  // The base runs first, so the clicked row is already current when the checks below run.
  TValueListGrid::MouseDown(Button, Shift, X, Y);
  int32_t col = 0;
  int32_t row = 0;
  MouseToCell(X, Y, col, row);
  const QRect cell = col >= 0 && row >= 0 ? CellRect(col, row) : QRect();
  // Example: row font 12 over base 8 gives a scale of 1.5, which makes the indicator band 27
  // pixels wide.
  const double s = static_cast<double>(FRowFontSize) / FBaseRowFontSize;
  // A click in the value cell left of where the text starts after the indicator.
  const bool indicatorClicked = FContextUsed && col == 1 && X < GetColWidths(0) + RoundHalfUp(s * kTextAfterIndicator);

  if (FEditModeActive && FTagListKeyValues && row >= 1) {
    FPopupMenu->clear();
    const bool overrideActive = GetContextOverrideActive();
    const TKeyListType type = GetKeyListType();
    if (GetStrings().GetCount() > 0) {
      // Clicks on the same row are counted. A second click, or the first one after
      // SetSelectionRow, on the value cell opens the change form.
      if (row == FLastSelectedRow) {
        ++FSelectionCount;
      } else {
        FLastSelectedRow = row;
        FSelectionCount = 1;
      }
      // Menus and changes act only on a row that is current after the base grid has handled the
      // click.
      if (row == GetRow()) {
        if (Button == Qt::RightButton && col == 0 && !overrideActive) {
          BuildPopupMenu(KeyCellMenu());
        } else if (indicatorClicked && overrideActive) {
          BuildPopupMenu({RowIsOverride(row) ? kSActionRemoveOverride : kSActionAddOverride});
        } else if (col == 1 && (!overrideActive || RowIsOverride(row)) && FSelectionCount > 1) {
          DoValueListAction(kSActionChange);
        }
      }
    } else if (Button == Qt::RightButton && row == 1 && col == 0 && type == TKeyListType::klVariable &&
               !overrideActive) {
      BuildPopupMenu({kSActionAdd});
    }
    // The menu opens 10 pixels into the cell and 10 pixels above its bottom.
    if (!FPopupMenu->isEmpty())
      FPopupMenu->popup(viewport()->mapToGlobal(QPoint(cell.left() + 10, cell.top() + cell.height() - 10)));
  }
  // The owner hears of every press with its cell and the indicator test, even outside edit mode.
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y, col, row, cell, indicatorClicked);
}

std::vector<String> TOVValueListEditor::KeyCellMenu() const {
  const TKeyListType type = GetKeyListType();
  // Variable lists offer every action; lists whose keys are chosen from a list offer Add and
  // Insert only while names remain. Any other list type offers only Change.
  if (type == TKeyListType::klVariable)
    return {kSActionAdd, kSActionInsert, kSMenuSeparator, kSActionChange, kSActionRename, kSMenuSeparator, kSActionDelete};
  if (type == TKeyListType::klFixedSelectFromList && KeysCanBeAdded())
    return {kSActionAdd, kSActionInsert, kSMenuSeparator, kSActionChange, kSMenuSeparator, kSActionDelete};
  if (type == TKeyListType::klFixedSelectFromList) return {kSActionChange, kSMenuSeparator, kSActionDelete};
  return {kSActionChange};
}

void TOVValueListEditor::OpenRowMenuFromKeyboard() {
  const bool overrideActive = GetContextOverrideActive();
  int32_t col = 0;
  if (GetStrings().GetCount() == 0) {
    if (GetKeyListType() != TKeyListType::klVariable || overrideActive) return;
    BuildPopupMenu({kSActionAdd});
  } else if (!DataRowSelected()) {
    return;
  } else if (overrideActive) {
    BuildPopupMenu({RowIsOverride(GetRow()) ? kSActionRemoveOverride : kSActionAddOverride});
    // The override menu opens on the value cell, where the indicator is.
    col = 1;
  } else {
    BuildPopupMenu(KeyCellMenu());
  }
  // The row is at least 1, so with an empty list the menu opens on the first row.
  const QRect cell = CellRect(col, std::max(GetRow(), 1));
  FPopupMenu->popup(viewport()->mapToGlobal(QPoint(cell.left() + 10, cell.top() + cell.height() - 10)));
  // The first item is made active, so keyboard users can pick it straight away.
  ActivateFirstItem(FPopupMenu);
}

void TOVValueListEditor::contextMenuEvent(QContextMenuEvent* AEvent) {
  // Mouse menus come through MouseDown. Here only keyboard requests in edit mode with a model are
  // handled.
  if (AEvent->reason() != QContextMenuEvent::Keyboard || !FEditModeActive || !FTagListKeyValues) {
    AEvent->ignore();
    return;
  }
  AEvent->accept();
  OpenRowMenuFromKeyboard();
}

void TOVValueListEditor::TextPlace(int32_t ACol, int32_t ARow, int32_t& X, int32_t& ARoom) const {
  const QRect cell = CellRect(ACol, ARow);
  const double s = static_cast<double>(FRowFontSize) / FBaseRowFontSize;
  // Key text starts 3 pixels in. Value text starts after the scaled indicator band or after
  // kTextLeft: a scale of 1.5 with contexts gives 27.
  X = cell.left() + (ACol == 0 ? 3 : RoundHalfUp(s * (FContextUsed ? kTextAfterIndicator : kTextLeft)));
  ARoom = cell.right() - X + 1;
}

bool TOVValueListEditor::viewportEvent(QEvent* AEvent) {
  if (AEvent->type() != QEvent::ToolTip) return TValueListGrid::viewportEvent(AEvent);
  const auto* help = static_cast<QHelpEvent*>(AEvent);
  int32_t col = -1, row = -1;
  MouseToCell(help->pos().x(), help->pos().y(), col, row);
  if (col >= 0 && row >= 1 && row <= GetStrings().GetCount()) {
    const QString text = CellText(col, row);
    int32_t x = 0, room = 0;
    TextPlace(col, row, x, room);
    // The tooltip shows only when the text is wider than its room at the row font. Otherwise any
    // tooltip is hidden and the event still returns true.
    if (QFontMetrics(FontOf(FFontName, FRowFontSize)).horizontalAdvance(text) > room) {
      QToolTip::showText(help->globalPos(), text, viewport(), CellRect(col, row));
      return true;
    }
  }
  QToolTip::hideText();
  AEvent->ignore();
  return true;
}

QString TOVValueListEditor::CellText(int32_t ACol, int32_t ARow) const {
  if (ARow == 0) {
    if (ACol == 0) return ToQString(FKeyTitle);
    const TValueTitleParts title = ValueTitleParts(FValueTitle);
    // The title parts are joined and their whitespace simplified, so the marks are left out of the
    // tooltip text.
    return ToQString(title.Before + title.Emphasised + title.After).simplified();
  }
  if (ARow > GetStrings().GetCount()) return QString();
  return ToQString(ACol == 0 ? GetStringsKeyName(ARow - 1) : GetStringsValue(ARow - 1));
}

TColor TOVValueListEditor::CellColor(int32_t ACol, int32_t ARow) const {
  return ARow == GetRow() ? SelectedPartColor(ACol == 1) : GetColor();
}

void TOVValueListEditor::DoEnter() {
  // Selecting the current row again passes it to the model and scrolls it into view.
  if (GetStrings().GetCount() > 0 && GetRow() > 0 && FTagListKeyValues) SetSelectionRow(GetRow());
  TValueListGrid::DoEnter();
}

void TOVValueListEditor::ApplyFontScaling() {
  RefreshWidths();
  // Example: row font 10 over base 8 gives a = 1.25, so a base row height of 16 becomes 20.
  const double a = static_cast<double>(FRowFontSize) / FBaseRowFontSize;
  SetTitleRowHeight(RoundHalfUp(FBaseTitlesHeight * a));
  FTitlesFontSize = RoundHalfUp(FBaseTitlesFontSize * a);
  SetDefaultRowHeight(RoundHalfUp(FBaseRowHeight * a));
  if (FBaseHeight > 0) {
    // The rows the base height held: (base height − base titles) ÷ base row height, for example
    // (200 − 20) ÷ 18 = 10.
    FRowsToShow = static_cast<double>(FBaseHeight - FBaseTitlesHeight) / FBaseRowHeight;
    // The rows with their grid lines, and what the grid draws besides: its frame and the line
    // below the titles, so that the rows to show are shown whole.
    resize(width(), RoundHalfUp(GetTitleRowHeight() + FRowsToShow * GetDefaultRowHeight() +
                                FRowsToShow * GetGridLineWidth()) +
                        2 * frameWidth() + GetGridLineWidth());
  }
  if (FBaseWidth > 0) resize(RoundHalfUp(FBaseWidth * a), height());
  SetColWidths(0, RoundHalfUp(FBaseKeyColWidth * a));
}

void TOVValueListEditor::EditorEnter() {
  // When the model's selected index is 0 or less and the list has keys, row 1 is selected.
  if (FTagListKeyValues && FTagListKeyValues->GetSelectedKeyIndex() <= 0 && GetStrings().GetCount() > 0)
    SetSelectionRow(1);
  // Entering on a row counts as choosing it: whoever follows the selection hears of it as of
  // a move, which a click on that same row does not make.
  if (DataRowSelected()) SelectCell(0, GetRow());
}

int32_t TOVValueListEditor::AddStringsDetailArrayElement(const TKeyValueDataEntryParams& AParams,
                                                        const String& AContext) {
  FStringsDetail.push_back({AParams, AContext});
  // Returns the new element's index, which AddLine stores with the line.
  return static_cast<int32_t>(FStringsDetail.size()) - 1;
}

const TStringsDetail& TOVValueListEditor::DetailOfLine(int32_t I) const {
  // The line's object holds the index into FStringsDetail.
  return FStringsDetail[static_cast<size_t>(GetStrings().GetObjects(I).AsInt())];
}

TTagListKeyValues& TOVValueListEditor::Model() const {
  if (!FTagListKeyValues) throw Exception(String(kSTagListKeyValuesIsNil));
  return *FTagListKeyValues;
}

bool TOVValueListEditor::KeysCanBeAdded() const {
  const TKeyListType type = GetKeyListType();
  // A list whose keys are chosen from a list may add keys while it has fewer rows than allowed
  // names.
  return type == TKeyListType::klVariable ||
         (type == TKeyListType::klFixedSelectFromList &&
          GetStrings().GetCount() < Model().GetKeyNamesAllowed().GetCount());
}

bool TOVValueListEditor::DataRowSelected() const { return GetRow() >= 1 && GetRow() <= GetStrings().GetCount(); }

// A row has an override when its context is not empty.
bool TOVValueListEditor::RowIsOverride(int32_t ARow) const { return !GetStringsContext(ARow - 1).empty(); }

void TOVValueListEditor::BuildPopupMenu(const std::vector<String>& ACaptions) {
  FPopupMenu->clear();
  for (const String& caption : ACaptions) {
    // The separator caption becomes a menu separator; every other caption becomes an action whose
    // text DoValueListAction reads later.
    if (caption == kSMenuSeparator)
      FPopupMenu->addSeparator();
    else
      FPopupMenu->addAction(ToQString(caption));
  }
}

TColor TOVValueListEditor::SelectedPartColor(bool AValuePart) const {
  // While focused, edit mode uses the editing colour for both parts; otherwise the value and key
  // parts have their own highlights. Unfocused rows keep a highlight only with RetainHighlight.
  if (Focused()) {
    if (FEditModeActive) return FHighlightColorEditing;
    return AValuePart ? FHighlightColor : FHighlightColorKey;
  }
  if (FRetainHighlight) return AValuePart ? FHighlightColorNotFocused : FHighlightColorKeyNotFocused;
  return GetColor();
}

TValueTitleParts ValueTitleParts(const String& ATitle) {
  TValueTitleParts parts;
  // Splits at the first start mark. Without an end mark, everything after the start mark is
  // emphasised.
  const size_t em = ATitle.find(kSEmStart);
  if (em == String::npos) {
    parts.Before = ATitle;
    return parts;
  }
  parts.Emphasis = true;
  parts.Before = ATitle.substr(0, em);
  const String rest = ATitle.substr(em + std::char_traits<char16_t>::length(kSEmStart));
  const size_t emEnd = rest.find(kSEmEnd);
  parts.Emphasised = rest.substr(0, emEnd);
  if (emEnd != String::npos) parts.After = rest.substr(emEnd + std::char_traits<char16_t>::length(kSEmEnd));
  return parts;
}

void TOVValueListEditor::DrawTitleCell(QPainter& ACanvas, int32_t ACol, const QRect& ARect) {
  const int32_t size = GetTitlesFontSize();
  ACanvas.setFont(FontOf(FFontName, size));
  ACanvas.setPen(ReadableOn(Q(FTitlesColor), Q(GetFixedColor())));
  ACanvas.fillRect(ARect, Q(GetFixedColor()));
  // Centres the font height in the title row, one pixel higher.
  const int32_t y = ARect.top() + (GetTitleRowHeight() - FontHeightForSize(size)) / 2 - 1;
  if (ACol == 0) {
    TextOut(ACanvas, ARect.left() + 3, y, FKeyTitle, ARect);
    return;
  }
  // The value title moves 10 pixels right while the indicator column is in use.
  int32_t x = ARect.left() + (FContextUsed ? 10 : 0) + 3;
  const TValueTitleParts title = ValueTitleParts(FValueTitle);
  TextOut(ACanvas, x, y, title.Before, ARect);
  if (!title.Emphasis) return;
  // Each following part starts 5 pixels after the previous one.
  x += TextWidth(ACanvas, title.Before) + 5;
  ACanvas.setPen(ReadableOn(Q(FValueTitleFontEmsColor), Q(GetFixedColor())));
  TextOut(ACanvas, x, y, title.Emphasised, ARect);
  x += TextWidth(ACanvas, title.Emphasised) + 5;
  // The part after the emphasis is drawn non-bold, in the titles colour.
  QFont font = ACanvas.font();
  font.setBold(false);
  ACanvas.setFont(font);
  ACanvas.setPen(ReadableOn(Q(FTitlesColor), Q(GetFixedColor())));
  if (!title.After.empty()) TextOut(ACanvas, x, y, title.After, ARect);
}

void TOVValueListEditor::DrawDataRow(QPainter& ACanvas, int32_t ARow, const QRect& AKeyRect) {
  ACanvas.setFont(FontOf(FFontName, FRowFontSize));
  // The vertical offset within a row, added to each cell's top.
  const int32_t y = (GetDefaultRowHeight() - FontHeightForSize(FRowFontSize)) / 2 - 1;

  ACanvas.setPen(ReadableOn(Q(FKeyColor), Q(CellColor(0, ARow))));
  ACanvas.fillRect(AKeyRect, Q(CellColor(0, ARow)));
  const String keyName = GetStringsKeyName(ARow - 1);
  TextOut(ACanvas, AKeyRect.left() + 3, AKeyRect.top() + y, keyName, AKeyRect);

  const QRect valueRect = CellRect(1, ARow);
  ACanvas.fillRect(valueRect, Q(CellColor(1, ARow)));
  const double s = static_cast<double>(FRowFontSize) / FBaseRowFontSize;
  int32_t x = RoundHalfUp(s * kTextLeft);
  if (FContextUsed) {
    const int32_t size = RoundHalfUp(s * kIndicatorSize);
    // The indicator is centred vertically: a row height of 20 and a size of 12 give an offset of
    // 4.
    const int32_t offset = (GetDefaultRowHeight() - size) / 2;
    // The left offset stays at kIndicatorLeft whatever the scale; only the size and the text start
    // are scaled.
    const QRect indicator(valueRect.left() + static_cast<int32_t>(kIndicatorLeft), valueRect.top() + offset, size, size);
    if (RowIsOverride(ARow))
      DrawContextShape(ACanvas, indicator, FContextShapeOverrideType, FContextShapeOverrideColor);
    else
      DrawContextShape(ACanvas, indicator, FContextShapeType, FContextShapeColor);
    x = RoundHalfUp(s * kTextAfterIndicator);
  }
  ACanvas.setPen(ReadableOn(Q(FValueColor), Q(CellColor(1, ARow))));
  TextOut(ACanvas, valueRect.left() + x, valueRect.top() + y, GetStringsValue(ARow - 1), valueRect);
}

void TOVValueListEditor::DrawContextShape(QPainter& ACanvas, const QRect& ARect, TContextShapeType AShape,
                                          TColor AColor) {
  // Squares are filled as they are; every other kind is drawn as an antialiased ellipse without an
  // outline.
  if (AShape == TContextShapeType::csSquare) {
    ACanvas.fillRect(ARect, Q(AColor));
    return;
  }
  ACanvas.save();
  ACanvas.setRenderHint(QPainter::Antialiasing);
  ACanvas.setPen(Qt::NoPen);
  ACanvas.setBrush(Q(AColor));
  ACanvas.drawEllipse(ARect);
  ACanvas.restore();
}

// Converts against the widget's palette, so colours defined by palette role follow it.
QColor TOVValueListEditor::Q(TColor AColor) const { return ToQColor(AColor, palette()); }

}  // namespace vrd
