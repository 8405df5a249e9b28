#pragma once
// Message tables of the regular-expression library: the error kinds with their texts, the
// names of the reporting operations, the engine's compile-error texts and the fixed texts of
// the plain exceptions.
#include <cstdint>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

enum class TRegExError : uint8_t {
  reeNone,
  reePatternOptionsInvalidBSR,
  reePatternOptionsInvalidNewLine,
  reePatternCompileFailed,
  reePatternStudyFailed,
  reePatternAnsiEncodingUnavailable,
  reePatternAnsiEncodingInvalid,
  reePatternCodeIsNil,
  reePatternBadMagic,
  reePatternBadOption,
  reePatternChanged,
  reePatternNoneActive,
  reePatternIDInvalid,
  reePatternNoneForGroupName,
  reePatternCacheIsFull,
  reeGroupNumInvalid,
  reeGroupNameUnknown,
  reeStartOffsetTooHigh,
  reeStartOffsetTooLow,
  reeCountTooHigh,
  reeMatchOptionsInvalidNewLine,
  reeMatchOptionsInvalidBSR,
  reeMatchOptionInvalidDfaRestart,
  reeMatchOptionInvalidDfaShortest,
  reeMatchResultIsEmpty,
  reeMatchCollectionIndexInvalid,
  reeEncodingMismatch,
  reeMatchNotFound,
  reeMatchPatternCodeOrTargetNull,
  reeMatchOptionsError,
  reeMatchPatternBadMagic,
  reeMatchPatternUnknownItem,
  reeMatchMemoryExceeded,
  reeInvalidSubstringNo,
  reeMatchLimitExceeded,
  reeCalloutError,
  reeMatchTargetBadUTF8,
  reeMatchStartOffsetNotUTF8Char,
  reeMatchPartialOnly,
  reeMatchInternalError,
  reeMatchBadCount,
  reeMatchRecursionLimitReached,
  reeMatchBadNewLineOptions,
  reeMatchBadOffset,
  reeMatchShortUTF8,
  reeMatchEvaluatorError,
  reeDFAMatchUnsupportedItem,
  reeDFAMatchUnsupportedCondItem,
  reeDFAMatchBadMatchLimitField,
  reeDFAMatchOutOfSpace,
  reeDFAOutOfRecursiveSpace,
  reePriorMatchResultInvalid,
  reeReplacementError,
  reePatternIDMismatch,
  reeCustomTokenIndexInvalid,
  reeReplaceTokenEventNotDefined,
  reeBuildPatternError,
  reeBuildPatternNoneActive,
  reeBuildPatternIDInvalid,
  reeBuildPatternPTokensIsNil,
  reeCallBeforeAddingBuildPatterns,
  reeBuildPatternIDAlreadyRemoved,
  reeDefaultAnsiEncodingNotAllowed,
  reeAnsiEncodingRequired,
  reeInvalidAnsiEncoding,
  reeMethodInvalidForReadOnly,
  reeMethodInvalidForThreadSafeNotRO,
  reeTargetMustBeSet,
  reeCacheSizeBelowExisting,
  reeCacheSizeBelowExistingOnSetSafe,
  reeCacheSizeGT0Reqd,
  reeUnknownError,
};
constexpr int kRegExErrorCount = 72;

enum class TRegExMethod : uint8_t {
  mnameCreate, mnameCreateReadOnly, mnameGroupEndOffset, mnameGroupEndIndex,
  mnameGroupLength, mnameGroupStartOffset, mnameGroupStartIndex, mnameGroupValue,
  mnameGroupValue8, mnameGroupValueA, mnameGroupValueByName, mnameGroupValueByName8,
  mnameGroupValueByNameA, mnameIsMatch, mnameIsMatch8, mnameIsMatchA,
  mnameIsMatchBuf, mnameMatch, mnameMatch8, mnameMatchA,
  mnameMatchBuf, mnameGetMatchedEndOffset, mnameGetMatchedEndIndex, mnameGetMatchedLength,
  mnameGetMatchedStartOffset, mnameGetMatchedStartIndex, mnameGetMatchedValue, mnameGetMatchedValue8,
  mnameGetMatchedValueA, mnameMatchNext, mnameMatches, mnameMatches8,
  mnameMatchesA, mnameMatchesBuf, mnamePatternGroupNumberFromName, mnamePatternGroupNumberFromName8,
  mnamePatternGroupNumberFromNameA, mnameRemovePattern, mnameReplace, mnameReplace8,
  mnameReplaceA, mnameReplaceBuf, mnameReplaceBuf8, mnameReplaceBufA,
  mnameReplaceBufEval, mnameReplaceBufEval8, mnameReplaceBufEvalA, mnameReplaceEval,
  mnameReplaceEval8, mnameReplaceEvalA, mnameSplit, mnameSplit8,
  mnameSplitA, mnameBuildString, mnameAddBuildPattern, mnameAddBuildPattern8,
  mnameAddBuildPatternA, mnameRemoveBuildPattern, mnameSetCustomTokens, mnameSetCustomTokens8,
  mnameSetCustomTokensA, mnameGetCompileOptionBits, mnameGetItem, mnameSetTargetBuffer,
  mnameSetTargetStringA, mnameSetPatternCacheMaxCount, mnameSetThreadSafe, mnameAddPatternAFromWide,
  mnameAppendReplacement, mnameAppendReplacementR, mnameAppendReplacementEval, mnameAppendReplacementEvalR,
  mnameGetGroupNumFromName, mnameGetGroupValue, mnameGetMatch, mnameGetMatchOptionBits,
  mnameGetMatchStatic, mnameGetPattern, mnameGetPatternInfo, mnameGetPatternEncoding,
  mnameGetPatternNamedGroupCount, mnameGetPatternNamedGroupNames, mnameGetPatternNamedGroupNumbers, mnameGetPatternMatchLimit,
  mnameGetPatternMatchLimitRecursion, mnameGetPatternOptions, mnameMatchAndReplace, mnameSetDefaultAnsiEncoding,
  mnameSplitToArray, mnameSplitToArray8, mnameSplitToArrayA, mnameGetMatches,
  mnameGetPatternA, mnameActivatePattern, mnameActivatePattern8, mnameActivatePatternA,
  mnameActivatePatternAFromWide, mnamePrepareForMatch, mnameGetMatchWithPrepare,
};
constexpr int kRegExMethodCount = 99;

