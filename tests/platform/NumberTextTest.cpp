/*
 * Pins the text–number conversions. TryStrToInt and TryStrToInt64 accept leading spaces, one sign,
 * and decimal or hex written with $ or 0x, and reject anything else or any value outside the
 * target. Hex is read as a bit pattern of the target's width, so $FFFFFFFF is -1 in 32 bits but
 * 4294967295 in 64. The Str* forms raise EConvertError quoting the text, and the *Def forms return
 * the default. FloatToStr writes at most 15 significant digits, switching to E notation at 1E15
 * and above and below 0.0001. TryStrToFloat takes decimal text only.
 */
#include "veredav/platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

// An empty Want means the text must be rejected.
struct IntCase {
  const char* Text;
  std::optional<int64_t> Want;  // none: rejected
};

// Parses the case as UTF-8 and as UTF-16 text; a rejected text leaves the target alone.
template <typename T, typename Parse>
void ExpectParses(const IntCase& C, Parse P) {
  SCOPED_TRACE(C.Text);
  for (bool wide : {false, true}) {
    // 12345 is a sentinel: after a rejected text the target must still hold it.
    T v = 12345;
    // Each case goes through both the string_view and the u16string_view overload.
    const bool ok = wide ? P(std::u16string_view(U(C.Text)), v) : P(std::string_view(C.Text), v);
    EXPECT_EQ(ok, C.Want.has_value());
    EXPECT_EQ(v, C.Want.value_or(12345));
  }
}

// Leading spaces pass but a tab or trailing space does not. A sign goes before $ ("-$10" is -16),
// and $80000000 wraps to the 32-bit minimum while $100000000 does not fit.
TEST(TryStrToInt, FollowsThePlatformRulesAndLimits) {
  const IntCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"+5", 5},
      {"-17", -17},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"$FFFFFFFF", -1},
      {"$7fffffff", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"$100000000", {}},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-$10", -16},
      {"0x", {}},
      {"$", {}},
      {"0x1G", {}},
      {" 12", 12},
      {"   -3", -3},
      {"12 ", {}},
      {"\t12", {}},
      {"1 2", {}},
      {"", {}},
      {" ", {}},
      {"-", {}},
      {"+-5", {}},
      {"--5", {}},
      {"1e3", {}},
      {"1.0", {}},
      {"99999999999999999999999", {}},
  };
  for (const auto& c : cases) {
    ExpectParses<int32_t>(c, [](auto S, int32_t& V) { return TryStrToInt(S, V); });
  }
}

// In 64 bits, $FFFFFFFF fits as a positive value and only the full 16-digit pattern reads as -1.
TEST(TryStrToInt64, CoversTheWholeRange) {
  const IntCase cases[] = {
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", {}},
      {"-9223372036854775809", {}},
      {"2147483648", 2147483648},
      {"$FFFFFFFF", 4294967295},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$10000000000000000", {}},
      {"18446744073709551616", {}},
  };
  for (const auto& c : cases) {
    ExpectParses<int64_t>(c, [](auto S, int64_t& V) { return TryStrToInt64(S, V); });
  }
}

TEST(StrToInt, RaisesWithTheText) {
  EXPECT_EQ(StrToInt(u"-12"), -12);
  EXPECT_EQ(StrToInt64("$FF"), 255);
  EXPECT_EQ(StrToIntDef(u"x", 7), 7);
  EXPECT_EQ(StrToInt64Def(u"8", 7), 8);
  int64_t v;
  // Only ASCII digits count; a full-width digit is rejected.
  EXPECT_FALSE(TryStrToInt64(u"\uFF11", v));  // a full-width digit
  try {
    StrToInt(u"12 ");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'12 ' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt64(u""), EConvertError);
}

