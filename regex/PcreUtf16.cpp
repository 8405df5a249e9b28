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

// Length of the character whose first byte is ALead, in bytes and in UTF-16 code units. The
// UTF-8 form the converter reads was written by Utf16ToUtf8WithOffsets.
int SequenceLength(char ALead) {
  const auto b = static_cast<unsigned char>(ALead);
  return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}
int SequenceUnits(int ALength) { return ALength == 4 ? 2 : 1; }

const TOffsetConverter& Maps(const TRegExTarget& ATarget) { return *ATarget.TargetShadowOffsetConverterPtr; }
std::string_view Shadow(const TRegExTarget& ATarget) {
  return {ATarget.PTarget, static_cast<size_t>(Maps(ATarget).GetByteCount())};
}

// The byte of a code-unit offset of the target.
int ByteOffset(const TRegExTarget& ATarget, int AUnit) {
  if (AUnit < 0 || AUnit > Maps(ATarget).GetCodeUnitCount()) throw EArgumentOutOfRangeException(String(kMsgRangeCheck));
  return Maps(ATarget).CodeUnitToByte(Shadow(ATarget), AUnit);
}

bool BeginsCharacter(const TRegExTarget& ATarget, int AByte) {
  return AByte >= Maps(ATarget).GetByteCount() || (static_cast<unsigned char>(ATarget.PTarget[AByte]) & 0xC0) != 0x80;
}

// Translates start and length; a nonzero result is the engine code to give back instead.
int TranslateRange(const TRegExTarget& ATarget, int ALength, int AStart, int& AByteLength, int& AByteStart) {
  AByteLength = ByteOffset(ATarget, ALength);
  AByteStart = ByteOffset(ATarget, AStart);
  if (!BeginsCharacter(ATarget, AByteStart)) return kPcreErrorBadUtf8Offset;
  if (!BeginsCharacter(ATarget, AByteLength)) return kPcreErrorBadUtf8;
  return 0;
}

int Clamp(int AOffset, size_t ASize) {
  return static_cast<int>(std::clamp<int64_t>(AOffset, 0, static_cast<int64_t>(ASize)));
}

}  // namespace

int32_t TOffsetConverter::ByteToCodeUnit(std::string_view AUtf8, int32_t AByte) const {
  const size_t k = static_cast<size_t>(AByte / kStep);
  TMark at = FByteMarks[k];
  const TMark& next = FByteMarks[k + 1];
  if (AByte >= next.Byte)
    at = next;  // the byte lies in the character that holds the next mark
  else if (next.Byte - at.Byte == next.Unit - at.Unit)
    return at.Unit + (AByte - at.Byte);
  while (at.Byte < AByte) {
    const int length = SequenceLength(AUtf8[at.Byte]);
    if (at.Byte + length > AByte) break;
    at.Byte += length;
    at.Unit += SequenceUnits(length);
  }
  return at.Unit;
}

int32_t TOffsetConverter::CodeUnitToByte(std::string_view AUtf8, int32_t AUnit) const {
  const size_t k = static_cast<size_t>(AUnit / kStep);
  TMark at = FUnitMarks[k];
  const TMark& next = FUnitMarks[k + 1];
  if (next.Byte - at.Byte == next.Unit - at.Unit) return at.Byte + (AUnit - at.Unit);
  while (at.Unit < AUnit) {
    const int length = SequenceLength(AUtf8[at.Byte]);
    if (at.Unit + SequenceUnits(length) > AUnit) return at.Byte + 1;
    at.Byte += length;
    at.Unit += SequenceUnits(length);
  }
  return at.Byte;
}

