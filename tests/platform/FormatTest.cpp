/*
 * Checks that Format fills printf-style placeholders from a mixed argument list (UTF-8 and UTF-16
 * strings, and signed, unsigned and 64-bit integers), that Format8 gives UTF-8, and that any bad
 * or mismatched placeholder raises EConvertError naming the format. Each table row runs under
 * SCOPED_TRACE of its index, so a failure names the row.
 */
#include "veredav/platform/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

// Precision pads digits with zeros after the sign (-5 with %.4d gives -0005), while width pads
// with spaces: the 0 flag in %05d still gives spaces. Hex and %u take the argument's width, so -1
// gives 8 f's as int and 16 as int64_t. Surplus arguments are ignored, and a %s argument holding %
// is not scanned again.
TEST(Format, FillsPlaceholdersInOrder) {
  const String name = u"Map1";
  const std::pair<String, String> cases[] = {
      {Format(u"%s.%s: %s", {name, "DeactivateKey", u"bad"}), u"Map1.DeactivateKey: bad"},
      {Format(u"%s", {"\xC3\xA9"}), u"\u00E9"},
      {Format(u"%d", {-5}), u"-5"},
      {Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", {2020, 1, 2, 3, 4, 5, 6}), u"2020-01-02T03:04:05.006Z"},
      {Format(u"%.4d", {12345}), u"12345"},
      {Format(u"%.4d", {-5}), u"-0005"},
      {Format(u"%.3d", {0}), u"000"},
      {Format(u"%.0d", {0}), u"0"},
      {Format(u"[%5d]", {42}), u"[   42]"},
      {Format(u"[%-5d]", {42}), u"[42   ]"},
      {Format(u"[%6.3d]", {-7}), u"[  -007]"},
      {Format(u"[%05d]", {7}), u"[    7]"},
      {Format(u"[%2d]", {12345}), u"[12345]"},
      {Format(u"[%.3s]", {u"abcdef"}), u"[abc]"},
      {Format(u"[%-4s]", {"ab"}), u"[ab  ]"},
      {Format(u"[%4s]", {"ab"}), u"[  ab]"},
      {Format(u"100%%"), u"100%"},
      {Format(u"%x %X %.4X", {255, 255, 255}), u"ff FF 00FF"},
      {Format(u"%x", {-1}), u"ffffffff"},
      {Format(u"%x", {int64_t(-1)}), u"ffffffffffffffff"},
      {Format(u"%u", {-1}), u"4294967295"},
      {Format(u"%d", {std::numeric_limits<int64_t>::min()}), u"-9223372036854775808"},
      {Format(u"%d", {std::numeric_limits<uint64_t>::max()}), u"18446744073709551615"},
      {Format(u"no placeholder", {1, "surplus"}), u"no placeholder"},
      {Format(u"%s", {String(u"a%db")}), u"a%db"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].first, cases[i].second);
  }
}

TEST(Format8, ProducesUtf8) {
  EXPECT_EQ(Format8("%s=%.2d", {u"\u00E9", 3}), "\xC3\xA9=03");
  EXPECT_EQ(Format8("%s", {"x"}), "x");
}

// Rejected cases: a type mismatch either way, too few arguments, unknown conversions, a lone
// trailing %, a width with no conversion, and a width too large to read.
TEST(Format, RejectsMissingMismatchedAndUnknownPlaceholders) {
  const std::function<void()> cases[] = {
      [] { Format(u"%d", {"x"}); },
      [] { Format(u"%s", {5}); },
      [] { Format(u"%d"); },
      [] { Format(u"%s %s", {"one"}); },
      [] { Format(u"%q", {1}); },
      [] { Format(u"%f", {1}); },
      [] { Format(u"100%", {1}); },
      [] { Format(u"%5", {1}); },
      [] { Format(u"%99999999999d", {1}); },
      [] { Format8("%d", {u"x"}); },
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(cases[i](), EConvertError);
  }
}

// The message quotes the format, not the argument that failed.
TEST(Format, ErrorNamesTheFormat) {
  try {
    Format(u"%d", {"x"});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Format '%d' invalid or incompatible with argument");
  }
}

}  // namespace
}  // namespace vrd
