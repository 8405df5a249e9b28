/*
 * Plain-text edit that takes its side buttons, padding and auto-size rules from
 * TOVTextControlStyle. It overrides that style's HeightRule, ButtonHeightRule and ApplyTextMargins
 * hooks. The focused colours are only stored here and handed back by the getters.
 */
#pragma once
// Multi-line edit with a left side button; its height is StyleLines lines of its font.
#include <QPlainTextEdit>

#include "veredav/admin/controls/TextControlStyle.h"

namespace vrd {

class TOVButtonedMemo : public QPlainTextEdit, public TOVTextControlStyle {
  Q_OBJECT

 public:
  explicit TOVButtonedMemo(QWidget* AOwner = nullptr);
  ~TOVButtonedMemo() override;

  using TOVTextControlStyle::GetBorderStyleSpecial;
  using TOVTextControlStyle::SetBorderStyleSpecial;

  TColor GetFocusedColor() const { return FFocusedColor; }
  void SetFocusedColor(TColor AColor) { FFocusedColor = AColor; }
  TColor GetFocusedFontColor() const { return FFocusedFontColor; }
  void SetFocusedFontColor(TColor AColor) { FFocusedFontColor = AColor; }
  int32_t GetStyleLines() const { return FStyleLines; }
  void SetStyleLines(int32_t AValue);

 protected:
  void changeEvent(QEvent* AEvent) override;
  int32_t HeightRule() const override;
  int32_t ButtonHeightRule() const override;
  void ApplyTextMargins(int32_t ALeft, int32_t ARight) override;

 private:
  // With the default of 5 and a font 16 pixels high, HeightRule gives round(16 * 1.25 * 5) = 100.
  int32_t FStyleLines = 5;
  TColor FFocusedColor = clHighlight;
  TColor FFocusedFontColor = clHighlightText;
};

}  // namespace vrd
