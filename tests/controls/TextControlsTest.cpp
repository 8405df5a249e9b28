/*
 * Checks that the four controls built on TOVTextControlStyle (static text, buttoned edit, buttoned
 * combo box and buttoned memo) share their creation defaults, rescale from the style font size
 * when the font changes, widen their text margin for visible side buttons and draw the same flat
 * border. TMember builds one of them on the fixture's shown window. It owns the control as a
 * QWidget, keeps its style base, and reads the text margins the way each control shows them. The
 * fixture pins 96 pixels per inch, which the pixel sizes in the expectations assume, and borders
 * and captions are checked on grabbed images.
 */
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ButtonedMemo.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "ControlTestSupport.h"

namespace vrd {
namespace {

enum class TKind { Static, Edit, Combo, Memo };

// Gives SCOPED_TRACE a readable name, so a failure inside a loop over kinds says which control
// failed; the final return is reached only for a value outside the four enumerators.
const char* NameOf(TKind AKind) {
  switch (AKind) {
    case TKind::Static: return "static text";
    case TKind::Edit: return "edit";
    case TKind::Combo: return "combo box";
    case TKind::Memo: return "memo";
  }
  return "";
}

// One member of the family on a shown window, with what it tells of its text margins.
struct TMember {
  // The static text's draw-text handler captures this and writes DrawnClip and DrawnAt, so it
  // stays valid only while this TMember lives at its address; the control it belongs to is owned
  // here and goes with it.
  TMember(TKind AKind, QWidget* AParent) : Kind(AKind) {
    switch (AKind) {
      case TKind::Static:
        Make<TOVStaticText>(AParent)->SetOnDrawText(
            [this](TOVStaticText*, QPainter&, const QRect&, const QRect& AClip, int32_t AX, int32_t AY) {
              DrawnClip = AClip;
              DrawnAt = QPoint(AX, AY);
            });
        break;
      case TKind::Edit: Make<TOVButtonedEdit>(AParent); break;
      case TKind::Combo: Make<TOVButtonedComboBox>(AParent); break;
      case TKind::Memo: Make<TOVButtonedMemo>(AParent); break;
    }
    Widget->move(10, 10);
    Widget->show();
  }

  // Both Widget and Style are pointed at the new control, so TControl has to derive from QWidget
  // and from TOVTextControlStyle; reset deletes any control made before.
  template <class TControl>
  TControl* Make(QWidget* AParent) {
    auto* control = new TControl(AParent);
    Widget.reset(control);
    Style = control;
    return control;
  }

  // Only the static text and the edit have a right button; for the combo box and the memo this is
  // null, which the tests use to skip their right-button checks.
  TOVEditButton* RightButton() const {
    if (auto* s = dynamic_cast<TOVStaticText*>(Widget.get())) return s->GetRightButton();
    if (auto* e = dynamic_cast<TOVButtonedEdit*>(Widget.get())) return e->GetRightButton();
    return nullptr;
  }

  // Where the text starts and what it leaves free at the right, as the Qt control shows it.
  int LeftMargin() {
    switch (Kind) {
      // grab() paints the control, which calls the handler set in the constructor and so refreshes
      // DrawnAt before it is read.
      case TKind::Static: Widget->grab(); return DrawnAt.x();
      case TKind::Edit: return static_cast<TOVButtonedEdit*>(Widget.get())->textMargins().left();
      case TKind::Combo: return static_cast<TOVButtonedComboBox*>(Widget.get())->GetPaddingLeft();
      case TKind::Memo: return static_cast<TOVButtonedMemo*>(Widget.get())->viewport()->x();
    }
    return -1;
  }
  int RightMargin() {
    switch (Kind) {
      // Counts the columns right of the text clip: a 100-pixel control whose clip ends at column
      // 95 leaves 100 - 1 - 95 = 4.
      case TKind::Static: Widget->grab(); return Widget->width() - 1 - DrawnClip.right();
      case TKind::Edit: return static_cast<TOVButtonedEdit*>(Widget.get())->textMargins().right();
      case TKind::Memo: {
        QWidget* viewport = static_cast<TOVButtonedMemo*>(Widget.get())->viewport();
        // The columns between the viewport's last column and the control's last one.
        return Widget->width() - 1 - viewport->geometry().right();
      }
      // The combo box tells no right margin, so -1 marks it as not measured; the right-margin test
      // leaves the combo out.
      case TKind::Combo: return -1;
    }
    return -1;
  }

