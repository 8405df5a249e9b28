// The arithmetic of the left-hand panels: opening, dragging a resize strip and window resizes.
#include "AppTestSupport.h"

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
    ASSERT_EQ(Window->Accordion().paLHS->height(), side);
  }
};

TEST_F(AccordionTest, OpeningAPanelWhoseMinimumDoesNotFitDoesNothing) {
  Arrange({{true, 200, 100, 200}, {false, C, 100, 100}, {false, C, 100, 100}, {false, C, 100, 100}});
  Panel(2).ovpMinHeight = Window->Accordion().paLHS->height() - 3 * C + 1;
  const auto heights = Heights();
  Window->Accordion().OVPanelOpen(2);
  EXPECT_FALSE(Panel(2).ovpOpen);
  EXPECT_EQ(Heights(), heights);
}

TEST_F(AccordionTest, OpeningTakesHeightFromTheNearestPanelBelowFirst) {
  Arrange({{true, 100, 100, 100}, {false, C, 100, 100}, {true, 100, 100, 100}, {true, 100, 100, 100}});
  Window->Accordion().OVPanelOpen(1);
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(Heights(), (std::vector<int32_t>{100, 100, C, 100}));
  EXPECT_TRUE(Panel(1).ovpPanelTitleArrowRight->isHidden());
  EXPECT_FALSE(Panel(1).ovpPanelTitleArrowDown->isHidden());
  EXPECT_TRUE(Panel(1).ovpPanelTitleText->font().bold());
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
  EXPECT_EQ(Panel(2).ovpLastOpenHeight, Panel(2).ovpHeight);
  EXPECT_EQ(Panel(2).ovpPanelMain->height(), Panel(2).ovpHeight);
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
  EXPECT_FALSE(Panel(3).ovpVisible);
  EXPECT_EQ(Panel(3).ovpHeight, 0);
}

TEST_F(AccordionTest, ARefusedDragStillMovesTheReferencePoint) {
  Arrange({{true, 150, 100, 150}, {true, 134, 100, 134}, {false, C, 100, 100}, {false, C, 100, 100}});
  QWidget* strip = Panel(1).ovpPanelTitleResize;
  Window->Accordion().OVPanelTitleResizeMouseDown(strip, 5);
  Window->Accordion().OVPanelTitleResizeMouseMove(strip, 65);  // 60 down would leave panel 1 at 74
  EXPECT_EQ(Heights(), (std::vector<int32_t>{150, 134, C, C}));
  Window->Accordion().OVPanelTitleResizeMouseMove(strip, 55);  // 10 up from there
  EXPECT_EQ(Heights(), (std::vector<int32_t>{140, 144, C, C}));
  EXPECT_EQ(Panel(0).ovpLastOpenHeight, 140);
  Window->Accordion().OVPanelTitleResizeMouseUp(strip);
  Window->Accordion().OVPanelTitleResizeMouseMove(strip, 0);
  EXPECT_EQ(Heights(), (std::vector<int32_t>{140, 144, C, C}));
}

TEST_F(AccordionTest, DragNeedsAnOpenPanelAboveTheStrip) {
  Arrange({{true, 150, 100, 150}, {true, 134, 100, 134}, {false, C, 100, 100}, {false, C, 100, 100}});
  QWidget* strip = Panel(0).ovpPanelTitleResize;
  Window->Accordion().OVPanelTitleResizeMouseDown(strip, 0);
  Window->Accordion().OVPanelTitleResizeMouseMove(strip, -20);
  EXPECT_EQ(Heights(), (std::vector<int32_t>{150, 134, C, C}));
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
  EXPECT_EQ(Window->Accordion().paLHS->height(), 150 + 110 - 30 + 2 * C);
}

}  // namespace
}  // namespace vrd
