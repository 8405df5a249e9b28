/*
 * Implements a two-column grid scrolled by whole data rows, whose top data row FTopRow follows the
 * vertical scroll bar. CellRect and MouseToCell share one geometry: fixed column widths, a title
 * row, equal data rows and a one-pixel line after each. Painting draws the title row, then rows
 * from FTopRow down to the viewport's edge, leaving every cell to DrawCell before adding grid
 * lines and a focus frame. Keyboard and mouse moves go through MoveCurrent, where SelectCell may
 * veto them, and line changes go through AddLine or DeleteLine, which reset the scroll range.
 */
#include "veredav/admin/controls/ValueListGrid.h"

#include <QKeyEvent>

#include "veredav/admin/controls/ControlsAccessibility.h"
#include "veredav/admin/controls/FocusFrame.h"
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace vrd {

// FColor starts as the header's white, while the title colour starts from the palette's button
// colour.
TValueListGrid::TValueListGrid(QWidget* AParent)
    : QAbstractScrollArea(AParent), FFixedColor(FromQColor(palette().color(QPalette::Button))) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setSingleStep(1);
  UseControlsAccessibility();
  // Keeps FTopRow in step with the bar, so a drag on the bar repaints from the new top row.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int AValue) {
    FTopRow = AValue;
    viewport()->update();
  });
  // Sets the range before the first paint: with no lines it is 1 to 1.
  UpdateScrollBar();
}

TValueListGrid::~TValueListGrid() = default;

// Counts the title row plus one row per line, with a floor of 2 so an empty list still has data
// row 1: 0 lines give 2 and 3 lines give 4.
int32_t TValueListGrid::GetRowCount() const { return std::max(2, FStrings.GetCount() + 1); }

void TValueListGrid::SetColWidths(int32_t ACol, int32_t AValue) {
  // Any column other than 0 goes to the value column's slot.
  FColWidths[ACol == 0 ? 0 : 1] = AValue;
  viewport()->update();
}

void TValueListGrid::SetTitleRowHeight(int32_t AValue) {
  FTitleRowHeight = AValue;
  UpdateScrollBar();
  viewport()->update();
}

void TValueListGrid::SetDefaultRowHeight(int32_t AValue) {
  FDefaultRowHeight = AValue;
  UpdateScrollBar();
  viewport()->update();
}

void TValueListGrid::SetTopRow(int32_t AValue) {
  verticalScrollBar()->setValue(std::clamp(AValue, 1, MaxTopRow()));
  // Reads the bar back, so FTopRow matches the clamped value even when setValue changed nothing
  // and raised no signal.
  FTopRow = verticalScrollBar()->value();
}

void TValueListGrid::SetSelection(const TGridRect& AValue) {
  FSelection = AValue;
  viewport()->update();
}

void TValueListGrid::SetColor(TColor AValue) {
  FColor = AValue;
  viewport()->update();
}

void TValueListGrid::SetFixedColor(TColor AValue) {
  FFixedColor = AValue;
  viewport()->update();
}

QRect TValueListGrid::CellRect(int32_t ACol, int32_t ARow) const {
  const int32_t line = GetGridLineWidth();
  const int32_t left = ACol == 0 ? 0 : FColWidths[0] + line;
  if (ARow == 0) return QRect(left, 0, GetColWidths(ACol), FTitleRowHeight);
  const int32_t top = FTitleRowHeight + line + (ARow - FTopRow) * (FDefaultRowHeight + line);
  return QRect(left, top, GetColWidths(ACol), FDefaultRowHeight);
}

void TValueListGrid::MouseToCell(int32_t X, int32_t Y, int32_t& ACol, int32_t& ARow) const {
  const int32_t line = GetGridLineWidth();
  // A column's trailing line belongs to it: X = 120 is column 0, X = 121 to 241 is column 1, and X
  // = 242 is -1.
  ACol = X < 0 ? -1 : X < FColWidths[0] + line ? 0 : X < FColWidths[0] + FColWidths[1] + 2 * line ? 1 : -1;
  if (Y < 0) {
    ARow = -1;
  } else if (Y < FTitleRowHeight + line) {
    ARow = 0;
  } else {
    // With FTopRow 1, Y = 69 gives (69 - 23) / 23 = 2, which is row 3; a point below the last row
    // gives -1.
    const int32_t row = FTopRow + (Y - FTitleRowHeight - line) / (FDefaultRowHeight + line);
    ARow = row < GetRowCount() ? row : -1;
  }
}

