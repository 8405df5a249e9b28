/*
 * Draws a focus frame around controls that have no focus look of their own. ShowFocusFrame adds
 * one overlay child per control. The overlay watches its parent: it follows the parent's size,
 * raises itself above children added later, and repaints when focus comes or goes. While the
 * parent has focus, its paintEvent calls PaintFocusFrame with the colour found by BackgroundOf.
 */
#include "veredav/admin/controls/FocusFrame.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "veredav/admin/controls/Colors.h"

namespace vrd {

namespace {

// Lies over its parent, lets the mouse through and draws the frame while the parent has the focus.
class TFocusFrameOverlay : public QWidget {
 public:
  explicit TFocusFrameOverlay(QWidget* AControl) : QWidget(AControl) {
    setObjectName(QStringLiteral("FocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(AControl->rect());
    AControl->installEventFilter(this);
    show();
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    // The filter is installed only on the parent, so any other object is ignored. Returning false
    // lets every event go on to the parent as usual.
    if (AWatched != parent()) return false;
    switch (AEvent->type()) {
      case QEvent::Resize: setGeometry(parentWidget()->rect()); break;
      // A child added later would stack above the overlay and cover the frame, so the overlay
      // raises itself back to the top.
      case QEvent::ChildAdded: raise(); break;
      case QEvent::FocusIn:
      // The paint depends on whether the parent has focus, so each focus change needs a repaint.
      case QEvent::FocusOut: update(); break;
      default: break;
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    const QWidget* control = parentWidget();
    if (!control->hasFocus()) return;
    QPainter canvas(this);
    PaintFocusFrame(canvas, rect(), control->palette(), {BackgroundOf(control)});
  }
};

}  // namespace

void PaintFocusFrame(QPainter& ACanvas, const QRect& ARect, const QPalette& APalette,
                     std::initializer_list<QColor> ABehind) {
  const QColor colour = FocusFrameColor(APalette, ABehind);
  const int w = kFocusFrameWidth;
  const QRect r = ARect;
  // These are four strips of width w along the inside edges, and the corners are filled twice.
  // QRect::bottom() is top+height-1, so for a 100x30 rect at 0,0 with w=2 the bottom strip covers
  // y 28..29.
  ACanvas.fillRect(QRect(r.left(), r.top(), r.width(), w), colour);
  ACanvas.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), colour);
  ACanvas.fillRect(QRect(r.left(), r.top(), w, r.height()), colour);
  ACanvas.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), colour);
}

void ShowFocusFrame(QWidget* AControl) {
  // The object name marks an existing overlay, so calling this again adds no second frame.
  if (AControl->findChild<QWidget*>(QStringLiteral("FocusFrame"), Qt::FindDirectChildrenOnly) == nullptr)
    new TFocusFrameOverlay(AControl);
}

QColor BackgroundOf(const QWidget* AControl) {
  // The first widget up the chain that paints its own background is the one whose colour shows
  // through.
  for (const QWidget* w = AControl; w != nullptr; w = w->parentWidget())
    if (w->autoFillBackground() || w->isWindow() || w->testAttribute(Qt::WA_StyledBackground))
      return w->palette().color(w->backgroundRole());
  // This is the fallback when no widget in the chain qualifies.
  return AControl->palette().color(AControl->backgroundRole());
}

}  // namespace vrd
