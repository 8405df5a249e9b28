#include "admin/app/SpeedButton.h"

namespace vrd {

TSpeedButton::TSpeedButton(QWidget* AParent, const QString& AName, const QString& ACaption) : QToolButton(AParent) {
  setObjectName(AName);
  setText(ACaption);
  setAutoRaise(true);
  setAutoFillBackground(true);
  ApplyColor();
}

void TSpeedButton::SetColor(TColor AColor) {
  if (AColor == FColor) return;
  FColor = AColor;
  ApplyColor();
  update();
}

void TSpeedButton::ApplyColor() {
  QPalette colours = palette();
  const QColor colour = ToQColor(FColor, colours);
  colours.setColor(QPalette::Button, colour);
  colours.setColor(QPalette::Window, colour);
  setPalette(colours);
}

}  // namespace vrd
