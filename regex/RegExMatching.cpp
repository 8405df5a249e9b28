// Matching of TvrlRegExBase: preparation of results and collections, the engine call, the
// single match, all matches over a range and the IsMatch family.
#include <algorithm>

#include "veredav/platform/Exceptions.h"
#include "veredav/regex/PcreUtf16.h"
#include "veredav/regex/RegExBase.h"
#include "veredav/regex/RegExError.h"

using namespace vrd::regex_texts;

namespace vrd {

// Turns the caller's start and count into a 0-based range over the target and checks it, and
// checks the target's encoding against the pattern. It then stores the pattern, its tag, the
// range, the options and the vector size in the request. A string start is 1-based, a buffer start
// 0-based.
void TvrlRegExBase::Prepare(TMatchRequest& ARequest, int32_t APatternID, int32_t AStartAt, int32_t ACount,
                            TMatchOptions AMatchOptions, TRegExMethod AMethod, TRegExMethod AInnerMethod) {
  CheckPatternIDFor(APatternID, AMethod, AInnerMethod, ClassName());
  const TRegExPattern& slot = FPattern[APatternID];
  TRegExTarget& target = ARequest.FTarget;
  int64_t start = 0;
  switch (target.TargetType) {
    case TRegExTargetType::ttString: start = int64_t{AStartAt} - 1; break;
    case TRegExTargetType::ttBuffer: start = AStartAt; break;
    case TRegExTargetType::ttUnknown: throw Exception(String(kMsgTargetTypeUnknown));
  }
  const int64_t length = target.TargetLength;
  // Computed in 64 bits, so start + Count cannot overflow; a Count of 0 means up to the end.
  // Example: a string of length 10 with start 3 and Count 0 gives the range 2 to 10.
  const int64_t end = ACount == 0 ? length : start + ACount;
  // The only start allowed at the length itself is 0 in an empty target, so an empty text can
  // still be searched. Start 11 on a string of length 10 gives 10 > 9 and raises.
  if (start > length - 1 && !(length == 0 && start == 0))
    RaiseRegExErrorOnClass(TRegExError::reeStartOffsetTooHigh, AMethod, AInnerMethod, ClassName(),
                           {target.TargetLength, AStartAt});
  if (start < 0)
    RaiseRegExErrorOnClass(TRegExError::reeStartOffsetTooLow, AMethod, AInnerMethod, ClassName(), {AStartAt});
  // A negative Count would end the range before its start: refused as a range past the
  // target is, before any front end sizes or converts anything with it.
  if (ACount < 0 || end > length)
    RaiseRegExErrorOnClass(TRegExError::reeCountTooHigh, AMethod, AInnerMethod, ClassName(),
                           {target.TargetLength, AStartAt, ACount});
  // These errors name PrepareForMatch as the inner method.
  if (target.TargetEncoding != slot.Encoding)
    RaiseRegExErrorOnClass(TRegExError::reeEncodingMismatch, AMethod, TRegExMethod::mnamePrepareForMatch,
                           ClassName(), {EncodingName(slot.Encoding), EncodingName(target.TargetEncoding)});

  ARequest.FRegExPatternID = APatternID;
  ARequest.FRegExPatternTag = slot.PatternTag;
  ARequest.FStartOffset = static_cast<int32_t>(start);
  ARequest.FTargetLengthForMatch = static_cast<int32_t>(end);
  ARequest.FMatchOptions = AMatchOptions;
  // Default options reuse the bits and capturing flag the component has already worked out.
  if (IsDefaultMatchOptions(AMatchOptions)) {
    ARequest.FMatchOptionBits = FDefaultMatchOptionBits;
    ARequest.FCapturingReqd = FDefaultCapturingReqd;
  } else {
    ARequest.FMatchOptionBits = GetMatchOptionBits(AMatchOptions, IsDfa());
    ARequest.FCapturingReqd = MatchOptionsCapturing(AMatchOptions);
  }
  // Depends on the capturing flag just set.
  ARequest.FOVectorSize = GetOVectorSize(APatternID, ARequest.FCapturingReqd);
  // A new range: the engine checks the UTF-8 of the target again once.
  target.Utf8CheckedLength = -1;
}

void TvrlRegExBase::PrepareForMatch(TMatchResult& AResult, int32_t APatternID, int32_t AStartAt, int32_t ACount,
                                    TMatchOptions AMatchOptions, TRegExMethod AMethod, TRegExMethod AInnerMethod) {
  Prepare(AResult, APatternID, AStartAt, ACount, AMatchOptions, AMethod, AInnerMethod);
  // Drops any link to a collection record and gives the result fresh -1 pairs for the new vector
  // size.
  AResult.FFoundGroups = nullptr;
  AResult.FGroupStartEnd.assign(AResult.VectorPairs(), TGroupStartEnd{-1, -1});
}

void TvrlRegExBase::PrepareForMatch(TMatchCollection& ACollection, int32_t APatternID, int32_t AStartAt,
                                    int32_t ACount, TMatchOptions AMatchOptions, TRegExMethod AMethod,
                                    TRegExMethod AInnerMethod) {
  // A collection's records are sized later, in GetMatches.
  Prepare(ACollection, APatternID, AStartAt, ACount, AMatchOptions, AMethod, AInnerMethod);
}

int TvrlRegExBase::RunMatcher(const TRegExPattern& ASlot, TRegExTarget& ATarget, int32_t AEnd,
                              int32_t AStart, int AOptions, int* AGroups, int32_t AOVecSize, int32_t& APairs) {
  // The pair count is a third of the smaller vector size: slot size 30 and request size 45 give
  // 10.
  APairs = std::min(ASlot.OVectorSize / 3, AOVecSize / 3);
  // A UTF-16 target goes through the UTF-16 front end; any other passes its bytes to the engine
  // directly.
  if (ATarget.IsUtf16())
    return PcreExecUtf16(ASlot.Code, &ASlot.Extra, ATarget, AEnd, AStart, AOptions, AGroups, AOVecSize);
  return ASlot.Code.Exec(&ASlot.Extra, ATarget.PTarget, AEnd, AStart, AOptions, AGroups, AOVecSize);
}

int TvrlRegExBase::ExecRequest(const TMatchRequest& ARequest, TRegExTarget& ATarget, int32_t AStart, int* AGroups,
                               int32_t& APairs) {
  const TRegExPattern& slot = FPattern[ARequest.FRegExPatternID];
  const int32_t end = ARequest.FTargetLengthForMatch;
  // Skipping the check and recording it apply only to UTF-8 and UTF-16 patterns.
  const bool utf = slot.Encoding == TRegExEncoding::rceUTF8 || slot.Encoding == TRegExEncoding::rceUTF16;
  int options = static_cast<int>(ARequest.FMatchOptionBits);
  // The UTF-16 front end refuses a start inside a character itself, from the UTF-8 form that the
  // engine is reading anyway; and the form it wrote needs no check when it wrote no lone
  // surrogate.
  const bool checkedBefore =
      utf && ((ATarget.Utf8CheckedLength == end && (ATarget.IsUtf16() || ATarget.BeginsCharacter(AStart))) ||
              (ATarget.IsUtf16() && ATarget.TargetShadowOffsetConverterPtr->GetFormIsValid()));
  // Example: a second search in the same range of a UTF-8 target, from a start that begins a
  // character, skips the engine's check.
  if (checkedBefore) options |= static_cast<int>(EngineBits::kNoUtf8Check);

  APairs = 0;
  int rc;
  {
    // The engine's data of the slot outlive a callout that removes the pattern.
    struct TRun {
      // Counts nested runs, since a callout may start another run. The retired code and extra data
      // are freed only when the outermost run ends, and the destructor does this also when the
      // engine throws.
      explicit TRun(TvrlRegExBase& ARegEx) : RegEx(ARegEx) { ++RegEx.FRunning; }
      ~TRun() {
        if (--RegEx.FRunning == 0 && (!RegEx.FRetiredCode.empty() || !RegEx.FRetiredExtra.empty())) {
          RegEx.FRetiredCode.clear();
          RegEx.FRetiredExtra.clear();
        }
      }
      TvrlRegExBase& RegEx;
    } run(*this);
    rc = RunMatcher(slot, ATarget, end, AStart, options, AGroups, ARequest.FOVectorSize, APairs);
  }
  // The engine checked the whole range before it searched.
  if (utf && (options & static_cast<int>(EngineBits::kNoUtf8Check)) == 0 && (rc >= 0 || rc == kPcreErrorNoMatch))
    ATarget.Utf8CheckedLength = end;
  return rc;
}

// Example: a vector size of 0 gives VectorPairs 0, yet each match still gets one pair.
size_t TvrlRegExBase::PairsPerMatch(const TMatchRequest& ARequest) {
  // Pair 0 is read after every success, even one that reports no pairs.
  return std::max<size_t>(1, ARequest.VectorPairs());
}

// Runs the engine into the result's own vector and sets success, group count and error from the
// return code; it does not raise.
int TvrlRegExBase::EngineExec(TMatchResult& AResult) {
  const size_t pairs = PairsPerMatch(AResult);
  // Copies pairs still read from a collection record first, so the engine never writes into that
  // record.
  AResult.OwnGroups();
  // Grows the vector when it is short, e.g. to the one pair that a vector size of 0 still needs.
  if (AResult.FGroupStartEnd.size() < pairs) AResult.FGroupStartEnd.resize(pairs, TGroupStartEnd{-1, -1});
  int32_t pairsSet = 0;
  const int rc = ExecRequest(AResult, AResult.FTarget, AResult.FStartOffset,
                             reinterpret_cast<int*>(AResult.FGroupStartEnd.data()), pairsSet);
  if (rc < 0) {
    AResult.FSuccess = false;
    AResult.FGroupCount = 0;
    AResult.FMatchError = MatchErrorFromEngineCode(rc);
  } else {
    AResult.FSuccess = true;
    AResult.FGroupCount = pairsSet;
    AResult.FMatchError = TRegExError::reeNone;
  }
  return rc;
}

// Returns false when there is no match. On any failure the groups are emptied, and every error
// other than no-match is raised with the engine's code as argument.
bool TvrlRegExBase::GetMatch(TRegExMethod AMethod, TMatchResult& AResult) {
  const int rc = EngineExec(AResult);
  if (rc < 0) {
    AResult.FFoundGroups = nullptr;
    AResult.FGroupStartEnd.clear();
    if (AResult.FMatchError != TRegExError::reeNone && AResult.FMatchError != TRegExError::reeMatchNotFound)
      RaiseRegExErrorOnClass(AResult.FMatchError, AMethod, TRegExMethod::mnameGetMatch, ClassName(), {rc});
  }
  return rc >= 0;
}

bool TvrlRegExBase::GetMatchWithPrepare(int32_t APatternID, int32_t AStartAt, int32_t ACount,
                                        TMatchOptions AMatchOptions, TRegExMethod AMethod, TMatchResult& AResult) {
  // Set before preparing, so that MatchNext and the group-name lookup can reach the component
  // later.
  AResult.FRegEx = this;
  PrepareForMatch(AResult, APatternID, AStartAt, ACount, AMatchOptions, AMethod,
                  TRegExMethod::mnameGetMatchWithPrepare);
  return GetMatch(AMethod, AResult);
}

// Where the search after a match starts. Example: a match from 3 to 5, searched from 3, gives 5;
// an empty match at 4 with limit 10 gives the next character after 4; an empty match at 10 with
// limit 10 gives -1.
int32_t TvrlRegExBase::NextStartAfter(const TGroupStartEnd& AMatch, int32_t AFrom, int32_t ALimit,
                                      const TRegExTarget& ATarget) {
  if (AMatch.OffsetAfterEnd > AMatch.OffsetToStart && AMatch.OffsetAfterEnd > AFrom) return AMatch.OffsetAfterEnd;
  // An empty match (or one reported before the search start) would be found again: go on one
  // whole character later.
  const int32_t at = std::max(AMatch.OffsetAfterEnd, AFrom);
  if (at >= ALimit) return -1;
  return ATarget.NextCharacter(at, ALimit);
}

int32_t TvrlRegExBase::NextStartAfter(const TMatchResult& AResult) {
  return NextStartAfter(AResult.Groups()[0], AResult.FStartOffset, AResult.FTargetLengthForMatch,
                        AResult.FTarget);
}

// Finds every match of the range and stores it in the collection's flat records, one engine run
// per match, each run starting where NextStartAfter puts it after the previous match.
bool TvrlRegExBase::GetMatches(int32_t APatternID, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                               TMatchCollection& ACollection, TRegExMethod AMethod) {
  // Earlier results are destroyed first, since their records are about to be replaced.
  ACollection.Clear();
  ACollection.FRegEx = this;
  PrepareForMatch(ACollection, APatternID, AStartAt, ACount, AMatchOptions, AMethod, TRegExMethod::mnameGetMatches);
  // Each match is stored as the engine left its output vector, in place: the search writes
  // into the tail of the collection's records and keeps the record on a success.
  const size_t pairs = PairsPerMatch(ACollection);
  ACollection.FPairsPerMatch = static_cast<int32_t>(pairs);
  const size_t stride = static_cast<size_t>(ACollection.FoundStride());
  std::vector<int32_t>& found = ACollection.FFound;
  // Room for a few matches at once, so that a short target takes one block.
  found.reserve(8 * stride);
  TRegExTarget& target = ACollection.FTarget;
  const int32_t limit = ACollection.FTargetLengthForMatch;
  int32_t start = ACollection.FStartOffset;
  try {
    for (;;) {
      const size_t at = found.size();
      // Each new record is filled with -1 before the engine writes its pairs after the header.
      found.resize(at + stride, -1);
      int32_t pairsSet = 0;
      const int rc = ExecRequest(ACollection, target, start, found.data() + at + TMatchCollection::kFoundHeader,
                                 pairsSet);
      if (rc < 0) {
        // The record of a failed run is dropped, so FFound holds only matches.
        found.resize(at);
        const TRegExError error = MatchErrorFromEngineCode(rc);
        if (error != TRegExError::reeNone && error != TRegExError::reeMatchNotFound)
          RaiseRegExErrorOnClass(error, AMethod, TRegExMethod::mnameGetMatch, ClassName(), {rc});
        break;
      }
      // The header: where this search started, the pairs reported, and the made flag for GetItem.
      found[at] = start;
      found[at + 1] = pairsSet;
      found[at + TMatchCollection::kFoundMade] = 0;
      ++ACollection.FMatchCount;
      // Read before the next resize, which may move the records.
      const auto& match = *reinterpret_cast<const TGroupStartEnd*>(found.data() + at + TMatchCollection::kFoundHeader);
      const int32_t next = NextStartAfter(match, start, limit, target);
      // A next start at the limit ends the search, so after a match that ends at the range's end
      // no empty match there is sought.
      if (next < 0 || next >= limit) break;
      // A callout may have removed the pattern or compiled another in its slot.
      CheckPatternUnchanged(ACollection, AMethod, TRegExMethod::mnameGetMatches, ClassName());
      start = next;
    }
  } catch (...) {
    // Any error, including one from a callout, leaves the collection empty rather than half
    // filled.
    ACollection.Clear();
    throw;
  }
  return ACollection.GetMatchCount() > 0;
}

bool TvrlRegExBase::IsMatchOf(TMatchResult& ATemporary, int32_t APatternID, int32_t AStartAt, int32_t ACount,
                              TMatchOptions AMatchOptions, TRegExMethod AMethod) {
  // Capturing is turned off, since only the success flag is read.
  return GetMatchWithPrepare(APatternID, AStartAt, ACount, AMatchOptions + TMatchOptions{TMatchOption::moNoCapturing},
                             AMethod, ATemporary);
}

bool TvrlRegExBase::IsMatch(int32_t APatternID, std::u16string_view ATarget, int32_t AStartAt, int32_t ACount,
                            TMatchOptions AMatchOptions) {
  // A temporary result that references ATarget only for this call.
  TMatchResult result;
  result.SetTargetString(ATarget);
  return IsMatchOf(result, APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameIsMatch);
}

bool TvrlRegExBase::IsMatch8(int32_t APatternID, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                             TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetString8(ATarget);
  return IsMatchOf(result, APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameIsMatch8);
}

// Runs the engine repeatedly over the result's range and calls AOnMatch after each match. It stops
// when no match remains or ALimit matches have been handled; a negative ALimit sets no limit.
void TvrlRegExBase::ForEachMatch(TMatchResult& AResult, int32_t ALimit, TRegExMethod AMethod,
                                 TRegExMethod AInnerMethod, const std::function<void()>& AOnMatch) {
  if (ALimit == 0) return;
  int32_t remaining = ALimit;
  int rc;
  // A zero result (the vector too small for every group) is a match like any other.
  while ((rc = EngineExec(AResult)) >= 0) {
    AOnMatch();
    // Example: ALimit 2 calls AOnMatch twice and returns without searching again.
    if (ALimit > 0 && --remaining == 0) return;
    // The evaluator or an event may have removed the pattern or compiled another in its slot.
    CheckPatternUnchanged(AResult, AMethod, AInnerMethod, ClassName());
    // Unlike GetMatches, this searches the range's end too after a match that ends there.
    const int32_t next = NextStartAfter(AResult);
    if (next < 0) return;
    AResult.FStartOffset = next;
  }
  // The loop ends here only on a negative code; no-match is the normal end, and any other error is
  // raised.
  if (AResult.FMatchError != TRegExError::reeMatchNotFound)
    RaiseRegExErrorOnClass(AResult.FMatchError, AMethod, AInnerMethod, ClassName(), {rc});
}

// The Ansi entry points take the target's encoding from the pattern, so the pattern must be Ansi.
TRegExEncoding TvrlRegExBase::AnsiPatternEncoding(int32_t APatternID, TRegExMethod AMethod) const {
  const TRegExEncoding encoding = Slot(APatternID, AMethod).Encoding;
  if (!IsAnsiEncoding(encoding)) RaiseRegExErrorOnClass(TRegExError::reeAnsiEncodingRequired, AMethod, ClassName());
  return encoding;
}

bool TvrlRegExBase::IsMatchA(int32_t APatternID, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                             TMatchOptions AMatchOptions) {
  TMatchResult result;
  result.SetTargetStringA(ATarget, AnsiPatternEncoding(APatternID, TRegExMethod::mnameIsMatchA));
  return IsMatchOf(result, APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameIsMatchA);
}

bool TvrlRegExBase::IsMatchBuf(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize, int32_t AStartAt,
                               int32_t ACount, TMatchOptions AMatchOptions) {
  // A buffer is taken to be in the pattern's encoding, so Prepare's encoding check passes.
  const TRegExEncoding encoding = Slot(APatternID, TRegExMethod::mnameIsMatchBuf).Encoding;
  TMatchResult result;
  result.SetTargetBuffer(ATargetBuffer, ABufferSize, encoding);
  return IsMatchOf(result, APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameIsMatchBuf);
}

namespace {

// A request with no target set still has rceUseDefaultAnsi as its encoding.
void RequireTarget(const TMatchRequest& ARequest, TRegExMethod AMethod, std::u16string_view AClassName) {
  if (ARequest.GetEncoding() == TRegExEncoding::rceUseDefaultAnsi)
    RaiseRegExErrorOnClass(TRegExError::reeTargetMustBeSet, AMethod, AClassName);
}

}  // namespace

bool TvrlRegExBase::Match(int32_t APatternID, TMatchResult& AMatchResult, int32_t AStartAt, int32_t ACount,
                          TMatchOptions AMatchOptions) {
  RequireTarget(AMatchResult, TRegExMethod::mnameMatch, ClassName());
  // Searches the target already set on the result.
  return GetMatchWithPrepare(APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameMatch, AMatchResult);
}

bool TvrlRegExBase::Match(int32_t APatternID, TMatchResult& AMatchResult, std::u16string_view ATarget,
                          int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  AMatchResult.SetTargetString(ATarget);
  return GetMatchWithPrepare(APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameMatch, AMatchResult);
}

bool TvrlRegExBase::Match8(int32_t APatternID, TMatchResult& AMatchResult, std::string_view ATarget,
                           int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  AMatchResult.SetTargetString8(ATarget);
  return GetMatchWithPrepare(APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameMatch8, AMatchResult);
}

bool TvrlRegExBase::MatchA(int32_t APatternID, TMatchResult& AMatchResult, std::string_view ATarget,
                           int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  AMatchResult.SetTargetStringA(ATarget, AnsiPatternEncoding(APatternID, TRegExMethod::mnameMatchA));
  return GetMatchWithPrepare(APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameMatchA, AMatchResult);
}

bool TvrlRegExBase::MatchBuf(int32_t APatternID, TMatchResult& AMatchResult, const void* ATargetBuffer,
                             int32_t ABufferSize, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  AMatchResult.SetTargetBuffer(ATargetBuffer, ABufferSize, Slot(APatternID, TRegExMethod::mnameMatchBuf).Encoding);
  return GetMatchWithPrepare(APatternID, AStartAt, ACount, AMatchOptions, TRegExMethod::mnameMatchBuf, AMatchResult);
}

bool TvrlRegExBase::Matches(int32_t APatternID, TMatchCollection& AMatchCollection, int32_t AStartAt, int32_t ACount,
                            TMatchOptions AMatchOptions) {
  // Searches the target already set on the collection.
  RequireTarget(AMatchCollection, TRegExMethod::mnameMatches, ClassName());
  return GetMatches(APatternID, AStartAt, ACount, AMatchOptions, AMatchCollection, TRegExMethod::mnameMatches);
}

bool TvrlRegExBase::Matches(int32_t APatternID, TMatchCollection& AMatchCollection, std::u16string_view ATarget,
                            int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  AMatchCollection.SetTargetString(ATarget);
  return GetMatches(APatternID, AStartAt, ACount, AMatchOptions, AMatchCollection, TRegExMethod::mnameMatches);
}

bool TvrlRegExBase::Matches8(int32_t APatternID, TMatchCollection& AMatchCollection, std::string_view ATarget,
                             int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  AMatchCollection.SetTargetString8(ATarget);
  return GetMatches(APatternID, AStartAt, ACount, AMatchOptions, AMatchCollection, TRegExMethod::mnameMatches8);
}

bool TvrlRegExBase::MatchesA(int32_t APatternID, TMatchCollection& AMatchCollection, std::string_view ATarget,
                             int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  AMatchCollection.SetTargetStringA(ATarget, AnsiPatternEncoding(APatternID, TRegExMethod::mnameMatchesA));
  return GetMatches(APatternID, AStartAt, ACount, AMatchOptions, AMatchCollection, TRegExMethod::mnameMatchesA);
}

bool TvrlRegExBase::MatchesBuf(int32_t APatternID, TMatchCollection& AMatchCollection, const void* ATargetBuffer,
                               int32_t ABufferSize, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  AMatchCollection.SetTargetBuffer(ATargetBuffer, ABufferSize,
                                   Slot(APatternID, TRegExMethod::mnameMatchesBuf).Encoding);
  return GetMatches(APatternID, AStartAt, ACount, AMatchOptions, AMatchCollection, TRegExMethod::mnameMatchesBuf);
}

}  // namespace vrd
