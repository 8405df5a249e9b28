/*
 * Tests the side button TOVEditButton: how its width and its shape scale with the host's font
 * against a style font, which graphic each mode shows, and how presses on the button or its shape
 * turn into mouse-down, click and drop-down menu. Each fixture forces 96 pixels per inch, then
 * builds and shows a THost before any button is created on it. The host counts the context-menu
 * requests that reach it, so a test can check that none leak out of a button. EditButtonClickTest
 * adds a two-item menu and records each handler call, in order, in FEvents.
 */
#include "veredav/admin/controls/EditButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "ControlTestSupport.h"

namespace vrd {
namespace {

// A host window that notes the context-menu requests reaching it.
class THost : public QWidget {
 public:
  // The host is shown at construction, so buttons made on it can be shown and clicked at once.
  THost() {
    setGeometry(40, 50, 300, 120);
    show();
  }
  // Stays 0 while the buttons keep their context requests to themselves.
  int FContextMenus = 0;

 protected:
  void contextMenuEvent(QContextMenuEvent*) override { ++FContextMenus; }
};

TEST(ScreenMetrics, ScaleForDpiFollowsThePrimaryScreen) {
  // The font height is points times pixels per inch over 72, so at 96 pixels per inch 12 points
  // are 12 * 96 / 72 = 16 pixels.
  EXPECT_EQ(ScreenPixelsPerInch(), RoundHalfUp(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
  EXPECT_EQ(FontHeightForSize(12), RoundHalfUp(12 * ScreenPixelsPerInch() / 72.0));
}

// The tests below give sizes for 96 pixels per inch, where 6 points are 8 pixels and 12 are 16.
class EditButtonTest : public ::testing::Test {
 protected:
  TPixelsPerInchOverride FDpi{96};
  THost FHost;
};

TEST_F(EditButtonTest, WidthScalesWithTheHostFontAgainstTheStyleFont) {
  struct Case {
    int StyleFontSize, HostFontSize, StyleWidth, Width;
  };
  // Factor (|font height| + 10) / (|style font height| + 10): 18/18, 26/18, 22/26.
  for (const Case& c : {Case{6, 6, 36, 36}, Case{6, 12, 36, 52}, Case{6, 12, 9, 13}, Case{12, 9, 13, 11}}) {
    // The font is set before the button is made, so the button takes it at creation.
    FHost.setFont(FontOfSize(c.HostFontSize));
    TOVEditButton button(&FHost);
    button.SetStyleFontSize(c.StyleFontSize);
    button.SetStyleWidth(c.StyleWidth);
    // Second case: 6 points are 8 pixels and 12 are 16, so 36 * (16 + 10) / (8 + 10) = 52. Last
    // case: 9 points are 12 pixels, so 13 * 22 / 26 = 11.
    EXPECT_EQ(button.width(), c.Width) << c.StyleFontSize << " " << c.HostFontSize << " " << c.StyleWidth;
  }
}

TEST_F(EditButtonTest, CreationTakesTheHostFont) {
  FHost.setFont(FontOfSize(12));
  TOVEditButton button(&FHost);
  EXPECT_EQ(button.GetParentAsWinControl(), &FHost);
  EXPECT_EQ(button.GetStyleFontSize(), 12);
  // The style width is the host font's 16 pixels plus 10.
  EXPECT_EQ(button.GetStyleWidth(), 16 + 10);
  EXPECT_EQ(button.width(), 26);
  EXPECT_EQ(button.GetGraphicShape().GetStyleHeight(), 16);
  EXPECT_EQ(button.GetGraphicShape().GetStyleWidth(), 16);
  EXPECT_EQ(button.GetGraphicShape().GetShape(), TShapeType::stRectangle);
  EXPECT_EQ(button.GetGraphicMode(), TOVEditButtonGraphicMode::gmColor);
  EXPECT_EQ(button.GetColor(), clWindow);
}

TOVShape* ShapeOf(TOVEditButton& AButton) { return AButton.findChild<TOVShape*>(); }
QLabel* ImageOf(TOVEditButton& AButton) { return AButton.findChild<QLabel*>(); }

TEST_F(EditButtonTest, ShapeIsSizedAndCentredInShapeModeOnly) {
  FHost.setFont(FontOfSize(6));
  TOVEditButton button(&FHost);
  button.SetStyleWidth(20);
  button.resize(20, 20);
  button.GetGraphicShape().SetStyleWidth(12);
  button.GetGraphicShape().SetStyleHeight(12);
  // In the default colour mode the shape widget exists but stays hidden.
  EXPECT_TRUE(ShapeOf(button)->isHidden());

  button.SetGraphicMode(TOVEditButtonGraphicMode::gmShape);
  EXPECT_FALSE(ShapeOf(button)->isHidden());
  EXPECT_EQ(ShapeOf(button)->geometry(), QRect(3, 4, 12, 12));

  // Twice the font: factor 26/18 on the button and the shape alike.
  FHost.setFont(FontOfSize(12));
  button.LayoutToStyle();
  // 20 * 26 / 18 = 28.9 rounds to 29; the shape's 12 becomes 17.3, so 17.
  EXPECT_EQ(button.width(), 29);
  EXPECT_EQ(ShapeOf(button)->size(), QSize(17, 17));
  EXPECT_EQ(ShapeOf(button)->pos(), QPoint(5, 2));

  // The shape's style sizes lay the button out again.
  button.GetGraphicShape().SetStyleWidth(6);
  // 6 * 26 / 18 = 8.7 rounds to 9, with no call to LayoutToStyle, so setting a style size is
  // enough to lay the button out again.
  EXPECT_EQ(ShapeOf(button)->width(), 9);
}

TEST_F(EditButtonTest, GraphicModeAndPictureDecideWhatIsShown) {
  TOVEditButton button(&FHost);
  button.resize(24, 24);
  button.show();
  button.SetColor(0x0000FF);  // red, blue-green-red
  button.GetGraphicShape().SetBrush(QBrush(QColor(0, 0, 255)));
  button.GetGraphicShape().SetStyleWidth(12);
  button.GetGraphicShape().SetStyleHeight(12);
  const QPoint middle(button.width() / 2, button.height() / 2);
  // In colour mode the middle pixel is the button's colour, not the shape's blue brush.
  EXPECT_EQ(button.grab().toImage().pixelColor(middle), QColor(255, 0, 0));

  button.SetGraphicMode(TOVEditButtonGraphicMode::gmShape);
  EXPECT_EQ(button.grab().toImage().pixelColor(middle), QColor(0, 0, 255));

  button.SetGraphicMode(TOVEditButtonGraphicMode::gmPicture);
  QPixmap green(4, 4);
  green.fill(QColor(0, 255, 0));
  button.SetGraphicPicture(green);
  EXPECT_TRUE(ShapeOf(button)->isHidden());
  EXPECT_FALSE(ImageOf(button)->isHidden());
  // The picture label fills the whole button, not the shape's style size.
  EXPECT_EQ(ImageOf(button)->geometry(), button.rect());
  EXPECT_EQ(button.grab().toImage().pixelColor(middle), QColor(0, 255, 0));

  // An empty pixmap hides the label, and the button's colour shows through again.
  button.SetGraphicPicture(QPixmap());
  EXPECT_TRUE(ImageOf(button)->isHidden());
  EXPECT_EQ(button.grab().toImage().pixelColor(middle), QColor(255, 0, 0));
}

// A side button with a drop-down menu and a record of the events it raised.
class EditButtonClickTest : public EditButtonTest {
 protected:
  EditButtonClickTest() {
    FMenu.addAction(QStringLiteral("First"));
    FMenu.addAction(QStringLiteral("Second"));
    FButton.setGeometry(10, 20, 24, 24);
    FButton.GetGraphicShape().SetStyleWidth(12);
    FButton.GetGraphicShape().SetStyleHeight(12);
    FButton.show();
  }
  // Hides the menu so one left open by a failed expectation does not stay shown after the test.
  ~EditButtonClickTest() override { FMenu.hide(); }

  void CountClicks() {
    FButton.SetOnClick([this](TOVEditButton* Sender) {
      EXPECT_EQ(Sender, &FButton);
      FEvents.push_back("click");
    });
  }
  void CountMouseDowns() {
    FButton.SetOnMouseDown([this](TOVEditButton* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers, QPoint APos) {
      EXPECT_EQ(Sender, &FButton);
      // Each button is recorded by name, so a test can tell which press came through and in what
      // order.
      FEvents.push_back(AButton == Qt::LeftButton ? "left down" : AButton == Qt::RightButton ? "right down" : "other down");
      FLastPos = APos;
    });
  }
  bool MenuDroppedDown() const {
    // Dropped down means the menu's top-left corner sits at the button's bottom-left corner, in
    // screen coordinates.
    return FMenu.isVisible() && FMenu.pos() == FButton.mapToGlobal(QPoint(0, FButton.height()));
  }

  QMenu FMenu;
  TOVEditButton FButton{&FHost};
  std::vector<std::string> FEvents;
  QPoint FLastPos;
};

TEST_F(EditButtonClickTest, LeftClickDropsTheMenuDownOnlyWithoutHandlers) {
  FButton.SetDropDownMenu(&FMenu);
  QTest::mouseClick(&FButton, Qt::LeftButton);
  EXPECT_TRUE(MenuDroppedDown());
  FMenu.hide();

  CountClicks();
  // With a click handler set, a left click goes to the handler and the menu no longer drops down.
  QTest::mouseClick(&FButton, Qt::LeftButton);
  EXPECT_FALSE(FMenu.isVisible());
  EXPECT_EQ(FEvents, std::vector<std::string>{"click"});
}

TEST_F(EditButtonClickTest, LeftButtonRaisesMouseDownAndClickOnRelease) {
  CountMouseDowns();
  CountClicks();
  QTest::mousePress(&FButton, Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(FEvents, std::vector<std::string>{"left down"});
  EXPECT_EQ(FLastPos, QPoint(5, 6));
  QTest::mouseRelease(&FButton, Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(FEvents, (std::vector<std::string>{"left down", "click"}));
  // Released outside the button: no click.
  QTest::mousePress(&FButton, Qt::LeftButton, {}, QPoint(5, 6));
  QTest::mouseRelease(&FButton, Qt::LeftButton, {}, QPoint(50, 6));
  // A release outside the button still leaves the mouse-down recorded, but it raises no click.
  EXPECT_EQ(FEvents, (std::vector<std::string>{"left down", "click", "left down"}));
}

TEST_F(EditButtonClickTest, RightClickOnTheSurfaceOnlyDropsTheMenu) {
  CountMouseDowns();
  QTest::mouseClick(&FButton, Qt::RightButton);
  EXPECT_TRUE(FEvents.empty());
  // Without a menu, a right click on the surface opens no popup and calls no mouse-down handler.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  FButton.SetDropDownMenu(&FMenu);
  QTest::mouseClick(&FButton, Qt::RightButton);
  EXPECT_TRUE(MenuDroppedDown());
  EXPECT_TRUE(FEvents.empty());

  // The context request that follows a right click stays with the button.
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), FButton.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&FButton, &request);
  // The request is eaten by the button, so the host's counter stays at 0.
  EXPECT_EQ(FHost.FContextMenus, 0);
}

TEST_F(EditButtonClickTest, PressOnTheShapeGoesToMouseDownThenClickThenMenu) {
  FButton.SetGraphicMode(TOVEditButtonGraphicMode::gmShape);
  TOVShape* shape = ShapeOf(FButton);
  FButton.SetDropDownMenu(&FMenu);

  // The middle button on the shape does nothing, even with a menu set.
  QTest::mouseClick(shape, Qt::MiddleButton);
  EXPECT_FALSE(FMenu.isVisible());
  QTest::mouseClick(shape, Qt::LeftButton);
  EXPECT_TRUE(MenuDroppedDown());
  FMenu.hide();

  CountClicks();
  QTest::mousePress(shape, Qt::LeftButton);
  // On the shape the click handler runs on the press itself; the release adds nothing.
  EXPECT_EQ(FEvents, std::vector<std::string>{"click"});
  QTest::mouseRelease(shape, Qt::LeftButton);
  EXPECT_EQ(FEvents, std::vector<std::string>{"click"});
  EXPECT_FALSE(FMenu.isVisible());

  CountMouseDowns();
  QTest::mouseClick(shape, Qt::LeftButton, {}, QPoint(3, 4));
  // Once a mouse-down handler is set, a left click calls only that handler; the click handler set
  // earlier is not called again, and the shape-relative position is passed on.
  EXPECT_EQ(FEvents, (std::vector<std::string>{"click", "left down"}));
  EXPECT_EQ(FLastPos, QPoint(3, 4));

  // Right button: the menu first, mouse-down only without one.
  QTest::mouseClick(shape, Qt::RightButton);
  EXPECT_TRUE(MenuDroppedDown());
  FMenu.hide();
  FButton.SetDropDownMenu(nullptr);
  QTest::mouseClick(shape, Qt::RightButton);
  // The right button drops the menu when there is one; only without a menu does it reach the
  // mouse-down handler.
  EXPECT_EQ(FEvents, (std::vector<std::string>{"click", "left down", "right down"}));
  QTest::mouseClick(shape, Qt::MiddleButton);
  // The middle button raises no event at all.
  EXPECT_EQ(FEvents.size(), 3u);
}

TEST_F(EditButtonClickTest, PictureAndShapeKeepContextRequestsFromTheHost) {
  for (TOVEditButtonGraphicMode mode : {TOVEditButtonGraphicMode::gmShape, TOVEditButtonGraphicMode::gmPicture}) {
    FButton.SetGraphicMode(mode);
    // Each graphic is a child widget, so the request is sent straight to it rather than to the
    // button.
    QWidget* graphic = mode == TOVEditButtonGraphicMode::gmShape ? static_cast<QWidget*>(ShapeOf(FButton)) : ImageOf(FButton);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(1, 1), graphic->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(graphic, &request);
  }
  EXPECT_EQ(FHost.FContextMenus, 0);
}

TEST_F(EditButtonClickTest, FirstMenuItemCarriesTheTagOfTheHostItDropsFrom) {
  THost other;
  TOVEditButton otherButton(&other);
  otherButton.show();
  SetControlTag(&FHost, 7);
  SetControlTag(&other, 9);
  FButton.SetDropDownMenu(&FMenu);
  otherButton.SetDropDownMenu(&FMenu);

  FButton.ShowDropDownMenu();
  // Both buttons share one menu, so each drop-down restamps the first item with the tag of the
  // host it opened from.
  EXPECT_EQ(GetControlTag(FMenu.actions().at(0)), 7);
  FMenu.hide();
  otherButton.ShowDropDownMenu();
  EXPECT_EQ(GetControlTag(FMenu.actions().at(0)), 9);
  EXPECT_EQ(FMenu.pos(), otherButton.mapToGlobal(QPoint(0, otherButton.height())));
  // Only the first item is tagged; the second keeps 0.
  EXPECT_EQ(GetControlTag(FMenu.actions().at(1)), 0);
  FMenu.hide();

  // An empty menu still drops down; a destroyed one is forgotten.
  QMenu empty;
  FButton.SetDropDownMenu(&empty);
  FButton.ShowDropDownMenu();
  EXPECT_TRUE(empty.isVisible());
  empty.hide();
  {
    QMenu gone;
    FButton.SetDropDownMenu(&gone);
  }
  // Once the menu is destroyed, the button's pointer to it reads back as null.
  EXPECT_EQ(FButton.GetDropDownMenu(), nullptr);
  // A left click after the menu is gone must run without reaching the destroyed menu.
  QTest::mouseClick(&FButton, Qt::LeftButton);
}

}  // namespace
}  // namespace vrd
