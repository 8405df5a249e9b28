#pragma once
// TvrlRegExBase: the common ancestor of the regex components. It holds the component's
// defaults and the pattern slots: each compiled pattern lives in a slot addressed by a pattern
// ID, freed slots are reused (last freed first), and every compile stamps its slot with a fresh
// tag so that a match result can tell that its pattern was replaced.
//
// The per-pattern, matching, replacing and splitting operations are protected: the concrete
// components offer them with a pattern ID or on their active pattern. Errors are EvrlRegExError
// in the class form, naming ClassName(); compiling reports through TPatternStatus instead.
//
// Replacement texts and build patterns follow the syntax of RegExBuildTokens.h. Custom tokens
// (${name}) take their values from the OnReplaceCustomToken events.
//
// Threads: a component is used by one thread at a time, unless it is a TvrlRegExSingle in
// thread-safe mode (RegExSingle.h). The character tables that components share in the
// process are guarded by a lock, so separate components may be used on separate threads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "veredav/platform/Component.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/PcreEngine.h"
#include "veredav/regex/RegExBuffers.h"
#include "veredav/regex/RegExBuildTokens.h"
#include "veredav/regex/RegExEncoding.h"
#include "veredav/regex/RegExMatch.h"
#include "veredav/regex/RegExMessages.h"
#include "veredav/regex/RegExOptions.h"
#include "veredav/regex/RegExPattern.h"

namespace vrd {

class TvrlRegExBase;

// The value of a custom token: ATokenIndex is the token's position in the text the custom
// tokens were set from; AReplacement starts empty.
using TvrlRegExReplaceTokenEvent =
    std::function<void(TvrlRegExBase& ASender, int32_t ATokenIndex, String& AReplacement)>;
using TvrlRegExReplaceTokenEvent8 =
    std::function<void(TvrlRegExBase& ASender, int32_t ATokenIndex, Utf8String& AReplacement)>;
using TvrlRegExReplaceTokenEventA =
    std::function<void(TvrlRegExBase& ASender, int32_t ATokenIndex, std::string& AReplacement)>;

// The replacement of one match, computed instead of a replacement text: the target (UTF-16
// code units, or bytes), the group offsets in its units and the number of groups.
using TMatchEvaluator =
    std::function<String(const char16_t* PMatchTarget, const TGroupStartEndArray& AGroupStartEnd, int32_t AGroupCount)>;
using TMatchEvaluatorR = std::function<std::string(const char* PMatchTarget, const TGroupStartEndArray& AGroupStartEnd,
                                                   int32_t AGroupCount)>;

// The pieces of a split, with the captured groups between them.
using TUnicodeStringDynArray = std::vector<String>;
using TUTF8StringDynArray = std::vector<Utf8String>;
using TAnsiStringDynArray = std::vector<std::string>;  // in the pattern's encoding

class TvrlRegExBase : public TComponent, private TPcreCalloutTarget {
 public:
  // The engine's own limits: a component default at this value sets nothing in a pattern.
  static constexpr uint32_t kEngineDefaultLimit = 10000000;
  // Slots are added this many at a time.
  static constexpr int32_t kPatternSlotGrowth = TPatternSlotArray::kGrowth;

  explicit TvrlRegExBase(TComponent* AOwner);
  ~TvrlRegExBase() override;

  // The run-time class name shown in errors.
  virtual std::u16string_view ClassName() const { return regex_texts::kClassNameRegExBase; }

  // Compile bits 5 (poIgnoreCase, poDotMatchesAll), auto-study, match bits 0 with capturing,
  // Windows-1252 as the Ansi encoding, both limits kEngineDefaultLimit.
  virtual void ResetDefaults();
  // Frees every pattern; IDs and tags start again from 0.
  virtual void ClearPatterns();
  virtual void Clear();

