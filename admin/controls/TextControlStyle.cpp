/*
 * Implements the style the text controls share. CreateStyle records the style values at the
 * control's current font, makes hidden side buttons and a flat-border child, and runs the size
 * rule. After that, setters recompute the paddings (style values scaled by actual font size over
 * StyleFontSize) and pass them to ApplyTextMargins, or rerun ApplyStyleSize. The border child
 * watches the control and its children: it follows the control's size, repaints on focus changes,
 * stays on top, and sends Menu-key and keyboard context-menu requests to the visible side button's
 * menu.
 */
#include "veredav/admin/controls/TextControlStyle.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QPainter>

#include "veredav/admin/controls/FocusFrame.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

// Draws the flat border over the whole control, children included, and inside it the focus
// frame while the control has the focus; lets the mouse through. It stays above its siblings,
// which Qt raises at times (a memo's scroll bars when they show).
class TOVFlatBorder : public QWidget {
 public:
  // Covers the control's whole rectangle. The filter on the control tracks resizes, focus and new
  // children; the filters on the existing children catch their z-order changes.
  TOVFlatBorder(QWidget* AControl, const TOVTextControlStyle* AStyle) : QWidget(AControl), FStyle(AStyle) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(AControl->rect());
    AControl->installEventFilter(this);
    for (QWidget* sibling : AControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (sibling != this) sibling->installEventFilter(this);
    show();
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    // Events of the control itself. Every other watched object is one of the control's children.
    if (AWatched == parent()) {
      if (AEvent->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
      } else if (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut) {
        update();
      } else if ((AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ContextMenu) &&
                 FStyle->SideButtonMenuRequested(AEvent)) {
        // Consumed, so the control neither acts on the key nor opens its own context menu once the
        // side button's menu is open.
        return true;
      } else if (AEvent->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(AEvent)->child();
        if (child != this && child->isWidgetType()) {
          child->installEventFilter(this);
          // A child added later would otherwise lie above the border and cover it.
          raise();
        }
      }
    } else if (AEvent->type() == QEvent::ZOrderChange) {
      // Whenever Qt raises a child over the border, the border is raised again.
      raise();
    }
    // All other events are passed on untouched to the control and its children.
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter canvas(this);
    if (FStyle->BorderDrawn()) FStyle->PaintBorder(canvas, rect());
    const QWidget* control = parentWidget();
    // Inset by one pixel, so the focus frame lies inside the one-pixel border.
    if (control->hasFocus())
      PaintFocusFrame(canvas, rect().adjusted(1, 1, -1, -1), control->palette(),
                      {control->palette().color(control->backgroundRole())});
  }

 private:
  const TOVTextControlStyle* FStyle;  // the control's style, which outlives this child
};

TOVTextControlStyle::TOVTextControlStyle(QWidget* AControl) : FControl(AControl) {}

TOVTextControlStyle::~TOVTextControlStyle() = default;

void TOVTextControlStyle::CreateStyle(bool ARightButton) {
  const QFont& font = FControl->font();
  // Width 100 matches the FStyleWidth set below, so the first size rule starts from the actual
  // width; the current height becomes the style height.
  FControl->resize(100, FControl->height());
  FStyleFontSize = FontSizeOf(font);
  FStyleHeight = FControl->height();
  FStyleWidth = 100;
  FAutoSizeSpecial = true;
  SetBorderColor(clBlack);
  FBorderStyleSpecial = TBorderStyle::bsSingle;
  FBorderStyleLeft = TBorderStyle::bsSingle;
  // Each padding is half the style font size, rounded down by integer division: size 9 gives 4.
  FStylePaddingLeft = FStyleFontSize / 2;
  FStylePaddingRight = FStyleFontSize / 2;
  // Runs before the buttons exist, so the first text margins are just the paddings.
  UpdatePaddings();
  FLeftButton = CreateSideButton();
  if (ARightButton) FRightButton = CreateSideButton();
  // Created after the buttons, so it starts above them and installs its filter on them as well.
  FBorder = new TOVFlatBorder(FControl, this);
  ApplyStyleSize();
}

TOVEditButton* TOVTextControlStyle::CreateSideButton() {
  auto* button = new TOVEditButton(FControl);
  // Placed at (1, 1), inside the one-pixel border. ApplyStyleSize later moves the right button to
  // the right edge.
  button->move(1, 1);
  button->SetColor(FromQColor(FControl->palette().color(FControl->backgroundRole())));
  button->SetStyleFontSize(FStyleFontSize);
  // The button is as wide as the font height plus 8 pixels.
  button->SetStyleWidth(FontHeightOf(FControl->font()) + 8);
  // Hidden, so it takes no text room until it is shown; VisibleWidth counts only shown buttons.
  button->hide();
  return button;
}