// The message text of an error kind, unformatted ("%s"/"%d" still in it).
std::u16string_view RegExErrorText(TRegExError AKind);
// The name an operation reports itself by.
std::u16string_view RegExMethodName(TRegExMethod AMethod);

// Library status codes that share the numbering of the engine's compile errors.
constexpr int kCompileErrorCacheFull = 65;
constexpr int kCompileErrorBuildPattern = 66;

// The text of a compile error. Codes 0-64 come from the table (48 and 49 with the engine's
// name-length and name-count limits filled in); any higher engine code takes the text the
// engine returned with it (AEngineText); the library's own 65 and 66, which come with no
// engine text, take theirs from the table. An unknown code without engine text gives "".
String CompileErrorText(int ACode, std::string_view AEngineText = {});

// The error kind of a negative result of the engine's matchers.
TRegExError MatchErrorFromEngineCode(int AEngineResult);

namespace regex_texts {

// Texts of the plain exceptions of the UTF-16 converter and the counting routines.
inline constexpr std::u16string_view kMsgHighSurrogateBeyondEnd = u"High order surrogate beyond end";
inline constexpr std::u16string_view kMsgInvalidLowSurrogate = u"Invalid Low order surrogate at CodeUnit index %d";
inline constexpr std::u16string_view kMsgByteToCodeUnitSize = u"OffsetConverter.ByteToCodeUnit[] size incorrect";
inline constexpr std::u16string_view kMsgBadUtf8Content = u"BufCountUtf8Chars reports invalid UTF-8 content";
inline constexpr std::u16string_view kMsgRangeCheck = u"Range check error";
inline constexpr std::u16string_view kMsgDefaultAnsiUnresolved =
    u"rceUseDefaultAnsi must be resolved to an Ansi encoding before converting";

// Text of the plain exception of a match prepared before its target was set.
inline constexpr std::u16string_view kMsgTargetTypeUnknown = u"TargetType = Unknown";
// Text of the plain exception of a target, or the UTF-8 form of a UTF-16 target, longer than
// the engine's 32-bit lengths.
inline constexpr std::u16string_view kMsgTargetTooLong = u"Target too long: more than 2147483647 units";

// The detail of a tokenising error of a replacement text or build pattern: the kind of the
// token and the token's text.
inline constexpr std::u16string_view kMsgInvalidToken = u"Invalid %s \"%s\"";
inline constexpr std::u16string_view kMsgTokenKindCaptureGroup = u"Capture Group";
inline constexpr std::u16string_view kMsgTokenKindNamedCaptureGroup = u"Named Capture Group";
inline constexpr std::u16string_view kMsgTokenKindCustomToken = u"Custom Token";
inline constexpr std::u16string_view kMsgTokenKindUnknown = u"Unknown Token";

// The status of a build pattern added for a pattern ID that names no compiled pattern:
// the first text, the ID, the second text and the build pattern.
inline constexpr std::u16string_view kMsgInvalidMatchPatternID = u"Invalid MatchPatternID (";
inline constexpr std::u16string_view kMsgInvalidMatchPatternIDBuildPattern = u"): BuildPattern=";
// Follows the message of a build pattern that failed to tokenise, before the pattern's text.
inline constexpr std::u16string_view kMsgMatchPatternSuffix = u" MatchPattern=";

// Run-time class names shown in errors.
inline constexpr std::u16string_view kClassNameRegExBase = u"TvrlRegExBase";
inline constexpr std::u16string_view kClassNameRegExMulti = u"TvrlRegExMulti";
inline constexpr std::u16string_view kClassNameRegExSingle = u"TvrlRegExSingle";
inline constexpr std::u16string_view kClassNameRegExCustomDfa = u"TvrlRegExCustomDfa";
inline constexpr std::u16string_view kClassNameMatchResult = u"TMatchResult";
inline constexpr std::u16string_view kClassNameMatchCollection = u"TMatchCollection";

// Display texts of the encodings.
inline constexpr std::u16string_view kMsgUnknownEncoding = u"Unknown Encoding";

}  // namespace regex_texts

}  // namespace vrd
