// Replacing of TvrlRegExBase: the replace loop and its front ends.
#include <algorithm>
#include <type_traits>

#include "veredav/regex/RegExBase.h"
#include "veredav/regex/RegExError.h"

namespace vrd {

namespace {

// Typed null pointers let ReplaceIn deduce its Evaluator type for the front ends that have no
// evaluator; a bare nullptr could not be deduced.
constexpr const TMatchEvaluator* kNoEvaluator = nullptr;
constexpr const TMatchEvaluatorR* kNoEvaluatorR = nullptr;

}  // namespace

// Makes one pass over the matches of AResult, building the output from the unmatched target units
// plus the replacement for each match. The output begins at FStartOffset, so units before it are
// not copied, and ends at FTargetLengthForMatch. Char selects the UTF-16 or the byte target and
// the matching append routines.
template <typename Char, typename Evaluator>
std::basic_string<Char> TvrlRegExBase::ReplaceLoop(TMatchResult& AResult, const TBuildTokenStream& AStream,
                                                   const Evaluator* AEvaluator, int32_t ALimit,
                                                   TRegExMethod AMethod) {
  constexpr bool kUtf16 = std::is_same_v<Char, char16_t>;
  const Char* units;
  if constexpr (kUtf16)
    units = AResult.FTarget.PTargetW;
  else
    units = AResult.FTarget.PTarget;
  const int32_t end = AResult.FTargetLengthForMatch;
  int32_t copied = AResult.FStartOffset;  // the target is in the output up to here
  TGrowableBuffer<Char> output;
  // Reserves room for the whole target length as a first guess; this is skipped when ALimit is 0.
  if (ALimit != 0) output.Presize(static_cast<size_t>(end));
  // An evaluator that holds no callable is treated as none, so the token stream is used instead.
  // For the Eval front ends, that stream comes from an empty replacement.
  if (AEvaluator != nullptr && !*AEvaluator) AEvaluator = nullptr;
  ForEachMatch(AResult, ALimit, AMethod, TRegExMethod::mnameMatchAndReplace, [&] {
    const TGroupStartEnd& match = AResult.Groups()[0];
    // A match that starts before copied is clamped to it, so the length copied is never negative.
    // Example: with copied at 10, a match from 8 to 12 copies nothing and moves copied to 12.
    const int32_t matchStart = std::max(copied, match.OffsetToStart);
    output.Append(units + copied, static_cast<size_t>(matchStart - copied));
    if constexpr (kUtf16) {
      if (AEvaluator != nullptr)
        AppendReplacementEval(output, AResult, *AEvaluator);
      else
        AppendReplacement(output, AResult, AStream);
    } else {
      if (AEvaluator != nullptr)
        AppendReplacementEvalR(output, AResult, *AEvaluator);
      else
        AppendReplacementR(output, AResult, AStream, ByteEncodingOf(AResult));
    }
    // copied never moves back, even for a match whose end lies before its start.
    copied = std::max(matchStart, match.OffsetAfterEnd);
  });
  // Copies the tail after the last match, up to end; the max keeps the length at 0 if copied has
  // passed end.
  output.Append(units + copied, static_cast<size_t>(std::max(end - copied, 0)));
  return output.Finish();
}

String TvrlRegExBase::MatchAndReplace(int32_t APatternID, TMatchResult& AMatchResult,
                                      std::u16string_view AReplacement, const TMatchEvaluator* AEvaluator,
                                      int32_t ALimit, TRegExMethod AMethod) {
  TBuildTokenError error;
  // Slot checks the ID first. The replacement is then tokenized against the pattern's compiled
  // code and the component's custom tokens.
  const auto tokens =
      TokenizeBuildPattern(AReplacement, Slot(APatternID, AMethod).Code, FCustomTokens, error);
  // A tokenize failure raises with a detail that points at the failing code units of the
  // replacement.
  if (!tokens)
    RaiseTokenizeError(TRegExError::reeReplacementError, AMethod, TRegExMethod::mnameMatchAndReplace,
                       String(AReplacement), error, BuildPatternErrorDetail(AReplacement, error.ErrorUnits));
  return ReplaceLoop<char16_t>(AMatchResult, *tokens, AEvaluator, ALimit, AMethod);
}

std::string TvrlRegExBase::MatchAndReplace(int32_t APatternID, TMatchResult& AMatchResult,
                                           std::string_view AReplacement, const TMatchEvaluatorR* AEvaluator,
                                           int32_t ALimit, TRegExMethod AMethod) {
  // The replacement bytes are tokenized in the target's byte encoding, and converted to UTF-16
  // only for the error message.
  const TRegExEncoding encoding = ByteEncodingOf(AMatchResult);
  TBuildTokenError error;
  const auto tokens =
      TokenizeBuildPattern8(AReplacement, Slot(APatternID, AMethod).Code, FCustomTokens, encoding, error);
  if (!tokens)
    RaiseTokenizeError(TRegExError::reeReplacementError, AMethod, TRegExMethod::mnameMatchAndReplace,
                       EncodingToUtf16(AReplacement, encoding), error,
                       BuildPatternErrorDetail8(AReplacement, error.ErrorUnits, encoding));
  return ReplaceLoop<char>(AMatchResult, *tokens, AEvaluator, ALimit, AMethod);
}

template <typename Char, typename Evaluator>
std::basic_string<Char> TvrlRegExBase::ReplaceIn(TMatchResult& AResult, int32_t APatternID,
                                                 std::basic_string_view<Char> AReplacement,
                                                 const Evaluator* AEvaluator, int32_t ALimit, int32_t AStartAt,
                                                 int32_t ACount, TMatchOptions AMatchOptions, TRegExMethod AMethod) {
  // Binds the result to this component and prepares it for the pattern, start and count. This
  // comes before replacing because MatchAndReplace runs on the result as prepared.
  AResult.FRegEx = this;
  PrepareForMatch(AResult, APatternID, AStartAt, ACount, AMatchOptions, AMethod, TRegExMethod::mnameMatchAndReplace);
  return MatchAndReplace(APatternID, AResult, AReplacement, AEvaluator, ALimit, AMethod);
}

String TvrlRegExBase::Replace(int32_t APatternID, std::u16string_view ATarget, std::u16string_view AReplacement,
                              int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  // The string front ends differ only in how the target is set on the result and which method is
  // named in errors.
  result.SetTargetString(ATarget);
  return ReplaceIn(result, APatternID, AReplacement, kNoEvaluator, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplace);
}

Utf8String TvrlRegExBase::Replace8(int32_t APatternID, std::string_view ATarget, std::string_view AReplacement,
                                   int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetString8(ATarget);
  return ReplaceIn(result, APatternID, AReplacement, kNoEvaluatorR, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplace8);
}

std::string TvrlRegExBase::ReplaceA(int32_t APatternID, std::string_view ATarget, std::string_view AReplacement,
                                    int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  // The target is read in the pattern's Ansi code page, got from AnsiPatternEncoding for this ID
  // before any matching.
  result.SetTargetStringA(ATarget, AnsiPatternEncoding(APatternID, TRegExMethod::mnameReplaceA));
  return ReplaceIn(result, APatternID, AReplacement, kNoEvaluatorR, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceA);
}

String TvrlRegExBase::ReplaceEval(int32_t APatternID, std::u16string_view ATarget, const TMatchEvaluator& AEvaluator,
                                  int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetString(ATarget);
  // Eval front ends pass an empty replacement, and the evaluator supplies the text for each match.
  return ReplaceIn(result, APatternID, std::u16string_view(), &AEvaluator, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceEval);
}

Utf8String TvrlRegExBase::ReplaceEval8(int32_t APatternID, std::string_view ATarget,
                                       const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                       int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetString8(ATarget);
  return ReplaceIn(result, APatternID, std::string_view(), &AEvaluator, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceEval8);
}

std::string TvrlRegExBase::ReplaceEvalA(int32_t APatternID, std::string_view ATarget,
                                        const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                        int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetStringA(ATarget, AnsiPatternEncoding(APatternID, TRegExMethod::mnameReplaceEvalA));
  return ReplaceIn(result, APatternID, std::string_view(), &AEvaluator, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceEvalA);
}

String TvrlRegExBase::ReplaceBuf(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                                 std::u16string_view AReplacement, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                                 TMatchOptions AMatchOptions) {
  TMatchResult result;
  // Buffer front ends read the buffer as UTF-16, as UTF-8 or in the pattern's Ansi code page,
  // depending on the variant.
  result.SetTargetBuffer(ATargetBuffer, ABufferSize, TRegExEncoding::rceUTF16);
  return ReplaceIn(result, APatternID, AReplacement, kNoEvaluator, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceBuf);
}

Utf8String TvrlRegExBase::ReplaceBuf8(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                                      std::string_view AReplacement, int32_t ALimit, int32_t AStartAt,
                                      int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetBuffer(ATargetBuffer, ABufferSize, TRegExEncoding::rceUTF8);
  return ReplaceIn(result, APatternID, AReplacement, kNoEvaluatorR, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceBuf8);
}

std::string TvrlRegExBase::ReplaceBufA(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                                       std::string_view AReplacement, int32_t ALimit, int32_t AStartAt,
                                       int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  // The Ansi code page is looked up from the pattern ID before the target is set, so an invalid ID
  // is reported under this method's name.
  result.SetTargetBuffer(ATargetBuffer, ABufferSize, AnsiPatternEncoding(APatternID, TRegExMethod::mnameReplaceBufA));
  return ReplaceIn(result, APatternID, AReplacement, kNoEvaluatorR, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceBufA);
}

String TvrlRegExBase::ReplaceBufEval(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                                     const TMatchEvaluator& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                     int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetBuffer(ATargetBuffer, ABufferSize, TRegExEncoding::rceUTF16);
  return ReplaceIn(result, APatternID, std::u16string_view(), &AEvaluator, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceBufEval);
}

Utf8String TvrlRegExBase::ReplaceBufEval8(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                                          const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                          int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetBuffer(ATargetBuffer, ABufferSize, TRegExEncoding::rceUTF8);
  return ReplaceIn(result, APatternID, std::string_view(), &AEvaluator, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceBufEval8);
}

std::string TvrlRegExBase::ReplaceBufEvalA(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                                           const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                           int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetBuffer(ATargetBuffer, ABufferSize,
                         AnsiPatternEncoding(APatternID, TRegExMethod::mnameReplaceBufEvalA));
  return ReplaceIn(result, APatternID, std::string_view(), &AEvaluator, ALimit, AStartAt, ACount, AMatchOptions,
                   TRegExMethod::mnameReplaceBufEvalA);
}

}  // namespace vrd
