/*
 * Checks DPI scaling of pixel sizes against a 96 dpi base, the pluggable DPI provider, and two
 * rounding helpers.
 */
#include "veredav/admin/model/ScreenScaling.h"

#include <gtest/gtest.h>

namespace vrd {
namespace {

TEST(ScreenScaling, ScaleForDpiRoundsHalvesToEven) {
  struct Case {
    int32_t Dpi, N, Expected;
  };
  // At 120 dpi the factor is 1.25: 2 gives 2.5 and 10 gives 12.5, both rounded down to even, while
  // 6 gives 7.5 and rounds up to 8; at 144 dpi, 3 gives 4.5 and becomes 4.
  const Case cases[] = {
      {96, 0, 0},    {96, 7, 7},     {96, -13, -13}, {96, 200, 200}, {120, 2, 2},  {120, 6, 8},
      {120, 10, 12}, {120, 26, 32},  {120, 200, 250}, {144, 1, 2},   {144, 3, 4},  {144, 5, 8},
      {144, -1, -2}, {192, 200, 400},
  };
  for (const Case& c : cases) {
    TPixelsPerInchOverride dpi(c.Dpi);
    EXPECT_EQ(ScaleForDpi(c.N), c.Expected) << c.Dpi << " dpi, " << c.N;
  }
}

TEST(ScreenScaling, DefaultsTo96AndFollowsTheProvider) {
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
  int32_t dpi = 96;
  SetPixelsPerInchProvider([&dpi] { return dpi; });
  EXPECT_EQ(ScaleForDpi(10), 10);
  dpi = 192;
  EXPECT_EQ(ScaleForDpi(10), 20);
  // A null provider restores the default of 96.
  SetPixelsPerInchProvider(nullptr);
  EXPECT_EQ(ScaleForDpi(10), 10);
}

TEST(ScreenScaling, RoundingRules) {
  // Unlike ScaleForDpi, halves round up here: 2.5 gives 3.
  EXPECT_EQ(RoundHalfUp(2.5), 3);
  EXPECT_EQ(RoundHalfUp(12.5), 13);
  EXPECT_EQ(RoundHalfUp(12.4), 12);
  EXPECT_DOUBLE_EQ(RoundToStep(7.0, 2.0), 8.0);
  EXPECT_DOUBLE_EQ(RoundToStep(6.9, 2.0), 6.0);
  // 0.25 is half a step of 0.5 and rounds up to one whole step.
  EXPECT_DOUBLE_EQ(RoundToStep(0.25, 0.5), 0.5);
}

}  // namespace
}  // namespace vrd
