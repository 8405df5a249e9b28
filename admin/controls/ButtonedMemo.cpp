#include "veredav/admin/controls/ButtonedMemo.h"

#include <QEvent>

#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

TOVButtonedMemo::TOVButtonedMemo(QWidget* AOwner) : QPlainTextEdit(AOwner), TOVTextControlStyle(this) {
  setFrameShape(QFrame::NoFrame);
  // The margins beside the text show the control's background, below the side button too.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  // Tab and Shift+Tab move on as in every other field; a line break is Return.
  setTabChangesFocus(true);
  CreateStyle(false);
  SetStylePaddingRight(0);
  FFocusedColor = clHighlight;
  FFocusedFontColor = clHighlightText;
}

TOVButtonedMemo::~TOVButtonedMemo() { FreeSideButtons(); }

void TOVButtonedMemo::SetStyleLines(int32_t AValue) {
  if (FStyleLines == AValue) return;
  FStyleLines = AValue;
  if (GetAutoSizeSpecial()) ApplyStyleSize();
}

void TOVButtonedMemo::changeEvent(QEvent* AEvent) {
  QPlainTextEdit::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) FontChanged();
}

int32_t TOVButtonedMemo::HeightRule() const { return RoundHalfUp(FontHeightOf(font()) * 1.25 * FStyleLines); }

int32_t TOVButtonedMemo::ButtonHeightRule() const { return FontHeightOf(font()) + 8; }

void TOVButtonedMemo::ApplyTextMargins(int32_t ALeft, int32_t ARight) { setViewportMargins(ALeft, 0, ARight, 0); }

}  // namespace vrd
