#pragma once
// TvrlRegExMulti: a regex component that keeps any number of compiled patterns, each addressed
// by the pattern ID that adding it returned, and any number of build patterns (tokenised build
// texts tied to one pattern), each addressed by a build-pattern ID. Every operation names the
// pattern or build pattern it uses. Both kinds of ID reuse freed IDs, last freed first.
//
// Adding never raises for a bad pattern or build pattern: it returns false with a status.
// Operations on an invalid ID raise EvrlRegExError naming "TvrlRegExMulti".
//
// Threads: a component is used by one thread at a time; separate components may be used on
// separate threads at once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "veredav/regex/RegExBase.h"

namespace vrd {

// One build-pattern slot; a free one has no tokens and pattern ID -1.
struct TRegExBuildPattern {
  Utf8String Text;  // a UTF-8 or Ansi build pattern
  String TextW;     // a UTF-16 build pattern
  TRegExEncoding Encoding = TRegExEncoding::rceUTF16;
  std::unique_ptr<TBuildTokenStream> PTokens;
  int32_t RegExPatternID = -1;  // the pattern tokenised against
  int32_t RegExPatternTag = 0;  // that pattern's tag then
};

class TvrlRegExMulti : public TvrlRegExBase {
 public:
  static constexpr int32_t kBuildPatternSlotGrowth = 20;

  explicit TvrlRegExMulti(TComponent* AOwner);
  std::u16string_view ClassName() const override { return regex_texts::kClassNameRegExMulti; }

  // Exactly [poUseDefault] takes the default pattern options. True when compiled; APatternID is
  // the new ID, or -1. AddPatternA reads the bytes in AAnsiEncoding (rceUseDefaultAnsi: the
  // DefaultAnsiEncoding; UTF-8 and UTF-16 fail with reePatternAnsiEncodingInvalid).
  // AddPatternAFromWide converts the text to that encoding first, and raises for UTF-8 and
  // UTF-16.
  bool AddPattern(const String& APattern, int32_t& APatternID, TPatternStatus& APatternStatus,
                  TPatternOptions AOptions);
  bool AddPattern8(const Utf8String& APattern, int32_t& APatternID, TPatternStatus& APatternStatus,
                   TPatternOptions AOptions);
  bool AddPatternA(const std::string& APattern, int32_t& APatternID, TPatternStatus& APatternStatus,
                   TPatternOptions AOptions, TRegExEncoding AAnsiEncoding);
  bool AddPatternAFromWide(const String& APattern, int32_t& APatternID, TPatternStatus& APatternStatus,
                           TPatternOptions AOptions, TRegExEncoding AAnsiEncoding);

  using TvrlRegExBase::RemovePattern;
  using TvrlRegExBase::GetPattern;
  using TvrlRegExBase::GetPattern8;
  using TvrlRegExBase::GetPatternA;
  using TvrlRegExBase::GetPatternInfo;
  using TvrlRegExBase::GetPatternEncoding;
  using TvrlRegExBase::GetPatternNamedGroupCount;
  using TvrlRegExBase::GetPatternNamedGroupNames;
  using TvrlRegExBase::GetPatternNamedGroupNames8;
  using TvrlRegExBase::GetPatternNamedGroupNamesA;
  using TvrlRegExBase::GetPatternNamedGroupNumbers;
  using TvrlRegExBase::GetPatternMatchLimit;
  using TvrlRegExBase::GetPatternMatchLimitRecursion;
  using TvrlRegExBase::GetPatternOptions;
  using TvrlRegExBase::PatternGroupNumberFromName;
  using TvrlRegExBase::PatternGroupNumberFromName8;
  using TvrlRegExBase::PatternGroupNumberFromNameA;

