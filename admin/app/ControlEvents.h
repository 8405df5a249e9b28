#pragma once
// Mouse and focus events of any control handed to std::function handlers, for the controls
// whose Qt classes do not report them (labels, pictures, plain panels). The handlers run
// guarded (Guard.h).
#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

namespace vrd {

struct TMouseArgs {
  Qt::MouseButton Button = Qt::NoButton;
  Qt::KeyboardModifiers Shift;
  QPoint Pos;  // in the control's coordinates
};

class TControlEvents : public QObject {
  Q_OBJECT

 public:
  using TNotify = std::function<void(QWidget* Sender)>;
  using TMouse = std::function<void(QWidget* Sender, const TMouseArgs& AArgs)>;

  // The events of AControl; made on first use as the control's child.
  static TControlEvents& Of(QWidget* AControl);

  // Left button pressed and released over the control; for a control that TakesKeyboardClicks,
  // also Return, Enter or Space while it has the focus.
  TNotify OnClick;
  TNotify OnMouseEnter;
  TNotify OnMouseLeave;
  // The control became the focused control of its window; not when the focus comes back from
  // a menu or from another window.
  TNotify OnEnter;
  TNotify OnResize;  // after the control's size changed
  TMouse OnMouseDown;
  TMouse OnMouseMove;
  TMouse OnMouseUp;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  explicit TControlEvents(QWidget* AControl);
  void Dispatch(QEvent* AEvent);

  QWidget* FControl;  // the watched control; it owns this
  bool FPressed = false;
  bool FFocused = false;
  bool FKeyClicked = false;
};

// AControl, a label or picture acting as a link or a button, is a stop of the Tab key, shows its
// focus, and a key clicks it (above). Its text keeps clear of the focus frame. With Qt::TabFocus
// a click of the mouse leaves the focus where it was.
void TakesKeyboardClicks(QWidget* AControl, Qt::FocusPolicy APolicy = Qt::StrongFocus);

}  // namespace vrd
