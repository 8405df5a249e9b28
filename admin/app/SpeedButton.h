#pragma once
// The window's flat buttons, in a colour of their own.
#include <QToolButton>
#include <functional>

#include "veredav/admin/controls/Colors.h"

namespace vrd {

class TSpeedButton : public QToolButton {
  Q_OBJECT

 public:
  TSpeedButton(QWidget* AParent, const QString& AName, const QString& ACaption);

  TColor GetColor() const { return FColor; }
  // A changed colour is stored and the button repainted.
  void SetColor(TColor AColor);

  // The size the design gives; the button is never smaller, and grows to hold its caption in
  // its font whenever the font changes.
  void SetDesignSize(QSize ASize);

  // Called after the button's size was refitted.
  std::function<void()> OnRefit;

 protected:
  void changeEvent(QEvent* AEvent) override;

 private:
  void ApplyColor();
  void FitCaption();

  TColor FColor = 15658734;
  QSize FDesignSize;
};

}  // namespace vrd