  // Matching, replacing and splitting on the pattern named by the ID (see RegExBase.h).
  using TvrlRegExBase::IsMatch;
  using TvrlRegExBase::IsMatch8;
  using TvrlRegExBase::IsMatchA;
  using TvrlRegExBase::IsMatchBuf;
  using TvrlRegExBase::Match;
  using TvrlRegExBase::Match8;
  using TvrlRegExBase::MatchA;
  using TvrlRegExBase::MatchBuf;
  using TvrlRegExBase::Matches;
  using TvrlRegExBase::Matches8;
  using TvrlRegExBase::MatchesA;
  using TvrlRegExBase::MatchesBuf;
  using TvrlRegExBase::Replace;
  using TvrlRegExBase::Replace8;
  using TvrlRegExBase::ReplaceA;
  using TvrlRegExBase::ReplaceEval;
  using TvrlRegExBase::ReplaceEval8;
  using TvrlRegExBase::ReplaceEvalA;
  using TvrlRegExBase::ReplaceBuf;
  using TvrlRegExBase::ReplaceBuf8;
  using TvrlRegExBase::ReplaceBufA;
  using TvrlRegExBase::ReplaceBufEval;
  using TvrlRegExBase::ReplaceBufEval8;
  using TvrlRegExBase::ReplaceBufEvalA;
  using TvrlRegExBase::Split;
  using TvrlRegExBase::Split8;
  using TvrlRegExBase::SplitA;

  // Tokenises the build pattern against the pattern named by ARegExPatternID and the custom
  // tokens. True when it did; ABuildPatternID is the new ID, or -1. A pattern ID that names no
  // compiled pattern fails without taking a slot. AddBuildPatternA reads the bytes in
  // AAnsiEncoding (rceUseDefaultAnsi: the DefaultAnsiEncoding) and raises
  // reePatternAnsiEncodingInvalid for UTF-8 and UTF-16.
  bool AddBuildPattern(const String& ABuildPattern, int32_t ARegExPatternID, int32_t& ABuildPatternID,
                       TPatternStatus& APatternStatus);
  bool AddBuildPattern8(const Utf8String& ABuildPattern, int32_t ARegExPatternID, int32_t& ABuildPatternID,
                        TPatternStatus& APatternStatus);
  bool AddBuildPatternA(const std::string& ABuildPattern, int32_t ARegExPatternID, int32_t& ABuildPatternID,
                        TPatternStatus& APatternStatus, TRegExEncoding AAnsiEncoding);
  // reeBuildPatternIDInvalid outside the slots, reeBuildPatternIDAlreadyRemoved for a free one.
  void RemoveBuildPattern(int32_t ABuildPatternID);
  void ClearBuildPatterns();

  // A build pattern evaluated against a match of its own pattern (method "BuildString"): the
  // result's pattern ID must be valid and equal to the build pattern's (reePatternIDMismatch),
  // and that pattern must not have been compiled anew since (reePatternChanged). A build pattern
  // of another flavour has its literal text converted.
  using TvrlRegExBase::BuildString;
  using TvrlRegExBase::BuildString8;
  using TvrlRegExBase::BuildStringA;
  String BuildString(const TMatchResult& AMatchResult, int32_t ABuildPatternID);
  Utf8String BuildString8(const TMatchResult& AMatchResult, int32_t ABuildPatternID);
  std::string BuildStringA(const TMatchResult& AMatchResult, int32_t ABuildPatternID);

  // Build patterns hold positions in the custom-token list: once one has been added (even if
  // removed again), these raise reeCallBeforeAddingBuildPatterns.
  void SetCustomTokens(const String& AText) override;
  void SetCustomTokens8(const Utf8String& AText) override;
  void SetCustomTokensA(const std::string& AText) override;

  // Also removes every build pattern.
  void ClearPatterns() override;

 private:
  bool AddCompiled(const Utf8String& AText, const String& ATextW, TPatternOptions AOptions, TRegExEncoding AEncoding,
                   int32_t& APatternID, TPatternStatus& APatternStatus);
  bool AddBuild(const Utf8String& AText, const String& ATextW, TRegExEncoding AEncoding, int32_t ARegExPatternID,
                int32_t& ABuildPatternID, TPatternStatus& APatternStatus);
  // The checked build pattern for a result of its pattern.
  const TRegExBuildPattern& BuildPatternFor(const TMatchResult& AMatchResult, int32_t ABuildPatternID) const;
  void RefuseAfterBuildPatterns(TRegExMethod AMethod) const;

  // The slots handed out so far are 0 .. FBuildPatternCount - 1; FBuildPatternUnused is the
  // stack of freed IDs.
  std::vector<TRegExBuildPattern> FBuildPattern;
  int32_t FBuildPatternCount = 0;
  std::vector<int32_t> FBuildPatternUnused;
};

}  // namespace vrd