  TPatternOptions GetDefaultPatternOptions() const;
  // Raises as GetCompileOptionBits; auto-study unless poNoStudy.
  void SetDefaultPatternOptions(TPatternOptions AOptions);
  TMatchOptions GetDefaultMatchOptions() const;
  // Raises as GetMatchOptionBits; capturing unless moNoCapturing.
  void SetDefaultMatchOptions(TMatchOptions AOptions);
  // The limits apply to patterns compiled afterwards.
  uint32_t GetDefaultMatchLimit() const { return FDefaultMatchLimit; }
  void SetDefaultMatchLimit(uint32_t ALimit) { FDefaultMatchLimit = ALimit; }
  uint32_t GetDefaultMatchLimitRecursion() const { return FDefaultMatchLimitRecursion; }
  void SetDefaultMatchLimitRecursion(uint32_t ALimit) { FDefaultMatchLimitRecursion = ALimit; }
  TRegExEncoding GetDefaultAnsiEncoding() const { return FDefaultAnsiEncoding; }
  // A non-Ansi encoding raises reePatternAnsiEncodingInvalid, one whose tables cannot be built
  // reePatternAnsiEncodingUnavailable (method "SetDefaultAnsiEncoding").
  void SetDefaultAnsiEncoding(TRegExEncoding AEncoding);
  // False with the error code (EINVAL for a value that is not an Ansi encoding), leaving the
  // defaults as they were.
  bool SetDefaultAnsiEncodingEx(TRegExEncoding AEncoding, int& AEncodingErrorCode);
  // The engine's version text.
  String GetVersion() const;

  // Called for the callouts of this component's patterns. Setting or clearing it updates the
  // extra blocks of every compiled pattern; it affects no other component.
  const TPcreCallOutEvent& GetOnCallOut() const { return FOnCallOut; }
  void SetOnCallOut(TPcreCallOutEvent AEvent);

  // The custom-token names: separated by commas or line breaks, trimmed, compared ignoring
  // case; each keeps its position in the text. The readers give the texts as set; the 8 and A
  // writers read their text as UTF-8.
  const String& GetCustomTokens() const { return FCustomTokensAsString; }
  virtual void SetCustomTokens(const String& AText);
  const Utf8String& GetCustomTokens8() const { return FCustomTokensAsString8; }
  virtual void SetCustomTokens8(const Utf8String& AText);
  const std::string& GetCustomTokensA() const { return FCustomTokensAsStringA; }
  virtual void SetCustomTokensA(const std::string& AText);

  // The UTF-16 event serves the UTF-16 operations; the 8 event the byte operations with UTF-8
  // output, the A event those with output in an Ansi encoding.
  const TvrlRegExReplaceTokenEvent& GetOnReplaceCustomToken() const { return FOnReplaceCustomToken; }
  void SetOnReplaceCustomToken(TvrlRegExReplaceTokenEvent AEvent) { FOnReplaceCustomToken = std::move(AEvent); }
  const TvrlRegExReplaceTokenEvent8& GetOnReplaceCustomToken8() const { return FOnReplaceCustomToken8; }
  void SetOnReplaceCustomToken8(TvrlRegExReplaceTokenEvent8 AEvent) { FOnReplaceCustomToken8 = std::move(AEvent); }
  const TvrlRegExReplaceTokenEventA& GetOnReplaceCustomTokenA() const { return FOnReplaceCustomTokenA; }
  void SetOnReplaceCustomTokenA(TvrlRegExReplaceTokenEventA AEvent) { FOnReplaceCustomTokenA = std::move(AEvent); }

  // The build pattern evaluated against a match of this component (method "BuildString"): a
  // text that does not tokenise against the match's pattern raises reeBuildPatternError.
  // Group values are converted to the result's flavour where the target's differs. The A
  // flavour reads and gives text in the target's Ansi encoding (UTF-8 for other targets).
  String BuildString(const TMatchResult& AMatchResult, std::u16string_view ABuildPattern);
  Utf8String BuildString8(const TMatchResult& AMatchResult, std::string_view ABuildPattern);
  std::string BuildStringA(const TMatchResult& AMatchResult, std::string_view ABuildPattern);

 protected:
  friend class TMatchResult;