  TKind Kind;
  std::unique_ptr<QWidget> Widget;
  TOVTextControlStyle* Style = nullptr;
  // Set only by the static text's handler, during a paint.
  QRect DrawnClip;
  QPoint DrawnAt;
};

constexpr TKind AllKinds[] = {TKind::Static, TKind::Edit, TKind::Combo, TKind::Memo};

// Sizes are for 96 pixels per inch: 8 points are 11 pixels, 9 are 12, 10 are 13, 12 are 16.
class TextControlsTest : public ::testing::Test {
 protected:
  // The window is shown before any member is made, so each member is placed on a window already
  // shown.
  TextControlsTest() {
    FWindow.resize(400, 300);
    FWindow.show();
  }
  // Declared before FWindow, so the 96 pixels per inch are in force before the window is built and
  // until after it is destroyed.
  TPixelsPerInchOverride FDpi{96};
  QWidget FWindow;
};

TEST_F(TextControlsTest, CreationDefaults) {
  for (TKind kind : AllKinds) {
    SCOPED_TRACE(NameOf(kind));
    TMember member(kind, &FWindow);
    TOVTextControlStyle& style = *member.Style;
    EXPECT_EQ(style.GetStyleFontSize(), 8);
    EXPECT_EQ(style.GetStylePaddingLeft(), 4);
    EXPECT_EQ(style.GetStylePaddingRight(), kind == TKind::Memo ? 0 : 4);
    EXPECT_EQ(style.GetStyleWidth(), 100);
    EXPECT_TRUE(style.GetAutoSizeSpecial());
    EXPECT_EQ(style.GetBorderColor(), clBlack);
    EXPECT_FALSE(style.GetBorderColorsUnique());
    EXPECT_EQ(style.GetBorderStyleLeft(), TBorderStyle::bsSingle);
    EXPECT_EQ(member.Widget->width(), 100);
    ASSERT_NE(style.GetLeftButton(), nullptr);
    EXPECT_TRUE(style.GetLeftButton()->isHidden());
    // (1, 1) puts the button just inside the one-pixel border.
    EXPECT_EQ(style.GetLeftButton()->pos(), QPoint(1, 1));
    // Written as the 11 pixels of the 8-point style font plus 8.
    EXPECT_EQ(style.GetLeftButton()->GetStyleWidth(), 11 + 8);
    EXPECT_EQ(member.RightButton() != nullptr, kind == TKind::Static || kind == TKind::Edit);
    EXPECT_EQ(member.LeftMargin(), 4);
  }
}

TEST_F(TextControlsTest, FontChangeRescalesFromTheStyleFontSize) {
  struct Case {
    int FontSize, Width, PaddingLeft, LeftButtonWidth, RightButtonWidth, Height, MemoHeight, MemoButtonHeight;
  };
  // 12 points: factor 1.2. 9 points: 0.9, the padding 4.5 rounding up. The left button follows
  // the style font size 10, the right one keeps 8.
  const Case cases[] = {{12, 120, 6, 21, 24, 26, 100, 24}, {9, 90, 5, 18, 20, 22, 75, 20}};
  for (TKind kind : AllKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(NameOf(kind)) + " at " + std::to_string(c.FontSize));
      TMember member(kind, &FWindow);
      // Set before the font, so the font change below scales from 10 points and a padding of 5.
      member.Style->SetStyleFontSize(10);
      member.Style->SetStylePaddingLeft(5);
      member.Widget->setFont(FontOfSize(c.FontSize));
      const bool memo = kind == TKind::Memo;
      EXPECT_EQ(member.Widget->width(), c.Width);
      EXPECT_EQ(member.Widget->height(), memo ? c.MemoHeight : c.Height);
      EXPECT_EQ(member.LeftMargin(), c.PaddingLeft);
      TOVEditButton* left = member.Style->GetLeftButton();
      EXPECT_EQ(left->GetStyleFontSize(), 10);
      EXPECT_EQ(left->width(), c.LeftButtonWidth);
      // Buttons of the one-line controls are two pixels shorter than the control: one border pixel
      // above them, one below.
      EXPECT_EQ(left->height(), memo ? c.MemoButtonHeight : c.Height - 2);
      if (TOVEditButton* right = member.RightButton()) {
        EXPECT_EQ(right->GetStyleFontSize(), 8);
        EXPECT_EQ(right->width(), c.RightButtonWidth);
        // The right button sits against the right border: at 12 points its left column is 120 - 24
        // - 1 = 95.
        EXPECT_EQ(right->geometry(), QRect(c.Width - c.RightButtonWidth - 1, 1, c.RightButtonWidth, c.Height - 2));
      }
    }
  }
}

