#pragma once
// The window's flat buttons, in a colour of their own.
#include <QToolButton>

#include "admin/controls/Colors.h"

namespace vrd {

class TSpeedButton : public QToolButton {
  Q_OBJECT

 public:
  TSpeedButton(QWidget* AParent, const QString& AName, const QString& ACaption);

  TColor GetColor() const { return FColor; }
  // A changed colour is stored and the button repainted.
  void SetColor(TColor AColor);

 private:
  void ApplyColor();

  TColor FColor = 15658734;
};

}  // namespace vrd