TEST(IntToStr, WritesDecimalAndHexadecimal) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-5), u"-5");
  EXPECT_EQ(IntToStr8(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  // The digit count is a minimum that never cuts a longer value (ABCDEF with 2). A negative value
  // prints the whole width of its type: 8 digits for int, 4 for int16_t, 16 for int64_t.
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), u"ABCDEF");
  EXPECT_EQ(IntToHex(0, 0), u"0");
  EXPECT_EQ(IntToHex(-1, 4), u"FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t(-2), 1), u"FFFFFFFFFFFFFFFE");
  EXPECT_EQ(IntToHex(int16_t(-1), 1), u"FFFF");
  EXPECT_EQ(IntToHex(~uint64_t(0), 1), u"FFFFFFFFFFFFFFFF");
}

// 1/3 prints fifteen 3s, and 2/3 rounds its last digit up to 7. 0.1+0.2 prints 0.3, and -0.0 drops
// its sign. 1234567890123456 has 16 digits, so it becomes 1.23456789012346E15. Exponents carry no
// plus sign or leading zeros.
TEST(FloatToStr, FifteenSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {100, "100"},
      {123456789012345, "123456789012345"},
      {1e14, "100000000000000"},
      {1e15, "1E15"},
      {1234567890123456, "1.23456789012346E15"},
      {1e20, "1E20"},
      {-1e20, "-1E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {1e-300, "1E-300"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {std::nan(""), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& [v, want] : cases) {
    SCOPED_TRACE(want);
    EXPECT_EQ(FloatToStr8(v), want);
    EXPECT_EQ(FloatToStr(v), U(want));
  }
}

// Underflow is accepted as the nearest subnormal or zero, but overflow (1e400) is rejected, as are
// hex, inf, nan and a comma.
TEST(TryStrToFloat, AcceptsDecimalTextOnly) {
  const std::pair<const char*, double> good[] = {
      {"1.5", 1.5},    {" 1.5 ", 1.5}, {"-2.5", -2.5}, {"+3", 3},       {"1E20", 1e20},
      {"1.5e-7", 1.5e-7}, {".5", 0.5}, {"5.", 5},      {"1e+5", 1e5},   {"007", 7},
      {"-0", 0},       {"0.1", 0.1},
      // Too small for a double: the nearest subnormal, or zero below them, as strtod gives.
      {"1e-310", 1e-310}, {"3e-324", 4.9406564584124654e-324}, {"2e-324", 0}, {"1e-400", 0},
      {"-1e-400", 0},  {"0.00001e-99999", 0}, {"123e-99999999999999", 0},
  };
  for (const auto& [text, want] : good) {
    SCOPED_TRACE(text);
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(std::string_view(text), v));
    EXPECT_EQ(v, want);
    EXPECT_EQ(StrToFloat(U(text)), want);
  }
  const char* bad[] = {"",    " ",     "inf", "-inf", "nan", "INF",  "NAN",    "0x1p3", "0x10",
                       "1,5", "1.5.5", "e5",  "1e",   ".",   "--1",  "+-1",    "++1",   "1 5",
                       "1e400", "-1e400", "1.5f", "1_0"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // 42 is a sentinel that a rejected text must leave in place.
    double v = 42;
    EXPECT_FALSE(TryStrToFloat(std::string_view(text), v));
    EXPECT_EQ(v, 42);
  }
  double v;
  EXPECT_FALSE(TryStrToFloat(u"\uFF11", v));
  // -1e-400 underflows to a zero that keeps its sign bit.
  ASSERT_TRUE(TryStrToFloat(std::string_view("-1e-400"), v));
  EXPECT_TRUE(std::signbit(v)) << "the sign stays";
}

TEST(StrToFloat, RaisesWithTheText) {
  EXPECT_EQ(StrToFloatDef(u"x", 2.5), 2.5);
  try {
    StrToFloat("1,5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'1,5' is not a valid floating point value");
  }
}

// Each value has at most 15 significant digits, so printing and reading back gives the same
// double.
TEST(FloatToStr, ShortValuesRoundTrip) {
  for (double v : {0.1, 123.456, -1e-7, 2.5e100, 1e15, 9.87654321012345}) {
    EXPECT_EQ(StrToFloat(FloatToStr(v)), v) << FloatToStr8(v);
  }
}

}  // namespace
}  // namespace vrd
