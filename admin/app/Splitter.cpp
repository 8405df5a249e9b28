/*
 * A press of the left button records the pointer's screen x and the control's width, each move
 * adds the pointer's travel since the press to that width, and release ends the drag.
 */
#include "veredav/admin/app/Splitter.h"

#include <QMouseEvent>
#include <algorithm>

#include "veredav/admin/app/AlignPanel.h"

namespace vrd {

TSplitter::TSplitter(QWidget* AParent, const QString& AName, QWidget* ASizedControl)
    : QWidget(AParent), FSizedControl(ASizedControl) {
  setObjectName(AName);
  setCursor(Qt::SplitHCursor);
}

void TSplitter::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton || FSizedControl->isHidden()) return;
  FDragging = true;
  FDragStartX = AEvent->globalPosition().toPoint().x();
  FDragStartWidth = FSizedControl->width();
}

void TSplitter::mouseMoveEvent(QMouseEvent* AEvent) {
  if (!FDragging) return;
  const int room = parentWidget()->width() - width() - (RoomToKeep ? RoomToKeep() : 0);
  const int wanted = FDragStartWidth + AEvent->globalPosition().toPoint().x() - FDragStartX;
  // The upper bound is the parent's width less the bar and RoomToKeep, and never falls below the
  // minimum: a parent of 300, a bar of 4 and 200 to keep give 96, so with a minimum of 150 the
  // width stays 150.
  const int widthNow = std::clamp(wanted, FSizedControl->minimumWidth(), std::max(FSizedControl->minimumWidth(), room));
  if (widthNow == FSizedControl->width()) return;
  SetControlWidth(FSizedControl, widthNow);
  if (OnMoved) OnMoved();
}

void TSplitter::mouseReleaseEvent(QMouseEvent* AEvent) { FDragging = false; }

}  // namespace vrd
