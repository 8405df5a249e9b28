#pragma once
// The grid the value-list editor is built on: a row of two column titles above one data row
// per name=value line, scrolled vertically by whole rows, with one selected row. It draws no
// cell itself: a derived class draws every cell in DrawCell.
//
// Rows are counted from the title row (0); data row r shows line r - 1. An empty list still
// has data row 1, empty. Cell rectangles are in viewport coordinates and exclude the grid
// lines (one pixel after every column and row).
#include <QAbstractScrollArea>
#include <cstdint>
#include <functional>

#include "veredav/admin/controls/Colors.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

class QPainter;

namespace vrd {

// Cells from (Left, Top) to (Right, Bottom), both included.
struct TGridRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

class TValueListGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  using TSelectCellEvent = std::function<void(TValueListGrid* Sender, int32_t ACol, int32_t ARow, bool& CanSelect)>;
  using TNotifyEvent = std::function<void(QObject* Sender)>;

  // White background, a flat one-pixel border, a vertical scroll bar only, columns 120 wide,
  // rows 22 high, data row 1 selected.
  explicit TValueListGrid(QWidget* AParent);
  ~TValueListGrid() override;

  const TStringList& GetStrings() const { return FStrings; }
  // The title row and the data rows, at least 2.
  int32_t GetRowCount() const;

  int32_t GetColWidths(int32_t ACol) const { return FColWidths[ACol == 0 ? 0 : 1]; }
  void SetColWidths(int32_t ACol, int32_t AValue);
  int32_t GetTitleRowHeight() const { return FTitleRowHeight; }
  void SetTitleRowHeight(int32_t AValue);
  int32_t GetDefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int32_t AValue);
  int32_t GetGridLineWidth() const { return 1; }

  // The first data row in view; kept between 1 and the last top row that fills the view.
  int32_t GetTopRow() const { return FTopRow; }
  void SetTopRow(int32_t AValue);
  // Data rows that fit wholly below the title row, at least 1.
  int32_t GetVisibleRowCount() const;
  // Setting the selection calls no SelectCell.
  const TGridRect& GetSelection() const { return FSelection; }
  void SetSelection(const TGridRect& AValue);
  // The selected row: the selection's top row.
  int32_t GetRow() const { return FSelection.Top; }

  TColor GetColor() const { return FColor; }
  void SetColor(TColor AValue);
  TColor GetFixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor AValue);

  // A row scrolled out of view lies above or below the viewport.
  QRect CellRect(int32_t ACol, int32_t ARow) const;
  // The cell at a viewport point, -1 for a coordinate past the cells.
  void MouseToCell(int32_t X, int32_t Y, int32_t& ACol, int32_t& ARow) const;
  // The grid has the keyboard focus.
  bool Focused() const { return hasFocus(); }
  // The text of a cell as it reads: a column title in row 0, else the name or the value of the
  // row's line.
  virtual QString CellText(int32_t ACol, int32_t ARow) const;

  // Raised by SelectCell before a move of the selection by the mouse or the keyboard.
  TSelectCellEvent OnSelectCell;
  // Raised by DoEnter when the grid gets the focus.
  TNotifyEvent OnEnter;

 protected:
  // The lines change only through these; each change runs StringsChanged.
  int32_t AddLine(const String& ALine, TLineObject AObject);
  void DeleteLine(int32_t AIndex);
  virtual void StringsChanged();

  // Paints cell (ACol, ARow) into ARect; every cell of the view is passed once per paint. The
  // grid draws the focus frame around the selected row over what DrawCell drew.
  virtual void DrawCell(QPainter& ACanvas, int32_t ACol, int32_t ARow, const QRect& ARect);
  // The colour DrawCell fills a data cell with.
  virtual TColor CellColor(int32_t ACol, int32_t ARow) const;
  // Whether the selection may move to the row; raises OnSelectCell.
  virtual bool SelectCell(int32_t ACol, int32_t ARow);
  // Up, Down, Page Up, Page Down, Home and End move the selection; Key 0 does nothing. A key
  // handled is set to 0: the others go on to the grid's parent (Escape to the window).
  virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
  // Takes the focus; a left click on a data row moves the selection there.
  virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y);
  // The focus came from or went to another control (not another window or a menu).
  virtual void DoEnter();
  virtual void DoExit();

  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  int32_t MaxTopRow() const;
  void UpdateScrollBar();
  // A move by the mouse or the keyboard: through SelectCell, then scrolled into view.
  void MoveCurrent(int32_t ACol, int32_t ARow);
  void ScrollInView(int32_t ARow);

  TStringList FStrings;
  int32_t FColWidths[2] = {120, 120};
  int32_t FTitleRowHeight = 22;
  int32_t FDefaultRowHeight = 22;
  int32_t FTopRow = 1;
  TGridRect FSelection{0, 1, 1, 1};
  TColor FColor = clWhite;
  TColor FFixedColor;
};

}  // namespace vrd
