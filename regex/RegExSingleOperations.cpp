// TvrlRegExSingle: the operations on the active pattern and the one-shot operations.
#include "veredav/regex/RegExError.h"
#include "veredav/regex/RegExSingle.h"

namespace vrd {

using M = TRegExMethod;

namespace {

// One-shot operations on UTF-16 text pass the pattern in OneShot's wide slot with kUtf16 and leave
// the byte slot empty. UTF-8 operations do the reverse with kUtf8, so each call carries its
// pattern in just one slot.
constexpr auto kUtf16 = TRegExEncoding::rceUTF16;
constexpr auto kUtf8 = TRegExEncoding::rceUTF8;

}  // namespace

// Every operation on the active pattern gets its id from here. The caller's method tag goes to
// RefuseThreadSafe before FActivePatternID is read, and the id is then returned as it is, with no
// range or validity check of its own.
int32_t TvrlRegExSingle::ActiveFor(TRegExMethod AMethod) const {
  RefuseThreadSafe(AMethod);
  return FActivePatternID;
}

// Turns a failed TPatternStatus into a raised error. ErrorType picks the error, the method tag and
// ClassName() say where it happened, and ErrorDetail with the offset in code points fills the
// message. That offset is also passed a second time as a separate argument.
void TvrlRegExSingle::RaiseStatus(const TPatternStatus& AStatus, TRegExMethod AMethod) const {
  RaiseRegExErrorOnClass(AStatus.ErrorType, AMethod, ClassName(),
                         {AStatus.ErrorDetail, AStatus.ErrorOffsetInCodePoints}, AStatus.ErrorOffsetInCodePoints);
}

// Callers fill only one of AText (bytes) and ATextW (UTF-16) and name its encoding. Activate fills
// status; when it returns false, RaiseStatus reports that status under the caller's method tag.
// The StoredPatternID read from status is the id the caller then hands straight to the base
// operation.
int32_t TvrlRegExSingle::OneShot(const Utf8String& AText, const String& ATextW, TRegExEncoding AEncoding,
                                 TPatternOptions AOptions, TRegExMethod AMethod) {
  // Default-constructed here. Activate writes both the error fields that RaiseStatus reads and the
  // StoredPatternID returned below.
  TPatternStatus status;
  if (!Activate(AText, ATextW, AEncoding, AOptions, status, AMethod)) RaiseStatus(status, AMethod);
  return status.StoredPatternID;
}

// The ANSI encoding first passes through ResolveAnsi under the same method tag, so OneShot
// receives the resolved encoding, not AAnsiEncoding as given. The wide slot stays empty because
// the pattern travels as bytes.
int32_t TvrlRegExSingle::OneShotA(const std::string& AText, TRegExEncoding AAnsiEncoding, TPatternOptions AOptions,
                                  TRegExMethod AMethod) {
  return OneShot(AText, {}, ResolveAnsi(AAnsiEncoding, AMethod), AOptions, AMethod);
}

// ---- The active pattern

int32_t TvrlRegExSingle::PatternGroupNumberFromName(std::u16string_view AGroupName) const {
  // The three group-name lookups differ only in the form of the name (UTF-16, UTF-8 or ANSI bytes)
  // and the method tag. Each looks the name up under the active pattern's id.
  return TvrlRegExBase::PatternGroupNumberFromName(ActiveFor(M::mnamePatternGroupNumberFromName), AGroupName);
}

int32_t TvrlRegExSingle::PatternGroupNumberFromName8(std::string_view AGroupName) const {
  return TvrlRegExBase::PatternGroupNumberFromName8(ActiveFor(M::mnamePatternGroupNumberFromName8), AGroupName);
}

int32_t TvrlRegExSingle::PatternGroupNumberFromNameA(std::string_view AGroupName) const {
  return TvrlRegExBase::PatternGroupNumberFromNameA(ActiveFor(M::mnamePatternGroupNumberFromNameA), AGroupName);
}

bool TvrlRegExSingle::IsMatch(std::u16string_view ATarget, int32_t AStartAt, int32_t ACount,
                              TMatchOptions AMatchOptions) {
  // The IsMatch family forwards AStartAt, ACount and AMatchOptions unchanged. The only work here
  // is fetching the active id under this method's own tag, so the tag RefuseThreadSafe sees
  // matches the public method.
  return TvrlRegExBase::IsMatch(ActiveFor(M::mnameIsMatch), ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::IsMatch8(std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                               TMatchOptions AMatchOptions) {
  return TvrlRegExBase::IsMatch8(ActiveFor(M::mnameIsMatch8), ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::IsMatchA(std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                               TMatchOptions AMatchOptions) {
  return TvrlRegExBase::IsMatchA(ActiveFor(M::mnameIsMatchA), ATarget, AStartAt, ACount, AMatchOptions);
}

// The Buf variants take a raw pointer and a size instead of a view. Both are forwarded unchanged,
// so how the size is read is left to the base.
bool TvrlRegExSingle::IsMatchBuf(const void* ATargetBuffer, int32_t ABufferSize, int32_t AStartAt, int32_t ACount,
                                 TMatchOptions AMatchOptions) {
  return TvrlRegExBase::IsMatchBuf(ActiveFor(M::mnameIsMatchBuf), ATargetBuffer, ABufferSize, AStartAt, ACount,
                                   AMatchOptions);
}

// Both Match overloads use the tag mnameMatch. This one has no target parameter, so it forwards
// only the result object, the range and the options.
bool TvrlRegExSingle::Match(TMatchResult& AMatchResult, int32_t AStartAt, int32_t ACount,
                            TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Match(ActiveFor(M::mnameMatch), AMatchResult, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::Match(TMatchResult& AMatchResult, std::u16string_view ATarget, int32_t AStartAt,
                            int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Match(ActiveFor(M::mnameMatch), AMatchResult, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::Match8(TMatchResult& AMatchResult, std::string_view ATarget, int32_t AStartAt,
                             int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Match8(ActiveFor(M::mnameMatch8), AMatchResult, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::MatchA(TMatchResult& AMatchResult, std::string_view ATarget, int32_t AStartAt,
                             int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::MatchA(ActiveFor(M::mnameMatchA), AMatchResult, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::MatchBuf(TMatchResult& AMatchResult, const void* ATargetBuffer, int32_t ABufferSize,
                               int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::MatchBuf(ActiveFor(M::mnameMatchBuf), AMatchResult, ATargetBuffer, ABufferSize, AStartAt,
                                 ACount, AMatchOptions);
}

// As with Match, the overload without ATarget forwards only the collection, and both overloads
// share the tag mnameMatches.
bool TvrlRegExSingle::Matches(TMatchCollection& AMatchCollection, int32_t AStartAt, int32_t ACount,
                              TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Matches(ActiveFor(M::mnameMatches), AMatchCollection, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::Matches(TMatchCollection& AMatchCollection, std::u16string_view ATarget, int32_t AStartAt,
                              int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Matches(ActiveFor(M::mnameMatches), AMatchCollection, ATarget, AStartAt, ACount,
                                AMatchOptions);
}

bool TvrlRegExSingle::Matches8(TMatchCollection& AMatchCollection, std::string_view ATarget, int32_t AStartAt,
                               int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Matches8(ActiveFor(M::mnameMatches8), AMatchCollection, ATarget, AStartAt, ACount,
                                 AMatchOptions);
}

bool TvrlRegExSingle::MatchesA(TMatchCollection& AMatchCollection, std::string_view ATarget, int32_t AStartAt,
                               int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::MatchesA(ActiveFor(M::mnameMatchesA), AMatchCollection, ATarget, AStartAt, ACount,
                                 AMatchOptions);
}

bool TvrlRegExSingle::MatchesBuf(TMatchCollection& AMatchCollection, const void* ATargetBuffer, int32_t ABufferSize,
                                 int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::MatchesBuf(ActiveFor(M::mnameMatchesBuf), AMatchCollection, ATargetBuffer, ABufferSize,
                                   AStartAt, ACount, AMatchOptions);
}

// ALimit, AStartAt and ACount reach the base in that order. The replacement is a view in the same
// form as the target: UTF-16 here, bytes in the 8 and A variants.
String TvrlRegExSingle::Replace(std::u16string_view ATarget, std::u16string_view AReplacement, int32_t ALimit,
                                int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Replace(ActiveFor(M::mnameReplace), ATarget, AReplacement, ALimit, AStartAt, ACount,
                                AMatchOptions);
}

Utf8String TvrlRegExSingle::Replace8(std::string_view ATarget, std::string_view AReplacement, int32_t ALimit,
                                     int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Replace8(ActiveFor(M::mnameReplace8), ATarget, AReplacement, ALimit, AStartAt, ACount,
                                 AMatchOptions);
}

std::string TvrlRegExSingle::ReplaceA(std::string_view ATarget, std::string_view AReplacement, int32_t ALimit,
                                      int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceA(ActiveFor(M::mnameReplaceA), ATarget, AReplacement, ALimit, AStartAt, ACount,
                                 AMatchOptions);
}

// In the buffer replace variants the form of the replacement sets the result type: a UTF-16 view
// gives String, a UTF-8 view gives Utf8String, and an ANSI view gives std::string.
String TvrlRegExSingle::ReplaceBuf(const void* ATargetBuffer, int32_t ABufferSize, std::u16string_view AReplacement,
                                   int32_t ALimit, int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceBuf(ActiveFor(M::mnameReplaceBuf), ATargetBuffer, ABufferSize, AReplacement, ALimit,
                                   AStartAt, ACount, AMatchOptions);
}

Utf8String TvrlRegExSingle::ReplaceBuf8(const void* ATargetBuffer, int32_t ABufferSize, std::string_view AReplacement,
                                        int32_t ALimit, int32_t AStartAt, int32_t ACount,
                                        TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceBuf8(ActiveFor(M::mnameReplaceBuf8), ATargetBuffer, ABufferSize, AReplacement, ALimit,
                                    AStartAt, ACount, AMatchOptions);
}

std::string TvrlRegExSingle::ReplaceBufA(const void* ATargetBuffer, int32_t ABufferSize,
                                         std::string_view AReplacement, int32_t ALimit, int32_t AStartAt,
                                         int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceBufA(ActiveFor(M::mnameReplaceBufA), ATargetBuffer, ABufferSize, AReplacement, ALimit,
                                    AStartAt, ACount, AMatchOptions);
}

// The UTF-16 evaluator variants take TMatchEvaluator, while the UTF-8 and ANSI variants take
// TMatchEvaluatorR. This wrapper passes the evaluator on by const reference.
String TvrlRegExSingle::ReplaceEval(std::u16string_view ATarget, const TMatchEvaluator& AEvaluator, int32_t ALimit,
                                    int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceEval(ActiveFor(M::mnameReplaceEval), ATarget, AEvaluator, ALimit, AStartAt, ACount,
                                    AMatchOptions);
}

Utf8String TvrlRegExSingle::ReplaceEval8(std::string_view ATarget, const TMatchEvaluatorR& AEvaluator,
                                         int32_t ALimit, int32_t AStartAt, int32_t ACount,
                                         TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceEval8(ActiveFor(M::mnameReplaceEval8), ATarget, AEvaluator, ALimit, AStartAt, ACount,
                                     AMatchOptions);
}

std::string TvrlRegExSingle::ReplaceEvalA(std::string_view ATarget, const TMatchEvaluatorR& AEvaluator,
                                          int32_t ALimit, int32_t AStartAt, int32_t ACount,
                                          TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceEvalA(ActiveFor(M::mnameReplaceEvalA), ATarget, AEvaluator, ALimit, AStartAt, ACount,
                                     AMatchOptions);
}

String TvrlRegExSingle::ReplaceBufEval(const void* ATargetBuffer, int32_t ABufferSize,
                                       const TMatchEvaluator& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                       int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceBufEval(ActiveFor(M::mnameReplaceBufEval), ATargetBuffer, ABufferSize, AEvaluator,
                                       ALimit, AStartAt, ACount, AMatchOptions);
}

Utf8String TvrlRegExSingle::ReplaceBufEval8(const void* ATargetBuffer, int32_t ABufferSize,
                                            const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                            int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceBufEval8(ActiveFor(M::mnameReplaceBufEval8), ATargetBuffer, ABufferSize, AEvaluator,
                                        ALimit, AStartAt, ACount, AMatchOptions);
}

std::string TvrlRegExSingle::ReplaceBufEvalA(const void* ATargetBuffer, int32_t ABufferSize,
                                             const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                             int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::ReplaceBufEvalA(ActiveFor(M::mnameReplaceBufEvalA), ATargetBuffer, ABufferSize, AEvaluator,
                                        ALimit, AStartAt, ACount, AMatchOptions);
}

// The Split family returns whatever array the base builds. ALimit is forwarded as given, as in the
// replace family.
TUnicodeStringDynArray TvrlRegExSingle::Split(std::u16string_view ATarget, int32_t ALimit, int32_t AStartAt,
                                              int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Split(ActiveFor(M::mnameSplit), ATarget, ALimit, AStartAt, ACount, AMatchOptions);
}

TUTF8StringDynArray TvrlRegExSingle::Split8(std::string_view ATarget, int32_t ALimit, int32_t AStartAt,
                                            int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::Split8(ActiveFor(M::mnameSplit8), ATarget, ALimit, AStartAt, ACount, AMatchOptions);
}

TAnsiStringDynArray TvrlRegExSingle::SplitA(std::string_view ATarget, int32_t ALimit, int32_t AStartAt,
                                            int32_t ACount, TMatchOptions AMatchOptions) {
  return TvrlRegExBase::SplitA(ActiveFor(M::mnameSplitA), ATarget, ALimit, AStartAt, ACount, AMatchOptions);
}

// ---- One-shot operations

bool TvrlRegExSingle::IsMatch(const String& APattern, std::u16string_view ATarget, int32_t AStartAt, int32_t ACount,
                              TMatchOptions AMatchOptions, TPatternOptions APatternOptions) {
  // One-shot calls take their id from OneShot instead of ActiveFor, so RefuseThreadSafe is not
  // called on this path. The same method tag labels both a pattern error and any error from the
  // operation itself.
  const int32_t id = OneShot({}, APattern, kUtf16, APatternOptions, M::mnameIsMatch);
  return TvrlRegExBase::IsMatch(id, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::IsMatch8(const Utf8String& APattern, std::string_view ATarget, int32_t AStartAt,
                               int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions) {
  const int32_t id = OneShot(APattern, {}, kUtf8, APatternOptions, M::mnameIsMatch8);
  // Pattern and target are both UTF-8 here. A failed pattern goes to RaiseStatus inside OneShot
  // before IsMatch8 is reached.
  return TvrlRegExBase::IsMatch8(id, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::IsMatchA(const std::string& APattern, std::string_view ATarget, int32_t AStartAt,
                               int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions,
                               TRegExEncoding AAnsiEncoding) {
  // AAnsiEncoding describes the pattern bytes and is resolved in OneShotA. ATarget is handed to
  // IsMatchA with no encoding of its own.
  const int32_t id = OneShotA(APattern, AAnsiEncoding, APatternOptions, M::mnameIsMatchA);
  return TvrlRegExBase::IsMatchA(id, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::Match(TMatchResult& AMatchResult, const String& APattern, std::u16string_view ATarget,
                            int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                            TPatternOptions APatternOptions) {
  // The id used for matching comes only from OneShot, so AMatchResult is filled against this
  // pattern and not against FActivePatternID.
  const int32_t id = OneShot({}, APattern, kUtf16, APatternOptions, M::mnameMatch);
  return TvrlRegExBase::Match(id, AMatchResult, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::Match8(TMatchResult& AMatchResult, const Utf8String& APattern, std::string_view ATarget,
                             int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                             TPatternOptions APatternOptions) {
  const int32_t id = OneShot(APattern, {}, kUtf8, APatternOptions, M::mnameMatch8);
  return TvrlRegExBase::Match8(id, AMatchResult, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::MatchA(TMatchResult& AMatchResult, const std::string& APattern, std::string_view ATarget,
                             int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                             TPatternOptions APatternOptions, TRegExEncoding AAnsiEncoding) {
  const int32_t id = OneShotA(APattern, AAnsiEncoding, APatternOptions, M::mnameMatchA);
  return TvrlRegExBase::MatchA(id, AMatchResult, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::Matches(TMatchCollection& AMatchCollection, const String& APattern, std::u16string_view ATarget,
                              int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                              TPatternOptions APatternOptions) {
  // The pattern is handled before the collection is touched by the base, under the tag
  // mnameMatches.
  const int32_t id = OneShot({}, APattern, kUtf16, APatternOptions, M::mnameMatches);
  return TvrlRegExBase::Matches(id, AMatchCollection, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::Matches8(TMatchCollection& AMatchCollection, const Utf8String& APattern,
                               std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                               TMatchOptions AMatchOptions, TPatternOptions APatternOptions) {
  const int32_t id = OneShot(APattern, {}, kUtf8, APatternOptions, M::mnameMatches8);
  return TvrlRegExBase::Matches8(id, AMatchCollection, ATarget, AStartAt, ACount, AMatchOptions);
}

bool TvrlRegExSingle::MatchesA(TMatchCollection& AMatchCollection, const std::string& APattern,
                               std::string_view ATarget, int32_t AStartAt, int32_t ACount,
                               TMatchOptions AMatchOptions, TPatternOptions APatternOptions,
                               TRegExEncoding AAnsiEncoding) {
  const int32_t id = OneShotA(APattern, AAnsiEncoding, APatternOptions, M::mnameMatchesA);
  return TvrlRegExBase::MatchesA(id, AMatchCollection, ATarget, AStartAt, ACount, AMatchOptions);
}

String TvrlRegExSingle::Replace(const String& APattern, std::u16string_view ATarget,
                                std::u16string_view AReplacement, int32_t ALimit, int32_t AStartAt, int32_t ACount,
                                TMatchOptions AMatchOptions, TPatternOptions APatternOptions) {
  // The pattern, the target and the replacement are all UTF-16. ALimit and the range apply to the
  // freshly activated id.
  const int32_t id = OneShot({}, APattern, kUtf16, APatternOptions, M::mnameReplace);
  return TvrlRegExBase::Replace(id, ATarget, AReplacement, ALimit, AStartAt, ACount, AMatchOptions);
}

Utf8String TvrlRegExSingle::Replace8(const Utf8String& APattern, std::string_view ATarget,
                                     std::string_view AReplacement, int32_t ALimit, int32_t AStartAt,
                                     int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions) {
  const int32_t id = OneShot(APattern, {}, kUtf8, APatternOptions, M::mnameReplace8);
  return TvrlRegExBase::Replace8(id, ATarget, AReplacement, ALimit, AStartAt, ACount, AMatchOptions);
}

std::string TvrlRegExSingle::ReplaceA(const std::string& APattern, std::string_view ATarget,
                                      std::string_view AReplacement, int32_t ALimit, int32_t AStartAt,
                                      int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions,
                                      TRegExEncoding AAnsiEncoding) {
  const int32_t id = OneShotA(APattern, AAnsiEncoding, APatternOptions, M::mnameReplaceA);
  return TvrlRegExBase::ReplaceA(id, ATarget, AReplacement, ALimit, AStartAt, ACount, AMatchOptions);
}

String TvrlRegExSingle::ReplaceEval(const String& APattern, std::u16string_view ATarget,
                                    const TMatchEvaluator& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                    int32_t ACount, TMatchOptions AMatchOptions, TPatternOptions APatternOptions) {
  // The evaluator is called by the base for each match of the one-shot pattern; this wrapper only
  // supplies the id.
  const int32_t id = OneShot({}, APattern, kUtf16, APatternOptions, M::mnameReplaceEval);
  return TvrlRegExBase::ReplaceEval(id, ATarget, AEvaluator, ALimit, AStartAt, ACount, AMatchOptions);
}

Utf8String TvrlRegExSingle::ReplaceEval8(const Utf8String& APattern, std::string_view ATarget,
                                         const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                         int32_t ACount, TMatchOptions AMatchOptions,
                                         TPatternOptions APatternOptions) {
  const int32_t id = OneShot(APattern, {}, kUtf8, APatternOptions, M::mnameReplaceEval8);
  return TvrlRegExBase::ReplaceEval8(id, ATarget, AEvaluator, ALimit, AStartAt, ACount, AMatchOptions);
}

std::string TvrlRegExSingle::ReplaceEvalA(const std::string& APattern, std::string_view ATarget,
                                          const TMatchEvaluatorR& AEvaluator, int32_t ALimit, int32_t AStartAt,
                                          int32_t ACount, TMatchOptions AMatchOptions,
                                          TPatternOptions APatternOptions, TRegExEncoding AAnsiEncoding) {
  const int32_t id = OneShotA(APattern, AAnsiEncoding, APatternOptions, M::mnameReplaceEvalA);
  return TvrlRegExBase::ReplaceEvalA(id, ATarget, AEvaluator, ALimit, AStartAt, ACount, AMatchOptions);
}

TUnicodeStringDynArray TvrlRegExSingle::Split(const String& APattern, std::u16string_view ATarget, int32_t ALimit,
                                              int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                                              TPatternOptions APatternOptions) {
  // The pieces come from splitting ATarget with the pattern just passed in, not with the active
  // pattern.
  const int32_t id = OneShot({}, APattern, kUtf16, APatternOptions, M::mnameSplit);
  return TvrlRegExBase::Split(id, ATarget, ALimit, AStartAt, ACount, AMatchOptions);
}

TUTF8StringDynArray TvrlRegExSingle::Split8(const Utf8String& APattern, std::string_view ATarget, int32_t ALimit,
                                            int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                                            TPatternOptions APatternOptions) {
  const int32_t id = OneShot(APattern, {}, kUtf8, APatternOptions, M::mnameSplit8);
  return TvrlRegExBase::Split8(id, ATarget, ALimit, AStartAt, ACount, AMatchOptions);
}

TAnsiStringDynArray TvrlRegExSingle::SplitA(const std::string& APattern, std::string_view ATarget, int32_t ALimit,
                                            int32_t AStartAt, int32_t ACount, TMatchOptions AMatchOptions,
                                            TPatternOptions APatternOptions, TRegExEncoding AAnsiEncoding) {
  // SplitA in the base reads the target with the encoding stored for this pattern id, through
  // AnsiPatternEncoding. The ANSI encoding resolved by OneShotA therefore also decides how ATarget
  // is cut into pieces.
  const int32_t id = OneShotA(APattern, AAnsiEncoding, APatternOptions, M::mnameSplitA);
  return TvrlRegExBase::SplitA(id, ATarget, ALimit, AStartAt, ACount, AMatchOptions);
}

}  // namespace vrd
