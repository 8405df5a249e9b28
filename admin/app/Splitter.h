#pragma once
// The bar between the left-hand side and the detail area: dragging it changes the width of
// the control aligned to the left before it, within that control's minimum width.
#include <QWidget>
#include <functional>

namespace vrd {

class TSplitter : public QWidget {
  Q_OBJECT

 public:
  // ASizedControl (not owned) is the control whose width the bar changes.
  TSplitter(QWidget* AParent, const QString& AName, QWidget* ASizedControl);

  // The bar moved.
  std::function<void()> OnMoved;
  // The width the bar leaves to the controls after it, when set.
  std::function<int32_t()> RoomToKeep;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  QWidget* FSizedControl;
  int FDragStartX = 0;
  int FDragStartWidth = 0;
  bool FDragging = false;
};

}  // namespace vrd