void TOVTextControlStyle::FreeSideButtons() {
  delete FLeftButton;
  FLeftButton = nullptr;
  delete FRightButton;
  FRightButton = nullptr;
}

void TOVTextControlStyle::SetBorderColor(TColor AColor) {
  // Returns early only when nothing would change: the single colour, all four sides and the
  // not-unique flag already agree.
  if (FBorderColor == AColor && !FBorderColorsUnique && FBorderColors == TBorderColors{AColor, AColor, AColor, AColor})
    return;
  FBorderColor = AColor;
  FBorderColors = {AColor, AColor, AColor, AColor};
  FBorderColorsUnique = false;
  FControl->update();
}

void TOVTextControlStyle::SetBorderColors(const TBorderColors& AColors) {
  FBorderColors = AColors;
  // The colours count as unique when any side differs from the top. When all four are equal,
  // PaintBorder draws every side in the top colour.
  FBorderColorsUnique =
      !(AColors.Top == AColors.Right && AColors.Top == AColors.Bottom && AColors.Top == AColors.Left);
  FControl->update();
}

void TOVTextControlStyle::SetBorderStyleSpecial(TBorderStyle AStyle) {
  if (FBorderStyleSpecial == AStyle) return;
  FBorderStyleSpecial = AStyle;
  FControl->update();
}

void TOVTextControlStyle::SetBorderStyleLeft(TBorderStyle AStyle) {
  if (FBorderStyleLeft == AStyle) return;
  FBorderStyleLeft = AStyle;
  FControl->update();
}

void TOVTextControlStyle::SetStyleFontSize(int32_t AValue) {
  if (FStyleFontSize == AValue) return;
  FStyleFontSize = AValue;
  if (FLeftButton) FLeftButton->SetStyleFontSize(AValue);
  // The paddings are scaled by this size too.
  UpdatePaddings();
  // Resized only while AutoSizeSpecial is set; otherwise only the paddings follow the new size.
  if (FAutoSizeSpecial) ApplyStyleSize();
}

void TOVTextControlStyle::SetStylePaddingLeft(int32_t AValue) {
  if (FStylePaddingLeft == AValue) return;
  FStylePaddingLeft = AValue;
  UpdatePaddings();
}

void TOVTextControlStyle::SetStylePaddingRight(int32_t AValue) {
  if (FStylePaddingRight == AValue) return;
  FStylePaddingRight = AValue;
  UpdatePaddings();
}

void TOVTextControlStyle::SetStyleWidth(int32_t AValue) {
  if (FStyleWidth == AValue) return;
  FStyleWidth = AValue;
  // Applied unscaled. The next ApplyStyleSize replaces it with Scaled(FStyleWidth).
  FControl->resize(AValue, FControl->height());
}

void TOVTextControlStyle::SideButtonChanged() { UpdatePaddings(); }

int32_t TOVTextControlStyle::WidthForText(const QString& AText) const {
  // Example: text start 28 (padding 4 plus a visible 24-pixel button), text 60, room 0 and inset 4
  // give 92.
  return TextStart() + QFontMetrics(FControl->font()).horizontalAdvance(AText) + InnerTextRoom() + TextEndInset();
}

int32_t TOVTextControlStyle::InnerTextRoom() const { return 0; }

bool TOVTextControlStyle::DropDownKeyOpensSideMenu() const { return true; }

TOVEditButton* TOVTextControlStyle::MenuSideButton() const {
  for (TOVEditButton* button : {FLeftButton, FRightButton})
    if (button && !button->isHidden() && button->GetDropDownMenu()) return button;
  return nullptr;
}

bool TOVTextControlStyle::SideButtonMenuRequested(QEvent* AEvent) const {
  bool requested = false;
  if (AEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    requested = IsMenuKey(key) || (IsDropDownKey(key) && DropDownKeyOpensSideMenu());
  } else if (AEvent->type() == QEvent::ContextMenu) {
    // Only context menus raised from the keyboard count; a right-click with the mouse is left to
    // the control.
    requested = static_cast<QContextMenuEvent*>(AEvent)->reason() == QContextMenuEvent::Keyboard;
  }
  // A disabled control opens no menu, even for a matching key.
  if (!requested || !FControl->isEnabled()) return false;
  TOVEditButton* button = MenuSideButton();
  if (!button) return false;
  // Accepted, so that the event counts as handled.
  AEvent->accept();
  button->ShowDropDownMenuFromKeyboard();
  return true;
}

