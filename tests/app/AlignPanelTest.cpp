// Aligned controls inside their parent: the order of the alignments, hidden controls, nested
// containers that are not shown, and controls that go while their parent stays.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "veredav/admin/app/AlignPanel.h"

namespace vrd {
namespace {

struct TAlignedChild {
  TAlign Align;
  QSize Size;  // the size given before it is aligned
  bool Hidden;
  QRect Expected;
};

struct TAlignCase {
  const char* Name;
  std::vector<TAlignedChild> Children;  // aligned in this order
};

class AlignTable : public ::testing::TestWithParam<TAlignCase> {};

// Each child is aligned as soon as it is made, but the checks come only after the last one, so
// every expected rectangle is the final layout of the whole case rather than any intermediate
// placement.
TEST_P(AlignTable, ChildrenShareTheParentAsTheirAlignmentsSay) {
  // Never shown: the placing happens without any resize event.
  QWidget parent;
  // The parent's 200 by 100 is what every expected rectangle in the table is measured against. For
  // example, in TopBottomClient the bottom child of 10 sits at y = 100 - 10 = 90, and the client
  // gets 100 - 20 - 10 = 70.
  parent.resize(200, 100);
  std::vector<QWidget*> children;
  for (const TAlignedChild& c : GetParam().Children) {
    auto* child = new QWidget(&parent);
    child->resize(c.Size);
    // Hidden before its alignment is set, so the layout never counts it.
    if (c.Hidden) child->hide();
    SetAlign(child, c.Align);
    children.push_back(child);
  }
  for (size_t i = 0; i < children.size(); ++i) {
    // A hidden child's expected rectangle is empty and never compared.
    if (GetParam().Children[i].Hidden) continue;
    EXPECT_EQ(children[i]->geometry(), GetParam().Children[i].Expected) << "child " << i;
  }
}

// The Name of each case becomes the suffix of its test name through the lambda at the end, so it
// must be a valid test name. In SidesAfterRows the top child takes rows 0 to 10 although it is
// listed third. The left and right children then share the remaining 90 rows, the right one at x =
// 200 - 40 = 160, and the client gets 200 - 30 - 40 = 130 columns from x = 30. In
// ClientNeverNegative the bottom child starts at 100 - 60 = 40, overlapping the top one, and the
// client keeps y = 60 with height 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignTable,
    ::testing::Values(
        TAlignCase{"TopBottomClient",
                   {{TAlign::alTop, {5, 20}, false, {0, 0, 200, 20}},
                    {TAlign::alBottom, {5, 10}, false, {0, 90, 200, 10}},
                    {TAlign::alClient, {5, 5}, false, {0, 20, 200, 70}}}},
        // Top and bottom ones take their rows before left and right ones, whatever the order.
        TAlignCase{"SidesAfterRows",
                   {{TAlign::alLeft, {30, 5}, false, {0, 10, 30, 90}},
                    {TAlign::alRight, {40, 5}, false, {160, 10, 40, 90}},
                    {TAlign::alTop, {5, 10}, false, {0, 0, 200, 10}},
                    {TAlign::alClient, {5, 5}, false, {30, 10, 130, 90}}}},
        TAlignCase{"TopsStackInTheirOrder",
                   {{TAlign::alTop, {5, 15}, false, {0, 0, 200, 15}},
                    {TAlign::alTop, {5, 25}, false, {0, 15, 200, 25}},
                    {TAlign::alBottom, {5, 5}, false, {0, 95, 200, 5}},
                    {TAlign::alBottom, {5, 7}, false, {0, 88, 200, 7}}}},
        TAlignCase{"HiddenOnesTakeNoRoom",
                   {{TAlign::alTop, {5, 30}, true, {}},
                    {TAlign::alTop, {5, 10}, false, {0, 0, 200, 10}},
                    {TAlign::alLeft, {50, 5}, true, {}},
                    {TAlign::alClient, {5, 5}, false, {0, 10, 200, 90}}}},
        // More room asked than there is: the client gets none.
        TAlignCase{"ClientNeverNegative",
                   {{TAlign::alTop, {5, 60}, false, {0, 0, 200, 60}},
                    {TAlign::alBottom, {5, 60}, false, {0, 40, 200, 60}},
                    {TAlign::alClient, {5, 5}, false, {0, 60, 200, 0}}}}),
    [](const ::testing::TestParamInfo<TAlignCase>& AInfo) { return std::string(AInfo.param.Name); });

// The two tops stack in the order they were first aligned: first at rows 0 to 10, second at 10 to
// 30.
TEST(Align, AChangedAlignmentKeepsItsPlaceAndShowingOrHidingRealigns) {
  QWidget parent;
  parent.resize(100, 100);
  auto* first = new QWidget(&parent);
  auto* second = new QWidget(&parent);
  first->resize(5, 10);
  second->resize(5, 20);
  SetAlign(first, TAlign::alTop);
  SetAlign(second, TAlign::alTop);
  // A detour through alBottom and back must not move first behind second among the tops.
  SetAlign(first, TAlign::alBottom);
  SetAlign(first, TAlign::alTop);
  EXPECT_EQ(GetAlign(first), TAlign::alTop);
  EXPECT_EQ(first->geometry(), QRect(0, 0, 100, 10));
  EXPECT_EQ(second->geometry(), QRect(0, 10, 100, 20));

  // Hiding and showing alone realign the siblings, with no call to RealignControls.
  first->hide();
  EXPECT_EQ(second->geometry(), QRect(0, 0, 100, 20));
  first->show();
  EXPECT_EQ(second->geometry(), QRect(0, 10, 100, 20));

  // Changing a height through SetControlHeight re-places the siblings: second now starts at 30.
  SetControlHeight(first, 30);
  EXPECT_EQ(second->geometry(), QRect(0, 30, 100, 20));
}

// The top panel's 50 rows leave the body 300 by 150 at y = 50. Inside the body, the left strip
// takes 40 columns and the client the other 260, all without any widget being shown.
TEST(Align, NestedContainersArePlacedBeforeTheyAreShown) {
  QWidget outer;
  outer.resize(300, 200);
  auto* top = new TPanel(&outer, QStringLiteral("top"), TAlign::alTop);
  SetControlHeight(top, 50);
  auto* body = new TPanel(&outer, QStringLiteral("body"), TAlign::alClient);
  auto* side = new QWidget(body);
  side->resize(40, 5);
  SetAlign(side, TAlign::alLeft);
  auto* inner = new QWidget(body);
  SetAlign(inner, TAlign::alClient);
  EXPECT_EQ(body->geometry(), QRect(0, 50, 300, 150));
  EXPECT_EQ(inner->geometry(), QRect(40, 0, 260, 150));

  // The outer one resized while hidden: everything below follows.
  outer.resize(400, 300);
  // After the resize, the explicit realign must reach into the nested body: the body becomes 400
  // by 300 - 50 = 250, the side follows to 250 rows, and the inner client grows to 400 - 40 = 360
  // columns.
  RealignControls(&outer);
  EXPECT_EQ(body->geometry(), QRect(0, 50, 400, 250));
  EXPECT_EQ(side->geometry(), QRect(0, 0, 40, 250));
  EXPECT_EQ(inner->geometry(), QRect(40, 0, 360, 250));
}

// Fifty rounds of making and deleting an aligned panel that holds an aligned child. After each
// delete and realign, the client child must get the whole parent back, so the deleted panel's rows
// no longer count.
TEST(Align, ControlsThatGoLeaveNoAlignmentBehind) {
  QWidget parent;
  parent.resize(100, 100);
  auto* stays = new QWidget(&parent);
  SetAlign(stays, TAlign::alClient);
  for (int round = 0; round < 50; ++round) {
    auto* gone = new TPanel(&parent, QStringLiteral("gone"), TAlign::alTop);
    SetControlHeight(gone, 10);
    auto* below = new QWidget(gone);
    SetAlign(below, TAlign::alClient);
    ASSERT_EQ(stays->geometry(), QRect(0, 10, 100, 90));
    // Deleting the panel also deletes its child, which Qt parenting owns.
    delete gone;
    RealignControls(&parent);
    ASSERT_EQ(stays->geometry(), QRect(0, 0, 100, 100));
  }
  // New widgets, which may take the addresses of those that went, are aligned by nobody.
  std::vector<std::unique_ptr<QWidget>> fresh;
  // All 200 stay alive together, so each one is a distinct widget, and each must report alNone.
  for (int i = 0; i < 200; ++i) {
    fresh.push_back(std::make_unique<QWidget>());
    ASSERT_EQ(GetAlign(fresh.back().get()), TAlign::alNone) << i;
  }
  for (auto& widget : fresh) {
    auto* child = new QWidget(widget.get());
    child->setGeometry(1, 2, 3, 4);
    // A child given no alignment keeps the geometry set by hand through a realign of its parent.
    RealignControls(widget.get());
    ASSERT_EQ(child->geometry(), QRect(1, 2, 3, 4));
  }
}

}  // namespace
}  // namespace vrd