TEST_F(TextControlsTest, StyleSettersAndTheSizeRule) {
  TOVButtonedEdit edit(&FWindow);
  edit.setFont(FontOfSize(12));
  edit.SetStyleFontSize(10);
  // A new style font size rescales at once from the font already set: 100 × 12 / 10 = 120.
  EXPECT_EQ(edit.width(), 120);
  // The padding follows a new style font size at once: 4 × 1.2.
  EXPECT_EQ(edit.textMargins().left(), 5);

  edit.SetStyleWidth(50);
  EXPECT_EQ(edit.width(), 50);
  edit.setFont(FontOfSize(12));
  EXPECT_EQ(edit.width(), 50);  // the same font: no change
  edit.setFont(FontOfSize(11));
  // A new font scales from the style width: 50 × 11 / 10 = 55.
  EXPECT_EQ(edit.width(), 55);

  edit.SetAutoSizeSpecial(false);
  edit.SetStyleFontSize(11);
  // With AutoSizeSpecial off a new style font size leaves the width alone, yet the left button
  // still takes it.
  EXPECT_EQ(edit.width(), 55);
  EXPECT_EQ(edit.GetLeftButton()->GetStyleFontSize(), 11);
  edit.setFont(FontOfSize(22));
  // A font change still rescales: 50 × 22 / 11 = 100.
  EXPECT_EQ(edit.width(), 100);
  EXPECT_EQ(edit.height(), 29 + 10);

  edit.SetStyleHeight(77);
  EXPECT_EQ(edit.GetStyleHeight(), 77);
  // The stored style height is not applied; the height stays at the 39 the 22-point font gave.
  EXPECT_EQ(edit.height(), 39);

  TOVButtonedMemo memo(&FWindow);
  memo.SetStyleLines(2);
  // 11 pixels × 1.25 × 2 lines = 27.5, rounded half up to 28.
  EXPECT_EQ(memo.height(), RoundHalfUp(11 * 1.25 * 2));
  memo.SetAutoSizeSpecial(false);
  memo.SetStyleLines(4);
  // With AutoSizeSpecial off a new line count leaves the height alone.
  EXPECT_EQ(memo.height(), RoundHalfUp(11 * 1.25 * 2));
}

TEST_F(TextControlsTest, VisibleSideButtonsWidenTheTextMarginAtOnce) {
  for (TKind kind : {TKind::Static, TKind::Edit, TKind::Memo}) {
    SCOPED_TRACE(NameOf(kind));
    TMember member(kind, &FWindow);
    TOVEditButton* left = member.Style->GetLeftButton();
    const int padding = kind == TKind::Memo ? 0 : 4;
    EXPECT_EQ(member.RightMargin(), padding);

    left->show();
    // Showing the button is enough to widen the margin, with no other call: the padding 4 plus the
    // button's width.
    EXPECT_EQ(member.LeftMargin(), 4 + left->width());
    left->SetStyleWidth(30);
    EXPECT_EQ(left->width(), 30);
    EXPECT_EQ(member.LeftMargin(), 4 + 30);
    left->hide();
    EXPECT_EQ(member.LeftMargin(), 4);

    if (TOVEditButton* right = member.RightButton()) {
      right->show();
      EXPECT_EQ(member.RightMargin(), 4 + right->width());
      right->hide();
      EXPECT_EQ(member.RightMargin(), 4);
    }
  }
}

const QColor Black(0, 0, 0);

// The flat border as drawn: grabbed pixels of the four sides and corners.
struct TBorderPixels {
  // The image is taken once, at construction; each check after a change builds a new
  // TBorderPixels.
  explicit TBorderPixels(QWidget& AWidget) : Image(AWidget.grab().toImage()) {}
  // Negative coordinates count from the far edge: in a 100 × 22 image At(-1, -1) is the pixel (99,
  // 21).
  QColor At(int X, int Y) const { return Image.pixelColor(X < 0 ? Image.width() + X : X, Y < 0 ? Image.height() + Y : Y); }
  QColor Top() const { return At(Image.width() / 2, 0); }
  QColor Right() const { return At(-1, Image.height() / 2); }
  QColor Bottom() const { return At(Image.width() / 2, -1); }
  QColor Left() const { return At(0, Image.height() / 2); }
  QImage Image;
};

