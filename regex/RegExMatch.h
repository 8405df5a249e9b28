#pragma once
// Match results and collections: plain objects made and freed by the caller, prepared and run
// by a regex component (TvrlRegExBase). A result holds a target, the range to search and the
// options and, after a run, the success flag and the group offsets; a collection holds one
// shared target and the results of all successive matches over a range.
//
// Errors are EvrlRegExError in the class form, naming "TMatchResult" or "TMatchCollection".
// The text flavours: UTF-16 (no suffix), UTF-8 (8), the bytes of an Ansi target in its own
// encoding (A).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "veredav/platform/Format.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/RegExMessages.h"
#include "veredav/regex/RegExOptions.h"
#include "veredav/regex/RegExTarget.h"

namespace vrd {

class TvrlRegExBase;
class TMatchCollection;

// What a component's preparation fixes for a result or a collection: the target, the pattern,
// the range and the options.
class TMatchRequest {
 public:
  TMatchRequest(const TMatchRequest&) = delete;
  TMatchRequest& operator=(const TMatchRequest&) = delete;

  // The component that last prepared this (non-owning; null before).
  TvrlRegExBase* GetRegEx() const { return FRegEx; }
  int32_t GetRegExPatternID() const { return FRegExPatternID; }
  int32_t GetRegExPatternTag() const { return FRegExPatternTag; }
  const TRegExTarget& GetTarget() const { return FTarget; }
  // rceUseDefaultAnsi while no target is set.
  TRegExEncoding GetEncoding() const { return FTarget.TargetEncoding; }
  // 0-based, in the target's units: where the next search starts, and the end of the range.
  int32_t GetStartOffset() const { return FStartOffset; }
  int32_t GetTargetLengthForMatch() const { return FTargetLengthForMatch; }
  TMatchOptions GetMatchOptions() const { return FMatchOptions; }
  uint32_t GetMatchOptionBits() const { return FMatchOptionBits; }
  bool GetCapturingReqd() const { return FCapturingReqd; }
  int32_t GetOVectorSize() const { return FOVectorSize; }

 protected:
  friend class TvrlRegExBase;
  TMatchRequest() = default;
  ~TMatchRequest() = default;
  // Takes the component, the settings and the shared target of AOther.
  void ShareRequest(const TMatchRequest& AOther);
  // The pairs of group array a prepared result takes for its output vector: none for a size
  // of 0 or below (the engine itself refuses a negative size).
  size_t VectorPairs() const { return FOVectorSize > 0 ? static_cast<size_t>(FOVectorSize + 1) / 2 : 0; }

  TvrlRegExBase* FRegEx = nullptr;  // not owned
  int32_t FRegExPatternID = 0;
  int32_t FRegExPatternTag = 0;
  TRegExTarget FTarget;
  int32_t FStartOffset = 0;
  int32_t FTargetLengthForMatch = 0;  // exclusive
  TMatchOptions FMatchOptions;
  uint32_t FMatchOptionBits = 0;  // the engine's exec bits
  bool FCapturingReqd = false;
  int32_t FOVectorSize = 0;  // in integers
};

class TMatchResult : public TMatchRequest {
 public:
  TMatchResult() = default;
  // A result of ACollection: it reads the collection's target and maps and takes its
  // component, pattern, options, range end and vector size (CreateInCollection).
  explicit TMatchResult(TMatchCollection& ACollection);
  virtual ~TMatchResult() = default;

  // Empties the groups and the settings of the last run; the target and the component stay.
  void Clear();

  // The text is referenced; see RegExTarget.h. Setting a target clears the result (Clear): the
  // last match was one of the previous target.
  void SetTargetString(std::u16string_view AText);
  void SetTargetString8(std::string_view AText);
  void SetTargetStringA(std::string_view AText, TRegExEncoding AAnsiEncoding);
  void SetTargetBuffer(const void* ABuffer, int32_t AByteSize, TRegExEncoding AEncoding);

  // The owning collection, or null (non-owning).
  TMatchCollection* GetMatchCollection() const { return FMatchCollection; }
  bool GetSuccess() const { return FSuccess; }
  // Pairs of the last match: 0 after a failure.
  int32_t GetGroupCount() const { return FGroupCount; }
  // Holds at least GroupCount pairs.
  const TGroupStartEndArray& GetGroups() const {
    OwnGroups();
    return FGroupStartEnd;
  }
  TRegExError GetMatchError() const { return FMatchError; }
  String GetMatchErrorAsString() const { return String(RegExErrorText(FMatchError)); }

