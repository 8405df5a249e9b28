/*
 * Checks the UTF-16 side of the regex layer: converting UTF-16 text to a UTF-8 form with an offset
 * map between byte positions and code-unit positions, converting engine byte offsets back to code
 * units, and compiling, matching and DFA matching through UTF-16 wrappers. Expected maps come
 * either from literal tables or, for long texts, from two independent walks written here,
 * ReferenceMaps and PlainForm, which the library's output must equal. The Utf16Exec fixture keeps
 * one target and one 30-int group vector that each Exec call rewrites, so each check reads the
 * groups of the call just before it. The error-position helpers and UTF-8 character counting are
 * checked last.
 */
#include <gtest/gtest.h>

#include "veredav/platform/Exceptions.h"
#include "veredav/regex/PcreUtf16.h"
#include "veredav/regex/RegExError.h"
#include "veredav/regex/RegExMessages.h"
#include "veredav/regex/RegExOptions.h"
#include "veredav/regex/RegExTarget.h"

namespace vrd {
namespace {

using Ints = std::vector<int32_t>;

// Keeps the UTF-8 form together with the map built from it; the map's lookups take the form as an
// argument, so the two are used as a pair.
struct Converted {
  Utf8String Utf8;
  TOffsetConverter Map;
};

Converted Convert(std::u16string_view AText) {
  Converted c;
  Utf16ToUtf8WithOffsets(AText.data(), static_cast<int>(AText.size()), c.Utf8, c.Map);
  return c;
}

// Both maps in full: every byte and every code unit, and the end.
Ints ByteToCodeUnits(const Converted& AC) {
  Ints map;
  // For "a€" the form has 4 bytes, so five lookups give {0, 1, 1, 1, 2}.
  for (int32_t b = 0; b <= AC.Map.GetByteCount(); ++b) map.push_back(AC.Map.ByteToCodeUnit(AC.Utf8, b));
  return map;
}
Ints CodeUnitToBytes(const Converted& AC) {
  Ints map;
  for (int32_t u = 0; u <= AC.Map.GetCodeUnitCount(); ++u) map.push_back(AC.Map.CodeUnitToByte(AC.Utf8, u));
  return map;
}

// Returns the message of the plain Exception that the conversion raises, or a fixed marker when
// nothing is raised, so that a failed comparison prints readable text.
String RaisedText(std::u16string_view AText) {
  try {
    Convert(AText);
  } catch (const EvrlRegExError&) {
    // The regex error handler comes before the general one, so a regex error fails the test
    // instead of passing as the expected plain exception.
    ADD_FAILURE() << "not a plain exception";
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(nothing raised)";
}

TEST(Utf16Offsets, ConversionVectors) {
  struct Case {
    std::u16string_view Text;
    std::string_view Utf8;
    Ints ByteToCodeUnit, CodeUnitToByte;
  };
  // Each case pairs a UTF-16 text with its exact UTF-8 bytes and both maps, and each map is one
  // entry longer than its text to cover the end; in the second case the two bytes of é map to unit
  // 1 and the three bytes of € map to unit 2.
  const Case cases[] = {
      {u"", "", {0}, {0}},
      {u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC", {0, 1, 1, 2, 2, 2, 3}, {0, 1, 3, 6}},
      // U+1F600 as a pair: four bytes, all of the high surrogate; its second unit points inside it.
      {u"\U0001F600b", "\xF0\x9F\x98\x80" "b", {0, 0, 0, 0, 2, 3}, {0, 1, 4, 5}},
      // One, two, three and four bytes, and a lone low surrogate as three bytes.
      {u"x\u0416\uFFFD\U00010348\xDC00",
       "x\xD0\x96\xEF\xBF\xBD\xF0\x90\x8D\x88\xED\xB0\x80",
       {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 5, 5, 5, 6},
       {0, 1, 3, 6, 7, 10, 13}},
  };
  for (const Case& c : cases) {
    const Converted r = Convert(c.Text);
    EXPECT_EQ(r.Utf8, c.Utf8);
    EXPECT_EQ(ByteToCodeUnits(r), c.ByteToCodeUnit);
    EXPECT_EQ(CodeUnitToBytes(r), c.CodeUnitToByte);
  }
  Utf8String utf8 = "stale";
  TOffsetConverter map;
  // A null text with a nonzero length yields an empty form that overwrites the stale content, and
  // an empty map whose only position, 0, maps to 0.
  Utf16ToUtf8WithOffsets(nullptr, 3, utf8, map);
  EXPECT_EQ(utf8, "");
  EXPECT_EQ(map.GetByteCount(), 0);
  EXPECT_EQ(map.ByteToCodeUnit(utf8, 0), 0);
}

// The maps as the plain walk over the text gives them: every byte to the unit its character
// begins at, every unit to its character's first byte (a pair's second unit: its second byte).
void ReferenceMaps(std::u16string_view AText, Ints& AByteToUnit, Ints& AUnitToByte) {
  AByteToUnit.clear();
  AUnitToByte.clear();
  // b counts the bytes written so far. The length comes from the first unit alone: a high
  // surrogate takes four bytes together with the unit after it, and a lone low surrogate is at
  // least 0x800 and not high, so it takes three.
  int32_t b = 0;
  for (size_t u = 0; u < AText.size();) {
    const char16_t c = AText[u];
    const bool pair = c >= 0xD800 && c <= 0xDBFF;
    const int32_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
    AUnitToByte.push_back(b);
    // A pair's second unit maps one byte into the character, so "😀b" gives {0, 1, 4, 5}, as in the
    // literal table above.
    if (pair) AUnitToByte.push_back(b + 1);
    for (int32_t i = 0; i < length; ++i) AByteToUnit.push_back(static_cast<int32_t>(u));
    b += length;
    u += pair ? 2 : 1;
  }
  // The end entries close both maps; for example "a€" gives bytes-to-units {0, 1, 1, 1, 2} and
  // units-to-bytes {0, 1, 4}.
  AByteToUnit.push_back(static_cast<int32_t>(AText.size()));
  AUnitToByte.push_back(b);
}

TEST(Utf16Offsets, LongTextsAgreeWithThePlainWalk) {
  // Each kind of character just before, on and after every mark, between runs of ASCII.
  std::vector<String> texts;
  for (const std::u16string_view c : {u"\u00E9", u"\u20AC", u"\U0001F600", u"\xDC00"})
    for (int pad = 27; pad <= 33; ++pad) texts.push_back(String(pad, u'a') + String(c) + String(40, u'b') + String(c));
  String mixed;
  const std::u16string_view pieces[] = {u"x", u"\u00E9", u"yz", u"\u20AC\u20AC", u"\U0001F600", u"abcdefgh", u"\u0416"};
  // Since i * 7 is a multiple of 7, the index is (i / 3) % 7, so each piece appears three times
  // running before the next one: i from 0 to 2 adds "x", i from 3 to 5 adds é, and the seven-piece
  // cycle repeats every 21 steps.
  for (int i = 0; i < 300; ++i) mixed += pieces[(i * 7 + i / 3) % 7];
  texts.push_back(mixed);
  // An all-ASCII text, in which every byte maps to the unit with the same number.
  texts.push_back(String(100, u'q'));
  for (const String& text : texts) {
    const Converted r = Convert(text);
    Ints byteToUnit, unitToByte;
    ReferenceMaps(text, byteToUnit, unitToByte);
    // ASSERT stops at the first text that differs, and the failure prints that text in UTF-8.
    ASSERT_EQ(ByteToCodeUnits(r), byteToUnit) << Utf16ToUtf8(text);
    ASSERT_EQ(CodeUnitToBytes(r), unitToByte) << Utf16ToUtf8(text);
  }
}

// The UTF-8 form written plainly, unit by unit (a lone low surrogate as three bytes).
Utf8String PlainForm(std::u16string_view AText) {
  Utf8String out;
  for (size_t u = 0; u < AText.size(); ++u) {
    char32_t c = AText[u];
    // A high surrogate followed by another unit is combined with it and the second unit is
    // skipped; for D83D then DE00 the result is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high
    // surrogate as the last unit, or a lone low surrogate, stays below 0x10000 and is written as
    // three bytes.
    if (c >= 0xD800 && c <= 0xDBFF && u + 1 < AText.size()) c = 0x10000 + ((c - 0xD800) << 10) + (AText[++u] - 0xDC00);
    // Each branch writes a lead byte carrying the length marker, then six bits per continuation
    // byte, highest bits first.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Long texts whose start tells little of the rest: the form is the whole text, however much
// room its start promised, and says whether the engine may skip its check.
TEST(Utf16Offsets, TextsWhoseStartIsNoGuideConvertWhole) {
  const auto repeat = [](std::u16string_view APiece, size_t ATimes) {
    String s;
    for (size_t i = 0; i < ATimes; ++i) s += APiece;
    return s;
  };
  // Runs of 4100 to 300000 units put the change of character kind far from the start; Valid is
  // false only for the text that holds a lone low surrogate.
  const struct {
    const char* Name;
    String Text;
    bool Valid;
  } cases[] = {
      {"ASCII, then CJK", String(5000, u'a') + repeat(u"\u6771\u4EAC", 20000), true},
      {"CJK, then ASCII", repeat(u"\u6771", 5000) + String(300000, u'b'), true},
      {"ASCII, then pairs", String(4100, u'c') + repeat(u"\U0001F600x", 3000), true},
      {"ASCII, then a lone low surrogate", String(70000, u'd') + u"\xDC00" + String(33, u'e'), false},
      {"ASCII alone", String(70001, u'f'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TUtf8Form form;
    TOffsetConverter map;
    // Assign fills the form and the fresh map together.
    form.Assign(c.Text.data(), static_cast<int>(c.Text.size()), map);
    const Utf8String want = PlainForm(c.Text);
    ASSERT_EQ(std::string_view(form.Data(), static_cast<size_t>(form.Size())), want);
    // The form ends with a zero byte just past Size, which the equality above does not check.
    EXPECT_EQ(form.Data()[form.Size()], '\0');
    EXPECT_EQ(map.GetByteCount(), static_cast<int32_t>(want.size()));
    EXPECT_EQ(map.GetCodeUnitCount(), static_cast<int32_t>(c.Text.size()));
    EXPECT_EQ(map.GetFormIsValid(), c.Valid);
    // The last character's unit from its byte, counted across the whole form.
    EXPECT_EQ(map.ByteToCodeUnit(std::string_view(form.Data(), want.size()), static_cast<int32_t>(want.size()) - 1),
              static_cast<int32_t>(c.Text.size()) - 1);
  }
}

TEST(Utf16Offsets, BadSurrogatesRaisePlainExceptions) {
  // A high surrogate as the last unit is reported as running past the end.
  EXPECT_EQ(RaisedText(u"ab\xD83D"), u"High order surrogate beyond end");
  // The index reported is that of the unit after the high surrogate, which is 'A' at index 5; in
  // the next case the second DBFF, at index 1, is that unit.
  EXPECT_EQ(RaisedText(u"abcd\xD83D" u"A"), u"Invalid Low order surrogate at CodeUnit index 5");
  EXPECT_EQ(RaisedText(u"\xDBFF\xDBFF\xDC00"), u"Invalid Low order surrogate at CodeUnit index 1");
}

TEST(Utf16Offsets, GroupOffsetsConvertAndUnsetGroupsStay) {
  // The form of "a€b" is a, the three bytes of €, then b, so byte 4 is b at unit 2 and byte 5 is
  // the end at unit 3.
  const Converted c = Convert(u"a\u20ACb");
  // Three byte-offset pairs; the -1 pair marks an unset group and must come out unchanged.
  int groups[6] = {1, 4, -1, -1, 4, 5};
  ConvertGroupOffsetsToCodeUnits(groups, 3, 4, c.Utf8, c.Map);
  EXPECT_EQ(std::vector<int>(groups, groups + 6), (std::vector<int>{1, 2, -1, -1, 2, 3}));

  // An offset of 6 lies past the 5-byte form, so the conversion raises the map's size message.
  int beyond[2] = {0, 6};
  try {
    ConvertGroupOffsetsToCodeUnits(beyond, 1, 6, c.Utf8, c.Map);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"OffsetConverter.ByteToCodeUnit[] size incorrect");
  }
  // An end offset of 99, far past the form, also raises.
  int stray[4] = {0, 1, 2, 99};
  EXPECT_THROW(ConvertGroupOffsetsToCodeUnits(stray, 2, 1, c.Utf8, c.Map), Exception);
}

// Compiles UTF-16 patterns and runs them on one shared target; every Exec overwrites FGroups, so
// each check reads it straight after the call it tests.
class Utf16Exec : public ::testing::Test {
 protected:
  TPcreCode Compile(std::u16string_view APattern, uint32_t AOptions = 0) {
    TPcreCompileError error;
    Utf8String utf8;
    TPcreCode code = PcreCompileUtf16(APattern, AOptions, error, utf8);
    // A failed compile is recorded as a test failure with the engine's message, and the null code
    // is still returned.
    EXPECT_TRUE(code) << error.Text;
    return code;
  }
  int Exec(const TPcreCode& ACode, std::u16string_view ATarget, int AStart = 0) {
    FTarget.SetString(ATarget);
    // The length passed is the target's whole size in code units, and the vector holds 30 ints, or
    // 15 offset pairs.
    return PcreExecUtf16(ACode, nullptr, FTarget, static_cast<int>(ATarget.size()), AStart, 0, FGroups, 30);
  }
  TRegExTarget FTarget;
  int FGroups[30] = {};
};

TEST_F(Utf16Exec, MatchOffsetsAreCodeUnits) {
  const TPcreCode euro = Compile(u"\u20AC");
  // The euro sign is three bytes in the form but one unit in the target, so the match spans units
  // 1 to 2.
  EXPECT_EQ(Exec(euro, u"a\u20ACb"), 1);
  EXPECT_EQ(FGroups[0], 1);
  EXPECT_EQ(FGroups[1], 2);

  const TPcreCode groups = Compile(u"(x)?(\U0001F600+)(.)");
  EXPECT_EQ(Exec(groups, u"\u00E9\U0001F600\U0001F600z"), 4);
  // In é😀😀z the two pairs take units 1 to 4: the whole match is {1, 6}, the optional group 1 stays
  // -1, group 2 spans both pairs {1, 5}, group 3 is z {5, 6}, and the return of 4 counts the whole
  // match and three groups.
  EXPECT_EQ(std::vector<int>(FGroups, FGroups + 8), (std::vector<int>{1, 6, -1, -1, 1, 5, 5, 6}));

  // The start is a code unit too.
  EXPECT_EQ(Exec(Compile(u"."), u"\U0001F600\u00E9", 2), 1);
  EXPECT_EQ(FGroups[0], 2);
  EXPECT_EQ(FGroups[1], 3);
}

TEST_F(Utf16Exec, StartOrLengthInsideAPairIsRefused) {
  const TPcreCode any = Compile(u".");
  // A start of 1 falls between the two units of the pair and is refused with an error code, not an
  // exception.
  EXPECT_EQ(Exec(any, u"\U0001F600", 1), kPcreErrorBadUtf8Offset);
  FTarget.SetString(u"a\U0001F600");
  // A length of 2 ends between the pair's units; it is reported as bad UTF-8 even with the
  // engine's check switched off.
  EXPECT_EQ(PcreExecUtf16(any, nullptr, FTarget, 2, 0, EngineBits::kNoUtf8Check, FGroups, 30), kPcreErrorBadUtf8);
  // Start 1 and length 3 both fall on character boundaries, so the match succeeds.
  EXPECT_EQ(PcreExecUtf16(any, nullptr, FTarget, 3, 1, EngineBits::kNoUtf8Check, FGroups, 30), 1);
  // A length past the target's 3 units, or a negative start, raises an exception instead of
  // returning a code.
  EXPECT_THROW(PcreExecUtf16(any, nullptr, FTarget, 4, 0, 0, FGroups, 30), EArgumentOutOfRangeException);
  EXPECT_THROW(PcreExecUtf16(any, nullptr, FTarget, 3, -1, 0, FGroups, 30), EArgumentOutOfRangeException);
}

TEST_F(Utf16Exec, DfaMatchesAndNameLookup) {
  const TPcreCode code = Compile(u"(\u00E9)+");
  FTarget.SetString(u"x\u00E9\u00E9\u00E9");
  int workspace[64];
  // The DFA returns every match at the first start that matches, longest first: runs of é ending
  // at units 4, 3 and 2, all starting at unit 1. The return value is the number of matches.
  ASSERT_EQ(PcreDfaExecUtf16(code, nullptr, FTarget, 4, 0, 0, FGroups, 30, workspace, 64), 3);
  EXPECT_EQ(std::vector<int>(FGroups, FGroups + 6), (std::vector<int>{1, 4, 1, 3, 1, 2}));
  // A full vector reports 0 and holds as many pairs as fit.
  ASSERT_EQ(PcreDfaExecUtf16(code, nullptr, FTarget, 4, 0, 0, FGroups, 4, workspace, 64), 0);
  // Here two pairs fit, and they are the two longest matches.
  EXPECT_EQ(std::vector<int>(FGroups, FGroups + 4), (std::vector<int>{1, 4, 1, 3}));

  const TPcreCode named = Compile(u"(?<first>\u00E9)(?<second>x)");
  // Names are looked up by their UTF-16 text; an unknown name gives a negative number.
  EXPECT_EQ(PcreGetStringNumberUtf16(named, u"second"), 2);
  EXPECT_LT(PcreGetStringNumberUtf16(named, u"third"), 0);
}

TEST_F(Utf16Exec, CompileErrorsGiveByteOffsetsAndTheUtf8Form) {
  TPcreCompileError error;
  Utf8String utf8;
  // The astral character takes four bytes of the form, so the unclosed parenthesis is byte 4 and
  // the error is reported at byte 5, the end of the form.
  const TPcreCode code = PcreCompileUtf16(u"\U0001F600(", 0, error, utf8);
  EXPECT_FALSE(code);
  EXPECT_EQ(error.Code, 14);
  EXPECT_EQ(error.Offset, 5);
  // The UTF-8 form is returned even when compiling fails.
  EXPECT_EQ(utf8, "\xF0\x9F\x98\x80(");
  EXPECT_EQ(CompileErrorText(error.Code, error.Text), u"missing )");
  // The position in characters after the astral character.
  EXPECT_EQ(ErrorPositionUtf8(utf8, error.Offset), 3);

  String studyError = u"stale";
  // Studying a plain pattern sets no match limit and clears the stale error text.
  EXPECT_FALSE(PcreStudyUtf16(Compile(u"abc"), studyError).HasMatchLimit());
  EXPECT_EQ(studyError, u"");
}

TEST(ErrorPosition, CountsCharactersBeforeTheOffset) {
  // The position is the number of characters before the offset plus one, so offset 0 gives 1.
  EXPECT_EQ(ErrorPositionUtf8("abc", 0), 1);
  EXPECT_EQ(ErrorPositionUtf8("\xC3\xA9x", 2), 2);
  // Offset 7 follows one three-byte and one four-byte character, so two characters come before it
  // and the position is 3.
  EXPECT_EQ(ErrorPositionUtf8("\xE2\x82\xAC\xF0\x9F\x98\x80z", 7), 3);
  // An offset past the text counts only the text's two characters.
  EXPECT_EQ(ErrorPositionUtf8("ab", 50), 3);
  EXPECT_EQ(ErrorPositionUtf16(u"\U0001F600(", 3), 3);
  EXPECT_EQ(ErrorPositionUtf16(u"\U0001F600(", 1), 2);  // an offset inside a pair reads only its first unit
  // Each lone low surrogate counts as one character of one unit.
  EXPECT_EQ(ErrorPositionUtf16(u"\xDC00\xDC00", 2), 3);
  // Without a multibyte form, the position is the offset plus one.
  EXPECT_EQ(ErrorPositionAnsi(4), 5);

  // A lead byte whose character runs past the offset is counted without reading on.
  const char cut[] = {'a', '\xF0'};
  // The four-byte lead byte at the end counts as one character even though its continuation bytes
  // are absent.
  EXPECT_EQ(CountUtf8Chars(cut, 2), 2);
  try {
    // A continuation byte with no lead byte before it raises.
    CountUtf8Chars("a\x80", 2);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"BufCountUtf8Chars reports invalid UTF-8 content");
  }
}

}  // namespace
}  // namespace vrd