TEST_F(TextControlsTest, FlatBorderIsDrawnOverEveryMember) {
  for (TKind kind : AllKinds) {
    SCOPED_TRACE(NameOf(kind));
    TMember member(kind, &FWindow);
    TOVEditButton* button = member.Style->GetLeftButton();
    // TColor keeps red in its low byte, so 0x0000FF is the red read back below at the button's
    // centre.
    button->SetColor(0x0000FF);
    button->show();
    if (kind == TKind::Memo) {
      // The memo gets eight lines and the pending events run before the grab, so its border is
      // checked with that text laid out.
      static_cast<TOVButtonedMemo*>(member.Widget.get())->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
      QApplication::processEvents();
    }
    TBorderPixels border(*member.Widget);
    EXPECT_EQ(border.At(button->geometry().center().x(), button->geometry().center().y()), QColor(255, 0, 0));
    // The one-pixel border shows black at each side's midpoint and at two opposite corners, while
    // the centre is not black.
    for (const QColor& side : {border.Top(), border.Right(), border.Bottom(), border.Left(), border.At(0, 0),
                               border.At(-1, -1)})
      EXPECT_EQ(side, Black);
    EXPECT_NE(border.At(member.Widget->width() / 2, member.Widget->height() / 2), Black);

    member.Style->SetBorderColor(0x0000FF);
    // A new border colour shows on the next grab.
    EXPECT_EQ(TBorderPixels(*member.Widget).Right(), QColor(255, 0, 0));
  }
}

TEST_F(TextControlsTest, SideColoursAreDrawnOneByOneOnlyWhenTheyDiffer) {
  TOVButtonedEdit edit(&FWindow);
  edit.show();
  // Sampled inside the border before any colour change; this is the colour a side that is turned
  // off leaves.
  const QColor background = TBorderPixels(edit).At(1, 1);
  const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);

  // Four equal colours: one frame in that colour.
  edit.SetBorderColors({0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00});
  EXPECT_FALSE(edit.GetBorderColorsUnique());
  TBorderPixels framed(edit);
  for (const QColor& pixel : {framed.Top(), framed.Right(), framed.Bottom(), framed.Left(), framed.At(-1, 0)})
    EXPECT_EQ(pixel, green);

  edit.SetBorderColors({0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF});  // red, green, blue, yellow
  EXPECT_TRUE(edit.GetBorderColorsUnique());
  TBorderPixels sides(edit);
  EXPECT_EQ(sides.Top(), red);
  EXPECT_EQ(sides.Right(), green);
  EXPECT_EQ(sides.Bottom(), blue);
  EXPECT_EQ(sides.Left(), yellow);
  // Each side stops one pixel short: the top right corner is the right side's, the bottom right
  // the bottom's, the bottom left the left side's.
  EXPECT_EQ(sides.At(0, 0), red);
  EXPECT_EQ(sides.At(-1, 0), green);
  EXPECT_EQ(sides.At(-1, -1), blue);
  EXPECT_EQ(sides.At(0, -1), yellow);

  edit.SetBorderStyleLeft(TBorderStyle::bsNone);
  TBorderPixels noLeft(edit);
  // With the left side off its column shows the background, the bottom side now reaches the
  // bottom-left corner and the top keeps the top-left one.
  EXPECT_EQ(noLeft.Left(), background);
  EXPECT_EQ(noLeft.At(0, -1), blue);
  EXPECT_EQ(noLeft.At(0, 0), red);

  // One colour with the left side off: drawn side by side as well.
  edit.SetBorderColor(0x000000);
  // One colour sets all four sides and clears the unique flag.
  EXPECT_FALSE(edit.GetBorderColorsUnique());
  EXPECT_EQ(edit.GetBorderColors(), (TBorderColors{0, 0, 0, 0}));
  TBorderPixels oneColour(edit);
  EXPECT_EQ(oneColour.Top(), Black);
  EXPECT_EQ(oneColour.Left(), background);

  edit.SetBorderStyleSpecial(TBorderStyle::bsNone);
  TBorderPixels none(edit);
  // SetBorderStyleSpecial turns the whole border off.
  EXPECT_EQ(none.Top(), background);
  EXPECT_EQ(none.Right(), background);
}

