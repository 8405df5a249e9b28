// TvrlRegExSingle: construction, modes, activation and the pattern cache.
#include "veredav/regex/RegExSingle.h"

#include "veredav/regex/RegExError.h"
#include "veredav/regex/RegExModule.h"

namespace vrd {

// Only the field defaults apply: a cache size of 0, not read-only and not thread-safe.
TvrlRegExSingle::TvrlRegExSingle(TComponent* AOwner) : TvrlRegExBase(AOwner) {}

TvrlRegExSingle::TvrlRegExSingle(TComponent* AOwner, const String& APattern, TPatternOptions AOptions)
    : TvrlRegExBase(AOwner) {
  // The UTF-16 pattern goes in the ATextW argument, and the 8-bit text is left empty.
  CreateReadOnly({}, APattern, AOptions, TRegExEncoding::rceUTF16);
}

TvrlRegExSingle::TvrlRegExSingle(TComponent* AOwner, const Utf8String& APattern, TPatternOptions AOptions)
    : TvrlRegExBase(AOwner) {
  CreateReadOnly(APattern, {}, AOptions, TRegExEncoding::rceUTF8);
}

TvrlRegExSingle::TvrlRegExSingle(TComponent* AOwner, const std::string& APattern, TPatternOptions AOptions,
                                 TRegExEncoding AAnsiEncoding)
    : TvrlRegExBase(AOwner) {
  // The Ansi encoding is resolved before compiling, so an invalid encoding raises before any
  // pattern exists.
  CreateReadOnly(APattern, {}, AOptions, ResolvePatternAnsiEncoding(AAnsiEncoding, TRegExMethod::mnameCreateReadOnly));
}

// Compiles directly, without the pattern cache, and makes the new ID active. FReadOnly then makes
// every method that calls RefuseReadOnly raise.
void TvrlRegExSingle::CreateReadOnly(const Utf8String& AText, const String& ATextW, TPatternOptions AOptions,
                                     TRegExEncoding AEncoding) {
  TPatternStatus status;
  int32_t id = -1;
  // CompilePattern reports a failure through status, and RaiseStatus turns it into the class
  // error.
  if (!CompilePattern(AText, ATextW, GetCompileOptionBits(AOptions), PatternOptionsAutoStudy(AOptions), AEncoding,
                      id, status))
    RaiseStatus(status, TRegExMethod::mnameCreateReadOnly);
  FActivePatternID = id;
  FReadOnly = true;
}

// ---- Guards and modes

void TvrlRegExSingle::RefuseReadOnly(TRegExMethod AMethod) const {
  if (FReadOnly) RaiseRegExErrorOnClass(TRegExError::reeMethodInvalidForReadOnly, AMethod, ClassName());
}

void TvrlRegExSingle::RefuseThreadSafe(TRegExMethod AMethod) const {
  // Raises only when the component is thread-safe and not read-only, so a read-only component
  // keeps its active-pattern operations even in thread-safe mode.
  if (FThreadSafe && !FReadOnly)
    RaiseRegExErrorOnClass(TRegExError::reeMethodInvalidForThreadSafeNotRO, AMethod, ClassName());
}

std::unique_lock<std::mutex> TvrlRegExSingle::LockIfThreadSafe() const {
  // An empty unique_lock holds nothing, so a component that is not thread-safe does no locking.
  // The returned lock is released when the caller's variable goes out of scope.
  return FThreadSafe ? std::unique_lock(FCriticalSection) : std::unique_lock<std::mutex>();
}

int32_t TvrlRegExSingle::GetPatternCacheMaxCount() const {
  const auto lock = LockIfThreadSafe();
  return FPatternCacheMaxCount;
}

void TvrlRegExSingle::SetPatternCacheMaxCount(int32_t AValue) {
  const TRegExMethod method = TRegExMethod::mnameSetPatternCacheMaxCount;
  RefuseReadOnly(method);
  // A negative value is clamped to 0 before the checks, so -5 behaves exactly as 0.
  if (AValue < 0) AValue = 0;
  const auto lock = LockIfThreadSafe();
  if (FThreadSafe) {
    // Every compiled pattern may be in use by another thread.
    if (AValue < FPattern.GetCapacity())
      RaiseRegExErrorOnClass(TRegExError::reeCacheSizeBelowExisting, method, ClassName());
    if (AValue == 0) RaiseRegExErrorOnClass(TRegExError::reeCacheSizeGT0Reqd, method, ClassName());
  }
  // Shrinking below the slot capacity frees every pattern, which through the override also clears
  // the cache map, the active ID and the eviction cursor. With a capacity of 20, the value 10
  // empties everything and 25 keeps it.
  if (AValue < FPattern.GetCapacity()) ClearPatterns();
  FPatternCacheMaxCount = AValue;
}

void TvrlRegExSingle::SetThreadSafe(bool AValue) {
  const TRegExMethod method = TRegExMethod::mnameSetThreadSafe;
  RefuseReadOnly(method);
  // Setting the current value does nothing, and switching off checks nothing.
  if (AValue == FThreadSafe) return;
  if (AValue) {
    // These are the same limits SetPatternCacheMaxCount enforces in thread-safe mode, checked here
    // before switching on.
    if (FPatternCacheMaxCount < FPattern.GetCapacity())
      RaiseRegExErrorOnClass(TRegExError::reeCacheSizeBelowExistingOnSetSafe, method, ClassName(),
                             {FPattern.GetCapacity()});
    // Without a cache each activation would free the pattern another thread matches with.
    if (FPatternCacheMaxCount == 0) RaiseRegExErrorOnClass(TRegExError::reeCacheSizeGT0Reqd, method, ClassName());
  }
  FThreadSafe = AValue;
}

void TvrlRegExSingle::ClearPatterns() {
  // The base frees the compiled slots; the map and cursor are then cleared so that no key refers
  // to a freed ID.
  TvrlRegExBase::ClearPatterns();
  FOldestPatternID = 0;
  FActivePatternID = -1;
  FPatternList.clear();
}

// ---- Activation

TRegExEncoding TvrlRegExSingle::ResolveAnsi(TRegExEncoding AAnsiEncoding, TRegExMethod AMethod) const {
  RefuseReadOnly(AMethod);
  return ResolvePatternAnsiEncoding(AAnsiEncoding, AMethod);
}

bool TvrlRegExSingle::Activate(const Utf8String& AText, const String& ATextW, TRegExEncoding AEncoding,
                               TPatternOptions AOptions, TPatternStatus& APatternStatus, TRegExMethod AMethod) {
  RefuseReadOnly(AMethod);
  // The lock covers the cache lookup, any eviction, the compile and the write of FActivePatternID.
  const auto lock = LockIfThreadSafe();
  uint32_t bits = 0;
  bool study = false;
  CompileSettings(AOptions, bits, study);
  return FindOrCompilePattern(AText, ATextW, bits, study, AEncoding, APatternStatus);
}

bool TvrlRegExSingle::ActivatePattern(const String& APattern, TPatternStatus& APatternStatus,
                                      TPatternOptions AOptions) {
  return Activate({}, APattern, TRegExEncoding::rceUTF16, AOptions, APatternStatus,
                  TRegExMethod::mnameActivatePattern);
}

bool TvrlRegExSingle::ActivatePattern8(const Utf8String& APattern, TPatternStatus& APatternStatus,
                                       TPatternOptions AOptions) {
  return Activate(APattern, {}, TRegExEncoding::rceUTF8, AOptions, APatternStatus,
                  TRegExMethod::mnameActivatePattern8);
}

bool TvrlRegExSingle::ActivatePatternA(const std::string& APattern, TPatternStatus& APatternStatus,
                                       TPatternOptions AOptions, TRegExEncoding AAnsiEncoding) {
  const TRegExMethod method = TRegExMethod::mnameActivatePatternA;
  return Activate(APattern, {}, ResolveAnsi(AAnsiEncoding, method), AOptions, APatternStatus, method);
}

bool TvrlRegExSingle::ActivatePatternAFromWide(const String& APattern, TPatternStatus& APatternStatus,
                                               TPatternOptions AOptions, TRegExEncoding AAnsiEncoding) {
  const TRegExMethod method = TRegExMethod::mnameActivatePatternAFromWide;
  const TRegExEncoding encoding = ResolveAnsi(AAnsiEncoding, method);
  // The text is converted to the resolved encoding, and only the converted bytes are compiled and
  // used as the cache key.
  return Activate(Utf16ToEncoding(APattern, encoding), {}, encoding, AOptions, APatternStatus, method);
}

TvrlRegExSingle::TPatternCacheKey TvrlRegExSingle::KeyOf(const TRegExPattern& ASlot) {
  // Rebuilds, from a slot's stored fields, the key FindOrCompilePattern used when inserting, so
  // that the slot's map entry can be found on eviction.
  return {ASlot.Text, ASlot.TextW, ASlot.CompileOptionBitsUsed, ASlot.Encoding, ASlot.Studied};
}

bool TvrlRegExSingle::FindOrCompilePattern(const Utf8String& AText, const String& ATextW, uint32_t ACompileBits,
                                           bool AAutoStudy, TRegExEncoding AEncoding,
                                           TPatternStatus& APatternStatus) {
  // id stays -1 if the compile fails, so a failure leaves no pattern active.
  int32_t id = -1;
  // With a cache size of 0, slot 0 is freed before every compile and the map is not used.
  if (FPatternCacheMaxCount == 0) {
    // Only one compiled pattern at a time, in slot 0.
    if (IsPatternIDValid(0)) RemovePattern(0);
    CompilePattern(AText, ATextW, ACompileBits, AAutoStudy, AEncoding, id, APatternStatus);
    FActivePatternID = id;
    return APatternStatus.PatternOK;
  }

  TPatternCacheKey key{AText, ATextW, ACompileBits, AEncoding, AAutoStudy};
  // On a hit, the cached ID becomes active and a clean OK status is reported without compiling.
  if (const auto found = FPatternList.find(key); found != FPatternList.end()) {
    ResetPatternStatus(APatternStatus);
    APatternStatus.PatternOK = true;
    APatternStatus.StoredPatternID = FActivePatternID = found->second;
    return true;
  }

  // Slots freed by failed compiles are taken before any pattern is evicted.
  const int32_t live = FPatternCount - static_cast<int32_t>(FPatternUnused.size());
  if (live >= FPatternCacheMaxCount) {
    // Thread-safe mode never evicts. Instead it fails with a status shaped like a compile failure,
    // and no pattern is left active.
    if (FThreadSafe) {
      FActivePatternID = -1;
      ResetPatternStatus(APatternStatus);
      APatternStatus.StoredPatternID = -1;
      APatternStatus.ErrorType = TRegExError::reePatternCacheIsFull;
      APatternStatus.ErrorDetail = String(RegExErrorText(TRegExError::reePatternCacheIsFull));
      APatternStatus.ErrorMessage = APatternStatus.ErrorDetail;
      APatternStatus.ErrorCode = kCompileErrorCacheFull;
      return false;
    }
    // Eviction cycles through slot IDs 0 to max-1 regardless of use. With a maximum of 3, the
    // cursor goes 0, 1, 2, 0.
    const int32_t oldest = FOldestPatternID;
    if (IsPatternIDValid(oldest)) {
      // The map entry is erased only when it points to this slot.
      if (const auto entry = FPatternList.find(KeyOf(FPattern[oldest]));
          entry != FPatternList.end() && entry->second == oldest)
        FPatternList.erase(entry);
      RemovePattern(oldest);
    }
    FOldestPatternID = oldest + 1 < FPatternCacheMaxCount ? oldest + 1 : 0;
  }

  // Only a successful compile is entered in the map. On failure, the status carries the error.
  if (CompilePattern(AText, ATextW, ACompileBits, AAutoStudy, AEncoding, id, APatternStatus))
    FPatternList.emplace(std::move(key), id);
  FActivePatternID = id;
  return APatternStatus.PatternOK;
}

// ---- The module's default component

TvrlRegExSingle& DefaultRegEx() {
  TRegExModuleState& module = RegExModule();
  // call_once builds the component only once, even when threads race, and applies its settings
  // before it is stored in the module.
  std::call_once(module.DefaultComponentOnce, [&module] {
    auto component = std::make_unique<TvrlRegExSingle>(nullptr);
    // The cache size is set before thread-safe mode is switched on, because switching on requires
    // a cache size above 0.
    component->SetPatternCacheMaxCount(100);
    component->SetThreadSafe(true);
    module.DefaultComponent = std::move(component);
  });
  return *module.DefaultComponent;
}

}  // namespace vrd
