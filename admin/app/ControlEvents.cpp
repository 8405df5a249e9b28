#include "veredav/admin/app/ControlEvents.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "veredav/admin/app/Guard.h"
#include "veredav/admin/controls/FocusFrame.h"

namespace vrd {

namespace {

TMouseArgs ArgsOf(const QMouseEvent* AEvent) {
  return {AEvent->button(), AEvent->modifiers(), AEvent->position().toPoint()};
}

// A menu opened from the menu bar or as a pop-up, and another window made active, borrow the
// focus and give it back: the control stays the window's focused control meanwhile.
bool FocusOnlyBorrowed(const QEvent* AEvent) {
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(AEvent)->reason();
  return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// An item view repaints itself when it takes the focus. A handler that processes pending
// messages (the window title's does) would have the view painted before that and once more
// after, so the view takes the focus first. Not without a current item: taking the focus may
// then make one, and its selection handler must run after the handler of the focus.
bool TakesFocusFirst(QWidget* AControl) {
  const auto* view = qobject_cast<QAbstractItemView*>(AControl);
  return view != nullptr && view->currentIndex().isValid();
}

// A disabled control takes no mouse input: Qt shows it to the event filter all the same.
bool IsMouseInput(QEvent::Type AType) {
  return AType == QEvent::Enter || AType == QEvent::MouseButtonPress || AType == QEvent::MouseMove ||
         AType == QEvent::MouseButtonRelease || AType == QEvent::MouseButtonDblClick;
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
  if (AEvent->type() == QEvent::FocusIn && TakesFocusFirst(FControl)) {
    // QObject's event() is public: the control's own handling, as its delivery would call it.
    static_cast<QObject*>(FControl)->event(AEvent);
    Guarded([&] { Dispatch(AEvent); });
    return true;
  }
  FKeyClicked = false;
  Guarded([&] { Dispatch(AEvent); });
  // A key that clicked goes no further (a dialog's Return would press its default button).
  return FKeyClicked;
}

void TControlEvents::Dispatch(QEvent* AEvent) {
  if (!FControl->isEnabled() && IsMouseInput(AEvent->type())) {
    FPressed = false;
    return;
  }
  switch (AEvent->type()) {
    case QEvent::Enter:
      if (OnMouseEnter) OnMouseEnter(FControl);
      break;
    case QEvent::Leave:
      if (OnMouseLeave) OnMouseLeave(FControl);
      break;
    case QEvent::FocusIn:
      if (FFocused) break;
      FFocused = true;
      if (OnEnter) OnEnter(FControl);
      break;
    case QEvent::FocusOut:
      if (!FocusOnlyBorrowed(AEvent)) FFocused = false;
      break;
    case QEvent::Resize:
      if (OnResize) OnResize(FControl);
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(AEvent);
      const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
      if (press && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
          (FControl->focusPolicy() & Qt::TabFocus) != 0 && OnClick) {
        FKeyClicked = true;
        OnClick(FControl);
      }
      break;
    }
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
}

void TakesKeyboardClicks(QWidget* AControl, Qt::FocusPolicy APolicy) {
  AControl->setFocusPolicy(APolicy);
  AControl->setContentsMargins(kFocusFrameWidth + 1, kFocusFrameWidth, kFocusFrameWidth + 1, kFocusFrameWidth);
  ShowFocusFrame(AControl);
}

}  // namespace vrd
