/*
 * Turns the library's error kinds, operation identifiers and engine status codes into display
 * text. Two tables, indexed by the values of TRegExError and TRegExMethod, supply the error
 * messages and the operation names. An out-of-range value falls back to the unknown-error text or
 * to an empty view. Compile errors read from a fixed 67-entry table: two entries are formatted
 * with the engine's name limits, and other codes can take the engine's own text. A negative
 * matcher result can be mapped to an error kind with MatchErrorFromEngineCode and then given a
 * text with RegExErrorText; the caller fills in the %s and %d placeholders.
 */
#include "veredav/regex/RegExMessages.h"

#include <array>

#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"

namespace vrd {

namespace {

// Entry i is the message of the TRegExError whose value is i, so this list must follow the enum's
// order exactly. Inserting a kind in one place but not the other shifts every later message onto
// the wrong kind. The array size comes from kRegExErrorCount, which must equal the enum's member
// count. The placeholders stay unformatted here; callers substitute them.
constexpr std::array<std::u16string_view, kRegExErrorCount> kErrorTexts = {
    u"no error",
    u"Only one BSR Pattern Option is allowed",
    u"Only one NewLine Pattern Option is allowed",
    u"Error in Pattern: \"%s\" at offset (%d)",
    u"Study of compiled pattern failed: (%s)",
    u"Selected Ansi encoding (%s) is unavailable on this machine",
    u"(%s) is Invalid choice for Ansi encoding",
    u"Invalid Compiled Pattern (nil)",
    u"Invalid Compiled Pattern (bad magic number)",
    u"Invalid Compiled Pattern (bad option)",
    u"Compiled Pattern has changed since last Match",
    u"No Active Pattern found",
    u"Invalid PatternID (%d)",
    u"Compiled Pattern is not available for determining Group Number from Name (%s)",
    u"Pattern Cache is Full",
    u"GroupNum out of bounds (%d)",
    u"Unknown GroupName: (%s)",
    u"StartAt is greater than length of target. TargetLength = %d but StartAt = %d.",
    u"StartAt must be greater than 0 -(%d) is invalid",
    u"(StartAt + Count) is greater than length of target. TargetLength = %d but StartAt = %d and Count = %d.",
    u"Only one NewLine Match Option is allowed",
    u"Only one BSR Pattern Option is allowed",
    u"moDfaRestart is not a valid option for a non-DFA matching class",
    u"moDfaShortest is not a valid option for a non-DFA matching class",
    u"MatchResult object is empty (unused)",
    u"MatchCollection Index out of bounds (%d)",
    u"Encoding Mismatch: Pattern is \"%s\" but Target is \"%s\"",
    u"Match not found",
    u"Compiled pattern code or target is NULL, or GroupStartEnd is NULL but GroupStartEndSize > 0",
    u"Unrecognized bit in match options",
    u"Unrecognized compiled pattern code",
    u"Unknown item in compiled pattern",
    u"Out of memory during match",
    u"Invalid Substring Number",
    u"The recursion and backtracking limit (MatchLimit) was reached",
    u"Callout Error",
    u"Target contains an invalid UTF-8 byte sequence",
    u"Match StartAt does not point to the beginning of a UTF-8 character",
    u"Target matched only partially.",
    u"Unexpected internal error during match.",
    u"GroupStartEndArraySize cannot be negative",
    u"The recursion limit (MatchLimitRecursion) was reached",
    u"An invalid combination of PCRE_NEWLINE_xxx options was given.",
    u"Starting offset is negative or greater than the length of the target.",
    u"Truncated UTF-8 character found at the of the target.",
    u"MatchEvaluator function caused on error (%s)",
    u"An item was found in the in the pattern that it is not supported by DFA",
    u"A condition item was found that uses a back reference for the condition, or a test for recursion in a specific group - not supported by DFA",
    u"DFA match called with an extra block that contains a setting of the  match_limit field. This is not supported.",
    u"DFA match ran out of space in WorkSpace vector",
    u"DFA match internal recursive workspace exceeded",
    u"Invalid Prior MatchResult-GroupCount = 0",
    u"Error in Replacement string \"%s\" at offset (%d): %s",
    u"MatchResult's MatchPatternID must be the same as that stored with the BuildPatternID",
    u"CustomToken index invalid (%d)",
    u"The OnReplaceCustomToken event must be assigned to evaluate the token ${%s}",
    u"Error in BuildPattern \"%s\" at offset (%d): %s",
    u"No Active BuildPattern found",
    u"Invalid BuildPatternID (%d)",
    u"Invalid Tokenized BuildPattern (nil)",
    u"Setting CustomTokens can only be done prior to adding any BuildPatterns",
    u"BuildPatternID already removed (%d)",
    u"rceUseDefaultAnsi is invalid for this method",
    u"Only Ansi encoding is valid for this method",
    u"Invalid Ansi Encoding passed to method (%s)",
    u"This method is invalid for a ReadOnly RegEx instance",
    u"This method is invalid for a ThreadSafe but not ReadOnly RegEx instance",
    u"Target must be set before calling this method",
    u"ThreadSafe Cache Size cannot be reduced below existing pattern count",
    u"ThreadSafe cannot be set until Cache Size is set above existing pattern count (%d)",
    u"ThreadSafe Cache Size must be > 0",
    u"Unknown Error Code (%d)",
};

// Entry i is the name reported by the TRegExMethod whose value is i, in the same order as the
// enum. A new operation needs its name inserted here at the matching position, and
// kRegExMethodCount must be raised to match.
constexpr std::array<std::u16string_view, kRegExMethodCount> kMethodNames = {
    u"Create", u"CreateReadOnly", u"GroupEndOffset", u"GroupEndIndex", u"GroupLength",
    u"GroupStartOffset", u"GroupStartIndex", u"GroupValue", u"GroupValue8", u"GroupValueA",
    u"GroupValueByName", u"GroupValueByName8", u"GroupValueByNameA", u"IsMatch", u"IsMatch8",
    u"IsMatchA", u"IsMatchBuf", u"Match", u"Match8", u"MatchA", u"MatchBuf", u"GetMatchedEndOffset",
    u"GetMatchedEndIndex", u"GetMatchedLength", u"GetMatchedStartOffset", u"GetMatchedStartIndex",
    u"GetMatchedValue", u"GetMatchedValue8", u"GetMatchedValueA", u"MatchNext", u"Matches",
    u"Matches8", u"MatchesA", u"MatchesBuf", u"PatternGroupNumberFromName",
    u"PatternGroupNumberFromName8", u"PatternGroupNumberFromNamaA", u"RemovePattern", u"Replace",
    u"Replace8", u"ReplaceA", u"ReplaceBuf", u"ReplaceBuf8", u"ReplaceBufA", u"ReplaceBufEval",
    u"ReplaceBufEval8", u"ReplaceBufEvalA", u"ReplaceEval", u"ReplaceEval8", u"ReplaceEvalA",
    u"Split", u"Split8", u"SplitA", u"BuildString", u"AddBuildPattern", u"AddBuildPattern8",
    u"AddBuildPatternA", u"RemoveBuildPattern", u"SetCustomtokens", u"SetCustomtokens8",
    u"SetCustomtokensA", u"GetCompileOptionBits", u"GetItem", u"SetTargetBuffer",
    u"SetTargetStringA", u"SetPatternCacheMaxCount", u"SetThreadSafe", u"AddPatternAFromWide",
    u"AppendReplacement", u"AppendReplacementR", u"AppendReplacementEval",
    u"AppendReplacementEvalR", u"GetGroupNumFromName", u"GetGroupValue", u"GetMatch",
    u"GetMatchOptionBits", u"GetMatchStatic", u"GetPattern", u"GetPatternInfo",
    u"GetPatternEncoding", u"GetPatternNamedGroupCount", u"GetPatternNamedGroupNames",
    u"GetPatternNamedGroupNumbers", u"GetPatternMatchLimit", u"GetPatternMatchLimitRecursion",
    u"GetPatternOptions", u"MatchAndReplace", u"SetDefaultAnsiEncoding", u"SplitToArray",
    u"SplitToArray8", u"SplitToArrayA", u"GetMatches", u"GetPatternA", u"ActivatePattern",
    u"ActivatePattern8", u"ActivatePatternA", u"ActivatePatternAFromWide", u"PrepareForMatch",
    u"GetMatchWithPrepare",
};

// The engine's own texts of an earlier release for 0-64, then the library's 65 and 66.
constexpr std::array<std::u16string_view, 67> kCompileErrorTexts = {
    u"no error",  // 0
    u"\\ at end of pattern",  // 1
    u"\\c at end of pattern",  // 2
    u"unrecognized character follows \\",  // 3
    u"numbers out of order in {} quantifier",  // 4
    u"number too big in {} quantifier",  // 5
    u"missing terminating ] for character class",  // 6
    u"invalid escape sequence in character class",  // 7
    u"range out of order in character class",  // 8
    u"nothing to repeat",  // 9
    u"[this code is not in use]",  // 10
    u"internal error: unexpected repeat",  // 11
    u"unrecognized character after (? or (?-",  // 12
    u"POSIX named classes are supported only within a class",  // 13
    u"missing )",  // 14
    u"reference to non-existent subpattern",  // 15
    u"erroffset passed as NULL",  // 16
    u"unknown option bit(s) set",  // 17
    u"missing ) after comment",  // 18
    u"[this code is not in use]",  // 19
    u"regular expression is too large",  // 20
    u"failed to get memory",  // 21
    u"unmatched parentheses",  // 22
    u"internal error: code overflow",  // 23
    u"unrecognized character after (?<",  // 24
    u"lookbehind assertion is not fixed length",  // 25
    u"malformed number or name after (?(",  // 26
    u"conditional group contains more than two branches",  // 27
    u"assertion expected after (?(",  // 28
    u"(?R or (?[+-]digits must be followed by )",  // 29
    u"unknown POSIX class name",  // 30
    u"POSIX collating elements are not supported",  // 31
    u"this version of PCRE is not compiled with PCRE_UTF8 support",  // 32
    u"[this code is not in use]",  // 33
    u"character value in \\x{...} sequence is too large",  // 34
    u"invalid condition (?(0)",  // 35
    u"\\C not allowed in lookbehind assertion",  // 36
    u"PCRE does not support \\L, \\l, \\N, \\U, or \\u",  // 37
    u"number after (?C is > 255",  // 38
    u"closing ) for (?C expected",  // 39
    u"recursive call could loop indefinitely",  // 40
    u"unrecognized character after (?P",  // 41
    u"syntax error in subpattern name (missing terminator)",  // 42
    u"two named subpatterns have the same name",  // 43
    u"invalid UTF-8 string",  // 44
    u"support for \\P, \\p, and \\X has not been compiled",  // 45
    u"malformed \\P or \\p sequence",  // 46
    u"unknown property name after \\P or \\p",  // 47
    u"subpattern name is too long (maximum %s characters)",  // 48
    u"too many named subpatterns (maximum %s)",  // 49
    u"[this code is not in use]",  // 50
    u"octal value is greater than \\377 (not in UTF-8 mode)",  // 51
    u"internal error: overran compiling workspace",  // 52
    u"internal error: previously-checked referenced subpattern not found",  // 53
    u"DEFINE group contains more than one branch",  // 54
    u"repeating a DEFINE group is not allowed",  // 55
    u"inconsistent NEWLINE options",  // 56
    u"\\g is not followed by a braced, angle-bracketed, or quoted name/number or by a plain number",  // 57
    u"a numbered reference must not be zero",  // 58
    u"(*VERB) with an argument is not supported",  // 59
    u"(*VERB) not recognized",  // 60
    u"number is too big",  // 61
    u"subpattern name expected",  // 62
    u"digit expected after (?+",  // 63
    u"] is an invalid data character in JavaScript",  // 64
    u"Pattern Cache is Full - Increase Cache Size",  // 65
    u"BuildPattern error",  // 66
};

// The engine's limits on group names, shown by compile errors 48 and 49.
constexpr int kMaxNameLength = 32;
// Inserted as a decimal number into the %s of compile error 49, just as kMaxNameLength is for
// error 48.
constexpr int kMaxNameCount = 10000;

}  // namespace

// Returns the message for an error kind, falling back to the unknown-error text for values outside
// the table.
std::u16string_view RegExErrorText(TRegExError AKind) {
  // The enum's value is used directly as the table index, which is why the table order must track
  // the enum.
  const auto i = static_cast<size_t>(AKind);
  // The bounds check covers values cast in from outside the 72 members. The underlying type is
  // uint8_t, so a value such as 200 is possible. It fails 200 < 72 and yields the reeUnknownError
  // text "Unknown Error Code (%d)", where the caller can place the raw code.
  return i < kErrorTexts.size() ? kErrorTexts[i] : kErrorTexts[static_cast<size_t>(TRegExError::reeUnknownError)];
}

// Returns the name an operation reports itself by, indexed the same way as the error texts.
std::u16string_view RegExMethodName(TRegExMethod AMethod) {
  const auto i = static_cast<size_t>(AMethod);
  // An out-of-range value yields an empty, default-constructed view rather than a fallback name.
  return i < kMethodNames.size() ? kMethodNames[i] : std::u16string_view();
}

// The checks run in a fixed order: formatted entries first, then the table range, then the
// engine's text, then the library's own codes. Reordering them changes which source wins for a
// given code.
String CompileErrorText(int ACode, std::string_view AEngineText) {
  // Codes 48 and 49 are caught before the 0-64 range test because their table texts carry a %s
  // that must be filled. For example, code 48 becomes "subpattern name is too long (maximum 32
  // characters)".
  if (ACode == 48) return Format(kCompileErrorTexts[48], {IntToStr(kMaxNameLength)});
  // Code 49 likewise becomes "too many named subpatterns (maximum 10000)".
  if (ACode == 49) return Format(kCompileErrorTexts[49], {IntToStr(kMaxNameCount)});
  // Every other code from 0 to 64 returns its table text unchanged, including the "[this code is
  // not in use]" entries. The table text wins over any AEngineText. Negative codes fail the range
  // test and fall through.
  if (ACode >= 0 && ACode <= 64) return String(kCompileErrorTexts[ACode]);
  // The engine's texts are ASCII.
  if (!AEngineText.empty()) return Utf8ToUtf16(AEngineText);
  // This line is reached only when the engine text is empty, so a non-empty AEngineText passed
  // with 65 or 66 takes precedence over the table. Both indices lie inside the 67-entry table. A
  // negative or unknown code with no engine text ends as an empty String.
  if (ACode == kCompileErrorCacheFull || ACode == kCompileErrorBuildPattern) return String(kCompileErrorTexts[ACode]);
  return {};
}

// Only the negative results listed below have a kind of their own. Every other value maps to
// reeUnknownError. That includes 0, positive match counts, and unlisted negatives such as -13 or
// -22, so a success value passed here reports as an unknown error.
TRegExError MatchErrorFromEngineCode(int AEngineResult) {
  // Each case pairs one engine result with one TRegExError member. The numbering is not contiguous
  // and does not follow the enum's order, so a lookup table indexed by the result would not work
  // here.
  switch (AEngineResult) {
    // -1 means the target simply did not match rather than a fault, and it maps to
    // reeMatchNotFound ("Match not found").
    case -1: return TRegExError::reeMatchNotFound;
    case -2: return TRegExError::reeMatchPatternCodeOrTargetNull;
    case -3: return TRegExError::reeMatchOptionsError;
    // -4 reports a corrupt compiled pattern found while matching and maps to the match-time kind,
    // not the compile-time reePatternBadMagic.
    case -4: return TRegExError::reeMatchPatternBadMagic;
    case -5: return TRegExError::reeMatchPatternUnknownItem;
    case -6: return TRegExError::reeMatchMemoryExceeded;
    case -7: return TRegExError::reeInvalidSubstringNo;
    case -8: return TRegExError::reeMatchLimitExceeded;
    case -9: return TRegExError::reeCalloutError;
    case -10: return TRegExError::reeMatchTargetBadUTF8;
    case -11: return TRegExError::reeMatchStartOffsetNotUTF8Char;
    // -12 reports that the target matched only partially and becomes reeMatchPartialOnly.
    case -12: return TRegExError::reeMatchPartialOnly;
    case -14: return TRegExError::reeMatchInternalError;
    // -15 maps to reeMatchBadCount, whose text reports a negative GroupStartEndArraySize.
    case -15: return TRegExError::reeMatchBadCount;
    // Results -16 to -20 come from the DFA matcher and map to the reeDFA kinds in order.
    case -16: return TRegExError::reeDFAMatchUnsupportedItem;
    case -17: return TRegExError::reeDFAMatchUnsupportedCondItem;
    case -18: return TRegExError::reeDFAMatchBadMatchLimitField;
    case -19: return TRegExError::reeDFAMatchOutOfSpace;
    case -20: return TRegExError::reeDFAOutOfRecursiveSpace;
    // -21 is the recursion limit, distinct from the -8 match limit that maps to
    // reeMatchLimitExceeded.
    case -21: return TRegExError::reeMatchRecursionLimitReached;
    case -23: return TRegExError::reeMatchBadNewLineOptions;
    // -24 is a starting offset that is negative or past the end of the target.
    case -24: return TRegExError::reeMatchBadOffset;
    case -25: return TRegExError::reeMatchShortUTF8;
    // Results not listed here share the single unknown kind, so their original number is lost
    // unless the caller keeps it for the %d of the unknown-error text.
    default: return TRegExError::reeUnknownError;
  }
}

}  // namespace vrd
