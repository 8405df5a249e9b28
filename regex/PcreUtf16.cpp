#include "regex/PcreUtf16.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// The bytes of the UTF-8 form of AText; raises for a broken surrogate pair.
size_t Utf8Size(const char16_t* AText, size_t ACount) {
  // Without surrogates, every unit gives one byte, one more from U+0080 and one more from U+0800.
  size_t bytes = ACount;
  bool surrogates = false;
  size_t u = 0;
#if defined(__SSE2__)
  // Per lane, the units below U+0080 and below U+0800, counted in 16 bits for up to 8192 rounds.
  const __m128i zero = _mm_setzero_si128();
  while (u + 8 <= ACount) {
    __m128i small = zero, surrogate = zero;
    size_t rounds = 0;
    for (; rounds < 8192 && u + 8 <= ACount; ++rounds, u += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + u));
      small = _mm_sub_epi16(small, _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero));
      small = _mm_sub_epi16(small, _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7FF)), zero));
      surrogate = _mm_or_si128(surrogate, _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))),
                                                          _mm_set1_epi16(static_cast<short>(0xD800))));
    }
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), small);
    size_t smallCount = 0;
    for (uint16_t lane : lanes) smallCount += lane;
    bytes += 16 * rounds - smallCount;
    surrogates |= _mm_movemask_epi8(surrogate) != 0;
  }
#endif
  for (; u < ACount; ++u) {
    const char16_t unit = AText[u];
    bytes += (unit >= 0x80) + (unit >= 0x800);
    surrogates |= (unit & 0xF800) == 0xD800;
  }
  if (!surrogates) return bytes;
  bytes = 0;
  for (size_t u = 0; u < ACount; ++u) {
    const char16_t unit = AText[u];
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (IsHighSurrogate(unit)) {
      if (u + 1 == ACount) throw Exception(String(kMsgHighSurrogateBeyondEnd));
      if (!IsLowSurrogate(AText[u + 1]))
        throw Exception(Format(kMsgInvalidLowSurrogate, {static_cast<int64_t>(u + 1)}));
      bytes += 4;
      ++u;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

}  // namespace

void Utf16ToUtf8WithOffsets(const char16_t* AText, int ACount, Utf8String& AUtf8, TOffsetConverter& AConverter) {
  using TMark = TOffsetConverter::TMark;
  constexpr int32_t kStep = TOffsetConverter::kStep;
  const size_t count = AText == nullptr || ACount <= 0 ? 0 : static_cast<size_t>(ACount);
  // The exact size first, so that a large target takes no more memory than it needs.
  const size_t bytes = Utf8Size(AText, count);
  Utf8String utf8(bytes + 1, '\0');  // one spare byte, cut off at the end
  // [k]: the character holding unit (byte) k * kStep, or the end; one more mark for the end.
  std::vector<TMark> unitMarks(count / kStep + 2), byteMarks(bytes / kStep + 2);
  TMark* unitMark = unitMarks.data();
  TMark* byteMark = byteMarks.data();
  int32_t nextUnit = 0, nextByte = 0;  // the unit and the byte the next marks are for

  auto* out = reinterpret_cast<unsigned char*>(utf8.data());
  int32_t b = 0;
  size_t u = 0;
  while (u < count) {
    const char16_t unit = AText[u];
    if (unit < 0x80) {
      // A run of ASCII: one byte per unit.
      size_t end = u;
#if defined(__SSE2__)
      for (; end + 8 <= count; end += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + end));
        const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + b + static_cast<int32_t>(end - u)), _mm_packus_epi16(v, v));
      }
#endif
      for (; end < count && AText[end] < 0x80; ++end) out[b + static_cast<int32_t>(end - u)] = static_cast<unsigned char>(AText[end]);
      const auto first = static_cast<int32_t>(u);
      const auto n = static_cast<int32_t>(end - u);
      for (; nextUnit < first + n; nextUnit += kStep) *unitMark++ = {b + (nextUnit - first), nextUnit};
      for (; nextByte < b + n; nextByte += kStep) *byteMark++ = {nextByte, first + (nextByte - b)};
      b += n;
      u = end;
      continue;
    }
    if (unit >= 0x800 && (unit & 0xF800) != 0xD800) {
      // A run of characters of three bytes, most CJK text.
      size_t end = u;
      // Each character's three bytes in one store of four: the fourth is the next character's first,
      // or the spare byte at the end of the buffer.
      for (unsigned char* o = out + b; end < count; ++end, o += 3) {
        const uint32_t c = AText[end];
        if (c < 0x800 || (c & 0xF800) == 0xD800) break;
        const uint32_t b0 = 0xE0 | (c >> 12), b1 = 0x80 | ((c >> 6) & 0x3F), b2 = 0x80 | (c & 0x3F);
        if constexpr (std::endian::native == std::endian::little) {
          const uint32_t bytes3 = b0 | (b1 << 8) | (b2 << 16);
          std::memcpy(o, &bytes3, 4);
        } else {
          o[0] = static_cast<unsigned char>(b0);
          o[1] = static_cast<unsigned char>(b1);
          o[2] = static_cast<unsigned char>(b2);
        }
      }
      const auto first = static_cast<int32_t>(u);
      const auto n = static_cast<int32_t>(end - u);
      for (; nextUnit < first + n; nextUnit += kStep) *unitMark++ = {b + 3 * (nextUnit - first), nextUnit};
      for (; nextByte < b + 3 * n; nextByte += kStep) {
        const int32_t i = (nextByte - b) / 3;
        *byteMark++ = {b + 3 * i, first + i};
      }
      b += 3 * n;
      u = end;
      continue;
    }
    const int32_t start = b;
    int32_t units = 1;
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
    // Marks every kStep-th unit and byte that the character holds.
    const auto at = static_cast<int32_t>(u);
    for (; nextUnit < at + units; nextUnit += kStep) *unitMark++ = {start, at};
    for (; nextByte < b; nextByte += kStep) *byteMark++ = {start, at};
    u += static_cast<size_t>(units);
  }
  // The end, and one more mark for it.
  const auto end = static_cast<int32_t>(u);
  if (nextUnit <= end) *unitMark++ = {b, end};
  if (nextByte <= b) *byteMark++ = {b, end};
  *unitMark++ = {b, end};
  *byteMark++ = {b, end};
  unitMarks.resize(static_cast<size_t>(unitMark - unitMarks.data()));
  byteMarks.resize(static_cast<size_t>(byteMark - byteMarks.data()));

  utf8.resize(static_cast<size_t>(b));
  AUtf8 = std::move(utf8);
  AConverter.FUnitMarks = std::move(unitMarks);
  AConverter.FByteMarks = std::move(byteMarks);
  AConverter.FUnitCount = end;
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