  // Whether this is the single-pattern component, whose pattern ID -1 means "no active pattern".
  virtual bool IsSinglePattern() const { return false; }
  // Whether this component matches with the DFA matcher.
  virtual bool IsDfa() const { return false; }
  // The output-vector size (in integers) a match of the pattern is prepared with.
  virtual int32_t GetOVectorSize(int32_t APatternID, bool ACapturing) const;
  // Runs the matcher for a prepared result from its start offset and fills its groups; returns
  // the engine's result.
  int EngineExec(TMatchResult& AResult);
  // The engine call of a prepared result or collection over ATarget (its own or a copy that
  // shares its text) from AStart into AGroups (room for PairsPerMatch pairs); APairs receives
  // the pairs a success reports. Records on ATarget what the engine checked.
  int ExecRequest(const TMatchRequest& ARequest, TRegExTarget& ATarget, int32_t AStart, int* AGroups,
                  int32_t& APairs);
  // The pairs of output vector a match of the prepared request is run with.
  static size_t PairsPerMatch(const TMatchRequest& ARequest);
  // The engine call of EngineExec: matches the slot's pattern on the target's range up to AEnd
  // from AStart with the exec bits AOptions into AGroups (AOVecSize integers, room for one pair
  // at least) and gives the engine's result; APairs receives the pairs a success reports.
  virtual int RunMatcher(const TRegExPattern& ASlot, TRegExTarget& ATarget, int32_t AEnd, int32_t AStart,
                         int AOptions, int* AGroups, int32_t AOVecSize, int32_t& APairs);

  // Compiles into a slot (Text for UTF-8 and Ansi, TextW for UTF-16). On failure the slot is
  // released, APatternID is -1 and the status tells why; nothing raises for a bad pattern.
  bool CompilePattern(const Utf8String& AText, const String& ATextW, uint32_t ACompileBits, bool AAutoStudy,
                      TRegExEncoding AEncoding, int32_t& APatternID, TPatternStatus& APatternStatus);
  // Puts the component's limits and callout into the slot's extra block, when they differ from
  // the engine's own.
  void ApplyPatternExtras(int32_t APatternID);
  // Frees a slot for reuse. An ID outside the slots raises reePatternIDInvalid; a free slot is
  // left as it is.
  void RemovePattern(int32_t APatternID);
  // reePatternNoneActive, reePatternIDInvalid or reePatternCodeIsNil.
  void CheckPatternID(int32_t APatternID, TRegExMethod AMethod) const;

  String GetPattern(int32_t APatternID) const;
  Utf8String GetPattern8(int32_t APatternID) const;
  // Only for Ansi patterns (reeAnsiEncodingRequired): the text in its encoding.
  std::string GetPatternA(int32_t APatternID) const;
  TPatternInfo GetPatternInfo(int32_t APatternID) const;
  TRegExEncoding GetPatternEncoding(int32_t APatternID) const;
  int32_t GetPatternNamedGroupCount(int32_t APatternID) const;
  // In the order of the engine's name table.
  std::vector<String> GetPatternNamedGroupNames(int32_t APatternID) const;
  std::vector<Utf8String> GetPatternNamedGroupNames8(int32_t APatternID) const;
  std::vector<std::string> GetPatternNamedGroupNamesA(int32_t APatternID) const;
  std::vector<int32_t> GetPatternNamedGroupNumbers(int32_t APatternID) const;
  uint32_t GetPatternMatchLimit(int32_t APatternID) const;
  uint32_t GetPatternMatchLimitRecursion(int32_t APatternID) const;
  TPatternOptions GetPatternOptions(int32_t APatternID) const;
  // The group number of a name; an unknown name raises reeGroupNameUnknown. The A flavour
  // takes the name in the pattern's encoding.
  int32_t PatternGroupNumberFromName(int32_t APatternID, std::u16string_view AGroupName) const;
  int32_t PatternGroupNumberFromName8(int32_t APatternID, std::string_view AGroupName) const;
  int32_t PatternGroupNumberFromNameA(int32_t APatternID, std::string_view AGroupName) const;

