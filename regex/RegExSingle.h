#pragma once
// TvrlRegExSingle: a regex component that works with one active pattern at a time. A pattern
// is activated (found in the pattern cache, or compiled) and the operations on the active
// pattern then use it; a one-shot operation takes the pattern text together with the target.
//
// Modes:
// - normal: each activation replaces the active pattern; with a cache of N patterns the N
//   last distinct ones stay compiled, and a new one takes the slot of the oldest;
// - read-only (the read-only constructors): one pattern, fixed at construction; only the
//   operations on the active pattern are allowed;
// - thread-safe (SetThreadSafe): shared by several threads, each using the one-shot operations
//   with its own results and collections. Activation runs under the component's lock; matching
//   runs outside it on a pattern that stays compiled, in its place, while the component stays
//   thread-safe: nothing is evicted, and a full cache refuses new patterns
//   (reePatternCacheIsFull). The setters of the defaults, ClearPatterns and Clear are not for
//   use while other threads use the component.
//
// Errors are EvrlRegExError in the class form, naming ClassName() and the operation.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "veredav/regex/RegExBase.h"

namespace vrd {

class TvrlRegExSingle : public TvrlRegExBase {
 public:
  // No pattern cache; neither read-only nor thread-safe.
  explicit TvrlRegExSingle(TComponent* AOwner);
  // The read-only constructors (CreateReadOnly, CreateReadOnly8, CreateReadOnlyA): the pattern
  // compiled with exactly AOptions (poUseDefault maps to nothing here) and studied unless
  // poNoStudy; a pattern that fails raises its status's error (method "CreateReadOnly"). The
  // bytes of the A form are read in AAnsiEncoding (rceUseDefaultAnsi: Windows-1252; UTF-8 and
  // UTF-16 raise reePatternAnsiEncodingInvalid).
  TvrlRegExSingle(TComponent* AOwner, const String& APattern, TPatternOptions AOptions);
  TvrlRegExSingle(TComponent* AOwner, const Utf8String& APattern, TPatternOptions AOptions);
  TvrlRegExSingle(TComponent* AOwner, const std::string& APattern, TPatternOptions AOptions,
                  TRegExEncoding AAnsiEncoding);
  std::u16string_view ClassName() const override { return regex_texts::kClassNameRegExSingle; }

  // Makes the pattern the active one: from the cache, or compiled (exactly [poUseDefault] takes
  // the default pattern options). False with the status when it fails; then no pattern is
  // active. ActivatePatternA reads the bytes in AAnsiEncoding (rceUseDefaultAnsi: the
  // DefaultAnsiEncoding; UTF-8 and UTF-16 raise reePatternAnsiEncodingInvalid);
  // ActivatePatternAFromWide converts the text to that encoding first. Refused when read-only.
  bool ActivatePattern(const String& APattern, TPatternStatus& APatternStatus, TPatternOptions AOptions);
  bool ActivatePattern8(const Utf8String& APattern, TPatternStatus& APatternStatus, TPatternOptions AOptions);
  bool ActivatePatternA(const std::string& APattern, TPatternStatus& APatternStatus, TPatternOptions AOptions,
                        TRegExEncoding AAnsiEncoding);
  bool ActivatePatternAFromWide(const String& APattern, TPatternStatus& APatternStatus, TPatternOptions AOptions,
                                TRegExEncoding AAnsiEncoding);

  // The most patterns kept compiled; 0: none is kept (each activation compiles). Writing a
  // value below the capacity of the slot array (which grows 20 slots at a time) frees every
  // pattern first; a negative value counts as 0. In thread-safe mode such a value raises
  // instead (reeCacheSizeBelowExisting, or reeCacheSizeGT0Reqd for 0). Refused when read-only.
  int32_t GetPatternCacheMaxCount() const;
  void SetPatternCacheMaxCount(int32_t AValue);
  // Switching on needs a cache size above 0 and not below the capacity of the slot array
  // (reeCacheSizeGT0Reqd, reeCacheSizeBelowExistingOnSetSafe). Refused when read-only.
  bool GetThreadSafe() const { return FThreadSafe; }
  void SetThreadSafe(bool AValue);

