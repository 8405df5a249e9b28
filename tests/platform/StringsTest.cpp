/*
 * Checks the text helpers. UTF-8 and UTF-16 conversion turns malformed input into U+FFFD.
 * File-name conversion keeps bytes that are not UTF-8 by mapping each to a lone low surrogate and
 * back. Case folding, comparison, trimming, searching and replacing touch ASCII only, in UTF-16
 * and UTF-8 forms alike.
 */
#include "veredav/platform/Strings.h"

#include <gtest/gtest.h>

#include <string>

namespace vrd {
namespace {

struct Utf8Case {
  std::string Bytes;
  String Want;
};

TEST(Utf8ToUtf16, DecodesWellFormedAndReplacesMaximalSubparts) {
  // The first group gives the decoded value of well-formed sequences; the rest expect one U+FFFD
  // for each maximal subpart, that is, for each longest prefix that could still begin a valid
  // sequence, or for each single byte otherwise.
  const Utf8Case cases[] = {
      {"abc", u"abc"},
      {"\xC2\x80", u"\u0080"},
      {"\xDF\xBF", u"\u07FF"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xED\x9F\xBF", u"\uD7FF"},
      {"\xEE\x80\x80", u"\uE000"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x90\x80\x80", u"\U00010000"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      // overlong forms: the lead byte admits no continuation
      {"\xC0\xAF", u"\uFFFD\uFFFD"},
      {"\xC1\xBF", u"\uFFFD\uFFFD"},
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // surrogates and values past U+10FFFF
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF5\x80", u"\uFFFD\uFFFD"},
      {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xFE\xFF", u"\uFFFD\uFFFD"},
      // cut-off sequences count once
      {"\xE2\x82", u"\uFFFD"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"a\xE2\x82" "b", u"a\uFFFD" "b"},
      {"\xC3", u"\uFFFD"},
      // stray continuation bytes count one by one
      {"\x80", u"\uFFFD"},
      {"\xBF\xBF", u"\uFFFD\uFFFD"},
      // the Unicode standard's example of maximal subparts
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", u"a\uFFFD\uFFFD\uFFFD" "b\uFFFD" "c\uFFFD\uFFFD" "d"},
      {std::string("a\0b", 3), String(u"a\0b", 3)},
  };
  // The trace prints the raw bytes so a failing case can be identified; the last case shows an
  // embedded NUL passes through, so the decoder goes by length rather than a terminator.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Bytes));
    EXPECT_EQ(Utf8ToUtf16(c.Bytes), c.Want);
  }
}

TEST(Utf16ToUtf8, ReplacesLoneSurrogates) {
  const std::pair<String, std::string> cases[] = {
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {String(1, 0xD800), "\xEF\xBF\xBD"},
      {String(1, 0xDC00), "\xEF\xBF\xBD"},
      {String{0xD83D, u'a'}, "\xEF\xBF\xBD" "a"},
      {String{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {String{u'x', 0xD83D}, "x\xEF\xBF\xBD"},
  };
  // A high surrogate without a following low one, a lone low one, and a reversed pair each give
  // one replacement sequence, and the unit after a lone high surrogate is still converted.
  for (const auto& [in, want] : cases) EXPECT_EQ(Utf16ToUtf8(in), want);
}

TEST(Utf8ToUtf16, EveryCodePointRoundTrips) {
  // Walks every scalar value; on reaching 0xD800 it jumps to 0xE000, skipping the surrogate range,
  // and ASSERT stops at the first failing value.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    Utf8String u8;
    String u16;
    AppendUtf8(u8, c);
    AppendUtf16(u16, c);
    ASSERT_EQ(Utf8ToUtf16(u8), u16) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(Utf16ToUtf8(u16), u8) << std::hex << static_cast<uint32_t>(c);
  }
}

// Names that are not UTF-8 keep their bytes through text; UTF-8 names read as UTF-8.
TEST(FileNames, EveryNameOfTheSystemRoundTrips) {
  // Valid UTF-8 decodes as usual, even when it spells U+FFFD; each byte that does not decode
  // becomes 0xDC00 plus its value (0xE9 gives 0xDCE9), and FileNameToSystem turns such units back
  // into the byte.
  const std::pair<std::string, String> cases[] = {
      {"/srv/caf\xC3\xA9/a.xml", u"/srv/caf\u00E9/a.xml"},
      {"/srv/caf\xE9/a.xml", String(u"/srv/caf") + char16_t(0xDCE9) + u"/a.xml"},
      {"\xEF\xBF\xBD", u"\uFFFD"},
      {"\xE2\x82", String{0xDCE2, 0xDC82}},
      {"\xED\xA0\x80", String{0xDCED, 0xDCA0, 0xDC80}},
      {"\xF0\x9F\x98\x80\xFF", String{0xD83D, 0xDE00, 0xDCFF}},
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(FileNameFromSystem(bytes), text);
    EXPECT_EQ(FileNameToSystem(text), bytes);
  }
  // Exhaustively checks that every pair of bytes between "x" and a trailing continuation byte
  // survives the round trip, which covers cut-off and invalid sequences in every position.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const std::string name{'x', char(a), char(b), '\xA9'};
      ASSERT_EQ(FileNameToSystem(FileNameFromSystem(name)), name) << a << " " << b;
    }
  // Lone surrogates that no name gives, and texts of every code point, convert as ever.
  EXPECT_EQ(FileNameToSystem(String{0xD800, u'a', 0xDC7F, 0xDD00}), "\xEF\xBF\xBD" "a\xEF\xBF\xBD\xEF\xBF\xBD");
  // A proper surrogate pair still encodes as one four-byte sequence.
  EXPECT_EQ(FileNameToSystem(String{0xD83D, 0xDC80}), "\xF0\x9F\x92\x80");
}

TEST(AppendUtf, InvalidCodePointsBecomeReplacement) {
  // Both ends of the surrogate range and the first value past U+10FFFF append U+FFFD in both
  // encodings.
  for (char32_t c : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)}) {
    Utf8String u8;
    String u16;
    AppendUtf8(u8, c);
    AppendUtf16(u16, c);
    EXPECT_EQ(u8, "\xEF\xBF\xBD");
    EXPECT_EQ(u16, u"\uFFFD");
  }
}

TEST(CompareText, IgnoresAsciiCaseOnly) {
  struct Case {
    String A, B;
    int Sign;
  };
  // Only ASCII folds: U+00E9 and U+00C9 compare by code unit, so the first is greater. "a" folds
  // to "A", which sorts below "[". U+FFFF above "a" shows units compare as unsigned.
  const Case cases[] = {
      {u"abc", u"ABC", 0},   {u"a", u"b", -1},   {u"B", u"a", 1},
      {u"ab", u"abc", -1},   {u"", u"", 0},      {u"\u00E9", u"\u00C9", 1},
      {u"[", u"a", 1},  // letters fold to upper case, which sorts before "["
      {u"\uFFFF", u"a", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.A + u" / " + c.B));
    const int r = CompareText(c.A, c.B);
    // Only the sign is checked, normalised to -1, 0 or 1, and SameText and the UTF-8 forms must
    // agree with it.
    EXPECT_EQ((r > 0) - (r < 0), c.Sign);
    EXPECT_EQ(SameText(c.A, c.B), c.Sign == 0);
    const int r8 = CompareText8(Utf16ToUtf8(c.A), Utf16ToUtf8(c.B));
    EXPECT_EQ((r8 > 0) - (r8 < 0), c.Sign);
    EXPECT_EQ(SameText8(Utf16ToUtf8(c.A), Utf16ToUtf8(c.B)), c.Sign == 0);
  }
}

TEST(CaseMapping, TouchesAsciiLettersOnly) {
  // Only a to z and A to Z change; U+00E4, U+00C4 and punctuation stay, and the UTF-8 forms leave
  // multi-byte sequences alone.
  EXPECT_EQ(UpperCase(u"a\u00E4z{"), u"A\u00E4Z{");
  EXPECT_EQ(LowerCase(u"A\u00C4Z@"), u"a\u00C4z@");
  EXPECT_EQ(UpperCase8("a\xC3\xA4z"), "A\xC3\xA4Z");
  EXPECT_EQ(LowerCase8("A\xC3\x84Z"), "a\xC3\x84z");
}

TEST(Trim, RemovesControlsAndBlanksAtTheEnds) {
  // Trim strips control characters and spaces at both ends (here tab, CR, LF, 0x01 and 0x1F) but
  // keeps U+00A0.
  EXPECT_EQ(Trim(u"\t\r\n x y \x01"), u"x y");
  EXPECT_EQ(Trim(u" \x1F "), u"");
  EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");
  EXPECT_EQ(TrimLeft(u"  x "), u"x ");
  EXPECT_EQ(TrimRight(u"  x "), u"  x");
}

TEST(Pos, FindsOneBasedFromOffset) {
  // Pos returns the 1-based position of the first match at or after a 1-based offset. Searching
  // "abcb" from 3 finds the second "b" at 4. It returns 0 on a miss, for an empty needle, for an
  // offset past the end and for offset 0.
  EXPECT_EQ(Pos(u"b", u"abcb"), 2u);
  EXPECT_EQ(Pos(u"b", u"abcb", 3), 4u);
  EXPECT_EQ(Pos(u"b", u"abcb", 5), 0u);
  EXPECT_EQ(Pos(u"x", u"abc"), 0u);
  EXPECT_EQ(Pos(u"", u"abc"), 0u);
  EXPECT_EQ(Pos(u"a", u"abc", 0), 0u);
}

TEST(StringReplaceAll, ReplacesLeftToRightWithoutRescanning) {
  // Matches are taken left to right and replaced text is not searched again: "aaa" gives "b" plus
  // the leftover "a", and replacing "a" by "aa" ends. The fourth argument true ignores case, and
  // an empty search text returns the input unchanged.
  EXPECT_EQ(StringReplaceAll(u"aaa", u"aa", u"b"), u"ba");
  EXPECT_EQ(StringReplaceAll(u"a", u"a", u"aa"), u"aa");
  EXPECT_EQ(StringReplaceAll(u"xAx", u"a", u"-"), u"xAx");
  EXPECT_EQ(StringReplaceAll(u"xAx", u"a", u"-", true), u"x-x");
  EXPECT_EQ(StringReplaceAll(u"abc", u"", u"-"), u"abc");
}

}  // namespace
}  // namespace vrd
