/*
 * Holds the text a match runs over, in one of two forms. UTF-16 text keeps the caller's pointer
 * plus an owned UTF-8 shadow with an offset converter; byte text (UTF-8 or another encoding) is
 * used directly with no shadow. Each setter checks length and encoding, then rewrites every field
 * and resets the search state. ShareFrom borrows another target's pointers and converter without
 * owning its shadow. BeginsCharacter and NextCharacter keep offsets off the middle of surrogate
 * pairs and UTF-8 sequences.
 */
#include "veredav/regex/RegExTarget.h"

#include <limits>

#include "veredav/platform/Exceptions.h"
#include "veredav/regex/RegExError.h"

namespace vrd {

namespace {

// Continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80.
bool IsContinuationByte(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }
bool IsHighSurrogate(char16_t U) { return U >= 0xD800 && U <= 0xDBFF; }
bool IsLowSurrogate(char16_t U) { return U >= 0xDC00 && U <= 0xDFFF; }

// The length of a text in the engine's integers; a longer one is refused before anything changes.
int32_t TargetUnits(size_t AUnits) {
  // 2147483647 units pass, and 2147483648 units throw.
  if (AUnits > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw Exception(String(regex_texts::kMsgTargetTooLong));
  return static_cast<int32_t>(AUnits);
}

}  // namespace

void TRegExTarget::SetUtf16(const char16_t* AText, int32_t ACount, TRegExTargetType AType) {
  // The shadow is built in a local first, so if Assign throws, the previous target is left
  // untouched.
  auto shadow = std::make_unique<TRegExTargetShadow>();
  shadow->Utf8.Assign(AText, ACount, shadow->Converter);
  TargetShadow = std::move(shadow);
  // The pointer refers into the heap object, which moving the unique_ptr does not relocate.
  TargetShadowOffsetConverterPtr = &TargetShadow->Converter;
  TargetType = AType;
  TargetEncoding = TRegExEncoding::rceUTF16;
  PTarget = TargetShadow->Utf8.Data();
  PTargetW = AText != nullptr ? AText : u"";
  // A negative count is clamped to 0, and a null text is replaced by an empty literal above.
  TargetLength = ACount > 0 ? ACount : 0;
  Utf8CheckedLength = -1;
  ShadowNear = {};
  ShadowRangeEnd = {};
}

void TRegExTarget::SetBytes(const char* AText, int32_t ALength, TRegExEncoding AEncoding, TRegExTargetType AType) {
  // Byte targets have no shadow, so the converter pointer is null.
  TargetShadow.reset();
  TargetShadowOffsetConverterPtr = nullptr;
  TargetType = AType;
  TargetEncoding = AEncoding;
  // The engine refuses a null subject even when it is empty.
  PTarget = AText != nullptr ? AText : "";
  PTargetW = nullptr;
  TargetLength = ALength;
  Utf8CheckedLength = -1;
  ShadowNear = {};
  ShadowRangeEnd = {};
}

void TRegExTarget::SetString(std::u16string_view AText) {
  SetUtf16(AText.data(), TargetUnits(AText.size()), TRegExTargetType::ttString);
}

void TRegExTarget::SetString8(std::string_view AText) {
  SetBytes(AText.data(), TargetUnits(AText.size()), TRegExEncoding::rceUTF8, TRegExTargetType::ttString);
}

void TRegExTarget::SetStringA(std::string_view AText, TRegExEncoding AAnsiEncoding, std::u16string_view AClassName) {
  // These three are refused as ANSI encodings, with the error naming the encoding.
  if (AAnsiEncoding == TRegExEncoding::rceUTF8 || AAnsiEncoding == TRegExEncoding::rceUTF16 ||
      AAnsiEncoding == TRegExEncoding::rceUseDefaultAnsi)
    RaiseRegExErrorOnClass(TRegExError::reeInvalidAnsiEncoding, TRegExMethod::mnameSetTargetStringA, AClassName,
                           {EncodingName(AAnsiEncoding)});
  SetBytes(AText.data(), TargetUnits(AText.size()), AAnsiEncoding, TRegExTargetType::ttString);
}

void TRegExTarget::SetBuffer(const void* ABuffer, int32_t AByteSize, TRegExEncoding AEncoding,
                             std::u16string_view AClassName) {
  if (AEncoding == TRegExEncoding::rceUseDefaultAnsi)
    RaiseRegExErrorOnClass(TRegExError::reeDefaultAnsiEncodingNotAllowed, TRegExMethod::mnameSetTargetBuffer,
                           AClassName);
  // A null buffer holds nothing: a size for it would be read at the empty text in its place.
  if (ABuffer == nullptr && AByteSize > 0)
    RaiseRegExErrorOnClass(TRegExError::reeMatchPatternCodeOrTargetNull, TRegExMethod::mnameSetTargetBuffer,
                           AClassName);
  // A UTF-16 buffer's byte size is halved, so an odd last byte is dropped: 7 bytes give 3 units.
  if (AEncoding == TRegExEncoding::rceUTF16)
    SetUtf16(static_cast<const char16_t*>(ABuffer), AByteSize / 2, TRegExTargetType::ttBuffer);
  else
    SetBytes(static_cast<const char*>(ABuffer), AByteSize, AEncoding, TRegExTargetType::ttBuffer);
}

void TRegExTarget::ShareFrom(const TRegExTarget& AShared) {
  TargetShadow.reset();
  TargetType = AShared.TargetType;
  TargetEncoding = AShared.TargetEncoding;
  PTarget = AShared.PTarget;
  PTargetW = AShared.PTargetW;
  TargetLength = AShared.TargetLength;
  // The borrowed converter lives in AShared's shadow, so it is valid only while AShared keeps that
  // shadow.
  TargetShadowOffsetConverterPtr = AShared.TargetShadowOffsetConverterPtr;
  TakeSearchState(AShared);
}

void TRegExTarget::TakeSearchState(const TRegExTarget& AShared) {
  Utf8CheckedLength = AShared.Utf8CheckedLength;
  ShadowNear = AShared.ShadowNear;
  ShadowRangeEnd = AShared.ShadowRangeEnd;
}

bool TRegExTarget::BeginsCharacter(int32_t AOffset) const {
  // Offset 0, offsets below it, and offsets at or past TargetLength always count as starts.
  if (AOffset <= 0 || AOffset >= TargetLength) return true;
  // A low surrogate after a high one is the second half of a pair; a lone low surrogate counts as
  // a start.
  if (IsUtf16()) return !(IsLowSurrogate(PTargetW[AOffset]) && IsHighSurrogate(PTargetW[AOffset - 1]));
  if (TargetEncoding == TRegExEncoding::rceUTF8) return !IsContinuationByte(PTarget[AOffset]);
  return true;
}

int32_t TRegExTarget::NextCharacter(int32_t AOffset, int32_t ALimit) const {
  int32_t next = AOffset + 1;
  if (IsUtf16()) {
    // A pair is stepped over together only when both halves lie below ALimit.
    if (next < ALimit && IsHighSurrogate(PTargetW[AOffset]) && IsLowSurrogate(PTargetW[next])) ++next;
  } else if (TargetEncoding == TRegExEncoding::rceUTF8) {
    while (next < ALimit && IsContinuationByte(PTarget[next])) ++next;
  }
  // The result is clamped to ALimit. For UTF-8 bytes C3 A9 at offset 0 with limit 2, next goes 1
  // then 2, and 2 is returned.
  return next < ALimit ? next : ALimit;
}

}  // namespace vrd