  // Fixes pattern, range and options of a result or a collection whose target is set. StartAt
  // is 1-based for string targets, 0-based for buffers; Count 0 means to the end. Errors name
  // AMethod with AInnerMethod as the inner operation.
  void PrepareForMatch(TMatchResult& AResult, int32_t APatternID, int32_t AStartAt, int32_t ACount,
                       TMatchOptions AMatchOptions, TRegExMethod AMethod, TRegExMethod AInnerMethod);
  void PrepareForMatch(TMatchCollection& ACollection, int32_t APatternID, int32_t AStartAt, int32_t ACount,
                       TMatchOptions AMatchOptions, TRegExMethod AMethod, TRegExMethod AInnerMethod);
  // Runs a prepared result; a failed match is false, any other engine error raises.
  bool GetMatch(TRegExMethod AMethod, TMatchResult& AResult);
  bool GetMatchWithPrepare(int32_t APatternID, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                           TRegExMethod AMethod, TMatchResult& AResult);
  // Fills the collection with every match over the range, each search starting where the
  // previous match ended (after an empty match, one character later). True when there is one.
  bool GetMatches(int32_t APatternID, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                  TMatchCollection& ACollection, TRegExMethod AMethod = TRegExMethod::mnameMatches);
  // Whether the pattern matches within the range; capturing is off (moNoCapturing is added).
  // IsMatchA and IsMatchBuf read the target in the pattern's encoding; IsMatchA requires an
  // Ansi pattern.
  bool IsMatch(int32_t APatternID, std::u16string_view ATarget, int32_t AStartAt, int32_t ACount,
               TMatchOptions AMatchOptions);
  bool IsMatch8(int32_t APatternID, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                TMatchOptions AMatchOptions);
  bool IsMatchA(int32_t APatternID, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                TMatchOptions AMatchOptions);
  bool IsMatchBuf(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize, int32_t AStartAt,
                  int32_t ACount, TMatchOptions AMatchOptions);

