/*
 * Checks the 256-entry character tables that can be passed to the regex engine in place of its
 * own: the upper-case, lower-case and class tables built for a locale, the live tables set by
 * loading a locale, and the blocks cached per encoding. Matches compiles a pattern with a given
 * block, or with the engine's own tables when the block is null, and runs it over a byte subject,
 * so most checks compare what a pattern accepts with and without a block. The live-table test
 * depends on its order of loads, because each load replaces what the previous one set.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "veredav/platform/CodePages.h"
#include "veredav/regex/PcreEngine.h"
#include "veredav/regex/RegExCharTables.h"

namespace vrd {
namespace {

using Enc = TRegExEncoding;

// A failed compile is recorded as a test failure; the result is whether the engine reports a match
// over the whole subject from offset 0, where any non-negative return counts as a match.
bool Matches(const char* APattern, std::string_view ASubject, const TCharInfoTables* ATables, uint32_t AOptions = 0) {
  TPcreCompileError error;
  const TPcreCode code = TPcreCode::Compile(APattern, AOptions, ATables, error);
  EXPECT_TRUE(code) << APattern << ": " << error.Text;
  int ovector[30];
  return code.Exec(nullptr, ASubject.data(), static_cast<int>(ASubject.size()), 0, 0, ovector, 30) >= 0;
}

// A block built from the built-in tables behaves byte for byte as the engine's own tables.
TEST(RegExCharTables, BuiltInBlockMatchesTheEnginesOwnTables) {
  const TCharInfoTables block(BuiltInCharTables());
  const char* patterns[] = {"^\\w$",          "^\\d$",          "^\\s$",           "^[[:punct:]]$", "^[[:print:]]$",
                            "^[[:graph:]]$",  "^[[:cntrl:]]$",  "^[[:xdigit:]]$",  "^[[:upper:]]$", "^[[:lower:]]$",
                            "^[[:alpha:]]$",  "^(?i)k$",        "^(?i)[a-c]$",     "^\\W$"};
  for (const char* p : patterns)
    for (int b = 0; b < 256; ++b) {
      const char subject[1] = {static_cast<char>(b)};
      // Each of the 256 single-byte subjects must give the same answer with the block as with the
      // engine's own tables, for all 14 patterns, which cover classes, POSIX names and caseless
      // matching.
      EXPECT_EQ(Matches(p, {subject, 1}, &block), Matches(p, {subject, 1}, nullptr)) << p << " byte " << b;
    }
}

TEST(RegExCharTables, LocaleTablesFromCodePageAndUnicode) {
  struct Case {
    int Locale;
    uint8_t Byte, Upper, Lower;
    uint16_t Type;
  };
  const Case cases[] = {
      {1032, 0xE1, 0xC1, 0xE1, kCharLower | kCharAlpha},                   // Greek alpha
      {1032, 0xC1, 0xC1, 0xE1, kCharUpper | kCharAlpha},
      {1049, 0xFF, 0xDF, 0xFF, kCharLower | kCharAlpha},                   // Cyrillic ya
      {1055, 0xFD, 'I', 0xFD, kCharLower | kCharAlpha},                    // Turkish dotless i
      {1055, 0xDD, 0xDD, 0xDD, kCharUpper | kCharAlpha},                   // dotted I: lower form is two characters
      {1033, 0xFF, 0x9F, 0xFF, kCharLower | kCharAlpha},                   // y with diaeresis
      {1033, 0xB5, 0xB5, 0xB5, kCharLower | kCharAlpha},                   // micro sign: no upper form in 1252
      {1033, 0xDF, 0xDF, 0xDF, kCharLower | kCharAlpha},                   // sharp s
      {1033, 0xA0, 0xA0, 0xA0, kCharSpace | kCharBlank},                   // no-break space
      {1033, 0xAD, 0xAD, 0xAD, kCharDefined},                              // soft hyphen
      {1033, 0xB2, 0xB2, 0xB2, kCharPunct},                                // superscript two
      {1033, 0x81, 0x81, 0x81, kCharControl},                              // undefined byte
      {1054, 0xF1, 0xF1, 0xF1, kCharDigit},                                // Thai digit one
      {1054, 0xD1, 0xD1, 0xD1, kCharAlpha},                                // Thai vowel mark
      {1045, 'a', 'A', 'a', kCharLower | kCharAlpha | kCharHexDigit},
      {1045, '\t', '\t', '\t', kCharSpace | kCharControl | kCharBlank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Locale << " byte " << int(c.Byte));
    TLocaleCharTables t;
    int error = -1;
    // On success the error out-parameter is set to 0, replacing the -1 it started with.
    ASSERT_TRUE(BuildLocaleCharTables(c.Locale, t, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(t.Upper[c.Byte], c.Upper);
    EXPECT_EQ(t.Lower[c.Byte], c.Lower);
    EXPECT_EQ(t.CType[c.Byte], c.Type);
  }
}

TEST(RegExCharTables, EveryCodePageCharacterIsClassified) {
  const std::pair<int, int> localeCodePages[] = {{2049, 1256}, {1063, 1257}, {1049, 1251}, {1032, 1253}, {1037, 1255},
                                                  {1033, 1252}, {1045, 1250}, {1054, 874},  {1055, 1254}, {1066, 1258}};
  for (auto [locale, codePage] : localeCodePages) {
    TLocaleCharTables t;
    int error;
    ASSERT_TRUE(BuildLocaleCharTables(locale, t, error));
    // Bytes the code page leaves undefined read as private-use characters and have no class.
    const char16_t* chars = CodePageTable(codePage);
    for (int b = 0; b < 256; ++b) {
      // Every byte outside that private-use range must have at least one class bit set.
      const bool defined = chars[b] < 0xF700 || chars[b] > 0xF7FF;
      EXPECT_EQ(t.CType[b] != 0, defined) << locale << " byte " << b;
    }
    // ASCII is the same in every code page.
    for (int b = 0; b < 128; ++b) {
      EXPECT_EQ(t.CType[b], BuiltInCharTables().CType[b]) << locale << " byte " << b;
      EXPECT_EQ(t.Upper[b], BuiltInCharTables().Upper[b]) << locale << " byte " << b;
      EXPECT_EQ(t.Lower[b], BuiltInCharTables().Lower[b]) << locale << " byte " << b;
    }
  }
}

TEST(RegExCharTables, LoadFillsTheLiveTables) {
  int error = -1;
  // kLocaleNone resets the live tables to the built-in ones and reports success with error 0.
  EXPECT_TRUE(LoadLocaleCharTables(kLocaleNone, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(LiveLocaleCharTables(), BuiltInCharTables());

  EXPECT_TRUE(LoadLocaleCharTables(1032));
  // After loading locale 1032, the live upper-case table maps byte 0xE1 to 0xC1, as in the Greek
  // case above.
  EXPECT_EQ(LiveLocaleCharTables().Upper[0xE1], 0xC1);

  // An unsupported locale fails with EINVAL, and the live tables go back to the built-in ones
  // instead of keeping the Greek tables loaded just before.
  EXPECT_FALSE(LoadLocaleCharTables(1031, &error));
  EXPECT_EQ(error, EINVAL);
  EXPECT_EQ(LiveLocaleCharTables(), BuiltInCharTables());
}

TEST(RegExCharTables, UserLocaleFollowsTheSystemCodePage) {
  TLocaleCharTables user, latin1;
  int error;
  // The test needs the user-locale code page to be 1252; on such a system the user default must
  // give the same tables as kLocaleEnglishUS.
  ASSERT_TRUE(BuildLocaleCharTables(kLocaleUserDefault, user, error));
  ASSERT_EQ(EncodingCodePage(Enc::rceWindowsUserLocaleCodePage), 1252);
  ASSERT_TRUE(BuildLocaleCharTables(kLocaleEnglishUS, latin1, error));
  EXPECT_EQ(user, latin1);
}

TEST(RegExCharTables, BlocksAreCachedPerEncoding) {
  int error = -1;
  // UTF-8, UTF-16 and Latin-1 get no block, so the engine's own tables are used, and this is not
  // an error.
  EXPECT_EQ(GetCharInfoTables(Enc::rceUTF8, error), nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(GetCharInfoTables(Enc::rceUTF16, error), nullptr);
  EXPECT_EQ(GetCharInfoTables(Enc::rceWindows1252_Latin1, error), nullptr);
  EXPECT_EQ(error, 0);
  // The unresolved default placeholder has no code page and is refused with EINVAL.
  EXPECT_EQ(GetCharInfoTables(Enc::rceUseDefaultAnsi, error), nullptr);
  EXPECT_EQ(error, EINVAL);

  const TCharInfoTables* greek = GetCharInfoTables(Enc::rceWindows1253_Greek, error);
  ASSERT_NE(greek, nullptr);
  EXPECT_EQ(error, 0);
  // A second request returns the same cached block, and a different encoding gets a block of its
  // own.
  EXPECT_EQ(GetCharInfoTables(Enc::rceWindows1253_Greek, error), greek);
  EXPECT_NE(GetCharInfoTables(Enc::rceWindows1251_Cyrillic, error), greek);
}

// The first request for an encoding builds that encoding's tables, whatever came before.
TEST(RegExCharTables, FirstRequestBuildsTheRequestedTables) {
  int error;
  const TCharInfoTables* hebrew = nullptr;
  std::vector<std::thread> threads;
  std::vector<const TCharInfoTables*> seen(4);
  // Four threads ask for the Hebrew block at once; each must receive the pointer that a later
  // request returns, so concurrent first requests share one block.
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] {
      int e;
      seen[i] = GetCharInfoTables(Enc::rceWindows1255_Hebrew, e);
    });
  for (auto& t : threads) t.join();
  hebrew = GetCharInfoTables(Enc::rceWindows1255_Hebrew, error);
  for (const auto* s : seen) EXPECT_EQ(s, hebrew);

  const TCharInfoTables* thai = GetCharInfoTables(Enc::rceWindows874_Thai, error);
  ASSERT_NE(thai, nullptr);
  // With the Thai block the Thai digit byte counts as \d and the vowel mark as \w, while the
  // engine's own tables do not treat that byte as a digit.
  EXPECT_TRUE(Matches("^\\d\\w\\w$", "\xF1\xA1\xD1", thai));  // Thai digit, letter, vowel mark
  EXPECT_FALSE(Matches("^\\d$", "\xF1", nullptr));
  const TCharInfoTables* cyrillic = GetCharInfoTables(Enc::rceWindows1251_Cyrillic, error);
  EXPECT_TRUE(Matches("^\xFF$", "\xDF", cyrillic, 0x1));  // caseless ya
  // Both Cyrillic bytes are word characters under the Cyrillic block but not under the engine's
  // own tables.
  EXPECT_TRUE(Matches("^\\w+$", "\xC0\xFF", cyrillic));
  EXPECT_FALSE(Matches("^\\w+$", "\xC0\xFF", nullptr));
  const TCharInfoTables* greek = GetCharInfoTables(Enc::rceWindows1253_Greek, error);
  // The two Greek bytes are capital and small alpha, matched here by class and in the next check
  // caselessly.
  EXPECT_TRUE(Matches("^[[:upper:]][[:lower:]]$", "\xC1\xE1", greek));
  EXPECT_TRUE(Matches("^\xE1+$", "\xC1\xE1", greek, 0x1));
}

}  // namespace
}  // namespace vrd
