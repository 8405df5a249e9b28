#pragma once
// Drop-down list (not editable) with a left side button, drawing its own items: plain texts or
// name=value pairs that show the value and yield the name.
#include <QComboBox>
#include <QString>
#include <functional>

#include "veredav/admin/controls/TextControlStyle.h"
#include "veredav/platform/Sets.h"

namespace vrd {

enum class TOVComboBoxItemsType { cbitString, cbitNameEqualsValue };

enum class TOwnerDrawStateItem { odSelected, odFocused, odComboBoxEdit };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

class TOVComboItemDelegate;

class TOVButtonedComboBox : public QComboBox, public TOVTextControlStyle {
  Q_OBJECT

 public:
  // Canvas comes with the control's font and the item's brush (highlight for a selected item).
  using TDrawItemEvent = std::function<void(TOVButtonedComboBox* Control, QPainter& Canvas, int32_t Index,
                                            const QRect& Rect, TOwnerDrawState State)>;

  explicit TOVButtonedComboBox(QWidget* AOwner = nullptr);
  ~TOVButtonedComboBox() override;

  using TOVTextControlStyle::GetBorderStyleSpecial;
  using TOVTextControlStyle::GetPaddingLeft;
  using TOVTextControlStyle::GetStyleHeight;
  using TOVTextControlStyle::SetBorderStyleSpecial;
  using TOVTextControlStyle::SetStyleHeight;

  TColor GetFocusedColor() const { return FFocusedColor; }
  void SetFocusedColor(TColor AColor) { FFocusedColor = AColor; }
  TColor GetFocusedFontColor() const { return FFocusedFontColor; }
  void SetFocusedFontColor(TColor AColor) { FFocusedFontColor = AColor; }
  TColor GetSelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor AColor) { FSelectedColor = AColor; }
  TColor GetSelectedFontColor() const { return FSelectedFontColor; }
  void SetSelectedFontColor(TColor AColor) { FSelectedFontColor = AColor; }
  TOVComboBoxItemsType GetItemsType() const { return FItemsType; }
  void SetItemsType(TOVComboBoxItemsType AType);
  const TDrawItemEvent& GetOnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TDrawItemEvent AEvent) { FOnDrawItem = std::move(AEvent); }

  // What item AIndex shows, and what an owner stores for it; empty outside the items.
  QString GetDisplayValueFromIndex(int32_t AIndex) const;
  QString GetOptionValueFromIndex(int32_t AIndex) const;
  // |font height| + 4.
  int32_t ItemHeight() const;

 protected:
  virtual void DrawItem(QPainter& Canvas, int32_t Index, const QRect& Rect, TOwnerDrawState State);
  void changeEvent(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  int32_t HeightRule() const override;
  // Alt+Down opens the list.
  bool DropDownKeyOpensSideMenu() const override { return false; }

 private:
  friend class TOVComboItemDelegate;
  // Items AFirst to ALast read as they show (their accessible text is their display value).
  void NameItems(int AFirst, int ALast);
  // Sets the canvas up as for every owner-drawn item, then draws it; a negative index only fills.
  void PrepareAndDrawItem(QPainter& ACanvas, int32_t AIndex, const QRect& ARect, TOwnerDrawState AState);

  TDrawItemEvent FOnDrawItem;
  TColor FFocusedColor = clHighlight;
  TColor FFocusedFontColor = clHighlightText;
  TColor FSelectedColor = clHighlight;
  TColor FSelectedFontColor = clHighlightText;
  TOVComboBoxItemsType FItemsType = TOVComboBoxItemsType::cbitString;
};

}  // namespace vrd