TEST_F(TextControlsTest, StaticTextDrawsItsSpecialCaptionOnlyWhileItsCaptionIsEmpty) {
  TOVStaticText text(&FWindow);
  text.show();
  int drawn = 0;
  QRect drawnRect;
  QPoint drawnAt;
  text.SetOnDrawText([&](TOVStaticText* AControl, QPainter&, const QRect& ARect, const QRect&, int32_t AX, int32_t AY) {
    EXPECT_EQ(AControl, &text);
    ++drawn;
    drawnRect = ARect;
    drawnAt = QPoint(AX, AY);
  });
  // Each grab paints once, and with an empty caption the handler gets the whole control rectangle
  // and the text origin.
  text.grab();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(drawnRect, text.rect());
  EXPECT_EQ(drawnAt, QPoint(4, 3));
  text.setFont(FontOfSize(13));
  text.grab();
  // The vertical origin depends on the font: at 13 points it is 2 rather than 3.
  EXPECT_EQ(drawnAt.y(), 2);

  text.setText(QStringLiteral("Caption"));
  drawn = 0;
  TBorderPixels captioned(text);
  // With a caption set the handler is not called.
  EXPECT_EQ(drawn, 0);
  EXPECT_NE(captioned.Top(), Black);

  // Without a handler the special caption is written from the text start.
  text.setText(QString());
  text.SetOnDrawText(nullptr);
  text.setFont(FontOfSize(12));
  auto firstInkColumn = [&text] { return FirstInkColumn(text.grab().toImage(), 1); };
  // An empty caption and no special caption leave no ink, which FirstInkColumn reports as -1.
  EXPECT_EQ(firstInkColumn(), -1);
  text.SetSpecialCaption(QStringLiteral("Hint"));
  const int withoutButton = firstInkColumn();
  EXPECT_GE(withoutButton, 4);
  EXPECT_LE(withoutButton, 4 + 4);  // the glyph's own side bearing
  // The button is white, so it adds no ink; the text then starts one button's width further right.
  text.GetLeftButton()->SetColor(clWhite);
  text.GetLeftButton()->show();
  EXPECT_EQ(firstInkColumn(), withoutButton + text.GetLeftButton()->width());

  text.SetBorderStyle(TStaticBorderStyle::sbsNone);
  EXPECT_NE(TBorderPixels(text).Top(), Black);
}

TEST_F(TextControlsTest, AtTheWidthForItsTextAFieldShowsTheTextWhole) {
  const QString value = QStringLiteral("5432 and more");
  for (const int size : {8, 10, 14}) {
    SCOPED_TRACE(size);
    TOVButtonedEdit edit(&FWindow);
    TOVStaticText text(&FWindow);
    // Both controls go through the style base so that one loop sets them alike; the dynamic_cast
    // crosses from that base to the QWidget of the same object.
    for (TOVTextControlStyle* style : {static_cast<TOVTextControlStyle*>(&edit), static_cast<TOVTextControlStyle*>(&text)}) {
      QWidget* control = dynamic_cast<QWidget*>(style);
      control->setFont(FontOfSize(size));
      style->SetStyleFontSize(10);
      style->GetLeftButton()->show();
      // The width is computed once the font, the style font size and the visible left button are
      // all in place.
      style->SetStyleWidth(style->WidthForText(value));
      control->show();
    }
    // The edit's caret before the first character and after the last: the text between them
    // with nothing scrolled, after the left button.
    edit.setText(value);
    // The caret's x at a text position, taken from the edit's input-method cursor rectangle.
    const auto caretX = [&edit](int APosition) {
      edit.setCursorPosition(APosition);
      return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int first = caretX(0);
    const int last = caretX(static_cast<int>(value.size()));
    // The text starts after the left button, the caret gap covers the whole text's advance, and
    // the last caret is still inside the edit, so nothing is scrolled or cut off.
    EXPECT_GE(first, edit.GetLeftButton()->geometry().right());
    EXPECT_GE(last - first, QFontMetrics(edit.font()).horizontalAdvance(value));
    EXPECT_LT(last, edit.width());
    // The static text: its ink ends where it ends in a field twice as wide.
    text.SetSpecialCaption(value);
    text.GetLeftButton()->SetColor(clWhite);
    const auto lastInkColumn = [&text] {
      const QImage shot = text.grab().toImage();
      int lastInk = -1;
      // Pixels darker than gray 128, inside the one-pixel border and two rows in from the top and
      // bottom, count as ink.
      for (int x = 1; x < shot.width() - 1; ++x)  // inside the border
        for (int y = 2; y < shot.height() - 2; ++y)
          if (qGray(shot.pixel(x, y)) < 128) lastInk = x;
      return lastInk;
    };
    const int lastInk = lastInkColumn();
    EXPECT_GT(lastInk, text.GetLeftButton()->geometry().right());
    // Doubling the width leaves the last ink column where it was, so at the computed width the
    // text was not clipped.
    text.SetStyleWidth(2 * text.width());
    EXPECT_EQ(lastInkColumn(), lastInk);
  }
}

}  // namespace
}  // namespace vrd
