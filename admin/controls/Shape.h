#pragma once
// A plain geometric figure filled with a brush and outlined with a pen.
#include <QBrush>
#include <QPen>
#include <QWidget>

namespace vrd {

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TOVShape : public QWidget {
  Q_OBJECT

 public:
  explicit TOVShape(QWidget* AParent);

  const QBrush& GetBrush() const { return FBrush; }
  void SetBrush(const QBrush& ABrush);
  const QPen& GetPen() const { return FPen; }
  void SetPen(const QPen& APen);
  TShapeType GetShape() const { return FShape; }
  void SetShape(TShapeType AShape);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  // The figure's bounds: inset by half the pen width, centred to a square for the square kinds.
  QRect FigureRect() const;

  QBrush FBrush{Qt::white};
  QPen FPen{Qt::black, 1};
  TShapeType FShape = TShapeType::stRectangle;
};

}  // namespace vrd
