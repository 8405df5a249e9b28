/*
 * Keeps a brush, a pen and a figure kind, and repaints on each change. Painting asks FigureRect
 * for a rectangle inset by half the pen width, centred to a square for the square kinds, and draws
 * the figure kind into it.
 */
#include "veredav/admin/controls/Shape.h"

#include <QPainter>
#include <algorithm>

namespace vrd {

TOVShape::TOVShape(QWidget* AParent) : QWidget(AParent) {}

void TOVShape::SetBrush(const QBrush& ABrush) {
  FBrush = ABrush;
  update();
}

void TOVShape::SetPen(const QPen& APen) {
  FPen = APen;
  update();
}

void TOVShape::SetShape(TShapeType AShape) {
  if (FShape == AShape) return;
  FShape = AShape;
  update();
}

QRect TOVShape::FigureRect() const {
  // A cosmetic pen of width 0 still paints one pixel, so it counts as 1; with no pen nothing is
  // inset.
  const int penWidth = FPen.style() == Qt::NoPen ? 0 : std::max(FPen.width(), 1);
  int x = penWidth / 2;
  int y = x;
  // Example with a 1-pixel pen on a 40×30 widget: x = y = 0, w = 40, h = 30; for the square kinds
  // s = 30, so x moves to 5 and the figure is 30×30.
  int w = width() - penWidth + 1;
  int h = height() - penWidth + 1;
  if (penWidth == 0) {
    --w;
    --h;
  }
  if (FShape == TShapeType::stSquare || FShape == TShapeType::stRoundSquare || FShape == TShapeType::stCircle) {
    const int s = std::min(w, h);
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = s;
    h = s;
  }
  return QRect(x, y, w, h);
}

void TOVShape::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  canvas.setBrush(FBrush);
  canvas.setPen(FPen);
  // Qt's outlines cover one pixel more than the rectangle they are given.
  const QRect r = FigureRect().adjusted(0, 0, -1, -1);
  // The corner radius is a quarter of the shorter side of the adjusted rectangle, so a 30×30
  // figure (29×29 after the adjustment) gets corners of 7.
  const int corner = std::min(r.width(), r.height()) / 4;
  switch (FShape) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare: canvas.drawRect(r); break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare: canvas.drawRoundedRect(r, corner, corner); break;
    case TShapeType::stEllipse:
    case TShapeType::stCircle: canvas.drawEllipse(r); break;
  }
}

}  // namespace vrd
