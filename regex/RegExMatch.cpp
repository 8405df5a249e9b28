/*
 * Implements match results and collections. A result reads its group pairs either from its own
 * vector or, while freshly made by a collection, straight from that collection's record; OwnGroups
 * copies them over before they are handed out or searched into. A collection keeps each match as a
 * flat record of integers. It builds a result only when GetItem first asks for that index,
 * constructing it in one raw block and marking the record, so Clear destroys exactly the results
 * that were made.
 */
#include "veredav/regex/RegExMatch.h"

#include <new>

#include "veredav/regex/RegExBase.h"
#include "veredav/regex/RegExError.h"

using namespace vrd::regex_texts;

namespace vrd {

// Copies the settings and takes the target through ShareFrom; the group data of a result are not
// touched.
void TMatchRequest::ShareRequest(const TMatchRequest& AOther) {
  FRegEx = AOther.FRegEx;
  FTarget.ShareFrom(AOther.FTarget);
  FRegExPatternID = AOther.FRegExPatternID;
  FRegExPatternTag = AOther.FRegExPatternTag;
  FStartOffset = AOther.FStartOffset;
  FTargetLengthForMatch = AOther.FTargetLengthForMatch;
  FMatchOptions = AOther.FMatchOptions;
  FMatchOptionBits = AOther.FMatchOptionBits;
  FCapturingReqd = AOther.FCapturingReqd;
  FOVectorSize = AOther.FOVectorSize;
}

// ---- TMatchResult

TMatchResult::TMatchResult(TMatchCollection& ACollection) : FMatchCollection(&ACollection) {
  ShareRequest(ACollection);
  // One -1 pair per two integers of the vector size, rounded up: a size of 30 gives 15 pairs, 31
  // gives 16.
  FGroupStartEnd.assign(VectorPairs(), TGroupStartEnd{-1, -1});
}

void TMatchResult::OwnGroups() const {
  if (FFoundGroups == nullptr) return;
  // From here on Groups() reads the own vector, so a later search cannot write into the
  // collection's record.
  FGroupStartEnd.assign(FFoundGroups, FFoundGroups + FFoundGroupCount);
  FFoundGroups = nullptr;
}

void TMatchResult::Clear() {
  // The vector size, the capturing flag, the target and the component are kept.
  FFoundGroups = nullptr;
  FGroupStartEnd.clear();
  FSuccess = false;
  FMatchOptions = {};
  FMatchOptionBits = 0;
  FStartOffset = 0;
  FTargetLengthForMatch = 0;
  FRegExPatternID = 0;
  FRegExPatternTag = 0;
  FGroupCount = 0;
  FMatchError = TRegExError::reeNone;
}

// The last match was taken in the previous target: its offsets mean nothing in the new one.
void TMatchResult::SetTargetString(std::u16string_view AText) {
  FTarget.SetString(AText);
  Clear();
}

void TMatchResult::SetTargetString8(std::string_view AText) {
  FTarget.SetString8(AText);
  Clear();
}

void TMatchResult::SetTargetStringA(std::string_view AText, TRegExEncoding AAnsiEncoding) {
  FTarget.SetStringA(AText, AAnsiEncoding, kClassNameMatchResult);
  Clear();
}

void TMatchResult::SetTargetBuffer(const void* ABuffer, int32_t AByteSize, TRegExEncoding AEncoding) {
  FTarget.SetBuffer(ABuffer, AByteSize, AEncoding, kClassNameMatchResult);
  Clear();
}

void TMatchResult::Raise(TRegExError AKind, TRegExMethod AMethod, std::initializer_list<FormatArg> AArgs) const {
  RaiseRegExErrorOnClass(AKind, AMethod, kClassNameMatchResult, AArgs);
}

void TMatchResult::CheckGroup(int32_t AGroup, TRegExMethod AMethod) const {
  // After a failed run GroupCount is 0, so every index raises here.
  if (AGroup < 0 || AGroup >= FGroupCount) Raise(TRegExError::reeGroupNumInvalid, AMethod, {AGroup});
}

int32_t TMatchResult::GroupLength(int32_t AGroup) const {
  CheckGroup(AGroup, TRegExMethod::mnameGroupLength);
  return Groups()[AGroup].OffsetAfterEnd - Groups()[AGroup].OffsetToStart;
}

int32_t TMatchResult::GroupStartOffset(int32_t AGroup) const {
  CheckGroup(AGroup, TRegExMethod::mnameGroupStartOffset);
  return Groups()[AGroup].OffsetToStart;
}

int32_t TMatchResult::GroupStartIndex(int32_t AGroup) const {
  CheckGroup(AGroup, TRegExMethod::mnameGroupStartIndex);
  // The 1-based position: offset 4 gives 5, and a group that took no part (offset -1) gives 0.
  return Groups()[AGroup].OffsetToStart + 1;
}

int32_t TMatchResult::GetMatchedLength() const {
  CheckGroup(0, TRegExMethod::mnameGetMatchedLength);
  return Groups()[0].OffsetAfterEnd - Groups()[0].OffsetToStart;
}

int32_t TMatchResult::GetMatchedStartOffset() const {
  CheckGroup(0, TRegExMethod::mnameGetMatchedStartOffset);
  return Groups()[0].OffsetToStart;
}

int32_t TMatchResult::GetMatchedStartIndex() const {
  CheckGroup(0, TRegExMethod::mnameGetMatchedStartIndex);
  return Groups()[0].OffsetToStart + 1;
}

// No index check here; callers run CheckGroup first. Offsets count bytes for a non-UTF-16 target.
std::string_view TMatchResult::GroupBytes(int32_t AGroup) const {
  const TGroupStartEnd& group = Groups()[AGroup];
  // A group outside the match (-1), or a pair whose end lies before its start, gives an empty
  // view.
  if (group.OffsetToStart < 0 || group.OffsetAfterEnd < group.OffsetToStart) return {};
  return {FTarget.PTarget + group.OffsetToStart, static_cast<size_t>(group.OffsetAfterEnd - group.OffsetToStart)};
}

std::u16string_view TMatchResult::GroupUnits(int32_t AGroup) const {
  const TGroupStartEnd& group = Groups()[AGroup];
  if (group.OffsetToStart < 0 || group.OffsetAfterEnd < group.OffsetToStart) return {};
  return {FTarget.PTargetW + group.OffsetToStart, static_cast<size_t>(group.OffsetAfterEnd - group.OffsetToStart)};
}

String TMatchResult::GroupValue(int32_t AGroup) const {
  CheckGroup(AGroup, TRegExMethod::mnameGroupValue);
  // A UTF-16 target is copied; any other is decoded with the target's encoding.
  if (FTarget.IsUtf16()) return String(GroupUnits(AGroup));
  return EncodingToUtf16(GroupBytes(AGroup), FTarget.TargetEncoding);
}

Utf8String TMatchResult::GroupValue8(int32_t AGroup) const {
  CheckGroup(AGroup, TRegExMethod::mnameGroupValue8);
  if (FTarget.IsUtf16()) return Utf16ToUtf8(GroupUnits(AGroup));
  return EncodingToUtf8(GroupBytes(AGroup), FTarget.TargetEncoding);
}

std::string TMatchResult::GroupValueA(int32_t AGroup) const {
  // The encoding is checked before the index, so a non-Ansi target raises reeAnsiEncodingRequired
  // for any group.
  if (!IsAnsiEncoding(FTarget.TargetEncoding)) Raise(TRegExError::reeAnsiEncodingRequired, TRegExMethod::mnameGroupValueA);
  CheckGroup(AGroup, TRegExMethod::mnameGroupValueA);
  return std::string(GroupBytes(AGroup));
}

// Looks the name up in the pattern the match was made with. It first checks that the pattern still
// exists, has the engine's magic and carries the tag recorded at preparation; a pattern compiled
// again in the slot since then raises reePatternChanged. AShownName serves only the messages.
int32_t TMatchResult::GroupNumberFromName(const Utf8String& AName, std::u16string_view AShownName,
                                          TRegExMethod AMethod) const {
  if (FRegEx == nullptr) Raise(TRegExError::reeMatchResultIsEmpty, AMethod);
  if (FRegExPatternID < 0 || FRegExPatternID >= FRegEx->FPatternCount || !FRegEx->FPattern[FRegExPatternID].Code)
    Raise(TRegExError::reePatternNoneForGroupName, AMethod, {AShownName});
  const TRegExPattern& slot = FRegEx->FPattern[FRegExPatternID];
  if (!slot.Code.HasEngineMagic()) Raise(TRegExError::reePatternBadMagic, AMethod);
  if (slot.PatternTag != FRegExPatternTag) Raise(TRegExError::reePatternChanged, AMethod);
  const int number = slot.Code.StringNumber(AName);
  // Any number of 0 or below counts as an unknown name.
  if (number <= 0) Raise(TRegExError::reeGroupNameUnknown, AMethod, {AShownName});
  return number;
}

String TMatchResult::GroupValueByName(std::u16string_view AName) const {
  return GroupValue(GroupNumberFromName(Utf16ToUtf8(AName), AName, TRegExMethod::mnameGroupValueByName));
}

Utf8String TMatchResult::GroupValueByName8(std::string_view AName) const {
  return GroupValue8(
      GroupNumberFromName(Utf8String(AName), Utf8ToUtf16(AName), TRegExMethod::mnameGroupValueByName8));
}

std::string TMatchResult::GroupValueByNameA(std::string_view AName) const {
  // The lookup uses the bytes as given; only the name shown in a message is decoded, with the
  // target's encoding when that is Ansi.
  const String shown = IsAnsiEncoding(FTarget.TargetEncoding) ? EncodingToUtf16(AName, FTarget.TargetEncoding)
                                                              : Utf8ToUtf16(AName);
  return GroupValueA(GroupNumberFromName(Utf8String(AName), shown, TRegExMethod::mnameGroupValueByNameA));
}

bool TMatchResult::MatchNext() {
  const TRegExMethod method = TRegExMethod::mnameMatchNext;
  if (FGroupCount <= 0 || !FSuccess) Raise(TRegExError::reePriorMatchResultInvalid, method);
  if (FRegEx == nullptr) Raise(TRegExError::reeMatchResultIsEmpty, method);
  FRegEx->CheckPatternUnchanged(*this, method, method, kClassNameMatchResult);
  // From the end of this match, or one character on after an empty one; -1 once the range's end is
  // reached.
  const int32_t next = TvrlRegExBase::NextStartAfter(*this);
  if (next < 0) {
    // No further match: the result looks as after a failed run, but keeps its settings.
    FFoundGroups = nullptr;
    FGroupStartEnd.clear();
    FSuccess = false;
    FGroupCount = 0;
    FMatchError = TRegExError::reeMatchNotFound;
    return false;
  }
  FStartOffset = next;
  // GetMatch copies pairs still read from the collection into the result's own vector before the
  // engine writes. MatchNext on a result from GetItem therefore leaves the collection's record
  // intact.
  return FRegEx->GetMatch(method, *this);
}

// ---- TMatchCollection

void TMatchCollection::SetTargetString(std::u16string_view AText) {
  FTarget.SetString(AText);
  Clear();
}

void TMatchCollection::SetTargetString8(std::string_view AText) {
  FTarget.SetString8(AText);
  Clear();
}

void TMatchCollection::SetTargetStringA(std::string_view AText, TRegExEncoding AAnsiEncoding) {
  FTarget.SetStringA(AText, AAnsiEncoding, kClassNameMatchCollection);
  Clear();
}

void TMatchCollection::SetTargetBuffer(const void* ABuffer, int32_t AByteSize, TRegExEncoding AEncoding) {
  FTarget.SetBuffer(ABuffer, AByteSize, AEncoding, kClassNameMatchCollection);
  Clear();
}

// Only frees the block, with the alignment it was taken with in GetItem; the results in it are
// destroyed by Clear.
void TMatchCollection::TFreeRoom::operator()(TMatchResult* ARoom) const {
  ::operator delete(static_cast<void*>(ARoom), std::align_val_t{alignof(TMatchResult)});
}

void TMatchCollection::Clear() {
  if (FMade) {
    // The made flags live in FFound, so the destructors run before FFound is emptied; only results
    // marked made were ever constructed in the raw block.
    const size_t stride = static_cast<size_t>(FoundStride());
    for (size_t i = 0; i < static_cast<size_t>(FMatchCount); ++i)
      if (FFound[i * stride + kFoundMade] != 0) FMade.get()[i].~TMatchResult();
    FMade.reset();
  }
  FFound.clear();
  FMatchCount = 0;
}

// Example: with FPairsPerMatch 2 a record is 3 + 4 = 7 integers, so item 3's made flag is
// FFound[23].
TMatchResult& TMatchCollection::GetItem(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetMatchCount())
    RaiseRegExErrorOnClass(TRegExError::reeMatchCollectionIndexInvalid, TRegExMethod::mnameGetItem,
                           kClassNameMatchCollection, {AIndex});
  const auto index = static_cast<size_t>(AIndex);
  // The block is sized for every match at once, on the first request for any item.
  if (!FMade)
    FMade.reset(static_cast<TMatchResult*>(::operator new(static_cast<size_t>(FMatchCount) * sizeof(TMatchResult),
                                                          std::align_val_t{alignof(TMatchResult)})));
  TMatchResult* result = FMade.get() + index;
  int32_t& made = FFound[index * static_cast<size_t>(FoundStride()) + kFoundMade];
  if (made == 0) {
    ::new (static_cast<void*>(result)) TMatchResult();
    made = 1;
    MakeItem(*result, AIndex);
  }
  return *result;
}

