#pragma once
// One-line edit with side buttons. It can show a hint in its own colour in place of a value
// (the first key typed replaces it) and can accept only digits and the point.
#include <QLineEdit>
#include <functional>

#include "veredav/admin/controls/TextControlStyle.h"

namespace vrd {

class TOVButtonedEdit : public QLineEdit, public TOVTextControlStyle {
  Q_OBJECT

 public:
  using TChangeEvent = std::function<void(TOVButtonedEdit* Sender)>;

  explicit TOVButtonedEdit(QWidget* AOwner = nullptr);
  ~TOVButtonedEdit() override;

  using TOVTextControlStyle::GetBorderStyleSpecial;
  using TOVTextControlStyle::GetRightButton;
  using TOVTextControlStyle::GetStyleHeight;
  using TOVTextControlStyle::SetBorderStyleSpecial;
  using TOVTextControlStyle::SetStyleHeight;

  TColor GetNormalFontColor() const { return FNormalFontColor; }
  void SetNormalFontColor(TColor AColor);
  // Whether entering the edit from the keyboard (Tab, Shift+Tab, a shortcut) selects its text,
  // as a line edit does; off, the caret goes after the last character with nothing selected,
  // so that the first key typed does not replace the value. On by default.
  bool GetAutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool AValue) { FAutoSelect = AValue; }
  bool GetNumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool AValue) { FNumbersOnly = AValue; }
  TColor GetSpecialHintColor() const { return FSpecialHintColor; }
  void SetSpecialHintColor(TColor AColor);
  // An owner shows a hint by setting the text first and then this.
  bool GetTextIsSpecialHint() const { return FTextIsSpecialHint; }
  void SetTextIsSpecialHint(bool AValue);
  // The text changed (after a hint gave way to what was typed).
  const TChangeEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TChangeEvent AEvent) { FOnChange = std::move(AEvent); }

 protected:
  void changeEvent(QEvent* AEvent) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  int32_t HeightRule() const override;
  void ApplyTextMargins(int32_t ALeft, int32_t ARight) override;
  int32_t InnerTextRoom() const override;

 private:
  void Change();
  TColor GetFontColor() const;
  void SetFontColor(TColor AColor);

  bool FTextIsSpecialHint = false;
  TColor FNormalFontColor = clWindowText;
  TColor FSpecialHintColor = clWindowText;
  char16_t FFirstKeyCharOnEnter = 0;
  bool FNumbersOnly = false;
  bool FAutoSelect = true;
  TChangeEvent FOnChange;
};

}  // namespace vrd