  // The active pattern (reePatternNoneActive when there is none); see RegExBase.h.
  String GetPattern() const { return TvrlRegExBase::GetPattern(FActivePatternID); }
  Utf8String GetPattern8() const { return TvrlRegExBase::GetPattern8(FActivePatternID); }
  std::string GetPatternA() const { return TvrlRegExBase::GetPatternA(FActivePatternID); }
  TPatternInfo GetPatternInfo() const { return TvrlRegExBase::GetPatternInfo(FActivePatternID); }
  TRegExEncoding GetPatternEncoding() const { return TvrlRegExBase::GetPatternEncoding(FActivePatternID); }
  int32_t GetPatternNamedGroupCount() const { return TvrlRegExBase::GetPatternNamedGroupCount(FActivePatternID); }
  std::vector<String> GetPatternNamedGroupNames() const {
    return TvrlRegExBase::GetPatternNamedGroupNames(FActivePatternID);
  }
  std::vector<Utf8String> GetPatternNamedGroupNames8() const {
    return TvrlRegExBase::GetPatternNamedGroupNames8(FActivePatternID);
  }
  std::vector<std::string> GetPatternNamedGroupNamesA() const {
    return TvrlRegExBase::GetPatternNamedGroupNamesA(FActivePatternID);
  }
  std::vector<int32_t> GetPatternNamedGroupNumbers() const {
    return TvrlRegExBase::GetPatternNamedGroupNumbers(FActivePatternID);
  }
  uint32_t GetPatternMatchLimit() const { return TvrlRegExBase::GetPatternMatchLimit(FActivePatternID); }
  uint32_t GetPatternMatchLimitRecursion() const {
    return TvrlRegExBase::GetPatternMatchLimitRecursion(FActivePatternID);
  }
  TPatternOptions GetPatternOptions() const { return TvrlRegExBase::GetPatternOptions(FActivePatternID); }

  // ---- Operations on the active pattern (see RegExBase.h); refused in thread-safe mode
  // (reeMethodInvalidForThreadSafeNotRO).
  int32_t PatternGroupNumberFromName(std::u16string_view AGroupName) const;
  int32_t PatternGroupNumberFromName8(std::string_view AGroupName) const;
  int32_t PatternGroupNumberFromNameA(std::string_view AGroupName) const;

