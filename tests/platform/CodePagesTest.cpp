/*
 * Tests conversion between bytes in a code page and UTF-16 or UTF-8 text. It covers the built-in
 * single-byte tables, UTF-8 and the converter code pages looked up by encoding name. A conversion
 * to a code page replaces each character it cannot represent with '?' and sets the optional lossy
 * flag. CP_ACP resolves to one process-wide system code page, which SystemCodePageOverride changes
 * for a scope. Unsupported code pages make the conversions throw EArgumentException.
 */
#include "veredav/platform/CodePages.h"

#include <gtest/gtest.h>

#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

// Every built-in single-byte table; each is checked across all 256 byte values.
constexpr int kBuiltIn[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

TEST(CodePages, EveryByteRoundTrips) {
  for (int cp : kBuiltIn) {
    SCOPED_TRACE(cp);
    ASSERT_TRUE(IsSingleByteCodePage(cp));
    std::string all;
    // Holds each byte value 0..255 exactly once, so the decoded text must be 256 code units long.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const String text = CodePageToUtf16(all, cp);
    ASSERT_EQ(text.size(), 256u);
    // Bytes below 128 decode to the same value in every table.
    for (int b = 0; b < 128; ++b) EXPECT_EQ(text[b], b);
    // Starts true so the test sees the conversion clear the flag rather than leave it alone.
    bool lossy = true;
    EXPECT_EQ(Utf16ToCodePage(text, cp, &lossy), all);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all, cp), cp), all);
    // CodePageTable returns the table itself, indexed by byte.
    EXPECT_EQ(CodePageTable(cp)[0x41], u'A');
  }
}

TEST(CodePages, MapTheirOwnLetters) {
  struct Case {
    int CodePage;
    unsigned char Byte;
    char16_t Char;
  };
  const Case cases[] = {
      {1252, 0x80, 0x20AC}, {1252, 0x81, 0x0081},  // undefined bytes keep their own value
      {1252, 0xE9, 0x00E9}, {1250, 0x8A, 0x0160}, {1251, 0xC0, 0x0410}, {1253, 0xC1, 0x0391},
      {1254, 0xD0, 0x011E}, {1255, 0xE0, 0x05D0}, {1256, 0xC7, 0x0627}, {1257, 0xC0, 0x0104},
      {1258, 0xC3, 0x0102}, {874, 0xA1, 0x0E01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CodePage);
    // Each case is checked in both directions, so the table and its reverse agree on the pair.
    EXPECT_EQ(CodePageToUtf16(std::string(1, static_cast<char>(c.Byte)), c.CodePage), String(1, c.Char));
    EXPECT_EQ(Utf16ToCodePage(String(1, c.Char), c.CodePage), std::string(1, static_cast<char>(c.Byte)));
  }
}

TEST(CodePages, MissingCharactersBecomeQuestionMarks) {
  // An unpaired high surrogate, a low one before a high one and U+FFFD each count as one missing
  // character, just as a full surrogate pair does.
  const std::pair<String, std::string> cases[] = {
      {u"a\u0416b", "a?b"},            // Cyrillic in 1252
      {u"a\U0001F600b", "a?b"},        // a surrogate pair is one character
      {String{u'a', 0xD800, u'b'}, "a?b"},
      {String{0xDC00, 0xD800}, "??"},
      {u"\uFFFD", "?"},
  };
  for (const auto& [text, want] : cases) {
    bool lossy = false;
    EXPECT_EQ(Utf16ToCodePage(text, 1252, &lossy), want);
    EXPECT_TRUE(lossy);
  }
  bool lossy = true;
  // A '?' that is already in the input does not count as a loss.
  EXPECT_EQ(Utf16ToCodePage(u"plain ?", 1252, &lossy), "plain ?");
  EXPECT_FALSE(lossy);
  lossy = false;
  // The UTF-8 input holds U+00E9, U+20AC and U+0416; the first two map to 0xE9 and 0x80 as in the
  // table cases above, and the Cyrillic letter becomes '?'.
  EXPECT_EQ(Utf8ToCodePage("\xC3\xA9\xE2\x82\xAC\xD0\x96", 1252, &lossy), "\xE9\x80?");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(Utf16ToCodePage(u"x\u0416", 1252), "x?");  // no flag asked for
}

TEST(CodePages, SystemCodePageIsOneSetting) {
  // Without an override the system code page is 1252.
  EXPECT_EQ(GetSystemCodePage(), 1252);
  EXPECT_EQ(ResolveCodePage(CP_ACP), 1252);
  EXPECT_EQ(CodePageToUtf16("\xC0", CP_ACP), u"\u00C0");
  {
    // Only CP_ACP is replaced by the override; an explicit code page number resolves to itself.
    SystemCodePageOverride cyrillic(1251);
    EXPECT_EQ(ResolveCodePage(CP_ACP), 1251);
    EXPECT_EQ(ResolveCodePage(1250), 1250);
    EXPECT_EQ(CodePageToUtf16("\xC0", CP_ACP), u"\u0410");
    EXPECT_EQ(Utf8ToCodePage("\xD0\x96", CP_ACP), "\xC6");
  }
  // The override's scope has ended, so the default is back.
  EXPECT_EQ(GetSystemCodePage(), 1252);
  // Placeholders and numbers without a built-in table cannot become the system code page, and a
  // refused call leaves the setting unchanged.
  for (int cp : {CP_ACP, CP_UTF8, 437, 1249, 1259}) {
    EXPECT_THROW(SetSystemCodePage(cp), EArgumentException) << cp;
  }
  EXPECT_EQ(GetSystemCodePage(), 1252);
}

