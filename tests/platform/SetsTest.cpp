/*
 * Checks TSet over an enum. It is a 64-bit mask with one bit per enumerator value, where + is
 * union, - difference and * intersection.
 */
#include "veredav/platform/Sets.h"

#include <gtest/gtest.h>

namespace vrd {
namespace {

// clLast = 63 reaches the highest bit a uint64_t holds.
enum class TColour { clRed, clGreen, clBlue, clLast = 63 };
using TColours = TSet<TColour>;

TEST(TSet, MembersAndOperators) {
  constexpr TColours rg{TColour::clRed, TColour::clGreen};
  // Construction and Contains work at compile time.
  static_assert(rg.Contains(TColour::clGreen) && !rg.Contains(TColour::clBlue));
  TColours s;
  EXPECT_TRUE(s.Empty());
  // Including clBlue twice still leaves Count at 2.
  s.Include(TColour::clBlue).Include(TColour::clLast).Include(TColour::clBlue);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Bits(), (uint64_t(1) << 2) | (uint64_t(1) << 63));
  EXPECT_EQ(rg + s, TColours::FromBits(rg.Bits() | s.Bits()));
  EXPECT_EQ((rg + s) - s, rg);
  EXPECT_EQ((rg + s) * s, s);
  EXPECT_TRUE(rg.SubsetOf(rg + s));
  EXPECT_FALSE((rg + s).SubsetOf(rg));
  EXPECT_TRUE(TColours().SubsetOf(rg));
  s.Exclude(TColour::clLast).Exclude(TColour::clRed);
  EXPECT_EQ(s, TColours{TColour::clBlue});
}

}  // namespace
}  // namespace vrd
