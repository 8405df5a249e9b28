#pragma once
// TvrlRegExBase: the common ancestor of the regex components. It holds the component's
// defaults and the pattern slots: each compiled pattern lives in a slot addressed by a pattern
// ID, freed slots are reused (last freed first), and every compile stamps its slot with a fresh
// tag so that a match result can tell that its pattern was replaced.
//
// The per-pattern, matching and IsMatch operations are protected: the concrete components
// offer them with a pattern ID or on their active pattern. Errors are EvrlRegExError in the
// class form, naming ClassName(); compiling reports through TPatternStatus instead.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Strings.h"
#include "regex/PcreEngine.h"
#include "regex/RegExEncoding.h"
#include "regex/RegExMatch.h"
#include "regex/RegExMessages.h"
#include "regex/RegExOptions.h"
#include "regex/RegExPattern.h"

namespace vrd {

class TvrlRegExBase : public TComponent, private TPcreCalloutTarget {
 public:
  // The engine's own limits: a component default at this value sets nothing in a pattern.
  static constexpr uint32_t kEngineDefaultLimit = 10000000;
  // Slots are added this many at a time.
  static constexpr int32_t kPatternSlotGrowth = 20;

  explicit TvrlRegExBase(TComponent* AOwner);
  ~TvrlRegExBase() override;

  // The run-time class name shown in errors.
  virtual std::u16string_view ClassName() const { return kClassNameRegExBase; }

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
  virtual int EngineExec(TMatchResult& AResult);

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

  // The slots handed out so far are 0 .. FPatternCount - 1; FPattern.size() is the capacity,
  // grown by kPatternSlotGrowth. FPatternUnused is the stack of freed IDs.
  std::vector<TRegExPattern> FPattern;
  int32_t FPatternCount = 0;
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
  void Prepare(TMatchRequest& ARequest, int32_t APatternID, int32_t AStartAt, int32_t ACount,
               TMatchOptions AMatchOptions, TRegExMethod AMethod, TRegExMethod AInnerMethod);
  int32_t GroupNumberFromName(int32_t APatternID, const Utf8String& AName, std::u16string_view AShownName,
                              TRegExMethod AMethod) const;
  std::vector<std::string> NamedGroupNames(int32_t APatternID) const;
  bool IsMatchOf(TMatchResult& ATemporary, int32_t APatternID, int32_t AStartAt, int32_t ACount,
                 TMatchOptions AMatchOptions, TRegExMethod AMethod);
  // Where the search after a successful match starts, or -1 when the range is done.
  static int32_t NextStartAfter(const TMatchResult& AResult);

  TPcreCallOutEvent FOnCallOut;
};

}  // namespace vrd
