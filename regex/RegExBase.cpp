/*
 * Implements the component base's defaults, pattern clearing, Ansi encoding choice and callout
 * routing. The constructor and Clear reset the defaults, and the destructor and Clear free every
 * slot through ClearPatterns. An Ansi encoding is stored only together with its looked-up
 * character tables. The callout event is wired into every compiled slot's extra block, and the
 * engine's callouts come back through EngineCallOut.
 */
#include "veredav/regex/RegExBase.h"

#include <cerrno>

#include "veredav/regex/RegExCharTables.h"
#include "veredav/regex/RegExError.h"

namespace vrd {

TvrlRegExBase::TvrlRegExBase(TComponent* AOwner) : TComponent(AOwner) {
  ResetDefaults();
  FCustomTokens.SetSorted(true);
}

// The qualified call names this class's version explicitly; derived overrides no longer exist
// during destruction.
TvrlRegExBase::~TvrlRegExBase() { TvrlRegExBase::ClearPatterns(); }

void TvrlRegExBase::ResetDefaults() {
  FDefaultCompileOptionBits = EngineBits::kCaseless | EngineBits::kDotAll;
  FDefaultAutoStudy = true;
  FDefaultMatchOptionBits = 0;
  FDefaultCapturingReqd = true;
  FDefaultAnsiEncoding = TRegExEncoding::rceWindows1252_Latin1;
  FDefaultCharInfoTables = nullptr;
  FDefaultMatchLimit = kEngineDefaultLimit;
  FDefaultMatchLimitRecursion = kEngineDefaultLimit;
}

void TvrlRegExBase::ClearPatterns() {
  // While a matcher run is under way, each slot goes through ReleaseEngineData so its engine data
  // is retired rather than freed under the running engine.
  if (FRunning > 0)
    for (int32_t id = 0; id < FPatternCount; ++id) ReleaseEngineData(FPattern[id]);
  FPattern.Clear();
  FPatternCount = 0;
  FPatternUnused.clear();
  FPatternTagGen = 0;
}

void TvrlRegExBase::Clear() {
  ClearPatterns();
  ResetDefaults();
}

TPatternOptions TvrlRegExBase::GetDefaultPatternOptions() const {
  return PatternOptionsFromBits(FDefaultCompileOptionBits, FDefaultAutoStudy);
}

void TvrlRegExBase::SetDefaultPatternOptions(TPatternOptions AOptions) {
  FDefaultCompileOptionBits = GetCompileOptionBits(AOptions);
  FDefaultAutoStudy = PatternOptionsAutoStudy(AOptions);
}

TMatchOptions TvrlRegExBase::GetDefaultMatchOptions() const {
  return MatchOptionsFromBits(FDefaultMatchOptionBits, FDefaultCapturingReqd);
}

void TvrlRegExBase::SetDefaultMatchOptions(TMatchOptions AOptions) {
  // The bits depend on IsDfa, so the same options may map differently on a DFA component.
  FDefaultMatchOptionBits = GetMatchOptionBits(AOptions, IsDfa());
  FDefaultCapturingReqd = MatchOptionsCapturing(AOptions);
}

void TvrlRegExBase::SetDefaultAnsiEncoding(TRegExEncoding AEncoding) {
  if (!IsAnsiEncoding(AEncoding))
    RaiseRegExErrorOnClass(TRegExError::reePatternAnsiEncodingInvalid, TRegExMethod::mnameSetDefaultAnsiEncoding,
                           ClassName(), {EncodingName(AEncoding)});
  int error = 0;
  if (!SetDefaultAnsiEncodingEx(AEncoding, error))
    RaiseRegExErrorOnClass(TRegExError::reePatternAnsiEncodingUnavailable,
                           TRegExMethod::mnameSetDefaultAnsiEncoding, ClassName(), {EncodingName(AEncoding)});
}

bool TvrlRegExBase::SetDefaultAnsiEncodingEx(TRegExEncoding AEncoding, int& AEncodingErrorCode) {
  AEncodingErrorCode = 0;
  // An unchanged encoding succeeds at once, without looking its tables up again.
  if (AEncoding == FDefaultAnsiEncoding) return true;
  if (!IsAnsiEncoding(AEncoding)) {
    AEncodingErrorCode = EINVAL;
    return false;
  }
  const TCharInfoTables* tables = GetCharInfoTables(AEncoding, AEncodingErrorCode);
  // The tables and encoding are assigned only after a successful lookup, so a failure leaves both
  // defaults as they were.
  if (AEncodingErrorCode != 0) return false;
  FDefaultCharInfoTables = tables;
  FDefaultAnsiEncoding = AEncoding;
  return true;
}

String TvrlRegExBase::GetVersion() const { return Utf8ToUtf16(PcreVersion()); }

void TvrlRegExBase::SetOnCallOut(TPcreCallOutEvent AEvent) {
  FOnCallOut = std::move(AEvent);
  for (int32_t id = 0; id < FPatternCount; ++id) {
    TRegExPattern& slot = FPattern[id];
    // Free slots hold no code and need no extra block.
    if (!slot.Code) continue;
    if (FOnCallOut) {
      slot.Extra.SetCalloutTarget(this);
    } else if (slot.Extra.HasStudyData() || slot.Extra.HasMatchLimit() || slot.Extra.HasMatchLimitRecursion()) {
      slot.Extra.SetCalloutTarget(nullptr);
    } else {
      slot.Extra.Reset();
    }
  }
}

int TvrlRegExBase::EngineCallOut(const TPcreCalloutBlock& ABlock) {
  int result = 0;
  // The result starts at 0, so with no event set the engine receives 0.
  if (FOnCallOut) FOnCallOut(ABlock, result);
  return result;
}

}  // namespace vrd