  // Each checks 0 <= AGroup < GroupCount (reeGroupNumInvalid). A group that took no part in
  // the match has start -1, length 0 and an empty value.
  int32_t GroupLength(int32_t AGroup) const;
  int32_t GroupStartOffset(int32_t AGroup) const;
  int32_t GroupStartIndex(int32_t AGroup) const;  // 1-based
  int32_t GetMatchedLength() const;
  int32_t GetMatchedStartOffset() const;
  int32_t GetMatchedStartIndex() const;

  String GroupValue(int32_t AGroup) const;
  Utf8String GroupValue8(int32_t AGroup) const;
  // Only for an Ansi target (reeAnsiEncodingRequired): its bytes, in its encoding.
  std::string GroupValueA(int32_t AGroup) const;
  String GetValue() const { return GroupValue(0); }
  Utf8String GetValue8() const { return GroupValue8(0); }
  std::string GetValueA() const { return GroupValueA(0); }

  // The value of the group of that name in the pattern that made the match.
  String GroupValueByName(std::u16string_view AName) const;
  Utf8String GroupValueByName8(std::string_view AName) const;
  std::string GroupValueByNameA(std::string_view AName) const;

  // Searches again from the end of this match, over the same range with the same options;
  // after an empty match from the next character. Requires a prior success.
  bool MatchNext();

 private:
  friend class TvrlRegExBase;
  friend class TMatchCollection;
  void CheckGroup(int32_t AGroup, TRegExMethod AMethod) const;
  int32_t GroupNumberFromName(const Utf8String& AName, std::u16string_view AShownName, TRegExMethod AMethod) const;
  [[noreturn]] void Raise(TRegExError AKind, TRegExMethod AMethod, std::initializer_list<FormatArg> AArgs = {}) const;
  std::string_view GroupBytes(int32_t AGroup) const;
  std::u16string_view GroupUnits(int32_t AGroup) const;

  // The pairs of the last match: those of the collection's record while the result reads them
  // there (it was made by its collection and has not searched since), else its own.
  const TGroupStartEnd* Groups() const { return FFoundGroups != nullptr ? FFoundGroups : FGroupStartEnd.data(); }
  // Copies the pairs of the collection's record into the result's own, before they are handed out
  // or searched into.
  void OwnGroups() const;

  TMatchCollection* FMatchCollection = nullptr;  // not owned
  bool FSuccess = false;
  int32_t FGroupCount = 0;
  mutable TGroupStartEndArray FGroupStartEnd;
  // The pairs in the collection's record of this match (FFoundGroupCount of them), or null.
  mutable const TGroupStartEnd* FFoundGroups = nullptr;
  int32_t FFoundGroupCount = 0;
  TRegExError FMatchError = TRegExError::reeNone;
};

class TMatchCollection : public TMatchRequest {
 public:
  TMatchCollection() = default;
  virtual ~TMatchCollection() { Clear(); }

  // Frees every result.
  void Clear();

  // The text is referenced; see RegExTarget.h. Setting a target frees the results, which read
  // the previous one.
  void SetTargetString(std::u16string_view AText);
  void SetTargetString8(std::string_view AText);
  void SetTargetStringA(std::string_view AText, TRegExEncoding AAnsiEncoding);
  void SetTargetBuffer(const void* ABuffer, int32_t AByteSize, TRegExEncoding AEncoding);

  int32_t GetMatchCount() const { return FMatchCount; }
  // Raises reeMatchCollectionIndexInvalid outside 0 .. MatchCount - 1. The result object is
  // made on the first request for it and lives as long as the collection's matches.
  TMatchResult& GetItem(int32_t AIndex) const;

 private:
  friend class TvrlRegExBase;
  // One match as the search left it, in FFound: where its search started, the pairs the engine
  // reported, whether its result is made (see FMade), then the engine's whole output vector
  // (FPairsPerMatch pairs).
  static constexpr int32_t kFoundHeader = 3;
  static constexpr int32_t kFoundMade = 2;
  int32_t FoundStride() const { return kFoundHeader + 2 * FPairsPerMatch; }
  void MakeItem(TMatchResult& AResult, int32_t AIndex) const;

  // Every match of the last search, one record after the other: a search stores no objects of
  // its own, so that it writes a few bytes a match and the results are made only when asked for.
  mutable std::vector<int32_t> FFound;
  int32_t FPairsPerMatch = 0;
  int32_t FMatchCount = 0;
  // Room for the results by index, taken on the first request for one (one block, so that the
  // allocator sees one large request whatever the number of matches); a result is constructed
  // in its place when it is first asked for, which its record in FFound notes.
  struct TFreeRoom {
    void operator()(TMatchResult* ARoom) const;
  };
  mutable std::unique_ptr<TMatchResult, TFreeRoom> FMade;
};

}  // namespace vrd