int32_t TValueListGrid::AddLine(const String& ALine, TLineObject AObject) {
  const int32_t index = FStrings.AddObject(ALine, AObject);
  StringsChanged();
  return index;
}

void TValueListGrid::DeleteLine(int32_t AIndex) {
  FStrings.Delete(AIndex);
  // A selection past the new end moves to the last row without SelectCell: with 3 lines and row 4
  // selected, a delete selects row 3.
  if (FSelection.Top >= GetRowCount()) FSelection = {0, GetRowCount() - 1, 1, GetRowCount() - 1};
  StringsChanged();
}

void TValueListGrid::StringsChanged() {
  UpdateScrollBar();
  viewport()->update();
}

void TValueListGrid::DrawCell(QPainter&, int32_t, int32_t, const QRect&) {}

TColor TValueListGrid::CellColor(int32_t, int32_t) const { return FColor; }

QString TValueListGrid::CellText(int32_t ACol, int32_t ARow) const {
  // Row 0 and the empty row of an empty list read as empty here.
  if (ARow < 1 || ARow > FStrings.GetCount()) return QString();
  const String text = ACol == 0 ? FStrings.GetNames(ARow - 1) : FStrings.GetValueFromIndex(ARow - 1);
  return QString::fromStdU16String(text);
}

bool TValueListGrid::SelectCell(int32_t ACol, int32_t ARow) {
  bool canSelect = true;
  // The selection is allowed unless a handler sets CanSelect to false.
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
  return canSelect;
}

void TValueListGrid::KeyDown(int& Key, Qt::KeyboardModifiers) {
  const int32_t last = GetRowCount() - 1;
  const int32_t page = GetVisibleRowCount();
  int32_t row = FSelection.Top;
  switch (Key) {
    case Qt::Key_Up: row -= 1; break;
    case Qt::Key_Down: row += 1; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home: row = 1; break;
    case Qt::Key_End: row = last; break;
    case Qt::Key_Left:
    case Qt::Key_Right: Key = 0; return;
    default: return;
  }
  Key = 0;
  // Clamping to 1 keeps the title row from ever being selected.
  row = std::clamp(row, 1, last);
  // A key that would leave the row unchanged, such as Up on row 1, raises no SelectCell.
  if (row != FSelection.Top) MoveCurrent(FSelection.Left, row);
}

void TValueListGrid::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int32_t X, int32_t Y) {
  // Focus is taken before the button test, so a right click focuses the grid as well.
  setFocus(Qt::MouseFocusReason);
  if (Button != Qt::LeftButton) return;
  int32_t col = 0;
  int32_t row = 0;
  MouseToCell(X, Y, col, row);
  // A click on the title row, past the cells or on the selected row does nothing.
  if (col >= 0 && row >= 1 && row != FSelection.Top) MoveCurrent(col, row);
}

void TValueListGrid::DoEnter() {
  viewport()->update();
  if (OnEnter) OnEnter(this);
}

void TValueListGrid::DoExit() { viewport()->update(); }

void TValueListGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), ToQColor(FColor, palette()));
  const int32_t line = GetGridLineWidth();
  const int32_t right = FColWidths[0] + FColWidths[1] + 2 * line;
  int32_t bottom = 0;
  // Row 0 is followed by FTopRow, skipping rows scrolled above: with FTopRow 5 the rows drawn are
  // 0, 5, 6 and onward.
  for (int32_t row = 0; row < GetRowCount(); row = row == 0 ? FTopRow : row + 1) {
    const QRect keyCell = CellRect(0, row);
    if (keyCell.top() >= viewport()->height()) break;
    for (int32_t col = 0; col < 2; ++col) {
      // Save and restore keep one DrawCell's pen, brush or clip from reaching the next cell.
      painter.save();
      DrawCell(painter, col, row, CellRect(col, row));
      painter.restore();
    }
    bottom = keyCell.top() + keyCell.height() + line;
    painter.fillRect(0, bottom - line, right, line, palette().color(QPalette::Mid));
  }
  // The vertical lines stop at the lower line of the last row drawn.
  painter.fillRect(FColWidths[0], 0, line, bottom, palette().color(QPalette::Mid));
  painter.fillRect(right - line, 0, line, bottom, palette().color(QPalette::Mid));
  if (hasFocus()) {
    // Around the row the keys act on, over what its cells show.
    const QRect key = CellRect(0, FSelection.Top);
    const QRect value = CellRect(1, FSelection.Top);
    PaintFocusFrame(painter, key.united(value), palette(),
                    {ToQColor(CellColor(0, FSelection.Top), palette()), ToQColor(CellColor(1, FSelection.Top), palette())});
  }
}

void TValueListGrid::mousePressEvent(QMouseEvent* AEvent) {
  const QPoint at = AEvent->position().toPoint();
  MouseDown(AEvent->button(), AEvent->modifiers(), at.x(), at.y());
}

void TValueListGrid::keyPressEvent(QKeyEvent* AEvent) {
  int key = AEvent->key();
  // Removing the keypad modifier makes the keypad's arrows act like the plain ones.
  KeyDown(key, AEvent->modifiers() & ~Qt::KeypadModifier);
  // An unhandled key is ignored so that Qt passes it to the parent.
  if (key != 0) AEvent->ignore();
}

namespace {
// The focus moves between controls, not only with the window becoming active or inactive or
// with a pop-up menu opening or closing.
bool ControlFocusChange(const QFocusEvent* AEvent) {
  return AEvent->reason() != Qt::ActiveWindowFocusReason && AEvent->reason() != Qt::PopupFocusReason;
}
}  // namespace

void TValueListGrid::focusInEvent(QFocusEvent* AEvent) {
  QAbstractScrollArea::focusInEvent(AEvent);
  // Window activation and menus only repaint, to show or hide the focus frame, without raising
  // OnEnter.
  if (ControlFocusChange(AEvent))
    DoEnter();
  else
    viewport()->update();
  // Runs on every focus-in, whatever its reason.
  GridCurrentCellChanged(this);
}

void TValueListGrid::focusOutEvent(QFocusEvent* AEvent) {
  QAbstractScrollArea::focusOutEvent(AEvent);
  if (ControlFocusChange(AEvent))
    DoExit();
  else
    viewport()->update();
}

void TValueListGrid::resizeEvent(QResizeEvent* AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  // A new height changes the visible row count, and with it the range and the page step.
  UpdateScrollBar();
}

int32_t TValueListGrid::GetVisibleRowCount() const {
  const int32_t line = GetGridLineWidth();
  // A 200-pixel viewport holds (200 - 22 - 1) / 23 = 7 rows; the inner max keeps the divisor above
  // 0.
  return std::max(1, (viewport()->height() - FTitleRowHeight - line) / std::max(1, FDefaultRowHeight + line));
}

// 10 lines give 11 rows; with 7 visible, top row 4 shows rows 4 to 10, the last 7.
int32_t TValueListGrid::MaxTopRow() const { return std::max(1, GetRowCount() - GetVisibleRowCount()); }

void TValueListGrid::UpdateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(1, MaxTopRow());
  bar->setPageStep(GetVisibleRowCount());
  // setRange may clamp the bar's value, so FTopRow is read back here.
  FTopRow = bar->value();
}

void TValueListGrid::MoveCurrent(int32_t ACol, int32_t ARow) {
  // A veto stops the whole move: no selection, scroll or notification.
  if (!SelectCell(ACol, ARow)) return;
  SetSelection({0, ARow, 1, ARow});
  ScrollInView(ARow);
  GridCurrentCellChanged(this);
}

void TValueListGrid::ScrollInView(int32_t ARow) {
  if (ARow < FTopRow)
    SetTopRow(ARow);
  else if (ARow >= FTopRow + GetVisibleRowCount())
    SetTopRow(ARow - GetVisibleRowCount() + 1);
}

}  // namespace vrd
