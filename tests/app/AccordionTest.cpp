// The arithmetic of the left-hand panels: opening, dragging a resize strip and window resizes.
#include "AppTestSupport.h"
#include "UserInput.h"

namespace vrd {
namespace {

struct AccordionTest : TWindowTest {
  int32_t C = 0;  // the height of a title bar

  // Both built-in panels shown, and panels 2 and 3 below them.
  void SetUp() override {
    Make({"OV Configuration", "OV Local Keybox"});
    AddPanel("Two", 100);
    AddPanel("Three", 100);
    C = TfmMainInspector::ClosedHeight(*Window);
  }

  // Panel states and the side's height that holds them exactly.
  struct TState {
    bool Open;
    int32_t Height, Min, LastOpen;
  };
  void Arrange(const std::vector<TState>& AStates) {
    int32_t side = 0;
    for (size_t i = 0; i < AStates.size(); ++i) {
      const TState& s = AStates[i];
      Place(static_cast<int32_t>(i), s.Open, s.Height, s.Min, s.LastOpen);
      side += s.Height;
    }
    TfmMainInspector::SetSideHeight(*Window, side);
    ASSERT_EQ(Child<>(Window.get(), QStringLiteral("paLHS"))->height(), side);
  }

  // The mouse pressed on a resize strip at height AY (in the strip's coordinates as they are at
  // the press: the strip keeps the mouse while the button is held, and moves as panels above it
  // change), moved to AY and released where it was, as the window system reports it.
  void Press(QWidget* AStrip, int32_t AY) {
    ASSERT_TRUE(input::ShowActive(Window.get()));
    FStripTop = AStrip->mapTo(Window.get(), QPoint(AStrip->width() / 2, 0));
    MoveTo(AY);
    QTest::mousePress(Window->windowHandle(), Qt::LeftButton, {}, FAt);
  }
  void MoveTo(int32_t AY) {
    FAt = FStripTop + QPoint(0, AY);
    QTest::mouseMove(Window->windowHandle(), FAt);
  }
  void Release() { QTest::mouseRelease(Window->windowHandle(), Qt::LeftButton, {}, FAt); }
  QPoint FStripTop;
  QPoint FAt;
};

TEST_F(AccordionTest, OpeningAPanelWhoseMinimumDoesNotFitDoesNothing) {
  Arrange({{true, 200, 100, 200}, {false, C, 100, 100}, {false, C, 100, 100}, {false, C, 100, 100}});
  Panel(2).ovpPanel->SetMinHeight(Child<>(Window.get(), QStringLiteral("paLHS"))->height() - 3 * C + 1);
  const auto heights = Heights();
  Window->Accordion().OVPanelOpen(2);
  EXPECT_FALSE(Panel(2).ovpPanel->IsOpen());
  EXPECT_EQ(Heights(), heights);
}

TEST_F(AccordionTest, OpeningTakesHeightFromTheNearestPanelBelowFirst) {
  Arrange({{true, 100, 100, 100}, {false, C, 100, 100}, {true, 100, 100, 100}, {true, 100, 100, 100}});
  Window->Accordion().OVPanelOpen(1);
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(Heights(), (std::vector<int32_t>{100, 100, C, 100}));
  EXPECT_TRUE(ArrowRightOf(Panel(1).ovpPanel)->isHidden());
  EXPECT_FALSE(ArrowDownOf(Panel(1).ovpPanel)->isHidden());
  EXPECT_TRUE(TitleOf(Panel(1).ovpPanel)->font().bold());
}

TEST_F(AccordionTest, OpeningSharesTheExcessBelowAndTheLastTakesTheRest) {
  Arrange({{true, 100, 100, 100}, {false, C, 100, 101}, {true, 200, 100, 200}, {true, 200, 100, 200}});
  Window->Accordion().OVPanelOpen(1);
  const int32_t excess = 101 - C;
  const int32_t share = excess / 2;
  EXPECT_EQ(Heights(), (std::vector<int32_t>{100, 101, 200 - share, 200 - (excess - share)}));
}

TEST_F(AccordionTest, OpeningClosesBelowShrinksAboveClosesFromTheTopAndGivesTheRestBack) {
  // Panel 2 needs 100 - C more than the side has. Closing panel 3 frees 60 - C, panels 1 and 0
  // are at their minimum, so panel 0 closes too and what that frees beyond the need (60 - C)
  // goes to the opened panel.
  Arrange({{true, 100, 100, 100}, {true, 100, 100, 100}, {false, C, 100, 100}, {true, 60, 50, 60}});
  Window->Accordion().OVPanelOpen(2);
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(Heights(), (std::vector<int32_t>{C, 100, 100 + (60 - C), C}));
  EXPECT_EQ(Panel(2).ovpPanel->LastOpenHeight(), Panel(2).ovpPanel->PlannedHeight());
  EXPECT_EQ(Panel(2).ovpPanel->height(), Panel(2).ovpPanel->PlannedHeight());
}

TEST_F(AccordionTest, OpeningShrinksThePanelsAboveInShares) {
  Arrange({{true, 150, 100, 150}, {true, 100, 100, 100}, {false, C, 100, 200}, {true, 60, 50, 60}});
  Window->Accordion().OVPanelOpen(2);
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(Heights(), (std::vector<int32_t>{110, 100, 100, C}));
}

TEST_F(AccordionTest, ClosingGivesTheFreedHeightToTheNextOpenPanelBelow) {
  Arrange({{true, 150, 100, 150}, {true, 120, 100, 120}, {true, 130, 100, 130}, {false, C, 100, 100}});
  Window->Accordion().OVPanelClose(1);
  EXPECT_EQ(Heights(), (std::vector<int32_t>{150, C, 130 + 120 - C, C}));
  Window->Accordion().OVPanelHide(3);
  EXPECT_TRUE(Panel(3).ovpPanel->isHidden());
  EXPECT_EQ(Panel(3).ovpPanel->PlannedHeight(), 0);
}

TEST_F(AccordionTest, ARefusedDragStillMovesTheReferencePoint) {
  Arrange({{true, 150, 100, 150}, {true, 134, 100, 134}, {false, C, 100, 100}, {false, C, 100, 100}});
  QWidget* strip = ResizeStripOf(Panel(1).ovpPanel);
  Press(strip, 5);
  MoveTo(65);  // 60 down would leave panel 1 at 74
  EXPECT_EQ(Heights(), (std::vector<int32_t>{150, 134, C, C}));
  MoveTo(55);  // 10 up from there
  EXPECT_EQ(Heights(), (std::vector<int32_t>{140, 144, C, C}));
  EXPECT_EQ(Panel(0).ovpPanel->LastOpenHeight(), 140);
  Release();
  MoveTo(0);
  EXPECT_EQ(Heights(), (std::vector<int32_t>{140, 144, C, C}));
}

TEST_F(AccordionTest, DragNeedsAnOpenPanelAboveTheStrip) {
  Arrange({{true, 150, 100, 150}, {true, 134, 100, 134}, {false, C, 100, 100}, {false, C, 100, 100}});
  QWidget* strip = ResizeStripOf(Panel(0).ovpPanel);
  Press(strip, 0);
  MoveTo(-20);
  EXPECT_EQ(Heights(), (std::vector<int32_t>{150, 134, C, C}));
  Release();
}

TEST_F(AccordionTest, WindowGrowthIsSharedAndTheLastPanelTakesTheRemainder) {
  Arrange({{true, 150, 100, 150}, {false, C, 100, 100}, {true, 120, 100, 120}, {true, 110, 100, 110}});
  TfmMainInspector::ResizeBy(*Window, 10);
  EXPECT_EQ(Heights(), (std::vector<int32_t>{153, C, 123, 114}));
  TfmMainInspector::ResizeBy(*Window, -10);
  EXPECT_EQ(Heights(), (std::vector<int32_t>{150, C, 120, 110}));
}

TEST_F(AccordionTest, AShrinkBelowAMinimumClosesThatPanelInstead) {
  Arrange({{true, 150, 100, 150}, {false, C, 100, 100}, {false, C, 100, 100}, {true, 110, 100, 110}});
  TfmMainInspector::ResizeBy(*Window, -30);
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{true, false, false, false}));
  // Panel 3 is the last: the panel above it takes what its closing freed.
  EXPECT_EQ(Heights(), (std::vector<int32_t>{150 + 110 - 30 - C, C, C, C}));
  EXPECT_EQ(Child<>(Window.get(), QStringLiteral("paLHS"))->height(), 150 + 110 - 30 + 2 * C);
}

}  // namespace
}  // namespace vrd