TEST(CodePages, Utf8PassesThroughAndOthersAreRefused) {
  EXPECT_FALSE(IsSingleByteCodePage(CP_UTF8));
  // CP_ACP counts as single-byte because it resolves to a built-in table.
  EXPECT_TRUE(IsSingleByteCodePage(CP_ACP));
  EXPECT_FALSE(IsSingleByteCodePage(437));
  EXPECT_EQ(CodePageTable(437), nullptr);
  // With CP_UTF8 the bytes pass through to UTF-8 unchanged and are decoded as UTF-8 to UTF-16.
  EXPECT_EQ(CodePageToUtf8("\xC3\xA9", CP_UTF8), "\xC3\xA9");
  EXPECT_EQ(CodePageToUtf16("\xC3\xA9", CP_UTF8), u"\u00E9");
  EXPECT_EQ(Utf16ToCodePage(u"\u0416", CP_UTF8), "\xD0\x96");
  try {
    CodePageToUtf16("x", 437);
    FAIL();
  } catch (const EArgumentException& e) {
    // The message names the refused code page number.
    EXPECT_EQ(e.Message(), u"Code page 437 is not supported");
  }
  EXPECT_THROW(Utf16ToCodePage(u"x", 932), EArgumentException);
}

TEST(CodePages, UndefinedHighBytesReadBackAsThemselves) {
  // 0xD2 is undefined in 1253: it must survive a round trip, and the real character U+00D2
  // must not be taken for it.
  const std::string byte("\xD2", 1);
  bool lossy = true;
  EXPECT_EQ(Utf16ToCodePage(CodePageToUtf16(byte, 1253), 1253, &lossy), byte);
  EXPECT_FALSE(lossy);
  EXPECT_EQ(Utf16ToCodePage(u"\u00D2", 1253, &lossy), "?");
  EXPECT_TRUE(lossy);
}

// The system's converter: names it knows, with their aliases and ignoring case, get a code
// page of their own; names it does not know, those of the built-in tables and encodings that do
// not read markup as ASCII get none.
TEST(ConverterCodePages, NamesTheConverterKnows) {
  // Converter code pages are numbered from kConverterCodePageBase up. Looking up the same name in
  // any case gives the same number.
  const int latin2 = ConverterCodePageOfName("ISO-8859-2");
  EXPECT_GE(latin2, kConverterCodePageBase);
  EXPECT_EQ(ConverterCodePageOfName("iso-8859-2"), latin2);
  EXPECT_TRUE(IsConverterCodePage(latin2));
  EXPECT_EQ(EncodingNameOfCodePage(latin2), "ISO-8859-2");
  EXPECT_NE(ConverterCodePageOfName("latin1"), 0);
  for (const char* name : {"x-mac-roman", "no-such-encoding", "", "UTF-16", "UTF-7", "ISO-2022-JP", "ISO-2022-KR",
                           "IBM037", "windows-1252", "ISO-8859-1//TRANSLIT"})
    EXPECT_EQ(ConverterCodePageOfName(name), 0) << name;
  // A name with a built-in table gets the table's number; other names fall back to the converter's
  // number.
  EXPECT_EQ(EncodingCodePageOfName("windows-1250"), 1250);
  EXPECT_EQ(EncodingCodePageOfName("KOI8-R"), ConverterCodePageOfName("KOI8-R"));
  EXPECT_FALSE(IsConverterCodePage(1252));
  EXPECT_EQ(CodePageTable(latin2), nullptr) << "the built-in tables stay the built-in ones";
}

TEST(ConverterCodePages, ConvertBothWays) {
  const int latin1 = ConverterCodePageOfName("ISO-8859-1");
  // ISO-8859-1 maps each byte to the code point of the same value, so 0x80..0xFF each become two
  // UTF-8 bytes.
  EXPECT_EQ(CodePageToUtf8("\x80\x9F\xA0\xFF", latin1), "\xC2\x80\xC2\x9F\xC2\xA0\xC3\xBF") << "the identity";
  const int sjis = ConverterCodePageOfName("Shift_JIS");
  EXPECT_EQ(CodePageToUtf8("a\x93\xFA\x83\x5C", sjis), "a\xE6\x97\xA5\xE3\x82\xBD");
  bool lossy = true;
  EXPECT_EQ(Utf8ToCodePage("a\xE6\x97\xA5\xE3\x82\xBD", sjis, &lossy), "a\x93\xFA\x83\x5C");
  EXPECT_FALSE(lossy);
  EXPECT_EQ(Utf8ToCodePage("\xC5\x91\xD0\x96", ConverterCodePageOfName("ISO-8859-2"), &lossy), "\xF5?");
  EXPECT_TRUE(lossy) << "a character the encoding lacks";
  EXPECT_EQ(CodePageToUtf16("\xF0", ConverterCodePageOfName("KOI8-R")), u"\u041F");

  // Next decodes one character. It returns the number of bytes used, 0 when the bytes end inside a
  // character, or size_t(-1) when they form no character. Only converter code pages are accepted.
  const TCodePageDecoder decoder(sjis);
  char32_t c = 0;
  EXPECT_EQ(decoder.Next("\x93\xFA", 2, c), 2u);
  EXPECT_EQ(c, U'\u65E5');
  EXPECT_EQ(decoder.Next("\x93", 1, c), 0u) << "the bytes end inside a character";
  EXPECT_EQ(decoder.Next("\x81<", 2, c), static_cast<size_t>(-1)) << "no character";
  EXPECT_THROW(TCodePageDecoder(1252), EArgumentException);
}

}  // namespace
}  // namespace vrd