void Utf16ToUtf8WithOffsets(const char16_t* AText, int ACount, Utf8String& AUtf8, TOffsetConverter& AConverter) {
  using TMark = TOffsetConverter::TMark;
  constexpr int32_t kStep = TOffsetConverter::kStep;
  const size_t count = AText == nullptr || ACount <= 0 ? 0 : static_cast<size_t>(ACount);
  // The exact size first, so that a large target takes no more memory than it needs.
  size_t bytes = 0;
  for (size_t u = 0; u < count; ++u) {
    const char16_t unit = AText[u];
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (IsHighSurrogate(unit)) {
      if (u + 1 == count) throw Exception(String(kMsgHighSurrogateBeyondEnd));
      if (!IsLowSurrogate(AText[u + 1]))
        throw Exception(Format(kMsgInvalidLowSurrogate, {static_cast<int64_t>(u + 1)}));
      bytes += 4;
      ++u;
    } else {
      bytes += 3;
    }
  }
  Utf8String utf8(bytes, '\0');
  std::vector<TMark> unitMarks, byteMarks;
  unitMarks.reserve(count / kStep + 2);
  byteMarks.reserve(bytes / kStep + 2);
  // Marks every kStep-th unit and byte that the character at (B, U) holds.
  const auto mark = [&](int32_t B, int32_t U, int32_t ALength, int32_t AUnits) {
    while (static_cast<int64_t>(unitMarks.size()) * kStep < U + AUnits) unitMarks.push_back({B, U});
    while (static_cast<int64_t>(byteMarks.size()) * kStep < B + ALength) byteMarks.push_back({B, U});
  };

  auto* out = reinterpret_cast<unsigned char*>(utf8.data());
  int32_t b = 0;
  size_t u = 0;
  while (u < count) {
    const char16_t unit = AText[u];
    const int32_t start = b;
    int32_t units = 1;
    if (unit < 0x80) {
      // A run of ASCII: one byte per unit.
      size_t end = u + 1;
      while (end < count && AText[end] < 0x80) ++end;
      for (size_t i = u; i < end; ++i) out[b++] = static_cast<unsigned char>(AText[i]);
      const auto first = static_cast<int32_t>(u);
      const auto n = static_cast<int32_t>(end - u);
      for (int64_t m = static_cast<int64_t>(unitMarks.size()) * kStep; m < first + n; m += kStep)
        unitMarks.push_back({static_cast<int32_t>(start + (m - first)), static_cast<int32_t>(m)});
      for (int64_t m = static_cast<int64_t>(byteMarks.size()) * kStep; m < start + n; m += kStep)
        byteMarks.push_back({static_cast<int32_t>(m), static_cast<int32_t>(first + (m - start))});
      u = end;
      continue;
    }
    if (unit < 0x800) {
      out[b++] = static_cast<unsigned char>(0xC0 | (unit >> 6));
      out[b++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else if (IsHighSurrogate(unit)) {
      const char16_t low = AText[u + 1];
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit & 0x3FF) << 10) | (low & 0x3FF));
      out[b++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
      out[b++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      out[b++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      out[b++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      units = 2;
    } else {
      out[b++] = static_cast<unsigned char>(0xE0 | (unit >> 12));
      out[b++] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
      out[b++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
    mark(start, static_cast<int32_t>(u), b - start, units);
    u += units;
  }
  // The end, and one more mark for it.
  mark(b, static_cast<int32_t>(u), 1, 1);
  unitMarks.push_back({b, static_cast<int32_t>(u)});
  byteMarks.push_back({b, static_cast<int32_t>(u)});

  AUtf8 = std::move(utf8);
  AConverter.FUnitMarks = std::move(unitMarks);
  AConverter.FByteMarks = std::move(byteMarks);
  AConverter.FUnitCount = static_cast<int32_t>(u);
  AConverter.FByteCount = b;
}

TPcreCode PcreCompileUtf16(std::u16string_view APattern, uint32_t AOptions, TPcreCompileError& AError,
                           Utf8String& AUtf8Pattern, TPcreMatcher AMatcher) {
  TOffsetConverter converter;
  Utf16ToUtf8WithOffsets(APattern.data(), static_cast<int>(APattern.size()), AUtf8Pattern, converter);
  return TPcreCode::Compile(AUtf8Pattern, AOptions | EngineBits::kUtf8, nullptr, AError, AMatcher);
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
    if (pairs > 0) ConvertGroupOffsetsToCodeUnits(AGroups, pairs, AGroups[1], Shadow(ATarget), Maps(ATarget));
  } else if (rc == kPcreErrorPartial) {
    ConvertGroupOffsetsToCodeUnits(AGroups, 1, AGroups[1], Shadow(ATarget), Maps(ATarget));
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
    ConvertGroupOffsetsToCodeUnits(AGroups, pairs, AGroups[1], Shadow(ATarget), Maps(ATarget));
  } else if (rc == kPcreErrorPartial) {
    ConvertGroupOffsetsToCodeUnits(AGroups, 1, AGroups[1], Shadow(ATarget), Maps(ATarget));
  }
  return rc;
}

int PcreGetStringNumberUtf16(const TPcreCode& ACode, std::u16string_view AName) {
  return ACode.StringNumber(Utf16ToUtf8(AName));
}

void ConvertGroupOffsetsToCodeUnits(int* AGroups, int APairCount, int ACheckOffset, std::string_view AUtf8,
                                    const TOffsetConverter& AConverter) {
  const auto fits = [&](int AOffset) { return AOffset >= 0 && AOffset <= AConverter.GetByteCount(); };
  if (ACheckOffset >= 0 && !fits(ACheckOffset)) throw Exception(String(kMsgByteToCodeUnitSize));
  for (int i = 0; i < 2 * APairCount; ++i) {
    if (AGroups[i] < 0) continue;
    if (!fits(AGroups[i])) throw Exception(String(kMsgByteToCodeUnitSize));
    AGroups[i] = AConverter.ByteToCodeUnit(AUtf8, AGroups[i]);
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
