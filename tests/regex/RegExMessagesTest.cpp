/*
 * Checks the exact text and fields of the regex error raised by each RaiseRegExError form, and the
 * lookup tables behind it: kind texts, method names, engine compile-error texts and engine
 * match-result codes. Each raise runs inside a lambda handed to CatchRegExError, which gives back
 * the thrown EvrlRegExError so that Message(), ErrorType, ErrorOffset, ErrorMainMethod and
 * ErrorSubMethod can be compared. The expected messages show the composed layout: the kind's text
 * with its arguments filled in and quoted, then the reporting method, then the class when one is
 * given, then the called method only when it differs from the reporting one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RegExErrorCatch.h"
#include "veredav/regex/RegExError.h"
#include "veredav/regex/RegExMessages.h"

namespace vrd {
namespace {

using E = TRegExError;
using M = TRegExMethod;

// Each row pairs one raise call with the exact message and fields it must produce; a row whose
// call passes a single method expects that method as both Main and Sub.
TEST(RegExRaiseForms, MessagesAndFieldsAreExact) {
  struct Case {
    // Held as std::function so that rows using different raise forms and arguments fit in one
    // array.
    std::function<void()> Raise;
    std::u16string_view Message;
    E Kind;
    int32_t Offset;
    // Main is the reporting method; Sub is the "when calling" method, which the message names only
    // when it differs from Main.
    M Main, Sub;
  };
  const Case cases[] = {
      {[] { RaiseRegExError(E::reePatternOptionsInvalidBSR, M::mnameGetCompileOptionBits); },
       u"\"Only one BSR Pattern Option is allowed\" reported by Method \"GetCompileOptionBits\".",
       E::reePatternOptionsInvalidBSR, 0, M::mnameGetCompileOptionBits, M::mnameGetCompileOptionBits},
      {[] { RaiseRegExErrorOnClass(E::reePatternIDInvalid, M::mnameRemovePattern, u"TvrlRegExMulti", {7}); },
       u"\"Invalid PatternID (7)\" reported by Method \"RemovePattern\" on Class \"TvrlRegExMulti\".",
       E::reePatternIDInvalid, 0, M::mnameRemovePattern, M::mnameRemovePattern},
      {[] {
         // The trailing 2 becomes ErrorOffset; it is separate from the {u"missing )", 2}
         // arguments, which fill the quoted engine text and the "(2)" in the message.
         RaiseRegExErrorOnClass(E::reePatternCompileFailed, M::mnameIsMatch, u"TvrlRegExSingle", {u"missing )", 2}, 2);
       },
       u"\"Error in Pattern: \"missing )\" at offset (2)\" reported by Method \"IsMatch\" on Class \"TvrlRegExSingle\".",
       E::reePatternCompileFailed, 2, M::mnameIsMatch, M::mnameIsMatch},
      {[] {
         // Two distinct methods: the message gains "when calling \"GetGroupNumFromName\"", and
         // ErrorSubMethod differs from ErrorMainMethod.
         RaiseRegExErrorOnClass(E::reeGroupNameUnknown, M::mnameGroupValueByName, M::mnameGetGroupNumFromName,
                                u"TMatchResult", {u"year"});
       },
       u"\"Unknown GroupName: (year)\" reported by Method \"GroupValueByName\" on Class \"TMatchResult\" when "
       u"calling \"GetGroupNumFromName\".",
       E::reeGroupNameUnknown, 0, M::mnameGroupValueByName, M::mnameGetGroupNumFromName},
      {[] {
         // The same method passed twice gives the same message as the one-method form, with no
         // "when calling" part.
         RaiseRegExErrorOnClass(E::reeMatchCollectionIndexInvalid, M::mnameGetItem, M::mnameGetItem,
                                u"TMatchCollection", {3});
       },
       u"\"MatchCollection Index out of bounds (3)\" reported by Method \"GetItem\" on Class \"TMatchCollection\".",
       E::reeMatchCollectionIndexInvalid, 0, M::mnameGetItem, M::mnameGetItem},
      // A percent sign in a name is not a placeholder.
      {[] { RaiseRegExErrorOnClass(E::reeCustomTokenIndexInvalid, M::mnameSetCustomTokens, u"T%s", {4}); },
       u"\"CustomToken index invalid (4)\" reported by Method \"SetCustomtokens\" on Class \"T%s\".",
       E::reeCustomTokenIndexInvalid, 0, M::mnameSetCustomTokens, M::mnameSetCustomTokens},
  };
  for (const Case& c : cases) {
    // CatchRegExError runs the lambda and returns the error it raised, so every field of the
    // thrown object can be checked.
    const EvrlRegExError e = CatchRegExError(c.Raise);
    EXPECT_EQ(e.Message(), c.Message);
    EXPECT_EQ(e.ErrorType, c.Kind);
    EXPECT_EQ(e.ErrorOffset, c.Offset);
    EXPECT_EQ(e.ErrorMainMethod, c.Main);
    EXPECT_EQ(e.ErrorSubMethod, c.Sub);
  }
}

// PatternStatusMessage yields only the kind's filled-in text, the part that appears quoted inside
// the full compile-failure message above; a kind whose text takes no argument is given an empty
// one.
TEST(RegExRaiseForms, StatusMessageHasNoMethodOrClass) {
  EXPECT_EQ(PatternStatusMessage(E::reePatternCompileFailed, u"missing )", 2), u"Error in Pattern: \"missing )\" at offset (2)");
  EXPECT_EQ(PatternStatusMessage(E::reePatternAnsiEncodingUnavailable, u"Windows-874 (Thai)", 0),
            u"Selected Ansi encoding (Windows-874 (Thai)) is unavailable on this machine");
  EXPECT_EQ(PatternStatusMessage(E::reePatternCacheIsFull, u"", 0), u"Pattern Cache is Full");
}

TEST(RegExMessages, KindTextsAndMethodNames) {
  EXPECT_EQ(RegExErrorText(E::reeNone), u"no error");
  // The match-option and pattern-option BSR errors share one text, so only ErrorType tells them
  // apart.
  EXPECT_EQ(RegExErrorText(E::reeMatchOptionsInvalidBSR), RegExErrorText(E::reePatternOptionsInvalidBSR));
  EXPECT_EQ(RegExErrorText(E::reeMatchShortUTF8), u"Truncated UTF-8 character found at the of the target.");
  // The raw text keeps its %d placeholder; the raise at the end of EngineMatchResults shows it
  // filled with the engine code.
  EXPECT_EQ(RegExErrorText(E::reeUnknownError), u"Unknown Error Code (%d)");
  // reeUnknownError is the last kind, so kRegExErrorCount is one more than its value.
  EXPECT_EQ(static_cast<int>(E::reeUnknownError), kRegExErrorCount - 1);

  EXPECT_EQ(RegExMethodName(M::mnameCreate), u"Create");
  EXPECT_EQ(RegExMethodName(M::mnameGetMatchWithPrepare), u"GetMatchWithPrepare");
  EXPECT_EQ(RegExMethodName(M::mnamePatternGroupNumberFromName8), u"PatternGroupNumberFromName8");
  EXPECT_EQ(RegExMethodName(M::mnamePatternGroupNumberFromNameA), u"PatternGroupNumberFromNamaA");
  EXPECT_EQ(RegExMethodName(M::mnameSetCustomTokens8), u"SetCustomtokens8");
  EXPECT_EQ(RegExMethodName(M::mnameSetCustomTokensA), u"SetCustomtokensA");
  // GetMatchWithPrepare is the last method, which fixes kRegExMethodCount.
  EXPECT_EQ(static_cast<int>(M::mnameGetMatchWithPrepare), kRegExMethodCount - 1);
}

TEST(RegExMessages, CompileErrorTexts) {
  EXPECT_EQ(CompileErrorText(0), u"no error");
  // When engine text is supplied, code 14 returns that text as given.
  EXPECT_EQ(CompileErrorText(14, "missing )"), u"missing )");
  EXPECT_EQ(CompileErrorText(1), u"\\ at end of pattern");
  EXPECT_EQ(CompileErrorText(48), u"subpattern name is too long (maximum 32 characters)");
  EXPECT_EQ(CompileErrorText(49), u"too many named subpatterns (maximum 10000)");
  EXPECT_EQ(CompileErrorText(64), u"] is an invalid data character in JavaScript");
  // The library's own codes, and the engine's own text for engine codes past the table.
  EXPECT_EQ(CompileErrorText(kCompileErrorCacheFull), u"Pattern Cache is Full - Increase Cache Size");
  EXPECT_EQ(CompileErrorText(kCompileErrorBuildPattern), u"BuildPattern error");
  // Code 65 lies past the table, so the engine text passed in is returned.
  EXPECT_EQ(CompileErrorText(65, "different names for subpatterns of the same number are not allowed"),
            u"different names for subpatterns of the same number are not allowed");
  // Past the table and with no engine text, the result is empty.
  EXPECT_EQ(CompileErrorText(70), u"");
}

// Engine match results are negative codes, each mapped to one kind; codes with no kind of their
// own (-13, -22 and -26 here) map to reeUnknownError.
TEST(RegExMessages, EngineMatchResults) {
  const std::pair<int, E> cases[] = {
      {-1, E::reeMatchNotFound},
      {-2, E::reeMatchPatternCodeOrTargetNull},
      {-3, E::reeMatchOptionsError},
      {-4, E::reeMatchPatternBadMagic},
      {-5, E::reeMatchPatternUnknownItem},
      {-6, E::reeMatchMemoryExceeded},
      {-7, E::reeInvalidSubstringNo},
      {-8, E::reeMatchLimitExceeded},
      {-9, E::reeCalloutError},
      {-10, E::reeMatchTargetBadUTF8},
      {-11, E::reeMatchStartOffsetNotUTF8Char},
      {-12, E::reeMatchPartialOnly},
      {-13, E::reeUnknownError},
      {-14, E::reeMatchInternalError},
      {-15, E::reeMatchBadCount},
      {-16, E::reeDFAMatchUnsupportedItem},
      {-17, E::reeDFAMatchUnsupportedCondItem},
      {-18, E::reeDFAMatchBadMatchLimitField},
      {-19, E::reeDFAMatchOutOfSpace},
      {-20, E::reeDFAOutOfRecursiveSpace},
      {-21, E::reeMatchRecursionLimitReached},
      {-22, E::reeUnknownError},
      {-23, E::reeMatchBadNewLineOptions},
      {-24, E::reeMatchBadOffset},
      {-25, E::reeMatchShortUTF8},
      {-26, E::reeUnknownError},
  };
  for (const auto& [code, kind] : cases) EXPECT_EQ(MatchErrorFromEngineCode(code), kind) << code;

  // Raising the mapped kind with the raw code as its argument fills the %d of the unknown-error
  // text, giving "Unknown Error Code (-13)".
  const EvrlRegExError e =
      CatchRegExError([] { RaiseRegExErrorOnClass(MatchErrorFromEngineCode(-13), M::mnameMatch, u"TvrlRegExMulti", {-13}); });
  EXPECT_EQ(e.Message(), u"\"Unknown Error Code (-13)\" reported by Method \"Match\" on Class \"TvrlRegExMulti\".");
}

}  // namespace
}  // namespace vrd