int32_t TOVTextControlStyle::Scaled(double AStyleValue) const {
  // With a style font size of 0 or less the value is only rounded, which also avoids a division by
  // zero.
  if (FStyleFontSize <= 0) return RoundHalfUp(AStyleValue);
  // Example: style size 8, actual size 12: a padding of 4 becomes 6, and a width of 100 becomes
  // 150.
  return RoundHalfUp(AStyleValue * FontSizeOf(FControl->font()) / FStyleFontSize);
}

int32_t TOVTextControlStyle::VisibleWidth(const TOVEditButton* AButton) {
  return AButton && !AButton->isHidden() ? AButton->width() : 0;
}

int32_t TOVTextControlStyle::TextStart() const { return FPaddingLeft + VisibleWidth(FLeftButton); }

int32_t TOVTextControlStyle::TextEndInset() const { return FPaddingRight + VisibleWidth(FRightButton); }

void TOVTextControlStyle::UpdatePaddings() {
  FPaddingLeft = Scaled(FStylePaddingLeft);
  FPaddingRight = Scaled(FStylePaddingRight);
  // Members whose Qt control keeps text margins move the text here; the base version does nothing.
  ApplyTextMargins(TextStart(), TextEndInset());
  FControl->update();
}

void TOVTextControlStyle::ApplyStyleSize() {
  // Resizes the height first, because ButtonHeightRule reads the control's new height.
  FControl->resize(FControl->width(), HeightRule());
  for (TOVEditButton* button : {FLeftButton, FRightButton}) {
    if (!button) continue;
    button->resize(button->width(), ButtonHeightRule());
    button->LayoutToStyle();
  }
  if (FStyleWidth > 0) {
    FControl->resize(Scaled(FStyleWidth), FControl->height());
    // Moved once the final width is known: flush right, one pixel inside the border, at its
    // current y.
    if (FRightButton) FRightButton->move(FControl->width() - FRightButton->width() - 1, FRightButton->y());
  }
  FControl->update();
}

void TOVTextControlStyle::FontChanged() {
  UpdatePaddings();
  ApplyStyleSize();
}

// Leaves one pixel of border above and below the button.
int32_t TOVTextControlStyle::ButtonHeightRule() const { return FControl->height() - 2; }

void TOVTextControlStyle::ApplyTextMargins(int32_t, int32_t) {}

bool TOVTextControlStyle::BorderDrawn() const { return FBorderStyleSpecial == TBorderStyle::bsSingle; }

void TOVTextControlStyle::PaintBorder(QPainter& ACanvas, const QRect& R) const {
  const QPalette& palette = FControl->palette();
  const int l = R.left(), t = R.top(), w = R.width(), h = R.height();
  // Sides are drawn one by one when the left side is left out or the colours differ. Otherwise
  // four full-length lines in one colour are drawn.
  if (FBorderStyleLeft != TBorderStyle::bsSingle || FBorderColorsUnique) {
    // Clockwise from the top left; each side stops one pixel short of its end point.
    ACanvas.fillRect(QRect(l, t, w - 1, 1), ToQColor(FBorderColors.Top, palette));
    ACanvas.fillRect(QRect(l + w - 1, t, 1, h - 1), ToQColor(FBorderColors.Right, palette));
    // The bottom runs the full width, which covers the bottom-right pixel the right side stops
    // short of. The left side starts one row down, below the top's first pixel.
    ACanvas.fillRect(QRect(l, t + h - 1, w, 1), ToQColor(FBorderColors.Bottom, palette));
    if (FBorderStyleLeft == TBorderStyle::bsSingle)
      ACanvas.fillRect(QRect(l, t + 1, 1, h - 1), ToQColor(FBorderColors.Left, palette));
    return;
  }
  // The four sides share one colour: the one they were given last.
  const QColor colour = ToQColor(FBorderColors.Top, palette);
  ACanvas.fillRect(QRect(l, t, w, 1), colour);
  ACanvas.fillRect(QRect(l, t + h - 1, w, 1), colour);
  ACanvas.fillRect(QRect(l, t, 1, h), colour);
  ACanvas.fillRect(QRect(l + w - 1, t, 1, h), colour);
}

}  // namespace vrd