  bool IsMatch(std::u16string_view ATarget, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  bool IsMatch8(std::string_view ATarget, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  bool IsMatchA(std::string_view ATarget, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  bool IsMatchBuf(const void* ATargetBuffer, int32_t ABufferSize, int32_t AStartAt, int32_t ACount,
                  TMatchOptions AMatchOptions);

  bool Match(TMatchResult& AMatchResult, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  bool Match(TMatchResult& AMatchResult, std::u16string_view ATarget, int32_t AStartAt, int32_t ACount,
             TMatchOptions AMatchOptions);
  bool Match8(TMatchResult& AMatchResult, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
              TMatchOptions AMatchOptions);
  bool MatchA(TMatchResult& AMatchResult, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
              TMatchOptions AMatchOptions);
  bool MatchBuf(TMatchResult& AMatchResult, const void* ATargetBuffer, int32_t ABufferSize, int32_t AStartAt,
                int32_t ACount, TMatchOptions AMatchOptions);

  bool Matches(TMatchCollection& AMatchCollection, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  bool Matches(TMatchCollection& AMatchCollection, std::u16string_view ATarget, int32_t AStartAt, int32_t ACount,
               TMatchOptions AMatchOptions);
  bool Matches8(TMatchCollection& AMatchCollection, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                TMatchOptions AMatchOptions);
  bool MatchesA(TMatchCollection& AMatchCollection, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                TMatchOptions AMatchOptions);
  bool MatchesBuf(TMatchCollection& AMatchCollection, const void* ATargetBuffer, int32_t ABufferSize,
                  int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);

  String Replace(std::u16string_view ATarget, std::u16string_view AReplacement, int32_t ALimit, int32_t AStartAt,
                 int32_t ACount, TMatchOptions AMatchOptions);
  Utf8String Replace8(std::string_view ATarget, std::string_view AReplacement, int32_t ALimit, int32_t AStartAt,
                      int32_t ACount, TMatchOptions AMatchOptions);
  std::string ReplaceA(std::string_view ATarget, std::string_view AReplacement, int32_t ALimit, int32_t AStartAt,
                       int32_t ACount, TMatchOptions AMatchOptions);
  String ReplaceBuf(const void* ATargetBuffer, int32_t ABufferSize, std::u16string_view AReplacement, int32_t ALimit,
                    int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  Utf8String ReplaceBuf8(const void* ATargetBuffer, int32_t ABufferSize, std::string_view AReplacement,
                         int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  std::string ReplaceBufA(const void* ATargetBuffer, int32_t ABufferSize, std::string_view AReplacement,
                          int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  String ReplaceEval(std::u16string_view ATarget, const TMatchEvaluator& AEvaluator, int32_t ALimit,
                     int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  Utf8String ReplaceEval8(std::string_view ATarget, const TMatchEvaluatorR& AEvaluator, int32_t ALimit,
                          int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  std::string ReplaceEvalA(std::string_view ATarget, const TMatchEvaluatorR& AEvaluator, int32_t ALimit,
                           int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  String ReplaceBufEval(const void* ATargetBuffer, int32_t ABufferSize, const TMatchEvaluator& AEvaluator,
                        int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  Utf8String ReplaceBufEval8(const void* ATargetBuffer, int32_t ABufferSize, const TMatchEvaluatorR& AEvaluator,
                             int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);
  std::string ReplaceBufEvalA(const void* ATargetBuffer, int32_t ABufferSize, const TMatchEvaluatorR& AEvaluator,
                              int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions);

  TUnicodeStringDynArray Split(std::u16string_view ATarget, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                               TMatchOptions AMatchOptions);
  TUTF8StringDynArray Split8(std::string_view ATarget, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                             TMatchOptions AMatchOptions);
  TAnsiStringDynArray SplitA(std::string_view ATarget, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                             TMatchOptions AMatchOptions);

  // ---- One-shot operations: the pattern (with APatternOptions, as for ActivatePattern*) is
  // activated first, and a failed activation raises its status's error under the operation's
  // name. The A forms take the pattern's Ansi encoding last and read the target in it.
  // Refused when read-only.
  bool IsMatch(const String& APattern, std::u16string_view ATarget, int32_t AStartAt, int32_t ACount,
               TMatchOptions AMatchOptions, TPatternOptions APatternOptions);
  bool IsMatch8(const Utf8String& APattern, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                TMatchOptions AMatchOptions, TPatternOptions APatternOptions);
  bool IsMatchA(const std::string& APattern, std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                TMatchOptions AMatchOptions, TPatternOptions APatternOptions, TRegExEncoding AAnsiEncoding);

  bool Match(TMatchResult& AMatchResult, const String& APattern, std::u16string_view ATarget, int32_t AStartAt,
             int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions);
  bool Match8(TMatchResult& AMatchResult, const Utf8String& APattern, std::string_view ATarget, int32_t AStartAt,
              int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions);
  bool MatchA(TMatchResult& AMatchResult, const std::string& APattern, std::string_view ATarget, int32_t AStartAt,
              int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions,
              TRegExEncoding AAnsiEncoding);

  bool Matches(TMatchCollection& AMatchCollection, const String& APattern, std::u16string_view ATarget,
               int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions);
  bool Matches8(TMatchCollection& AMatchCollection, const Utf8String& APattern, std::string_view ATarget,
                int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions);
  bool MatchesA(TMatchCollection& AMatchCollection, const std::string& APattern, std::string_view ATarget,
                int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions,
                TRegExEncoding AAnsiEncoding);

  String Replace(const String& APattern, std::u16string_view ATarget, std::u16string_view AReplacement,
                 int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                 TPatternOptions APatternOptions);
  Utf8String Replace8(const Utf8String& APattern, std::string_view ATarget, std::string_view AReplacement,
                      int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                      TPatternOptions APatternOptions);
  std::string ReplaceA(const std::string& APattern, std::string_view ATarget, std::string_view AReplacement,
                       int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                       TPatternOptions APatternOptions, TRegExEncoding AAnsiEncoding);
  String ReplaceEval(const String& APattern, std::u16string_view ATarget, const TMatchEvaluator& AEvaluator,
                     int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                     TPatternOptions APatternOptions);
  Utf8String ReplaceEval8(const Utf8String& APattern, std::string_view ATarget, const TMatchEvaluatorR& AEvaluator,
                          int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                          TPatternOptions APatternOptions);
  std::string ReplaceEvalA(const std::string& APattern, std::string_view ATarget, const TMatchEvaluatorR& AEvaluator,
                           int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                           TPatternOptions APatternOptions, TRegExEncoding AAnsiEncoding);

  TUnicodeStringDynArray Split(const String& APattern, std::u16string_view ATarget, int32_t ALimit, int32_t AStartAt,
                               int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions);
  TUTF8StringDynArray Split8(const Utf8String& APattern, std::string_view ATarget, int32_t ALimit, int32_t AStartAt,
                             int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions);
  TAnsiStringDynArray SplitA(const std::string& APattern, std::string_view ATarget, int32_t ALimit, int32_t AStartAt,
                             int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions,
                             TRegExEncoding AAnsiEncoding);

  // Also empties the pattern cache; no pattern is active afterwards.
  void ClearPatterns() override;

 protected:
  bool IsSinglePattern() const override { return true; }

 private:
  // A cached pattern is found by all that its compilation depends on, compared exactly.
  struct TPatternCacheKey {
    Utf8String Text;
    String TextW;
    uint32_t CompileBits = 0;
    TRegExEncoding Encoding = TRegExEncoding::rceUTF8;
    bool AutoStudy = false;
    auto operator<=>(const TPatternCacheKey&) const = default;
  };
  static TPatternCacheKey KeyOf(const TRegExPattern& ASlot);

  void CreateReadOnly(const Utf8String& AText, const String& ATextW, TPatternOptions AOptions,
                      TRegExEncoding AEncoding);
  // The error of a failed activation or compile, under AMethod.
  [[noreturn]] void RaiseStatus(const TPatternStatus& AStatus, TRegExMethod AMethod) const;
  void RefuseReadOnly(TRegExMethod AMethod) const;
  void RefuseThreadSafe(TRegExMethod AMethod) const;
  // The component's lock, held in thread-safe mode only.
  std::unique_lock<std::mutex> LockIfThreadSafe() const;
  // ActivatePattern* for a resolved encoding (rceUTF16: ATextW, else AText).
  bool Activate(const Utf8String& AText, const String& ATextW, TRegExEncoding AEncoding, TPatternOptions AOptions,
                TPatternStatus& APatternStatus, TRegExMethod AMethod);
  TRegExEncoding ResolveAnsi(TRegExEncoding AAnsiEncoding, TRegExMethod AMethod) const;
  bool FindOrCompilePattern(const Utf8String& AText, const String& ATextW, uint32_t ACompileBits, bool AAutoStudy,
                            TRegExEncoding AEncoding, TPatternStatus& APatternStatus);
  // For a one-shot operation: the ID of the activated pattern; a failed activation raises.
  int32_t OneShot(const Utf8String& AText, const String& ATextW, TRegExEncoding AEncoding, TPatternOptions AOptions,
                  TRegExMethod AMethod);
  int32_t OneShotA(const std::string& AText, TRegExEncoding AAnsiEncoding, TPatternOptions AOptions,
                   TRegExMethod AMethod);
  // The active pattern's ID for an operation on it, refused in thread-safe mode.
  int32_t ActiveFor(TRegExMethod AMethod) const;

  int32_t FPatternCacheMaxCount = 0;
  int32_t FOldestPatternID = 0;  // the next slot to evict
  // -1 when none; written under the lock in thread-safe mode.
  std::atomic<int32_t> FActivePatternID = -1;
  std::map<TPatternCacheKey, int32_t> FPatternList;
  bool FThreadSafe = false;
  bool FReadOnly = false;
  mutable std::mutex FCriticalSection;
};

// The module's default component: no owner, a pattern cache of 100, thread-safe. Made on first
// use; it lives until the process ends.
TvrlRegExSingle& DefaultRegEx();

}  // namespace vrd
