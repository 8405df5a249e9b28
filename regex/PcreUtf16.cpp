#include "regex/PcreUtf16.h"

#include <algorithm>

#include "platform/CodePages.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "regex/RegExMessages.h"
#include "regex/RegExOptions.h"
#include "regex/RegExTarget.h"

namespace vrd {

namespace {

bool IsHighSurrogate(char16_t U) { return U >= 0xD800 && U <= 0xDBFF; }
bool IsLowSurrogate(char16_t U) { return U >= 0xDC00 && U <= 0xDFFF; }

// The byte of a code-unit offset of the target.
int ByteOffset(const TOffsetConverter& AConverter, int AUnit) {
  if (AUnit < 0 || static_cast<size_t>(AUnit) >= AConverter.CodeUnitToByte.size())
    throw EArgumentOutOfRangeException(String(kMsgRangeCheck));
  return AConverter.CodeUnitToByte[AUnit];
}

const TOffsetConverter& Maps(const TRegExTarget& ATarget) { return *ATarget.TargetShadowOffsetConverterPtr; }

bool BeginsCharacter(const TRegExTarget& ATarget, int AByte) {
  const size_t size = Maps(ATarget).ByteToCodeUnit.size() - 1;
  return static_cast<size_t>(AByte) >= size || (static_cast<unsigned char>(ATarget.PTarget[AByte]) & 0xC0) != 0x80;
}

// Translates start and length; a nonzero result is the engine code to give back instead.
int TranslateRange(const TRegExTarget& ATarget, int ALength, int AStart, int& AByteLength, int& AByteStart) {
  AByteLength = ByteOffset(Maps(ATarget), ALength);
  AByteStart = ByteOffset(Maps(ATarget), AStart);
  if (!BeginsCharacter(ATarget, AByteStart)) return kPcreErrorBadUtf8Offset;
  if (!BeginsCharacter(ATarget, AByteLength)) return kPcreErrorBadUtf8;
  return 0;
}

int Clamp(int AOffset, size_t ASize) {
  return static_cast<int>(std::clamp<int64_t>(AOffset, 0, static_cast<int64_t>(ASize)));
}

}  // namespace

void Utf16ToUtf8WithOffsets(const char16_t* AText, int ACount, Utf8String& AUtf8, TOffsetConverter& AConverter) {
  if (AText == nullptr || ACount <= 0) {
    AUtf8.clear();
    AConverter.ByteToCodeUnit.assign(1, 0);
    AConverter.CodeUnitToByte.assign(1, 0);
    return;
  }
  const auto count = static_cast<size_t>(ACount);
  AUtf8.assign(count * 4, '\0');
  AConverter.ByteToCodeUnit.assign(count * 4 + 1, 0);
  AConverter.CodeUnitToByte.assign(count + 1, 0);
  auto* out = reinterpret_cast<unsigned char*>(AUtf8.data());
  int32_t b = 0;
  size_t u = 0;
  while (u < count) {
    const char16_t unit = AText[u];
    const int32_t start = b;
    size_t units = 1;
    if (unit < 0x80) {
      out[b++] = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
      out[b++] = static_cast<unsigned char>(0xC0 | (unit >> 6));
      out[b++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else if (IsHighSurrogate(unit)) {
      if (u + 1 == count) throw Exception(String(kMsgHighSurrogateBeyondEnd));
      const char16_t low = AText[u + 1];
      if (!IsLowSurrogate(low)) throw Exception(Format(kMsgInvalidLowSurrogate, {static_cast<int64_t>(u + 1)}));
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit & 0x3FF) << 10) | (low & 0x3FF));
      out[b++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
      out[b++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      out[b++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      out[b++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      units = 2;
      AConverter.CodeUnitToByte[u + 1] = start + 1;
    } else {
      out[b++] = static_cast<unsigned char>(0xE0 | (unit >> 12));
      out[b++] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
      out[b++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
    AConverter.CodeUnitToByte[u] = start;
    for (int32_t i = start; i < b; ++i) AConverter.ByteToCodeUnit[i] = static_cast<int32_t>(u);
    u += units;
  }
  AConverter.ByteToCodeUnit[b] = static_cast<int32_t>(u);
  AConverter.ByteToCodeUnit.resize(b + 1);
  AConverter.CodeUnitToByte[u] = b;
  AUtf8.resize(b);
}

TPcreCode PcreCompileUtf16(std::u16string_view APattern, uint32_t AOptions, TPcreCompileError& AError,
                           Utf8String& AUtf8Pattern) {
  TOffsetConverter converter;
  Utf16ToUtf8WithOffsets(APattern.data(), static_cast<int>(APattern.size()), AUtf8Pattern, converter);
  return TPcreCode::Compile(AUtf8Pattern, AOptions | EngineBits::kUtf8, nullptr, AError);
}

TPcreExtra PcreStudyUtf16(const TPcreCode& ACode, String& AErrorText) {
  Utf8String error;
  TPcreExtra extra = ACode.Study(0, error);
  AErrorText = CodePageToUtf16(error, 1252);
  return extra;
}

int PcreExecUtf16(const TPcreCode& ACode, const TPcreExtra* AExtra, const TRegExTarget& ATarget, int ALength,
                  int AStart, int AOptions, int* AGroups, int AOVecSize) {
  int length, start;
  if (const int refused = TranslateRange(ATarget, ALength, AStart, length, start)) return refused;
  const int rc = ACode.Exec(AExtra, ATarget.PTarget, length, start, AOptions, AGroups, AOVecSize);
  if (AGroups == nullptr || AOVecSize < 2) return rc;
  if (rc >= 0) {
    int64_t groups = 0;
    ACode.Info(AExtra, TPcreInfo::CaptureCount, groups);
    const int pairs = static_cast<int>(std::min<int64_t>(groups + 1, AOVecSize / 3));
    if (pairs > 0) ConvertGroupOffsetsToCodeUnits(AGroups, pairs, AGroups[1], Maps(ATarget));
  } else if (rc == kPcreErrorPartial) {
    ConvertGroupOffsetsToCodeUnits(AGroups, 1, AGroups[1], Maps(ATarget));
  }
  return rc;
}

int PcreDfaExecUtf16(const TPcreCode& ACode, const TPcreExtra* AExtra, const TRegExTarget& ATarget, int ALength,
                     int AStart, int AOptions, int* AGroups, int AOVecSize, int* AWorkspace, int AWorkspaceSize) {
  int length, start;
  if (const int refused = TranslateRange(ATarget, ALength, AStart, length, start)) return refused;
  const int rc = ACode.DfaExec(AExtra, ATarget.PTarget, length, start, AOptions, AGroups, AOVecSize,
                               AWorkspace, AWorkspaceSize);
  if (AGroups == nullptr || AOVecSize < 2) return rc;
  if (rc >= 0) {
    const int pairs = rc > 0 ? std::min(rc, AOVecSize / 2) : AOVecSize / 2;
    ConvertGroupOffsetsToCodeUnits(AGroups, pairs, AGroups[1], Maps(ATarget));
  } else if (rc == kPcreErrorPartial) {
    ConvertGroupOffsetsToCodeUnits(AGroups, 1, AGroups[1], Maps(ATarget));
  }
  return rc;
}

int PcreGetStringNumberUtf16(const TPcreCode& ACode, std::u16string_view AName) {
  return ACode.StringNumber(Utf16ToUtf8(AName));
}

void ConvertGroupOffsetsToCodeUnits(int* AGroups, int APairCount, int ACheckOffset,
                                    const TOffsetConverter& AConverter) {
  const auto& map = AConverter.ByteToCodeUnit;
  const auto fits = [&](int AOffset) { return AOffset >= 0 && static_cast<size_t>(AOffset) < map.size(); };
  if (ACheckOffset >= 0 && !fits(ACheckOffset)) throw Exception(String(kMsgByteToCodeUnitSize));
  for (int i = 0; i < 2 * APairCount; ++i) {
    if (AGroups[i] < 0) continue;
    if (!fits(AGroups[i])) throw Exception(String(kMsgByteToCodeUnitSize));
    AGroups[i] = map[AGroups[i]];
  }
}

int CountUtf8Chars(const char* ABuf, int ABytes) {
  int count = 0;
  for (int i = 0; i < ABytes; ++count) {
    const auto b = static_cast<unsigned char>(ABuf[i]);
    if (b < 0x80) {
      i += 1;
    } else if (b < 0xC0) {
      throw Exception(String(kMsgBadUtf8Content));
    } else if (b < 0xE0) {
      i += 2;
    } else if (b < 0xF0) {
      i += 3;
    } else {
      i += 4;
    }
  }
  return count;
}

int CountUtf16CodePoints(const char16_t* ABuf, int AUnits) {
  int count = 0;
  for (int i = 0; i < AUnits; ++count) i += IsHighSurrogate(ABuf[i]) ? 2 : 1;
  return count;
}

int ErrorPositionUtf8(std::string_view AText, int AOffset) {
  return CountUtf8Chars(AText.data(), Clamp(AOffset, AText.size())) + 1;
}

int ErrorPositionUtf16(std::u16string_view AText, int AOffset) {
  return CountUtf16CodePoints(AText.data(), Clamp(AOffset, AText.size())) + 1;
}

int ErrorPositionAnsi(int AOffset) { return std::max(AOffset, 0) + 1; }

}  // namespace vrd
