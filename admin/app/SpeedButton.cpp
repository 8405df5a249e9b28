#include "veredav/admin/app/SpeedButton.h"

#include <QEvent>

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

void TSpeedButton::ApplyColor() {
  QPalette colours = palette();
  const QColor colour = ToQColor(FColor, colours);
  colours.setColor(QPalette::Button, colour);
  colours.setColor(QPalette::Window, colour);
  setPalette(colours);
}

}  // namespace vrd
