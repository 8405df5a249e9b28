#pragma once
// What the owner-drawn text controls share: sizes given at a style font size and rescaled with
// the actual font, paddings for the text, a flat one-pixel border drawn over the control, and
// side buttons that widen the text margin on their side while they are visible.
#include <QWidget>
#include <cstdint>

#include "veredav/admin/controls/Colors.h"
#include "veredav/admin/controls/EditButton.h"

class QPainter;

namespace vrd {

enum class TBorderStyle { bsNone, bsSingle };

struct TBorderColors {
  TColor Top = clBlack;
  TColor Right = clBlack;
  TColor Bottom = clBlack;
  TColor Left = clBlack;
  bool operator==(const TBorderColors&) const = default;
};

class TOVFlatBorder;

// Mixed into each control next to its Qt base; the member's constructor runs CreateStyle.
class TOVTextControlStyle : public TOVEditButtonHost {
 public:
  TOVTextControlStyle(const TOVTextControlStyle&) = delete;
  TOVTextControlStyle& operator=(const TOVTextControlStyle&) = delete;

  // Whether a new StyleFontSize (and the memo's StyleLines) re-sizes the control.
  bool GetAutoSizeSpecial() const { return FAutoSizeSpecial; }
  void SetAutoSizeSpecial(bool AValue) { FAutoSizeSpecial = AValue; }
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor AColor);
  const TBorderColors& GetBorderColors() const { return FBorderColors; }
  void SetBorderColors(const TBorderColors& AColors);
  // True while the four side colours are not all equal: the sides are drawn one by one.
  bool GetBorderColorsUnique() const { return FBorderColorsUnique; }
  TBorderStyle GetBorderStyleLeft() const { return FBorderStyleLeft; }
  void SetBorderStyleLeft(TBorderStyle AStyle);
  // Non-owning: a child of the control, created hidden.
  TOVEditButton* GetLeftButton() const { return FLeftButton; }
  int32_t GetStyleFontSize() const { return FStyleFontSize; }
  void SetStyleFontSize(int32_t AValue);
  int32_t GetStylePaddingLeft() const { return FStylePaddingLeft; }
  void SetStylePaddingLeft(int32_t AValue);
  int32_t GetStylePaddingRight() const { return FStylePaddingRight; }
  void SetStylePaddingRight(int32_t AValue);
  int32_t GetStyleWidth() const { return FStyleWidth; }
  // Sets the width to AValue as it stands, unscaled, until the size rule runs again.
  void SetStyleWidth(int32_t AValue);

  // The width at which AText shows whole at the actual font: the text margins with the visible
  // side buttons, the text, and the room the Qt control keeps around it.
  int32_t WidthForText(const QString& AText) const;

  void SideButtonChanged() override;

  // The visible side button with a drop-down menu, the left one first; null when none. The
  // Menu key and Shift+F10 on the control open its menu, and Alt+Down does unless the control
  // keeps that key for its own list.
  TOVEditButton* MenuSideButton() const;

 protected:
  explicit TOVTextControlStyle(QWidget* AControl);
  ~TOVTextControlStyle();

  // The creation steps of the family; run by the member's constructor once it is complete.
  void CreateStyle(bool ARightButton);
  // Frees the side buttons while the member is still whole.
  void FreeSideButtons();

  // Made public by the members that have them.
  TBorderStyle GetBorderStyleSpecial() const { return FBorderStyleSpecial; }
  void SetBorderStyleSpecial(TBorderStyle AStyle);
  // Non-owning; null for the members without a right button.
  TOVEditButton* GetRightButton() const { return FRightButton; }
  int32_t GetStyleHeight() const { return FStyleHeight; }
  void SetStyleHeight(int32_t AValue) { FStyleHeight = AValue; }
  int32_t GetPaddingLeft() const { return FPaddingLeft; }
  int32_t GetPaddingRight() const { return FPaddingRight; }

  // AStyleValue × font size ÷ StyleFontSize, rounded halves up (unscaled without a style size).
  int32_t Scaled(double AStyleValue) const;
  // A side button's width while it is visible, else 0.
  static int32_t VisibleWidth(const TOVEditButton* AButton);
  // Where the text starts: the left padding after the left side button when it is visible.
  int32_t TextStart() const;
  // What the text leaves free at the right: the right padding and the visible right button.
  int32_t TextEndInset() const;
  // Recomputes the paddings and hands the text margins to the control.
  void UpdatePaddings();
  // The size rule: height, side buttons, and the width scaled from StyleWidth.
  void ApplyStyleSize();
  // What the members run after Qt's own handling of a font change.
  void FontChanged();

  virtual int32_t HeightRule() const = 0;
  virtual int32_t ButtonHeightRule() const;
  // Members with text margins pass them on to their Qt control here; the rest draw their own.
  virtual void ApplyTextMargins(int32_t ALeft, int32_t ARight);
  virtual bool BorderDrawn() const;
  // What the Qt control keeps beside its text within the margins (0: nothing).
  virtual int32_t InnerTextRoom() const;
  // Whether Alt+Down opens the side button's menu.
  virtual bool DropDownKeyOpensSideMenu() const;

 private:
  friend class TOVFlatBorder;
  TOVEditButton* CreateSideButton();
  void PaintBorder(QPainter& ACanvas, const QRect& R) const;
  // Opens the side button's menu for a key or a context-menu request from the keyboard;
  // true when it did.
  bool SideButtonMenuRequested(QEvent* AEvent) const;

  QWidget* const FControl;  // the member itself
  int32_t FStyleFontSize = 0;
  int32_t FStyleHeight = 0;
  int32_t FStylePaddingLeft = 0;
  int32_t FStylePaddingRight = 0;
  int32_t FStyleWidth = 100;
  bool FAutoSizeSpecial = true;
  TColor FBorderColor = clBlack;
  TBorderColors FBorderColors;
  bool FBorderColorsUnique = false;
  TBorderStyle FBorderStyleSpecial = TBorderStyle::bsSingle;
  TBorderStyle FBorderStyleLeft = TBorderStyle::bsSingle;
  int32_t FPaddingLeft = 0;
  int32_t FPaddingRight = 0;
  TOVEditButton* FLeftButton = nullptr;   // child of the control
  TOVEditButton* FRightButton = nullptr;  // child of the control
  TOVFlatBorder* FBorder = nullptr;       // child of the control, above the others
};

}  // namespace vrd
