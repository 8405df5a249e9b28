/*
 * Draws a label that, while its own text is empty, paints SpecialCaption itself after the padding
 * and the visible left side button, elided before the right inset, or hands the drawing to
 * OnDrawText. When the caption is cut and the control has no tooltip of its own, the caption
 * becomes the tooltip. Font changes rerun the shared style's paddings and size rule, and each
 * focus-in is reported to OnEnter.
 */
#include "veredav/admin/controls/StaticText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "veredav/admin/controls/ControlsAccessibility.h"
#include "veredav/admin/controls/ScreenMetrics.h"

namespace vrd {

TOVStaticText::TOVStaticText(QWidget* AOwner) : QLabel(AOwner), TOVTextControlStyle(this) {
  setAutoFillBackground(true);
  // Creates both side buttons and the flat border. This runs in the body, once the label base is
  // complete.
  CreateStyle(true);
  UseControlsAccessibility();
}

// Deletes the buttons while both bases still exist, before the style base's destructor runs.
TOVStaticText::~TOVStaticText() { FreeSideButtons(); }

void TOVStaticText::SetBorderStyle(TStaticBorderStyle AStyle) {
  if (FBorderStyle == AStyle) return;
  FBorderStyle = AStyle;
  setFrameStyle(AStyle == TStaticBorderStyle::sbsSunken ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
  update();
}

void TOVStaticText::SetSpecialCaption(const QString& ACaption) {
  if (FSpecialCaption == ACaption) return;
  FSpecialCaption = ACaption;
  update();
}

void TOVStaticText::changeEvent(QEvent* AEvent) {
  QLabel::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) FontChanged();
}

void TOVStaticText::focusInEvent(QFocusEvent* AEvent) {
  QLabel::focusInEvent(AEvent);
  if (FOnEnter) FOnEnter(this);
}

void TOVStaticText::paintEvent(QPaintEvent* AEvent) {
  QLabel::paintEvent(AEvent);
  // With a caption of its own, QLabel has already drawn everything; the special caption shows only
  // on empty text.
  if (!text().isEmpty()) return;
  QPainter canvas(this);
  canvas.setFont(font());
  canvas.setBrush(palette().color(backgroundRole()));
  canvas.setPen(palette().color(foregroundRole()));
  const QRect r = rect();
  const int32_t x = r.left() + TextStart();
  // Captions in fonts above size 12 start 2 pixels below the top; smaller ones start 3 pixels
  // below.
  const int32_t y = r.top() + (FontSizeOf(font()) > 12 ? 2 : 3);
  const QRect clip = r.adjusted(0, 0, -TextEndInset(), 0);
  if (FOnDrawText) {
    FOnDrawText(this, canvas, r, clip, x, y);
    return;
  }
  canvas.setClipRect(clip);
  // A caption longer than the room ends in an ellipsis; its tooltip shows it whole.
  const QString shown = SpecialCaptionCut() ? fontMetrics().elidedText(FSpecialCaption, Qt::ElideRight, std::max(0, clip.right() - x + 1))
                                            : FSpecialCaption;
  canvas.drawText(QRect(x, y, std::max(0, r.right() - x + 1), r.height()),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

bool TOVStaticText::SpecialCaptionCut() const {
  // Nothing counts as cut while the label shows its own text or its owner draws the caption, so no
  // tooltip is made from it then.
  if (!text().isEmpty() || FOnDrawText) return false;
  const int32_t room = width() - TextEndInset() - TextStart();
  return fontMetrics().horizontalAdvance(FSpecialCaption) > room;
}

bool TOVStaticText::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    if (SpecialCaptionCut()) {
      QToolTip::showText(static_cast<QHelpEvent*>(AEvent)->globalPos(), FSpecialCaption, this, rect());
    } else {
      QToolTip::hideText();
      AEvent->ignore();
    }
    // The event is reported as handled in both branches, so QLabel's own tooltip handling never
    // runs while toolTip is empty.
    return true;
  }
  return QLabel::event(AEvent);
}

// Font height plus 10 pixels: a 16-pixel font gives a 26-pixel control.
int32_t TOVStaticText::HeightRule() const { return FontHeightOf(font()) + 10; }

// The flat border shows only for sbsSingle, and only while the special caption is shown, that is
// while the label's own text is empty.
bool TOVStaticText::BorderDrawn() const { return FBorderStyle == TStaticBorderStyle::sbsSingle && text().isEmpty(); }

}  // namespace vrd