  // A match into a result (GetMatchWithPrepare under the operation's name): on the result's own
  // target, which must be set (reeTargetMustBeSet), or on the target given. MatchA requires an
  // Ansi pattern and reads the target in its encoding; MatchBuf reads the buffer in the
  // pattern's encoding (StartAt 0-based).
  bool Match(int32_t APatternID, TMatchResult& AMatchResult, int32_t AStartAt, int32_t ACount,
             TMatchOptions AMatchOptions);
  bool Match(int32_t APatternID, TMatchResult& AMatchResult, std::u16string_view ATarget, int32_t AStartAt,
             int32_t ACount, TMatchOptions AMatchOptions);
  bool Match8(int32_t APatternID, TMatchResult& AMatchResult, std::string_view ATarget, int32_t AStartAt,
              int32_t ACount, TMatchOptions AMatchOptions);
  bool MatchA(int32_t APatternID, TMatchResult& AMatchResult, std::string_view ATarget, int32_t AStartAt,
              int32_t ACount, TMatchOptions AMatchOptions);
  bool MatchBuf(int32_t APatternID, TMatchResult& AMatchResult, const void* ATargetBuffer, int32_t ABufferSize,
                int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  // Every match into a collection (GetMatches), with the targets as for Match.
  bool Matches(int32_t APatternID, TMatchCollection& AMatchCollection, int32_t AStartAt, int32_t ACount,
               TMatchOptions AMatchOptions);
  bool Matches(int32_t APatternID, TMatchCollection& AMatchCollection, std::u16string_view ATarget, int32_t AStartAt,
               int32_t ACount, TMatchOptions AMatchOptions);
  bool Matches8(int32_t APatternID, TMatchCollection& AMatchCollection, std::string_view ATarget, int32_t AStartAt,
                int32_t ACount, TMatchOptions AMatchOptions);
  bool MatchesA(int32_t APatternID, TMatchCollection& AMatchCollection, std::string_view ATarget, int32_t AStartAt,
                int32_t ACount, TMatchOptions AMatchOptions);
  bool MatchesBuf(int32_t APatternID, TMatchCollection& AMatchCollection, const void* ATargetBuffer,
                  int32_t ABufferSize, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);

  // Replacing: the range of the target (StartAt and Count as for matching) with every match
  // replaced, up to ALimit matches (0: none, negative: all); the text outside the range is not
  // returned. Each search starts at the end of the previous match, one whole character later
  // after an empty one, so an empty match at the range's end follows a match that ends there
  // (unlike GetMatches, which stops at the end). The replacement is
  // tokenised once (reeReplacementError), even when an evaluator is given; an exception of the
  // base class from an evaluator becomes reeMatchEvaluatorError. The A flavours require an Ansi
  // pattern and read target and replacement in its encoding; the Buf flavours read a buffer of
  // ABufferSize bytes as UTF-16, UTF-8 or the pattern's Ansi encoding.
  String Replace(int32_t APatternID, std::u16string_view ATarget, std::u16string_view AReplacement, int32_t ALimit,
                 int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  Utf8String Replace8(int32_t APatternID, std::string_view ATarget, std::string_view AReplacement, int32_t ALimit,
                      int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  std::string ReplaceA(int32_t APatternID, std::string_view ATarget, std::string_view AReplacement, int32_t ALimit,
                       int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  String ReplaceEval(int32_t APatternID, std::u16string_view ATarget, const TMatchEvaluator& AEvaluator,
                     int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  Utf8String ReplaceEval8(int32_t APatternID, std::string_view ATarget, const TMatchEvaluatorR& AEvaluator,
                          int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  std::string ReplaceEvalA(int32_t APatternID, std::string_view ATarget, const TMatchEvaluatorR& AEvaluator,
                           int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  String ReplaceBuf(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                    std::u16string_view AReplacement, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                    TMatchOptions AMatchOptions);
  Utf8String ReplaceBuf8(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                         std::string_view AReplacement, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                         TMatchOptions AMatchOptions);
  std::string ReplaceBufA(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                          std::string_view AReplacement, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                          TMatchOptions AMatchOptions);
  String ReplaceBufEval(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                        const TMatchEvaluator& AEvaluator, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                        TMatchOptions AMatchOptions);
  Utf8String ReplaceBufEval8(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                             const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                             TMatchOptions AMatchOptions);
  std::string ReplaceBufEvalA(int32_t APatternID, const void* ATargetBuffer, int32_t ABufferSize,
                              const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                              TMatchOptions AMatchOptions);

  // Splitting: the pieces of the range between the matches (found as for Replace), each
  // followed, while capturing, by the match's groups 1 .. GroupCount - 1 (not for the DFA
  // matcher); ALimit as for Replace. The piece after the last match is left out when empty.
  // SplitA requires an Ansi pattern.
  //
  // Replacing and splitting raise the engine's errors other than a failed match (a match or
  // recursion limit, a target that is not UTF-8, ...) as EvrlRegExError, like Match; they
  // return no partial text.
  TUnicodeStringDynArray Split(int32_t APatternID, std::u16string_view ATarget, int32_t ALimit, int32_t AStartAt,
                               int32_t ACount, TMatchOptions AMatchOptions);
  TUTF8StringDynArray Split8(int32_t APatternID, std::string_view ATarget, int32_t ALimit, int32_t AStartAt,
                             int32_t ACount, TMatchOptions AMatchOptions);
  TAnsiStringDynArray SplitA(int32_t APatternID, std::string_view ATarget, int32_t ALimit, int32_t AStartAt,
                             int32_t ACount, TMatchOptions AMatchOptions);

  // The replace loop over a prepared result. AMethod names the operation in errors. An
  // evaluator that is null or holds no function counts as none: the replacement text serves.
  String MatchAndReplace(int32_t APatternID, TMatchResult& AMatchResult, std::u16string_view AReplacement,
                         const TMatchEvaluator* AEvaluator, int32_t ALimit, TRegExMethod AMethod);
  std::string MatchAndReplace(int32_t APatternID, TMatchResult& AMatchResult, std::string_view AReplacement,
                               const TMatchEvaluatorR* AEvaluator, int32_t ALimit, TRegExMethod AMethod);
  // Appends a token stream evaluated against a match (method "AppendReplacement", or
  // "AppendReplacementR" for bytes in AOutputEncoding, rceUTF8 or an Ansi encoding).
  void AppendReplacement(TUtf16OutputBuffer& AOutput, const TMatchResult& AMatchResult,
                         const TBuildTokenStream& AStream);
  void AppendReplacementR(TByteOutputBuffer& AOutput, const TMatchResult& AMatchResult,
                          const TBuildTokenStream& AStream, TRegExEncoding AOutputEncoding);
  // Appends what the evaluator gives for a match.
  static void AppendReplacementEval(TUtf16OutputBuffer& AOutput, const TMatchResult& AMatchResult,
                                    const TMatchEvaluator& AEvaluator);
  static void AppendReplacementEvalR(TByteOutputBuffer& AOutput, const TMatchResult& AMatchResult,
                                     const TMatchEvaluatorR& AEvaluator);

  // The compile bits and auto-study flag of a pattern-adding call: exactly [poUseDefault]
  // takes the component's defaults.
  void CompileSettings(TPatternOptions AOptions, uint32_t& ACompileBits, bool& AAutoStudy) const;
  // rceUseDefaultAnsi -> DefaultAnsiEncoding; UTF-8 and UTF-16 raise
  // reePatternAnsiEncodingInvalid under AMethod.
  TRegExEncoding ResolvePatternAnsiEncoding(TRegExEncoding AEncoding, TRegExMethod AMethod) const;
  // The encoding of a checked pattern that must be Ansi (reeAnsiEncodingRequired).
  TRegExEncoding AnsiPatternEncoding(int32_t APatternID, TRegExMethod AMethod) const;
  // Whether the ID names a compiled pattern.
  bool IsPatternIDValid(int32_t APatternID) const;
  // The byte encoding a result's text is built in: its target's Ansi encoding, else UTF-8.
  static TRegExEncoding ByteEncodingOf(const TMatchResult& AMatchResult);

  // The custom-token list: sorted, each line's object its position.
  TStringList FCustomTokens;

  // The slots handed out so far are 0 .. FPatternCount - 1, in an array grown by
  // kPatternSlotGrowth. FPatternUnused is the stack of freed IDs. The count is read without a
  // lock by threads that match on a thread-safe component.
  TPatternSlotArray FPattern;
  std::atomic<int32_t> FPatternCount = 0;
  std::vector<int32_t> FPatternUnused;
  int32_t FPatternTagGen = 0;

  uint32_t FDefaultCompileOptionBits = 0;
  bool FDefaultAutoStudy = true;
  TRegExEncoding FDefaultAnsiEncoding = TRegExEncoding::rceWindows1252_Latin1;
  const TCharInfoTables* FDefaultCharInfoTables = nullptr;  // not owned; null for built-in tables
  uint32_t FDefaultMatchOptionBits = 0;
  bool FDefaultCapturingReqd = true;
  uint32_t FDefaultMatchLimit = kEngineDefaultLimit;
  uint32_t FDefaultMatchLimitRecursion = kEngineDefaultLimit;

 private:
  int EngineCallOut(const TPcreCalloutBlock& ABlock) override;
  // The slot of a checked ID.
  const TRegExPattern& Slot(int32_t APatternID, TRegExMethod AMethod) const;
  void CheckPatternIDFor(int32_t APatternID, TRegExMethod AMethod, TRegExMethod AInnerMethod,
                      std::u16string_view AClassName) const;
  // Before a search goes on from a match: the pattern of the request is still compiled
  // (CheckPatternIDFor) and has not been compiled anew since it was prepared (reePatternChanged).
  void CheckPatternUnchanged(const TMatchRequest& ARequest, TRegExMethod AMethod, TRegExMethod AInnerMethod,
                             std::u16string_view AClassName) const;
  void Prepare(TMatchRequest& ARequest, int32_t APatternID, int32_t AStartAt, int32_t ACount,
               TMatchOptions AMatchOptions, TRegExMethod AMethod, TRegExMethod AInnerMethod);
  int32_t GroupNumberFromName(int32_t APatternID, const Utf8String& AName, std::u16string_view AShownName,
                              TRegExMethod AMethod) const;
  std::vector<std::string> NamedGroupNames(int32_t APatternID) const;
  bool IsMatchOf(TMatchResult& ATemporary, int32_t APatternID, int32_t AStartAt, int32_t ACount,
                 TMatchOptions AMatchOptions, TRegExMethod AMethod);
  // Where the search after a successful match starts, or -1 when the range is done.
  static int32_t NextStartAfter(const TMatchResult& AResult);
  static int32_t NextStartAfter(const TGroupStartEnd& AMatch, int32_t AFrom, int32_t ALimit,
                                const TRegExTarget& ATarget);
  void LoadCustomTokens(std::u16string_view AText);
  [[noreturn]] void RaiseTokenizeError(TRegExError AKind, TRegExMethod AMethod, TRegExMethod AInnerMethod,
                                       const String& AText, const TBuildTokenError& AError,
                                       const String& ADetail) const;
  // Runs the matches of a prepared result over its range and calls AOnMatch after each one.
  // Each search starts where the previous match ended (one whole character later after an
  // empty match, and not beyond the range). At most ALimit matches (negative: all, 0: none).
  // An engine error other than a failed match raises, naming AMethod and AInnerMethod, and so
  // does a pattern that AOnMatch (an evaluator or an event) removed or compiled anew.
  void ForEachMatch(TMatchResult& AResult, int32_t ALimit, TRegExMethod AMethod, TRegExMethod AInnerMethod,
                    const std::function<void()>& AOnMatch);
  template <typename Char, typename Evaluator>
  std::basic_string<Char> ReplaceLoop(TMatchResult& AResult, const TBuildTokenStream& AStream,
                                      const Evaluator* AEvaluator, int32_t ALimit, TRegExMethod AMethod);
  template <typename Char, typename Evaluator>
  std::basic_string<Char> ReplaceIn(TMatchResult& AResult, int32_t APatternID,
                                    std::basic_string_view<Char> AReplacement, const Evaluator* AEvaluator,
                                    int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                                    TRegExMethod AMethod);
  template <typename Array, typename Value>
  Array SplitToArray(TMatchResult& AResult, int32_t ALimit, TRegExMethod AMethod, TRegExMethod AInnerMethod,
                     const Value& AValue);
  template <typename Array, typename Value>
  Array SplitIn(TMatchResult& AResult, int32_t APatternID, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                TMatchOptions AMatchOptions, TRegExMethod AMethod, TRegExMethod AInnerMethod, const Value& AValue);
  void CustomTokenCheck(int32_t ATokenIndex, bool AHasEvent, TRegExMethod AMethod) const;
  std::string BuildStringBytes(const TMatchResult& AMatchResult, std::string_view ABuildPattern,
                               TRegExEncoding AEncoding);

  // Frees the engine's data of a slot, or keeps them while a matcher runs (see FRunning).
  void ReleaseEngineData(TRegExPattern& ASlot);

  // Matcher runs of this component under way. A callout may remove, replace or clear patterns
  // meanwhile: the engine's data of those stay in FRetired* until the outermost run ends, since
  // the engine may be running one of them.
  std::atomic<int32_t> FRunning = 0;
  std::vector<TPcreCode> FRetiredCode;
  std::vector<TPcreExtra> FRetiredExtra;

  TPcreCallOutEvent FOnCallOut;
  String FCustomTokensAsString;
  Utf8String FCustomTokensAsString8;
  std::string FCustomTokensAsStringA;
  TvrlRegExReplaceTokenEvent FOnReplaceCustomToken;
  TvrlRegExReplaceTokenEvent8 FOnReplaceCustomToken8;
  TvrlRegExReplaceTokenEventA FOnReplaceCustomTokenA;
};

}  // namespace vrd
