#include "admin/app/ControlEvents.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace vrd {

namespace {

TMouseArgs ArgsOf(const QMouseEvent* AEvent) {
  return {AEvent->button(), AEvent->modifiers(), AEvent->position().toPoint()};
}

}  // namespace

TControlEvents::TControlEvents(QWidget* AControl) : QObject(AControl), FControl(AControl) {
  AControl->installEventFilter(this);
}

TControlEvents& TControlEvents::Of(QWidget* AControl) {
  if (auto* events = AControl->findChild<TControlEvents*>(QString(), Qt::FindDirectChildrenOnly)) return *events;
  return *new TControlEvents(AControl);
}

bool TControlEvents::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched != FControl) return false;
  switch (AEvent->type()) {
    case QEvent::Enter:
      if (OnMouseEnter) OnMouseEnter(FControl);
      break;
    case QEvent::Leave:
      if (OnMouseLeave) OnMouseLeave(FControl);
      break;
    case QEvent::FocusIn:
      if (OnEnter) OnEnter(FControl);
      break;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(AEvent);
      FPressed = mouse->button() == Qt::LeftButton;
      if (OnMouseDown) OnMouseDown(FControl, ArgsOf(mouse));
      break;
    }
    case QEvent::MouseMove:
      if (OnMouseMove) OnMouseMove(FControl, ArgsOf(static_cast<QMouseEvent*>(AEvent)));
      break;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(AEvent);
      const bool click = FPressed && mouse->button() == Qt::LeftButton && FControl->rect().contains(ArgsOf(mouse).Pos);
      FPressed = false;
      if (OnMouseUp) OnMouseUp(FControl, ArgsOf(mouse));
      if (click && OnClick) OnClick(FControl);
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace vrd
