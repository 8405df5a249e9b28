/*
 * Unit tests that pin the behaviour of the free text helpers behind the XML code: walking UTF-8
 * characters, escaping and decoding entities, quoting and trimming, breaking lines, comparing
 * without case, converting code pages, reading and writing ISO date text, formatting floats,
 * Base64 and boolean text. Tests that depend on the code page or the time bias first install a
 * SystemCodePageOverride or TimeBiasOverride scope object, so the expected texts do not vary with
 * the host. Table-driven tests stream the failing input, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "veredav/platform/CodePages.h"
#include "veredav/platform/DateTime.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/Source/xml/OV_UTF8StringUtils.h"
#include "veredav/Source/xml/XmlText.h"

using namespace vrd;

namespace {

TEST(Utf8Chars, LengthOfLeadBytes) {
  // Expected lengths follow the UTF-8 lead-byte ranges, including the old five- and six-byte
  // forms. A byte that cannot start a sequence is reported as length 1: the continuation byte
  // 0x80, the lead 0xC1, and 0xFE and 0xFF.
  const std::pair<unsigned char, int> cases[] = {
      {0x41, 1}, {0x80, 1}, {0xC1, 1}, {0xC2, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3},
      {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFD, 6}, {0xFE, 1}, {0xFF, 1},
  };
  for (auto [lead, len] : cases) {
    // Utf8CharLength takes a pointer, so the lead byte is placed in a char variable, and the cast
    // keeps values above 0x7F as the same bit pattern.
    const char c = static_cast<char>(lead);
    EXPECT_EQ(Utf8CharLength(&c), len) << int(lead);
  }
}

TEST(Utf8Chars, SkipCountCopyAndTrim) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, e-acute, euro, emoji: 1+2+3+4 bytes
  EXPECT_EQ(Utf8SkipChars(s.data(), s.size(), 0), s.data());
  // Three characters span 1+2+3 = 6 bytes, so the result points at the emoji; four characters
  // reach the end at offset 10.
  EXPECT_EQ(Utf8SkipChars(s.data(), s.size(), 3), s.data() + 6);
  EXPECT_EQ(Utf8SkipChars(s.data(), s.size(), 4), s.data() + 10);
  EXPECT_EQ(Utf8SkipChars(s.data(), s.size(), 5), nullptr);  // fewer characters than asked
  EXPECT_EQ(Utf8SkipChars(s.data(), 8, 4), nullptr);         // the last sequence runs past the budget
  EXPECT_EQ(Utf8SkipChars(nullptr, 10, 0), nullptr);

  EXPECT_EQ(Utf8Length(s), 4);
  EXPECT_EQ(Utf8Length(""), 0);
  // Utf8BufLength gets the same 8-byte cut that makes Utf8SkipChars return null, yet it still
  // counts 4: a, e-acute, euro, and the two leftover emoji bytes as one.
  EXPECT_EQ(Utf8BufLength(s.data(), 8), 4);  // a cut-off sequence counts as one character

  // Utf8Copy takes a 1-based character start and a count. A start past the end gives empty text, a
  // count past the end is clipped, and (2, 2) on s yields e-acute and euro, 5 bytes in all.
  EXPECT_EQ(Utf8Copy("abc", 5, 1), "");
  EXPECT_EQ(Utf8Copy("abc", 2, 10), "bc");
  EXPECT_EQ(Utf8Copy(s, 2, 2), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Utf8Copy(s, 4, 1), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8Copy(s, 1, 0), "");

  // Besides spaces, CR and LF, the trim also strips the control byte 0x01 at the front, and it
  // keeps the inner space.
  EXPECT_EQ(Utf8Trim(" \t\x01 x\xC3\xA9 y \r\n"), "x\xC3\xA9 y");
}

TEST(XmlText, EntitiesAndReferences) {
  // All five predefined XML entities are produced, the apostrophe included.
  EXPECT_EQ(EscapeString("<b id='x'>"), "&lt;b id=&apos;x&apos;&gt;");
  EXPECT_EQ(EscapeString("a&b\"c"), "a&amp;b&quot;c");

  // Only the five named entities in exact case and numeric references to accepted characters are
  // decoded. Any other reference is left in the text as written rather than raising.
  const std::pair<const char*, const char*> unescape[] = {
      {"a&amp;b", "a&b"},
      {"&lt;&gt;&apos;&quot;", "<>'\""},
      {"&#65;", "A"},
      {"&#x41;&#X42;", "AB"},
      {"&#233;", "\xC3\xA9"},
      {"&#65535;", "&#65535;"},     // U+FFFF stays as written
      {"&#xFFFF;", "&#xFFFF;"},
      {"&#xFFFE;", "\xEF\xBF\xBE"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},  // beyond the BMP: decoded, or a rewrite would corrupt it
      {"&#0;", "&#0;"},             // a NUL would make the saved file unreadable
      {"&#xD800;", "&#xD800;"},     // surrogates are no characters
      {"&#x110000;", "&#x110000;"},
      {"&#;", "&#;"},
      {"&#x;", "&#x;"},
      {"&#12a;", "&#12a;"},
      {"&foo;", "&foo;"},
      {"&AMP;", "&AMP;"},           // entity names are case-sensitive
      {"a & b", "a & b"},           // no ";" follows
      {"x & y; &amp;", "x & y; &"},
      {"&amp;amp;", "&amp;"},       // decoded once
      {"tail&", "tail&"},
  };
  for (auto [in, out] : unescape) EXPECT_EQ(UnEscapeString(in), out) << in;
}

TEST(XmlText, QuotesAndWhiteSpace) {
  // Double quotes are used unless the text holds one, then single quotes, so the quoted text never
  // needs escaping.
  EXPECT_EQ(QuoteString("abc"), "\"abc\"");
  EXPECT_EQ(QuoteString("a\"b"), "'a\"b'");
  EXPECT_EQ(QuoteString("a'b"), "\"a'b\"");

  // A leading quote is removed, and a trailing one only if it is the same kind: "'abc\"" keeps its
  // final double quote, and a lone quote character comes back unchanged.
  const std::pair<const char*, const char*> unquote[] = {
      {"\"\"", ""}, {"\"", "\""}, {"\"abc", "abc"}, {"'abc'", "abc"}, {"'abc\"", "abc\""}, {"abc", "abc"}, {"", ""},
  };
  for (auto [in, out] : unquote) EXPECT_EQ(UnQuoteString(in), out) << in;

  EXPECT_EQ(TrimWhiteSpace("\t\r\n a b \x0B"), "a b \x0B");  // vertical tab is no white space here
  // Unlike TrimWhiteSpace, this drops tabs, CR and LF inside the text too.
  EXPECT_EQ(RemoveWhiteSpace(" a\tb\r\nc "), "abc");
  EXPECT_EQ(ReplaceString("aaa", "a", "aa"), "aaaaaa");       // a replacement is not searched again
  EXPECT_EQ(ReplaceString("abcabc", "BC", "x"), "abcabc");    // case-sensitive
}

TEST(XmlText, LineBreaks) {
  // A break goes before the first chunk, between chunks of the given width and after the last, so
  // 7 characters at width 3 give four breaks.
  EXPECT_EQ(InsertLineBreaks("abcdefg", "|", 3), "|abc|def|g|");
  EXPECT_EQ(InsertLineBreaks("abc", "|", 3), "|abc|");
  // Even empty text yields one break.
  EXPECT_EQ(InsertLineBreaks("", "\r\n", 76), "\r\n");
  // An empty break or a width of 0 leaves the text unchanged.
  EXPECT_EQ(InsertLineBreaks("abc", "", 76), "abc");
  EXPECT_EQ(InsertLineBreaks("abc", "|", 0), "abc");
  const std::string line(76, 'x');
  // 77 characters at width 76 make two chunks and three breaks.
  EXPECT_EQ(InsertLineBreaks(line + "y", "\r\n", 76), "\r\n" + line + "\r\ny\r\n");
}

TEST(XmlText, CaseInsensitiveComparison) {
  // The result is negative, zero or positive; ASCII letters compare without regard to case.
  EXPECT_EQ(Utf8CompareText("Keybox", "KEYBOX"), 0);
  EXPECT_LT(Utf8CompareText("abc", "ABD"), 0);
  // With an equal prefix, the longer text sorts after.
  EXPECT_GT(Utf8CompareText("abcd", "ABC"), 0);
  EXPECT_NE(Utf8CompareText("\xC3\xA9", "\xC3\x89"), 0);  // only ASCII letters fold
  EXPECT_EQ(Utf8CompareText("x\xC3\xA9", "X\xC3\xA9"), 0);
  // UTF-16 order: U+FF5E sorts after U+1F600 in UTF-8 byte order but before it in UTF-16.
  EXPECT_GT(Utf8CompareText("\xEF\xBD\x9E", "\xF0\x9F\x98\x80"), 0);
  EXPECT_GT(Utf8CompareText("_", "a"), 0);  // letters compare upper-cased: '_' (0x5F) > 'A' (0x41)
}

TEST(XmlText, TextMatchesAtAndAsciiCase) {
  // The position is 1-based and the match ignores case: position 3 in "<?XML" is the X. The match
  // fails when the text runs out early, and an empty needle matches even one past the end.
  EXPECT_TRUE(TextMatchesAt("xml", "<?XML", 3));
  EXPECT_FALSE(TextMatchesAt("xml", "<?XM", 3));
  EXPECT_FALSE(TextMatchesAt("x", "abc", 0));
  EXPECT_TRUE(TextMatchesAt("", "abc", 4));
  EXPECT_EQ(UpCaseAscii('q'), 'Q');
  // Bytes above 0x7F are left alone.
  EXPECT_EQ(UpCaseAscii('\xE9'), '\xE9');
  EXPECT_EQ(IntToUtf8(-42), "-42");
  // The most negative 64-bit value prints in full.
  EXPECT_EQ(Int64ToUtf8(INT64_MIN), "-9223372036854775808");
}

TEST(XmlText, AnsiConversionUsesTheSystemCodePage) {
  // Fixes the ANSI code page to 1251 for this scope, so both conversions give the same bytes on
  // any host.
  SystemCodePageOverride cp(1251);
  EXPECT_EQ(AnsiToUtf8("\xC0"), "\xD0\x90");  // Cyrillic A
  EXPECT_EQ(Utf8ToAnsi("\xD0\x90"), "\xC0");
  // An unmappable character becomes '?'.
  EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC\xC3\xA9"), "\x88?");  // euro exists in 1251, e-acute does not
}

TEST(XmlText, StreamWriteStringAndStringStream) {
  // A string stream starts at position 0 over its initial text; setting the position to 3, the
  // end, makes the next writes append.
  TovUTF8StringStream s("abc");
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.DataString(), "abc");
  s.SetPosition(3);
  StreamWriteString(s, "d\xC3\xA9");
  // An empty write leaves the data unchanged.
  StreamWriteString(s, "");
  EXPECT_EQ(s.DataString(), "abcd\xC3\xA9");
}

// One row for DateTimeToIsoText: the value, the local bias in minutes installed for it, whether
// that bias is used, and the expected text.
struct IsoCase {
  double Date;
  int Bias;
  bool UseBias;
  const char* Text;
};

TEST(XmlText, DateTimeToIsoText) {
  // d has no fraction, so it prints in date-only form; t adds 03:04:05.006.
  const double d = EncodeDate(2020, 1, 2);
  const double t = d + EncodeTime(3, 4, 5, 6);
  // Without UseBias the time always ends in Z. With it, a bias of 300 prints as -05:00 and -345 as
  // +05:45, while the clock time itself is not shifted.
  const IsoCase cases[] = {
      {d, 0, false, "2020-01-02"},
      {d, 300, true, "2020-01-02"},  // a whole day keeps the date form
      {t, 0, true, "2020-01-02T03:04:05.006Z"},
      {t, 300, false, "2020-01-02T03:04:05.006Z"},
      {t, 300, true, "2020-01-02T03:04:05.006-05:00"},
      {t, -60, true, "2020-01-02T03:04:05.006+01:00"},
      {t, -345, true, "2020-01-02T03:04:05.006+05:45"},
  };
  for (const auto& c : cases) {
    // The override lasts one iteration, so each row has its own bias.
    TimeBiasOverride bias(c.Bias);
    EXPECT_EQ(DateTimeToIsoText(c.Date, c.UseBias), c.Text) << c.Text;
  }
}

TEST(XmlText, IsoTextToDateTime) {
  const double d = EncodeDate(2020, 1, 2);
  // Date values count days, so one minute is 1/1440 of a day.
  const double minute = 1.0 / 1440;
  {
    TimeBiasOverride bias(0);
    EXPECT_DOUBLE_EQ(IsoTextToDateTime("2020-01-02", false), d);
    EXPECT_DOUBLE_EQ(IsoTextToDateTime("2020-01-02T03:04", false), d);  // 16 characters: no time
    EXPECT_NEAR(IsoTextToDateTime("2020-01-02T03:04:05", false), d + EncodeTime(3, 4, 5, 0), 1e-9);
    // Seconds that are not digits read as zero instead of raising.
    EXPECT_NEAR(IsoTextToDateTime("2020-01-02T03:04:xx.yyy", false), d + EncodeTime(3, 4, 0, 0), 1e-9);
    // The offset is applied with local bias 0: +01:30 text is 90 minutes ahead, so 90 minutes are
    // subtracted, and -01:30 adds them.
    EXPECT_NEAR(IsoTextToDateTime("2020-01-02T03:04:05.006+01:30", true),
                d + EncodeTime(3, 4, 5, 6) - 90 * minute, 1e-9);
    EXPECT_NEAR(IsoTextToDateTime("2020-01-02T03:04:05.006-01:30", true),
                d + EncodeTime(3, 4, 5, 6) + 90 * minute, 1e-9);
  }
  {
    TimeBiasOverride bias(300);
    EXPECT_DOUBLE_EQ(IsoTextToDateTime("2020-01-02", true), d);  // a date alone is never shifted
    const double t = d + EncodeTime(3, 4, 5, 6);
    EXPECT_NEAR(IsoTextToDateTime(DateTimeToIsoText(t, true), true), t, 1e-9);  // round trip
    // Under bias 300, a Z time reads back as local time 300 minutes earlier.
    EXPECT_NEAR(IsoTextToDateTime("2020-01-02T03:04:05.006Z", true), t - 300 * minute, 1e-9);
  }
  // Each malformed text, from empty to a bad month, day, hour or digit, raises Exception from the
  // strict form; the Def form returns the fallback 7.5 instead.
  for (const char* bad : {"", "2020", "20x0-01-02", "2020-13-01", "2020-02-30", "2020-01-02T25:00:00", "2020-01-02Txx:00:00"}) {
    EXPECT_THROW(IsoTextToDateTime(bad, false), Exception) << bad;
    EXPECT_DOUBLE_EQ(IsoTextToDateTimeDef(bad, 7.5, false), 7.5) << bad;
  }
}

TEST(XmlText, DatesBeforeTheEpochKeepTheirDayAndTime) {
  // Before 1899-12-30 the fraction counts forward from the start of the day, away from zero:
  // -1.25 is 1899-12-29 06:00. Text and number must turn into each other, the local bias too.
  const struct {
    double Date;
    const char* Text;
  } cases[] = {
      {-1.25, "1899-12-29T06:00:00.000Z"},
      {-1.5, "1899-12-29T12:00:00.000Z"},
      {-36522.75, "1800-01-01T18:00:00.000Z"},
      {-0.75, "1899-12-30T18:00:00.000Z"},
      {0.75, "1899-12-30T18:00:00.000Z"},
      {1.25, "1899-12-31T06:00:00.000Z"},
  };
  // With zero bias the Z texts map directly to the stored values.
  TimeBiasOverride none(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DateTimeToIsoText(c.Date, false), c.Text);
    const double back = IsoTextToDateTime(c.Text, false);
    EXPECT_EQ(DateTimeToIsoText(back, false), c.Text);
    // Values from -1 upward are compared only as text, because -0.75 and 0.75 print the same text,
    // so the number read back cannot tell them apart.
    if (c.Date < -1) EXPECT_NEAR(back, c.Date, 1e-9);
  }
  // An offset moves the time across the epoch and across midnight in the right direction.
  EXPECT_EQ(DateTimeToIsoText(IsoTextToDateTime("1899-12-29T23:00:00.000+02:00", true), false),
            "1899-12-29T21:00:00.000Z");
  EXPECT_EQ(DateTimeToIsoText(IsoTextToDateTime("1899-12-30T01:00:00.000+02:00", true), false),
            "1899-12-29T23:00:00.000Z");
  EXPECT_EQ(DateTimeToIsoText(IsoTextToDateTime("1899-12-29T23:00:00.000-02:00", true), false),
            "1899-12-30T01:00:00.000Z");
  // Bias 300 reads a Z time as local time five hours earlier: 03:00 on the 29th becomes 22:00 on
  // the 28th.
  TimeBiasOverride west(300);
  EXPECT_EQ(DateTimeToIsoText(IsoTextToDateTime("1899-12-29T03:00:00.000Z", true), false),
            "1899-12-28T22:00:00.000Z");
}

TEST(XmlText, FloatToText) {
  // Each row gives the value, the significant digits, whether scientific form is allowed, and the
  // expected text.
  const struct {
    double V;
    int Digits;
    bool Sci;
    const char* Text;
  } cases[] = {
      {0.5, 6, true, ".5"},       {0.01, 6, true, ".01"},       {1.5, 6, true, "1.5"},
      {100, 6, true, "100"},      {1e7, 6, true, "10000000"},   {1e9, 6, true, "1.00000E9"},
      {0.001, 6, true, "1E-3"},   {-2.5, 6, true, "-2.5"},      {0, 6, true, "0"},
      {1e9, 6, false, "1000000000"}, {0.001, 6, false, ".001"},
      {0.125, 2, false, ".12"},   // halves to even, not up
      {0.375, 2, false, ".38"},
      {2.5, 1, false, "2"},       {3.5, 1, false, "4"},
      {9.9999999, 6, true, "10"}, {123456789, 9, true, "123456789"},
      {1.0 / 3, 9, true, ".333333333"},
  };
  // Numbers below one drop their leading zero. With Sci set, 1e9 and 0.001 switch to exponent form
  // while 1e7 stays plain, and 9.9999999 at 6 digits rounds to 10. With Sci clear, every value is
  // written out.
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.V, c.Digits, c.Sci), c.Text) << c.Text;
  // Digit counts of 0 and 10 both raise; the accepted rows use 1 to 9.
  EXPECT_THROW(FloatToText(1, 0, true), Exception);
  EXPECT_THROW(FloatToText(1, 10, true), Exception);
  // EXPECT_THROW above already shows the throw; this block only reads the message.
  try {
    FloatToText(1, 10, true);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Significant digits out of range");
  }
  // Infinity and NaN raise rather than printing.
  EXPECT_THROW(FloatToText(HUGE_VAL, 6, true), Exception);
  EXPECT_THROW(FloatToText(NAN, 6, true), Exception);
}

TEST(XmlText, Base64) {
  using namespace std::string_literals;
  // Common Base64 vectors cover 0, 1 and 2 pad characters. The last plaintext uses the s suffix so
  // that its NUL byte stays in the std::string.
  const std::pair<std::string, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE\x00"s, "//4A"},
  };
  for (const auto& [plain, coded] : cases) {
    const size_t n = plain.size();
    EXPECT_EQ(EncodeBase64(plain.data(), n), coded);
    // DecodeBase64 fills exactly n bytes of a buffer the caller has sized.
    std::string back(n, '\0');
    DecodeBase64(coded, back.data(), n);
    EXPECT_EQ(back, plain);
  }
  char buf[4];
  // "Zm9v" encodes 3 bytes, so asking for 4 raises.
  EXPECT_THROW(DecodeBase64("Zm9v", buf, 4), EFilerError);
  try {
    // A group of three characters is incomplete and raises with this message; FAIL catches the
    // case where nothing is thrown.
    DecodeBase64("Zg=", buf, 1);
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), u"Missing data in binary stream");
  }
}

TEST(XmlText, Booleans) {
  for (const char* t : {"1", "true", "T", "yes", "Y"}) EXPECT_TRUE(TextToBool(t)) << t;
  // "nonsense" also reads as false, while "x" below raises.
  for (const char* f : {"0", "false", "F", "no", "N", "nonsense"}) EXPECT_FALSE(TextToBool(f)) << f;
  // Empty text, an unlisted digit, "x" and a leading space all raise with this message.
  for (const char* bad : {"", "2", "x", " true"}) {
    try {
      TextToBool(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Cannot convert value to bool");
    }
  }
  // Boolean text is written in lower case.
  EXPECT_EQ(BoolToText(true), "true");
  EXPECT_EQ(BoolToText(false), "false");
}

}  // namespace
