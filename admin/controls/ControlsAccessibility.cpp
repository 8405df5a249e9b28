/*
 * Installs a Qt accessibility factory that gives the owner-drawn static text, drop-down, side
 * button and value-list grid their own descriptions. The grid appears as a two-column table.
 * TGridAccessible makes TGridCellAccessible objects on demand, registers them with Qt and caches
 * their ids by (grid row, column); grid row 0 holds the column titles and data rows follow from 1.
 * Cells keep only a guarded pointer to the grid and read text, bounds and state from it at each
 * query. GridCurrentCellChanged takes the current cell from that cache to announce a focus move.
 */
#include "veredav/admin/controls/ControlsAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>
#include <map>
#include <utility>

#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/EditButton.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/ValueListGrid.h"

namespace vrd {

namespace {

// The name its owner gave a control (its accessible name or its buddy label), else AShown.
QString NameOr(const QAccessibleWidget& AControl, const QString& AShown) {
  // The base class text is called explicitly so that a Name set by the owner is read without
  // re-entering the overriding text(), which itself calls NameOr.
  const QString given = AControl.QAccessibleWidget::text(QAccessible::Name);
  return given.isEmpty() ? AShown : given;
}

// A static text: its caption, or the text it paints in its place, read as a read-only text.
class TStaticTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TStaticTextAccessible(TOVStaticText* AControl) : QAccessibleWidget(AControl, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType AType) override {
    // Exposing the text interface lets a reader fetch the shown string in ranges through
    // text(start, end) and characterCount.
    if (AType == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(AType);
  }
  QString text(QAccessible::Text AText) const override {
    if (AText == QAccessible::Name) return NameOr(*this, Shown());
    if (AText == QAccessible::Value) return Shown();
    return QAccessibleWidget::text(AText);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  // Nothing can be selected and there is no cursor, so selection queries report empty ranges at
  // offset 0 and the setters do nothing.
  void selection(int, int* AStart, int* AEnd) const override { *AStart = *AEnd = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // QString::mid clamps out-of-range spans; with "Port" shown, text(1, 3) gives "or".
  QString text(int AStart, int AEnd) const override { return Shown().mid(AStart, AEnd - AStart); }
  int characterCount() const override { return static_cast<int>(Shown().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // One attribute run spanning the whole text, carrying no attributes.
  QString attributes(int, int* AStart, int* AEnd) const override {
    *AStart = 0;
    *AEnd = characterCount();
    return QString();
  }

 private:
  QString Shown() const {
    const auto* control = static_cast<const TOVStaticText*>(widget());
    // An empty text falls back to GetSpecialCaption, the caption painted in its place.
    return control->text().isEmpty() ? control->GetSpecialCaption() : control->text();
  }
};

// A drop-down list: the shown part of its current item, opened by its actions.
class TComboAccessible : public QAccessibleWidget {
 public:
  explicit TComboAccessible(TOVButtonedComboBox* AControl) : QAccessibleWidget(AControl, QAccessible::ComboBox) {}

  QString text(QAccessible::Text AText) const override {
    if (AText == QAccessible::Name) return NameOr(*this, Shown());
    if (AText == QAccessible::Value) return Shown();
    return QAccessibleWidget::text(AText);
  }
  QStringList actionNames() const override {
    // Both added actions open the popup and are listed ahead of the base class's own actions.
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& AAction) override {
    if (AAction == showMenuAction() || AAction == pressAction())
      Combo()->showPopup();
    else
      QAccessibleWidget::doAction(AAction);
  }

 private:
  TOVButtonedComboBox* Combo() const { return static_cast<TOVButtonedComboBox*>(widget()); }
  // Reports the display part of the current item from GetDisplayValueFromIndex rather than the raw
  // item string.
  QString Shown() const { return Combo()->GetDisplayValueFromIndex(Combo()->currentIndex()); }
};

// A side button: a button whose press opens its drop-down menu when it has one.
class TSideButtonAccessible : public QAccessibleWidget {
 public:
  explicit TSideButtonAccessible(TOVEditButton* AButton) : QAccessibleWidget(AButton, QAccessible::Button) {}

  QAccessible::Role role() const override {
    // Looked up at each query, so setting or clearing the menu later changes the announced role
    // and popup state.
    return Button()->GetDropDownMenu() ? QAccessible::ButtonMenu : QAccessible::Button;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.hasPopup = Button()->GetDropDownMenu() != nullptr;
    return s;
  }
  QStringList actionNames() const override {
    QStringList names;
    if (Button()->GetDropDownMenu()) names << showMenuAction();
    names << pressAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& AAction) override {
    // Unknown actions go to the base. Press and show-menu open the menu when there is one,
    // otherwise they call OnClick; with neither, they do nothing.
    if (AAction != showMenuAction() && AAction != pressAction()) {
      QAccessibleWidget::doAction(AAction);
    } else if (Button()->GetDropDownMenu()) {
      Button()->ShowDropDownMenuFromKeyboard();
    } else if (Button()->GetOnClick()) {
      Button()->GetOnClick()(Button());
    }
  }

 private:
  TOVEditButton* Button() const { return static_cast<TOVEditButton*>(widget()); }
};

class TGridAccessible;

// One cell of the grid, or one of its column titles (grid row 0).
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TGridCellAccessible(TValueListGrid* AGrid, int32_t ARow, int32_t ACol) : FGrid(AGrid), FRow(ARow), FCol(ACol) {}

  // Row may equal the string count, not stay below it, because grid row 0 is the titles: with 3
  // strings, rows 0..3 are valid. A cell whose row was removed from the grid becomes invalid.
  bool isValid() const override { return FGrid && FRow <= FGrid->GetStrings().GetCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FGrid ? FGrid->window()->windowHandle() : nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FGrid); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text AText) const override {
    if (!isValid() || (AText != QAccessible::Name && AText != QAccessible::Value)) return QString();
    return FGrid->CellText(FCol, FRow);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!FGrid) return QRect();
    const QRect cell = FGrid->CellRect(FCol, FRow);
    // CellRect is in viewport coordinates, so its corner is mapped to global screen coordinates,
    // which accessibility rects use.
    return QRect(FGrid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }
  QAccessible::Role role() const override { return FRow == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!FGrid) return s;
    // A cell scrolled out of the viewport is offscreen and invisible; every cell is invisible
    // while the grid is hidden.
    const bool shown = FGrid->viewport()->rect().intersects(FGrid->CellRect(FCol, FRow));
    s.invisible = !shown || !FGrid->isVisible();
    s.offscreen = !shown;
    // Title cells stop here: never selectable, focusable or selected.
    if (FRow == 0) return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = isSelected();
    // Only the key column of the current row reports focus, the same cell CurrentCell returns.
    s.focused = s.selected && FCol == 0 && FGrid->hasFocus();
    s.readOnly = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType AType) override {
    return AType == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override { return FGrid && FRow > 0 && FGrid->GetRow() == FRow; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return FCol; }
  // Table rows count data rows from 0, so grid row 1 is row 0 and a title cell gives -1.
  int rowIndex() const override { return FRow - 1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<TValueListGrid> FGrid;
  int32_t FRow;
  int32_t FCol;
};

// The grid as a table view shows itself: the two column titles, then the cells row by row.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TGridAccessible(TValueListGrid* AGrid) : QAccessibleWidget(AGrid, QAccessible::Table) {}
  ~TGridAccessible() override {
    for (const auto& [place, id] : FCells) QAccessible::deleteAccessibleInterface(id);
  }

  void* interface_cast(QAccessible::InterfaceType AType) override {
    if (AType == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(AType);
  }

  // The cell of grid row ARow (0: the titles) and column ACol; made once and kept.
  QAccessibleInterface* Cell(int32_t ARow, int32_t ACol) const {
    // Accepts rows 0..DataRows and columns 0..1. Anything else, such as the -1 that childAt passes
    // when MouseToCell leaves its start values, gives null.
    if (ACol < 0 || ACol > 1 || ARow < 0 || ARow > DataRows()) return nullptr;
    auto found = FCells.find({ARow, ACol});
    // Only the id is cached, so an existing cell is fetched again from Qt by that id.
    if (found != FCells.end()) return QAccessible::accessibleInterface(found->second);
    auto* cell = new TGridCellAccessible(Grid(), ARow, ACol);
    // Registration hands the cell to Qt and returns the id kept in FCells.
    FCells.emplace(std::make_pair(ARow, ACol), QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  // The cell that stands for the grid's focus: the current row's key.
  QAccessibleInterface* CurrentCell() const {
    const int32_t row = Grid()->GetRow();
    return row >= 1 && row <= DataRows() ? Cell(row, 0) : nullptr;
  }

  // Two children per grid row, titles included: with 3 strings there are 8 children.
  int childCount() const override { return 2 * (DataRows() + 1); }
  QAccessibleInterface* child(int AIndex) const override {
    // Index 5, for example, gives Cell(5 / 2, 5 % 2) = Cell(2, 1).
    return AIndex < 0 || AIndex >= childCount() ? nullptr : Cell(AIndex / 2, AIndex % 2);
  }
  int indexOfChild(const QAccessibleInterface* AChild) const override {
    const auto* cell = dynamic_cast<const TGridCellAccessible*>(AChild);
    // The inverse of child: grid row 2, column 1 has rowIndex 1, so its index is (1 + 1) * 2 + 1 =
    // 5.
    return cell && cell->isValid() && cell->table() == this ? (cell->rowIndex() + 1) * 2 + cell->columnIndex() : -1;
  }
  QAccessibleInterface* childAt(int X, int Y) const override {
    // X and Y arrive in screen coordinates, while MouseToCell works in the viewport's.
    const QPoint at = Grid()->viewport()->mapFromGlobal(QPoint(X, Y));
    int32_t col = -1, row = -1;
    Grid()->MouseToCell(at.x(), at.y(), col, row);
    return Cell(row, col);
  }
  QAccessibleInterface* focusChild() const override { return Grid()->hasFocus() ? CurrentCell() : nullptr; }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Table rows start at the first data row, hence the +1; cellAt(-1, c) would reach the title
  // cell.
  QAccessibleInterface* cellAt(int ARow, int AColumn) const override { return Cell(ARow + 1, AColumn); }
  // Only the whole current row counts as selected, so this is 0 or 2.
  int selectedCellCount() const override { return selectedRowCount() * 2; }
  QList<QAccessibleInterface*> selectedCells() const override {
    if (selectedRowCount() == 0) return {};
    return {Cell(Grid()->GetRow(), 0), Cell(Grid()->GetRow(), 1)};
  }
  QString columnDescription(int AColumn) const override { return Grid()->CellText(AColumn, 0); }
  QString rowDescription(int) const override { return QString(); }
  int selectedColumnCount() const override { return 0; }
  // A row is selected only while the current row is a data row that CurrentCell accepts.
  int selectedRowCount() const override { return CurrentCell() ? 1 : 0; }
  int columnCount() const override { return 2; }
  int rowCount() const override { return DataRows(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    if (selectedRowCount() == 0) return {};
    // Converts the grid row back to a table row, e.g. grid row 3 gives 2.
    return {Grid()->GetRow() - 1};
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int ARow) const override { return selectedRowCount() > 0 && Grid()->GetRow() == ARow + 1; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  TValueListGrid* Grid() const { return static_cast<TValueListGrid*>(widget()); }
  int32_t DataRows() const { return Grid()->GetStrings().GetCount(); }

  // Registered with Qt's accessibility, which frees them with this.
  mutable std::map<std::pair<int32_t, int32_t>, QAccessible::Id> FCells;
};

// Finds the grid's table through Qt, not a stored pointer, so the title cell comes from the same
// cache as the others. The result is empty when the grid is gone or its interface is of another
// class.
QList<QAccessibleInterface*> TGridCellAccessible::columnHeaderCells() const {
  if (!FGrid) return {};
  auto* grid = dynamic_cast<TGridAccessible*>(QAccessible::queryAccessibleInterface(FGrid));
  return grid ? QList<QAccessibleInterface*>{grid->Cell(0, FCol)} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* ControlsFactory(const QString& AClassName, QObject* AObject) {
  // Answered for the object's own class, before Qt looks at its base classes.
  if (AObject == nullptr || AClassName != QLatin1String(AObject->metaObject()->className())) return nullptr;
  if (auto* grid = qobject_cast<TValueListGrid*>(AObject)) return new TGridAccessible(grid);
  if (auto* text = qobject_cast<TOVStaticText*>(AObject)) return new TStaticTextAccessible(text);
  if (auto* combo = qobject_cast<TOVButtonedComboBox*>(AObject)) return new TComboAccessible(combo);
  if (auto* button = qobject_cast<TOVEditButton*>(AObject)) return new TSideButtonAccessible(button);
  return nullptr;
}

}  // namespace

void UseControlsAccessibility() {
  // The function-local static installs the factory once, on the first call, however many controls
  // call this.
  static const bool installed = [] {
    QAccessible::installFactory(&ControlsFactory);
    return true;
  }();
  (void)installed;
}

void GridCurrentCellChanged(TValueListGrid* AGrid) {
  // Nothing is sent unless an accessibility client is active and the grid has focus, matching
  // focusChild, which names a cell only while focused.
  if (!QAccessible::isActive() || !AGrid->hasFocus()) return;
  auto* grid = dynamic_cast<TGridAccessible*>(QAccessible::queryAccessibleInterface(AGrid));
  // No event when the current row is not a data row.
  if (QAccessibleInterface* cell = grid ? grid->CurrentCell() : nullptr) {
    QAccessibleEvent focus(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

}  // namespace vrd
