/*
 * Checks the table of regex encodings (each one's code page, display name and locale), text
 * conversion between UTF-16, UTF-8 and an encoding's code page, resolution of the default-ANSI
 * placeholder, and the growth of the byte and UTF-16 output buffers.
 */
#include <gtest/gtest.h>

#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/regex/RegExBuffers.h"
#include "veredav/regex/RegExEncoding.h"

namespace vrd {
namespace {

using Enc = TRegExEncoding;

TEST(RegExEncoding, NamesCodePagesAndLocales) {
  struct Row {
    Enc Encoding;
    int CodePage;
    std::u16string_view Name;
    int Locale;
  };
  const Row rows[] = {
      {Enc::rceUTF8, 65001, u"UTF-8", 0},
      {Enc::rceUTF16, 1200, u"UTF-16", 0},
      {Enc::rceWindowsUserLocaleCodePage, GetSystemCodePage(), u"Windows UserLocale CodePage", kLocaleUserDefault},
      {Enc::rceWindows1256_Arabic, 1256, u"Windows-1256 (Arabic)", 2049},
      {Enc::rceWindows1257_Baltic, 1257, u"Windows-1257 (Baltic)", 1063},
      {Enc::rceWindows1251_Cyrillic, 1251, u"Windows-1251 (Cyrillic)", 1049},
      {Enc::rceWindows1253_Greek, 1253, u"Windows-1253 (Greek)", 1032},
      {Enc::rceWindows1255_Hebrew, 1255, u"Windows-1255 (Hebrew)", 1037},
      {Enc::rceWindows1252_Latin1, 1252, u"Windows-1252 (Latin1)", 0},
      {Enc::rceWindows1250_Latin2, 1250, u"Windows-1250 (Latin2)", 1045},
      {Enc::rceWindows874_Thai, 874, u"Windows-874 (Thai)", 1054},
      {Enc::rceWindows1254_Turkish, 1254, u"Windows-1254 (Turkish)", 1055},
      {Enc::rceWindows1258_Vietnamese, 1258, u"Windows-1258 (Vietnamese)", 1066},
      {Enc::rceUseDefaultAnsi, 0, u"UseDefaultAnsi", 0},
  };
  // The rows must number kRegExEncodingCount, so an encoding added without a row fails here.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kRegExEncodingCount));
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.Encoding));
    EXPECT_EQ(EncodingCodePage(r.Encoding), r.CodePage);
    EXPECT_EQ(EncodingName(r.Encoding), r.Name);
    EXPECT_EQ(EncodingLocale(r.Encoding), r.Locale);
    // Only the values from the user-locale encoding through Vietnamese, in enum order, count as
    // ANSI; UTF-8, UTF-16 and the placeholder do not.
    EXPECT_EQ(IsAnsiEncoding(r.Encoding), r.Encoding >= Enc::rceWindowsUserLocaleCodePage &&
                                              r.Encoding <= Enc::rceWindows1258_Vietnamese);
  }
  // A value past the enum still gets a name and a locale: "Unknown Encoding" and 1033.
  const auto outside = static_cast<Enc>(20);
  EXPECT_EQ(EncodingName(outside), u"Unknown Encoding");
  EXPECT_EQ(EncodingLocale(outside), 1033);
}

TEST(RegExEncoding, ConversionsUseTheEncodingsCodePage) {
  const String text = u"\u0141\u00F3d\u017A";  // Łódź
  const std::string latin2 = Utf16ToEncoding(text, Enc::rceWindows1250_Latin2);
  // Each of the four characters becomes one byte of code page 1250, and the round trips back to
  // UTF-16 and to UTF-8 must restore the text.
  EXPECT_EQ(latin2, "\xA3\xF3" "d\x9F");
  EXPECT_EQ(EncodingToUtf16(latin2, Enc::rceWindows1250_Latin2), text);
  EXPECT_EQ(EncodingToUtf8(latin2, Enc::rceWindows1250_Latin2), Utf16ToUtf8(text));
  EXPECT_EQ(Utf8ToEncoding(Utf16ToUtf8(text), Enc::rceWindows1250_Latin2), latin2);
  EXPECT_EQ(EncodingToUtf16("\xC3\xA9", Enc::rceUTF8), u"\u00E9");
  // Converting to the UTF-16 encoding produces UTF-8 bytes, not UTF-16 ones.
  EXPECT_EQ(Utf16ToEncoding(u"\u00E9", Enc::rceUTF16), "\xC3\xA9");
}

// The placeholder for a component's default must be resolved first, so that the text is
// converted with the code page it is compiled with, not with the system's.
TEST(RegExEncoding, DefaultAnsiConvertsWithTheResolvedEncoding) {
  // The system code page stays at 1252 while this object lives, so the Cyrillic result below can
  // only come from the resolved encoding.
  SystemCodePageOverride system(1252);
  // Both conversions refuse the placeholder itself with EArgumentException.
  EXPECT_THROW(Utf16ToEncoding(u"x", Enc::rceUseDefaultAnsi), EArgumentException);
  EXPECT_THROW(EncodingToUtf16("x", Enc::rceUseDefaultAnsi), EArgumentException);
  const Enc resolved = ResolveAnsiEncoding(Enc::rceUseDefaultAnsi, Enc::rceWindows1251_Cyrillic);
  EXPECT_EQ(resolved, Enc::rceWindows1251_Cyrillic);
  EXPECT_EQ(Utf16ToEncoding(u"\u044F", resolved), "\xFF");  // я
  // An encoding other than the placeholder passes through unchanged.
  EXPECT_EQ(ResolveAnsiEncoding(Enc::rceWindows874_Thai, Enc::rceWindows1251_Cyrillic), Enc::rceWindows874_Thai);
}

TEST(RegExBuffers, GrowByHalfRoundedToFour) {
  TByteOutputBuffer bytes;
  bytes.Append("ab", 2);
  EXPECT_EQ(bytes.GetText().size(), 4u);  // need 2 -> (2 + 1 + 3) & ~3
  bytes.Append("cde", 3);
  EXPECT_EQ(bytes.GetText().size(), 8u);  // need 5 -> (5 + 2 + 3) & ~3
  bytes.Append("fgh", 3);
  // The three bytes fill the eight already reserved, so the size stays 8.
  EXPECT_EQ(bytes.GetText().size(), 8u);
  EXPECT_EQ(bytes.GetUsed(), 8u);
  // Finish returns exactly the bytes used.
  EXPECT_EQ(bytes.Finish(), "abcdefgh");

  TUtf16OutputBuffer units;
  units.Append(u"\u00E9x");
  // Appending an empty string leaves the used count unchanged.
  units.Append(u"");
  EXPECT_EQ(units.GetUsed(), 2u);
  EXPECT_EQ(units.Finish(), u"\u00E9x");
}

}  // namespace
}  // namespace vrd
