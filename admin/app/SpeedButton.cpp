#include "veredav/admin/app/SpeedButton.h"

#include <QEvent>

#include "veredav/admin/controls/FocusFrame.h"

namespace vrd {

TSpeedButton::TSpeedButton(QWidget* AParent, const QString& AName, const QString& ACaption) : QToolButton(AParent) {
  setObjectName(AName);
  setText(ACaption);
  setAutoRaise(true);
  setAutoFillBackground(true);
  ApplyColor();
  // A flat button hides the style's focus: the frame shows it.
  ShowFocusFrame(this);
}

void TSpeedButton::SetColor(TColor AColor) {
  if (AColor == FColor) return;
  FColor = AColor;
  ApplyColor();
  update();
}

void TSpeedButton::SetDesignSize(QSize ASize) {
  FDesignSize = ASize;
  FitCaption();
}

void TSpeedButton::changeEvent(QEvent* AEvent) {
  QToolButton::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) FitCaption();
}

void TSpeedButton::FitCaption() {
  if (!FDesignSize.isValid()) return;
  const QSize fitted = FDesignSize.expandedTo(sizeHint());
  if (fitted == size()) return;
  resize(fitted);
  if (OnRefit) OnRefit();
}

// The caption takes a colour that reads on the button's own, whatever the desktop's palette.
void TSpeedButton::ApplyColor() {
  const QColor colour = ToQColor(FColor, palette());
  SetFixedBackground(this, QPalette::Button, colour);
  SetFixedBackground(this, QPalette::Window, colour);
}

}  // namespace vrd