// Points the result at its record instead of copying it. The start offset is where that match's
// search began and the group count is what the engine reported. The pairs are read in place until
// OwnGroups copies them.
void TMatchCollection::MakeItem(TMatchResult& AResult, int32_t AIndex) const {
  const size_t stride = static_cast<size_t>(FoundStride());
  const int32_t* found = FFound.data() + static_cast<size_t>(AIndex) * stride;
  // Callers mostly read the results in order, and the text of a large target has left the
  // caches since the search: the text of a match some places on is fetched now, so that it is
  // at hand when that result's values are read.
  constexpr int32_t kAhead = 16;
  if (AIndex + kAhead < FMatchCount) {
    // The start of group 0 of the match sixteen records on: with 30 matches, item 5 prefetches for
    // item 21, and items from 14 up prefetch nothing.
    const int32_t start = found[kAhead * stride + kFoundHeader];
    if (start >= 0 && start < FTarget.TargetLength) {
      if (FTarget.IsUtf16())
        __builtin_prefetch(FTarget.PTargetW + start);
      else
        __builtin_prefetch(FTarget.PTarget + start);
    }
  }
  AResult.FMatchCollection = const_cast<TMatchCollection*>(this);
  AResult.ShareRequest(*this);
  AResult.FStartOffset = found[0];
  AResult.FGroupCount = found[1];
  AResult.FSuccess = true;
  AResult.FMatchError = TRegExError::reeNone;
  // Each pair is two int32 in the record, read as one TGroupStartEnd.
  AResult.FFoundGroups = reinterpret_cast<const TGroupStartEnd*>(found + kFoundHeader);
  AResult.FFoundGroupCount = FPairsPerMatch;
}

}  // namespace vrd
