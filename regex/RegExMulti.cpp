/*
 * Adds compiled patterns through the base class and keeps build patterns in a slot vector, each
 * one tokenised against one compiled pattern's code and the custom tokens. Slots 0 to
 * FBuildPatternCount - 1 have been handed out, and removed IDs wait on FBuildPatternUnused; the
 * count only drops in ClearBuildPatterns. The BuildString variants check the slot through
 * BuildPatternFor, then append the tokens' replacement to an output buffer.
 */
#include "veredav/regex/RegExMulti.h"

#include "veredav/platform/NumberText.h"
#include "veredav/regex/RegExError.h"

using namespace vrd::regex_texts;

namespace vrd {

TvrlRegExMulti::TvrlRegExMulti(TComponent* AOwner) : TvrlRegExBase(AOwner) {}

// ---- Patterns

bool TvrlRegExMulti::AddCompiled(const Utf8String& AText, const String& ATextW, TPatternOptions AOptions,
                                 TRegExEncoding AEncoding, int32_t& APatternID, TPatternStatus& APatternStatus) {
  uint32_t bits = 0;
  bool study = false;
  CompileSettings(AOptions, bits, study);
  return CompilePattern(AText, ATextW, bits, study, AEncoding, APatternID, APatternStatus);
}

bool TvrlRegExMulti::AddPattern(const String& APattern, int32_t& APatternID, TPatternStatus& APatternStatus,
                                TPatternOptions AOptions) {
  return AddCompiled({}, APattern, AOptions, TRegExEncoding::rceUTF16, APatternID, APatternStatus);
}

bool TvrlRegExMulti::AddPattern8(const Utf8String& APattern, int32_t& APatternID, TPatternStatus& APatternStatus,
                                 TPatternOptions AOptions) {
  return AddCompiled(APattern, {}, AOptions, TRegExEncoding::rceUTF8, APatternID, APatternStatus);
}

bool TvrlRegExMulti::AddPatternA(const std::string& APattern, int32_t& APatternID, TPatternStatus& APatternStatus,
                                 TPatternOptions AOptions, TRegExEncoding AAnsiEncoding) {
  // The encoding is checked before anything is compiled, so a wrong one returns false with a
  // status, like any bad pattern, rather than raising.
  if (AAnsiEncoding == TRegExEncoding::rceUTF8 || AAnsiEncoding == TRegExEncoding::rceUTF16) {
    // The bytes would be compiled as something else than they are.
    ResetPatternStatus(APatternStatus);
    SetPatternStatusError(APatternStatus, TRegExError::reePatternAnsiEncodingInvalid, EncodingName(AAnsiEncoding));
    APatternStatus.StoredPatternID = APatternID = -1;
    return false;
  }
  return AddCompiled(APattern, {}, AOptions, AAnsiEncoding, APatternID, APatternStatus);
}

bool TvrlRegExMulti::AddPatternAFromWide(const String& APattern, int32_t& APatternID, TPatternStatus& APatternStatus,
                                         TPatternOptions AOptions, TRegExEncoding AAnsiEncoding) {
  // The encoding is resolved first because the conversion needs it; unlike AddPatternA, UTF-8 and
  // UTF-16 raise here instead of failing with a status.
  const TRegExEncoding encoding = ResolvePatternAnsiEncoding(AAnsiEncoding, TRegExMethod::mnameAddPatternAFromWide);
  return AddCompiled(Utf16ToEncoding(APattern, encoding), {}, AOptions, encoding, APatternID, APatternStatus);
}

void TvrlRegExMulti::ClearPatterns() {
  // Build patterns hold pattern IDs and tags, so they are cleared along with the patterns they
  // were tokenised against.
  TvrlRegExBase::ClearPatterns();
  ClearBuildPatterns();
}

// ---- Build patterns

bool TvrlRegExMulti::AddBuild(const Utf8String& AText, const String& ATextW, TRegExEncoding AEncoding,
                              int32_t ARegExPatternID, int32_t& ABuildPatternID, TPatternStatus& APatternStatus) {
  const bool wide = AEncoding == TRegExEncoding::rceUTF16;
  // shown is the UTF-16 form of the build text, used only in error messages.
  const String shown = wide ? ATextW : EncodingToUtf16(AText, AEncoding);
  // The status and both IDs are reset first, so every failure below leaves -1 behind.
  ResetPatternStatus(APatternStatus);
  APatternStatus.StoredPatternID = -1;
  ABuildPatternID = -1;
  // This is checked before a slot is taken, so a bad pattern ID uses up no build-pattern ID and
  // does not lock the custom tokens.
  if (!IsPatternIDValid(ARegExPatternID)) {
    APatternStatus.ErrorType = TRegExError::reeBuildPatternError;
    APatternStatus.ErrorCode = kCompileErrorBuildPattern;
    APatternStatus.ErrorDetail = String(kMsgInvalidMatchPatternID) + IntToStr(ARegExPatternID) +
                                 String(kMsgInvalidMatchPatternIDBuildPattern) + shown;
    APatternStatus.ErrorMessage = APatternStatus.ErrorDetail;
    return false;
  }

  int32_t id = 0;
  // Freed IDs come back last freed first: after removing 3 and then 5, the next two adds get 5 and
  // then 3.
  if (!FBuildPatternUnused.empty()) {
    id = FBuildPatternUnused.back();
    FBuildPatternUnused.pop_back();
  } else {
    // When every allocated slot has been handed out, the vector grows by kBuildPatternSlotGrowth;
    // for example, count 20 and size 20 give size 40 and ID 20. The slot reference below is taken
    // after this resize.
    if (FBuildPatternCount == static_cast<int32_t>(FBuildPattern.size()))
      FBuildPattern.resize(FBuildPattern.size() + kBuildPatternSlotGrowth);
    id = FBuildPatternCount++;
  }
  TRegExBuildPattern& slot = FBuildPattern[id];
  slot.Text = AText;
  slot.TextW = ATextW;
  slot.Encoding = AEncoding;
  slot.RegExPatternID = ARegExPatternID;
  // The pattern's tag is kept so that BuildPatternFor can tell when that pattern slot has since
  // been compiled anew.
  const TRegExPattern& pattern = FPattern[ARegExPatternID];
  slot.RegExPatternTag = pattern.PatternTag;

  TBuildTokenError error;
  // A null token stream means tokenising failed; error then holds where it failed, in code units
  // and in code points.
  slot.PTokens = wide ? TokenizeBuildPattern(ATextW, pattern.Code, FCustomTokens, error)
                      : TokenizeBuildPattern8(AText, pattern.Code, FCustomTokens, AEncoding, error);
  APatternStatus.ErrorOffsetInCodeUnits = error.ErrorUnits;
  APatternStatus.ErrorOffsetInCodePoints = error.ErrorCodePoints;
  if (slot.PTokens) {
    APatternStatus.PatternOK = true;
    APatternStatus.StoredPatternID = ABuildPatternID = id;
    return true;
  }

  // The detail is built from the text in its own encoding, using the code-unit offset.
  const String detail = wide ? BuildPatternErrorDetail(ATextW, error.ErrorUnits)
                             : BuildPatternErrorDetail8(AText, error.ErrorUnits, AEncoding);
  APatternStatus.ErrorType = TRegExError::reeBuildPatternError;
  APatternStatus.ErrorCode = kCompileErrorBuildPattern;
  APatternStatus.ErrorMessage = Format(RegExErrorText(TRegExError::reeBuildPatternError),
                                       {shown, error.ErrorCodePoints, detail}) +
                                String(kMsgMatchPatternSuffix) + GetPattern(ARegExPatternID);
  APatternStatus.ErrorDetail = APatternStatus.ErrorMessage;
  // Its RegExPatternID is already set, so this frees the slot without raising and pushes the ID
  // for reuse.
  RemoveBuildPattern(id);
  return false;
}

bool TvrlRegExMulti::AddBuildPattern(const String& ABuildPattern, int32_t ARegExPatternID, int32_t& ABuildPatternID,
                                     TPatternStatus& APatternStatus) {
  return AddBuild({}, ABuildPattern, TRegExEncoding::rceUTF16, ARegExPatternID, ABuildPatternID, APatternStatus);
}

bool TvrlRegExMulti::AddBuildPattern8(const Utf8String& ABuildPattern, int32_t ARegExPatternID,
                                      int32_t& ABuildPatternID, TPatternStatus& APatternStatus) {
  return AddBuild(ABuildPattern, {}, TRegExEncoding::rceUTF8, ARegExPatternID, ABuildPatternID, APatternStatus);
}

bool TvrlRegExMulti::AddBuildPatternA(const std::string& ABuildPattern, int32_t ARegExPatternID,
                                      int32_t& ABuildPatternID, TPatternStatus& APatternStatus,
                                      TRegExEncoding AAnsiEncoding) {
  const TRegExEncoding encoding = ResolvePatternAnsiEncoding(AAnsiEncoding, TRegExMethod::mnameAddBuildPatternA);
  return AddBuild(ABuildPattern, {}, encoding, ARegExPatternID, ABuildPatternID, APatternStatus);
}

void TvrlRegExMulti::RemoveBuildPattern(int32_t ABuildPatternID) {
  const TRegExMethod method = TRegExMethod::mnameRemoveBuildPattern;
  // The bound is the handed-out count, not the vector size, because the vector's tail beyond the
  // count holds slots never used.
  if (ABuildPatternID < 0 || ABuildPatternID >= FBuildPatternCount)
    RaiseRegExErrorOnClass(TRegExError::reeBuildPatternIDInvalid, method, ClassName(), {ABuildPatternID});
  TRegExBuildPattern& slot = FBuildPattern[ABuildPatternID];
  // A pattern ID of -1 marks a free slot, so a second remove raises instead of pushing the same ID
  // onto the free stack twice.
  if (slot.RegExPatternID == -1)
    RaiseRegExErrorOnClass(TRegExError::reeBuildPatternIDAlreadyRemoved, method, ClassName(), {ABuildPatternID});
  slot.Text.clear();
  slot.TextW.clear();
  slot.PTokens.reset();
  slot.RegExPatternID = -1;
  slot.RegExPatternTag = 0;
  // The slot stays in the vector and the count is not lowered, so other IDs keep their slots and
  // this ID stays in range for reuse.
  FBuildPatternUnused.push_back(ABuildPatternID);
}

void TvrlRegExMulti::ClearBuildPatterns() {
  // Resetting the count here, also reached through ClearPatterns, is what lets SetCustomTokens
  // succeed again.
  FBuildPattern.clear();
  FBuildPatternCount = 0;
  FBuildPatternUnused.clear();
}

const TRegExBuildPattern& TvrlRegExMulti::BuildPatternFor(const TMatchResult& AMatchResult,
                                                          int32_t ABuildPatternID) const {
  const TRegExMethod method = TRegExMethod::mnameBuildString;
  // The checks run in this order: the match's pattern ID, the build-pattern ID's range, its
  // tokens, that it belongs to that pattern, and that the pattern's tag is unchanged.
  const int32_t patternID = AMatchResult.GetRegExPatternID();
  CheckPatternID(patternID, method);
  if (ABuildPatternID < 0 || ABuildPatternID >= FBuildPatternCount) {
    // -1, the value a failed add leaves in the caller's ID, gets its own error; other out-of-range
    // IDs get reeBuildPatternIDInvalid.
    if (ABuildPatternID == -1) RaiseRegExErrorOnClass(TRegExError::reeBuildPatternNoneActive, method, ClassName());
    RaiseRegExErrorOnClass(TRegExError::reeBuildPatternIDInvalid, method, ClassName(), {ABuildPatternID});
  }
  const TRegExBuildPattern& slot = FBuildPattern[ABuildPatternID];
  if (!slot.PTokens) RaiseRegExErrorOnClass(TRegExError::reeBuildPatternPTokensIsNil, method, ClassName());
  if (slot.RegExPatternID != patternID) RaiseRegExErrorOnClass(TRegExError::reePatternIDMismatch, method, ClassName());
  // Its tokens were made for a pattern that has since been replaced in the same slot.
  if (slot.RegExPatternTag != FPattern[patternID].PatternTag)
    RaiseRegExErrorOnClass(TRegExError::reePatternChanged, method, ClassName());
  return slot;
}

String TvrlRegExMulti::BuildString(const TMatchResult& AMatchResult, int32_t ABuildPatternID) {
  const TRegExBuildPattern& slot = BuildPatternFor(AMatchResult, ABuildPatternID);
  TUtf16OutputBuffer output;
  AppendReplacement(output, AMatchResult, *slot.PTokens);
  return output.Finish();
}

Utf8String TvrlRegExMulti::BuildString8(const TMatchResult& AMatchResult, int32_t ABuildPatternID) {
  const TRegExBuildPattern& slot = BuildPatternFor(AMatchResult, ABuildPatternID);
  TByteOutputBuffer output;
  // BuildString8 writes UTF-8 bytes, while BuildStringA writes in ByteEncodingOf the match result.
  AppendReplacementR(output, AMatchResult, *slot.PTokens, TRegExEncoding::rceUTF8);
  return output.Finish();
}

std::string TvrlRegExMulti::BuildStringA(const TMatchResult& AMatchResult, int32_t ABuildPatternID) {
  const TRegExBuildPattern& slot = BuildPatternFor(AMatchResult, ABuildPatternID);
  TByteOutputBuffer output;
  AppendReplacementR(output, AMatchResult, *slot.PTokens, ByteEncodingOf(AMatchResult));
  return output.Finish();
}

// ---- Custom tokens

void TvrlRegExMulti::RefuseAfterBuildPatterns(TRegExMethod AMethod) const {
  // Removed slots still count, so removing a build pattern does not unlock the custom tokens.
  if (FBuildPatternCount > 0)
    RaiseRegExErrorOnClass(TRegExError::reeCallBeforeAddingBuildPatterns, AMethod, ClassName());
}

void TvrlRegExMulti::SetCustomTokens(const String& AText) {
  RefuseAfterBuildPatterns(TRegExMethod::mnameSetCustomTokens);
  TvrlRegExBase::SetCustomTokens(AText);
}

void TvrlRegExMulti::SetCustomTokens8(const Utf8String& AText) {
  RefuseAfterBuildPatterns(TRegExMethod::mnameSetCustomTokens8);
  TvrlRegExBase::SetCustomTokens8(AText);
}

void TvrlRegExMulti::SetCustomTokensA(const std::string& AText) {
  RefuseAfterBuildPatterns(TRegExMethod::mnameSetCustomTokensA);
  TvrlRegExBase::SetCustomTokensA(AText);
}

}  // namespace vrd
