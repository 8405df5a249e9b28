/*
 * Tests how TOVButtonedComboBox splits its items into display and option values, and how it draws
 * them, measured in images it renders. The draw fixture fixes 96 pixels per inch, shows the combo
 * inside a window and fills it with two name=value items. FirstInkColumn finds where text starts,
 * so the tests can check that a shown left button moves the text right by exactly the button's
 * width, both in the drop-down list and in the edit part.
 */
#include "veredav/admin/controls/ButtonedComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>

#include "veredav/admin/model/ScreenScaling.h"
#include "ControlTestSupport.h"

namespace vrd {
namespace {

// Items split at the first '=': "k=a=b" gives display "a=b" and option "k". An item without '='
// gives two empty values. Indices -1 and 4, outside the four items, also give empty values. Under
// cbitString both values are the whole item.
TEST(ButtonedComboBox, DisplayAndOptionValuesOfTheItems) {
  TOVButtonedComboBox combo;
  combo.addItems({QStringLiteral("k=Shown"), QStringLiteral("plain"), QStringLiteral("=v"),
                  QStringLiteral("k=a=b")});
  struct Case {
    TOVComboBoxItemsType Type;
    int Index;
    const char* Display;
    const char* Option;
  };
  using enum TOVComboBoxItemsType;
  const Case cases[] = {
      {cbitNameEqualsValue, 0, "Shown", "k"}, {cbitNameEqualsValue, 1, "", ""},
      {cbitNameEqualsValue, 2, "v", ""},      {cbitNameEqualsValue, 3, "a=b", "k"},
      {cbitNameEqualsValue, -1, "", ""},      {cbitNameEqualsValue, 4, "", ""},
      {cbitString, 0, "k=Shown", "k=Shown"},  {cbitString, 1, "plain", "plain"},
      {cbitString, 4, "", ""},
  };
  for (const Case& c : cases) {
    // The type changes on the same combo, so the same four items are read under each type.
    combo.SetItemsType(c.Type);
    EXPECT_EQ(combo.GetDisplayValueFromIndex(c.Index).toStdString(), c.Display) << c.Index;
    EXPECT_EQ(combo.GetOptionValueFromIndex(c.Index).toStdString(), c.Option) << c.Index;
  }
}

class ButtonedComboBoxDrawTest : public ::testing::Test {
 protected:
  ButtonedComboBoxDrawTest() {
    FWindow.resize(300, 200);
    FWindow.show();
    FCombo.addItems({QStringLiteral("k=Shown"), QStringLiteral("j=Other")});
    FCombo.SetItemsType(TOVComboBoxItemsType::cbitNameEqualsValue);
    FCombo.show();
  }

  // An item of the drop-down list as its delegate draws it onto a white image.
  QImage ListItem(int ARow, bool ASelected) {
    // The image is filled white first, so any pixel the delegate leaves alone stays white.
    QImage image(FCombo.width(), FCombo.ItemHeight(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = ASelected ? QStyle::State_Selected : QStyle::State_None;
    FCombo.itemDelegate()->paint(&painter, option, FCombo.model()->index(ARow, 0));
    return image;
  }

  // Declared first, so the DPI override is in place before the window and the combo are built, and
  // it lasts until both are gone.
  TPixelsPerInchOverride FDpi{96};
  QWidget FWindow;
  TOVButtonedComboBox FCombo{&FWindow};
};

TEST_F(ButtonedComboBoxDrawTest, ListItemsUseTheSelectedColoursAndTheItemHeight) {
  FCombo.SetSelectedColor(0x00FF00);
  FCombo.SetSelectedFontColor(0x000000);
  const QColor base = FCombo.palette().color(QPalette::Base);
  // The test expects an item height of 11 + 4, a combo 6 pixels taller than that, and a delegate
  // size hint that agrees with the item height.
  EXPECT_EQ(FCombo.ItemHeight(), 11 + 4);
  EXPECT_EQ(FCombo.height(), 11 + 4 + 6);
  QStyleOptionViewItem option;
  EXPECT_EQ(FCombo.itemDelegate()->sizeHint(option, FCombo.model()->index(0, 0)).height(), 15);

  // A pixel near the right edge of the first row shows the selected colour on a selected item and
  // the palette's Base colour otherwise.
  EXPECT_EQ(ListItem(0, true).pixelColor(FCombo.width() - 2, 1), QColor(0, 255, 0));
  EXPECT_EQ(ListItem(0, false).pixelColor(FCombo.width() - 2, 1), base);

  // A visible left button moves the item right: the part it covers is left as it was.
  TOVEditButton* button = FCombo.GetLeftButton();
  const int withoutButton = FirstInkColumn(ListItem(0, false), 0);
  button->show();
  const QImage moved = ListItem(0, true);
  // The button's width marks the edge: with a 20-pixel button, column 19 stays white and column 20
  // has the selected colour.
  EXPECT_EQ(moved.pixelColor(button->width() - 1, 1), QColor(Qt::white));
  EXPECT_EQ(moved.pixelColor(button->width(), 1), QColor(0, 255, 0));
  EXPECT_EQ(FirstInkColumn(ListItem(0, false), 0), withoutButton + button->width());
}

TEST_F(ButtonedComboBoxDrawTest, TheEditPartShowsTheCurrentDisplayValueAfterTheButton) {
  int drawnIndex = -2;
  TOwnerDrawState drawnState;
  // The handler only records what it was asked to draw, so the test can check the index and state
  // the combo passes.
  FCombo.SetOnDrawItem([&](TOVButtonedComboBox* AControl, QPainter&, int32_t AIndex, const QRect&, TOwnerDrawState AState) {
    EXPECT_EQ(AControl, &FCombo);
    drawnIndex = AIndex;
    drawnState = AState;
  });
  FCombo.setCurrentIndex(1);
  // Grabbing paints the combo, which calls the handler for the edit part with the current index,
  // 1; the state is expected to lack odFocused.
  FCombo.grab();
  EXPECT_EQ(drawnIndex, 1);
  EXPECT_TRUE(drawnState.Contains(TOwnerDrawStateItem::odComboBoxEdit));
  EXPECT_FALSE(drawnState.Contains(TOwnerDrawStateItem::odFocused));

  FCombo.SetOnDrawItem(nullptr);
  // Ink is searched from column 1 up to half the width, so nothing drawn in the right half counts.
  const int withoutButton = FirstInkColumn(FCombo.grab().toImage(), 1, FCombo.width() / 2);
  EXPECT_GT(withoutButton, FCombo.GetPaddingLeft());
  TOVEditButton* button = FCombo.GetLeftButton();
  // A white button draws no ink of its own, so the first ink after it is the text, moved right by
  // the button's width.
  button->SetColor(clWhite);
  button->show();
  EXPECT_EQ(FirstInkColumn(FCombo.grab().toImage(), 1, FCombo.width() / 2), withoutButton + button->width());
}

}  // namespace
}  // namespace vrd
