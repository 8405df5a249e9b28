// Splitting of TvrlRegExBase: the split loop and its front ends.
#include <algorithm>

#include "veredav/regex/RegExBase.h"
#include "veredav/regex/RegExError.h"

namespace vrd {

// AValue gives an element: AValue(result, from, to) a piece of the target between two offsets,
// AValue(result, group) a group's value.
template <typename Array, typename Value>
Array TvrlRegExBase::SplitToArray(TMatchResult& AResult, int32_t ALimit, TRegExMethod AMethod,
                                  TRegExMethod AInnerMethod, const Value& AValue) {
  Array pieces;
  // Pieces stop at FTargetLengthForMatch, the end of the range being matched, not at the end of
  // the whole target.
  const int32_t end = AResult.FTargetLengthForMatch;
  // The first piece starts at FStartOffset, so text before the start of the range is in no piece.
  int32_t pieceStart = AResult.FStartOffset;
  // Captured groups are put between the pieces only when capturing is required and the engine is
  // not DFA.
  const bool groups = AResult.FCapturingReqd && !IsDfa();
  ForEachMatch(AResult, ALimit, AMethod, AInnerMethod, [&] {
    const TGroupStartEnd& match = AResult.Groups()[0];
    // The max keeps the piece length at zero or more. With pieceStart 5 and a match starting at 3,
    // the piece is 5..5 and empty.
    const int32_t pieceEnd = std::max(pieceStart, match.OffsetToStart);
    pieces.push_back(AValue(AResult, pieceStart, pieceEnd));
    if (groups)
      for (int32_t group = 1; group < AResult.FGroupCount; ++group) pieces.push_back(AValue(AResult, group));
    // An empty match at 4 with pieceStart 4 gives an empty piece, and pieceStart stays at 4.
    pieceStart = std::max(pieceEnd, match.OffsetAfterEnd);
  });
  // A trailing piece is added only when it is not empty. For "a,b," split on ",", end is 4: the
  // pieces are "a" (0..1) and "b" (2..3), then pieceStart is 4 and nothing more is added. A
  // leading empty piece is still kept.
  if (pieceStart < end) pieces.push_back(AValue(AResult, pieceStart, end));
  return pieces;
}

template <typename Array, typename Value>
Array TvrlRegExBase::SplitIn(TMatchResult& AResult, int32_t APatternID, int32_t ALimit, int32_t AStartAt,
                             int32_t ACount, TMatchOptions AMatchOptions, TRegExMethod AMethod,
                             TRegExMethod AInnerMethod, const Value& AValue) {
  // FRegEx is set before PrepareForMatch, so the result already points back at this object during
  // preparation.
  AResult.FRegEx = this;
  PrepareForMatch(AResult, APatternID, AStartAt, ACount, AMatchOptions, AMethod, AInnerMethod);
  return SplitToArray<Array>(AResult, ALimit, AMethod, AInnerMethod, AValue);
}

namespace {

// The elements of the three flavours.
struct TUtf16Pieces {
  // Offsets here count UTF-16 units into PTargetW.
  String operator()(const TMatchResult& AResult, int32_t AFrom, int32_t ATo) const {
    return String(AResult.GetTarget().PTargetW + AFrom, static_cast<size_t>(ATo - AFrom));
  }
  String operator()(const TMatchResult& AResult, int32_t AGroup) const { return AResult.GroupValue(AGroup); }
};

struct TBytePieces {
  bool Ansi = false;
  // Offsets count bytes into PTarget; Ansi chooses GroupValueA over GroupValue8 for group values.
  std::string operator()(const TMatchResult& AResult, int32_t AFrom, int32_t ATo) const {
    return std::string(AResult.GetTarget().PTarget + AFrom, static_cast<size_t>(ATo - AFrom));
  }
  std::string operator()(const TMatchResult& AResult, int32_t AGroup) const {
    return Ansi ? AResult.GroupValueA(AGroup) : AResult.GroupValue8(AGroup);
  }
};

}  // namespace

TUnicodeStringDynArray TvrlRegExBase::Split(int32_t APatternID, std::u16string_view ATarget, int32_t ALimit,
                                            int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetString(ATarget);
  return SplitIn<TUnicodeStringDynArray>(result, APatternID, ALimit, AStartAt, ACount, AMatchOptions,
                                         TRegExMethod::mnameSplit, TRegExMethod::mnameSplitToArray, TUtf16Pieces());
}

TUTF8StringDynArray TvrlRegExBase::Split8(int32_t APatternID, std::string_view ATarget, int32_t ALimit,
                                          int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetString8(ATarget);
  return SplitIn<TUTF8StringDynArray>(result, APatternID, ALimit, AStartAt, ACount, AMatchOptions,
                                      TRegExMethod::mnameSplit8, TRegExMethod::mnameSplitToArray8, TBytePieces());
}

TAnsiStringDynArray TvrlRegExBase::SplitA(int32_t APatternID, std::string_view ATarget, int32_t ALimit,
                                          int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  TMatchResult result;
  // The ANSI target gets the encoding stored with the pattern, so target and pattern bytes are
  // read the same way.
  result.SetTargetStringA(ATarget, AnsiPatternEncoding(APatternID, TRegExMethod::mnameSplitA));
  return SplitIn<TAnsiStringDynArray>(result, APatternID, ALimit, AStartAt, ACount, AMatchOptions,
                                      TRegExMethod::mnameSplitA, TRegExMethod::mnameSplitToArrayA,
                                      TBytePieces{true});
}

}  // namespace vrd
