#include "veredav/regex/PcreUtf16.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#endif

#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/regex/RegExMessages.h"
#include "veredav/regex/RegExOptions.h"
#include "veredav/regex/RegExTarget.h"

using namespace vrd::regex_texts;

namespace vrd {

namespace {

bool IsHighSurrogate(char16_t U) { return U >= 0xD800 && U <= 0xDBFF; }
bool IsLowSurrogate(char16_t U) { return U >= 0xDC00 && U <= 0xDFFF; }

bool IsContinuation(char AByte) { return (static_cast<unsigned char>(AByte) & 0xC0) == 0x80; }

const TOffsetConverter& Maps(const TRegExTarget& ATarget) { return *ATarget.TargetShadowOffsetConverterPtr; }
std::string_view Shadow(const TRegExTarget& ATarget) {
  return {ATarget.PTarget, static_cast<size_t>(Maps(ATarget).GetByteCount())};
}

// The byte of a code-unit offset of the target, found from ANear.
int ByteOffset(const TRegExTarget& ATarget, int AUnit, TOffsetMark& ANear) {
  if (AUnit < 0 || AUnit > Maps(ATarget).GetCodeUnitCount()) throw EArgumentOutOfRangeException(String(kMsgRangeCheck));
  return Maps(ATarget).CodeUnitToByte(Shadow(ATarget), AUnit, &ANear);
}

bool BeginsCharacter(const TRegExTarget& ATarget, int AByte) {
  return AByte >= Maps(ATarget).GetByteCount() || !IsContinuation(ATarget.PTarget[AByte]);
}

// Translates start and length; a nonzero result is the engine code to give back instead.
int TranslateRange(TRegExTarget& ATarget, int ALength, int AStart, int& AByteLength, int& AByteStart) {
  AByteLength = ByteOffset(ATarget, ALength, ATarget.ShadowRangeEnd);
  AByteStart = ByteOffset(ATarget, AStart, ATarget.ShadowNear);
  if (!BeginsCharacter(ATarget, AByteStart)) return kPcreErrorBadUtf8Offset;
  if (!BeginsCharacter(ATarget, AByteLength)) return kPcreErrorBadUtf8;
  return 0;
}

int Clamp(int AOffset, size_t ASize) {
  return static_cast<int>(std::clamp<int64_t>(AOffset, 0, static_cast<int64_t>(ASize)));
}

// Code units of the characters that begin in [AFrom, ATo) of a UTF-8 form the converter wrote:
// one for every byte that is not a continuation byte, one more for every four-byte lead.
template <bool APairs>
int32_t CountUnits(std::string_view AUtf8, int32_t AFrom, int32_t ATo) {
  int64_t units = 0;
  const char* text = AUtf8.data();
  int32_t p = AFrom;
#if defined(__SSE2__)
  // Signed, the continuation bytes are -128..-65; with the top bit flipped, the leads from 0xF0
  // are 112 and above.
  const __m128i zero = _mm_setzero_si128();
  const __m128i lastContinuation = _mm_set1_epi8(-65);
  const __m128i belowFourByteLead = _mm_set1_epi8(111);
  const __m128i topBit = _mm_set1_epi8(static_cast<char>(0x80));
  while (ATo - p >= 16) {
    // Per lane at most 2 for each of 127 blocks: the byte counters do not overflow.
    const int32_t blocks = std::min<int32_t>(127, (ATo - p) / 16);
    const char* block = text + p;
    const char* const stop = block + 16 * blocks;
    __m128i counts = zero;
    for (; block != stop; block += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
      counts = _mm_sub_epi8(counts, _mm_cmpgt_epi8(v, lastContinuation));
      if constexpr (APairs)
        counts = _mm_sub_epi8(counts, _mm_cmpgt_epi8(_mm_xor_si128(v, topBit), belowFourByteLead));
    }
    p += 16 * blocks;
    const __m128i sums = _mm_sad_epu8(counts, zero);
    units += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  }
  // The rest (under 16 bytes) from the 16 bytes of the text that end with it or begin with it.
  const int32_t rest = ATo - p;
  const auto size = static_cast<int32_t>(AUtf8.size());
  if (rest > 0 && (ATo >= 16 || size - p >= 16)) {
    const bool ending = ATo >= 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + (ending ? ATo - 16 : p)));
    const auto starts = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, lastContinuation)));
    const auto fours = APairs ? static_cast<uint32_t>(_mm_movemask_epi8(
                                    _mm_cmpgt_epi8(_mm_xor_si128(v, topBit), belowFourByteLead)))
                              : 0u;
    const auto keep = [&](uint32_t ABits) { return ending ? ABits >> (16 - rest) : ABits & ((1u << rest) - 1); };
    return static_cast<int32_t>(units) + std::popcount(keep(starts)) + (fours != 0 ? std::popcount(keep(fours)) : 0);
  }
#endif
  for (; p < ATo; ++p) {
    const auto b = static_cast<unsigned char>(text[p]);
    units += ((b & 0xC0) != 0x80) + (APairs && b >= 0xF0);
  }
  return static_cast<int32_t>(units);
}

// The same for a text with (APairs) or without surrogate pairs.
int32_t CountUnits(bool APairs, std::string_view AUtf8, int32_t AFrom, int32_t ATo) {
  return APairs ? CountUnits<true>(AUtf8, AFrom, ATo) : CountUnits<false>(AUtf8, AFrom, ATo);
}

int32_t Distance(int32_t A, int32_t B) { return A < B ? B - A : A - B; }

}  // namespace

TOffsetMark TOffsetConverter::Nearest(int32_t AOffset, bool AByUnit, const TOffsetMark* ANear) const {
  const auto at = [AByUnit](const TOffsetMark& AMark) { return AByUnit ? AMark.Unit : AMark.Byte; };
  const TOffsetMark end{FByteCount, FUnitCount};
  TOffsetMark best = Distance(AOffset, 0) <= Distance(AOffset, at(end)) ? TOffsetMark{} : end;
  if (ANear != nullptr && Distance(AOffset, at(*ANear)) < Distance(AOffset, at(best))) best = *ANear;
  return best;
}

int32_t TOffsetConverter::ByteToCodeUnit(std::string_view AUtf8, int32_t AByte, TOffsetMark* ANear) const {
  if (FByteCount == FUnitCount) return AByte;  // ASCII only
  if (AByte >= FByteCount) return FUnitCount;
  int32_t start = AByte;
  while (start > 0 && IsContinuation(AUtf8[static_cast<size_t>(start)])) --start;
  const TOffsetMark from = Nearest(start, false, ANear);
  const int32_t unit = from.Byte <= start ? from.Unit + CountUnits(FPairs, AUtf8, from.Byte, start)
                                          : from.Unit - CountUnits(FPairs, AUtf8, start, from.Byte);
  if (ANear != nullptr) *ANear = {start, unit};
  return unit;
}

int32_t TOffsetConverter::CodeUnitToByte(std::string_view AUtf8, int32_t AUnit, TOffsetMark* ANear) const {
  if (FByteCount == FUnitCount) return AUnit;  // ASCII only
  if (AUnit >= FUnitCount) return FByteCount;
  if (AUnit <= 0) return 0;
  const TOffsetMark from = Nearest(AUnit, true, ANear);
  const char* text = AUtf8.data();
  // P is a place in the text (a character's first byte or any byte after it) and U the units of
  // the characters that begin before it; whole blocks of 16 bytes are passed while that leaves
  // the character at AUnit (or the pair that holds it) ahead.
  int32_t p = from.Byte;
  int32_t u = from.Unit;
  if (u <= AUnit) {
    for (int32_t units; FByteCount - p >= 16 && u + (units = CountUnits(FPairs, AUtf8, p, p + 16)) <= AUnit; p += 16)
      u += units;
    for (;; ++p) {
      const auto b = static_cast<unsigned char>(text[p]);
      if ((b & 0xC0) == 0x80) continue;
      const int32_t units = b >= 0xF0 ? 2 : 1;
      if (u + units > AUnit) break;
      u += units;
    }
  } else {
    for (int32_t units; p >= 16 && u - (units = CountUnits(FPairs, AUtf8, p - 16, p)) > AUnit; p -= 16) u -= units;
    do {
      --p;
      const auto b = static_cast<unsigned char>(text[p]);
      if ((b & 0xC0) != 0x80) u -= b >= 0xF0 ? 2 : 1;
    } while (u > AUnit);
  }
  // The character at P begins at unit U: AUnit itself, or AUnit is the second unit of its pair.
  if (ANear != nullptr) *ANear = {p, u};
  return u == AUnit ? p : p + 1;
}

namespace {

// What a writer met on its way.
struct TWritten {
  bool Pairs = false;           // a surrogate pair
  bool LoneSurrogates = false;  // a low surrogate alone, whose form is not valid UTF-8
};

// Converts AText[AUnit, AUntil) one unit at a time, a pair whose first unit lies in the range
// whole; returns the new byte position and leaves AUnit after the last unit converted.
size_t WriteUnits(const char16_t* AText, size_t ACount, size_t& AUnit, size_t AUntil, unsigned char* AOut,
                  size_t AByte, TWritten& AWritten) {
  size_t u = AUnit;
  size_t b = AByte;
  for (; u < AUntil; ++u) {
    const char32_t unit = AText[u];
    if (unit < 0x80) {
      AOut[b++] = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
      AOut[b++] = static_cast<unsigned char>(0xC0 | (unit >> 6));
      AOut[b++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else if (IsHighSurrogate(static_cast<char16_t>(unit))) {
      if (u + 1 == ACount) throw Exception(String(kMsgHighSurrogateBeyondEnd));
      const char16_t low = AText[u + 1];
      if (!IsLowSurrogate(low)) throw Exception(Format(kMsgInvalidLowSurrogate, {static_cast<int64_t>(u + 1)}));
      const char32_t cp = 0x10000 + (((unit & 0x3FF) << 10) | (low & 0x3FF));
      AWritten.Pairs = true;
      AOut[b++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
      AOut[b++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      AOut[b++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      AOut[b++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      ++u;
    } else {
      if (IsLowSurrogate(static_cast<char16_t>(unit))) AWritten.LoneSurrogates = true;
      AOut[b++] = static_cast<unsigned char>(0xE0 | (unit >> 12));
      AOut[b++] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
      AOut[b++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
  }
  AUnit = u;
  return b;
}

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define VRD_UTF8_BLOCKS 1

// For four characters of one, two or three bytes, each in a 32-bit word: the shuffle that puts
// their bytes together, and their length; indexed by the bits of those that are ASCII and,
// shifted by four, of those below U+0800.
struct TPacking {
  alignas(16) uint8_t Shuffle[16];
  uint8_t Length;
};
constexpr std::array<TPacking, 256> kPackings = [] {
  std::array<TPacking, 256> packings{};
  for (unsigned index = 0; index < 256; ++index) {
    TPacking& p = packings[index];
    std::fill(std::begin(p.Shuffle), std::end(p.Shuffle), uint8_t{0x80});  // 0x80: a zero byte
    uint8_t at = 0;
    for (uint8_t lane = 0; lane < 4; ++lane) {
      const int length = (index >> lane & 1) != 0 ? 1 : (index >> (lane + 4) & 1) != 0 ? 2 : 3;
      for (uint8_t i = 0; i < length; ++i) p.Shuffle[at++] = static_cast<uint8_t>(4 * lane + i);
    }
    p.Length = at;
  }
  return packings;
}();

// One block of eight units at AUnit, not all of them ASCII (AAscii marks those that are): up to
// U+FFFF, each character's bytes put together in a 32-bit word and four words packed by one
// shuffle; a block with a surrogate one unit at a time. Returns the new byte position and
// leaves AUnit after the block (after the pair that ends it).
__attribute__((target("ssse3"))) inline size_t WriteMixedBlock(const char16_t* AText, size_t ACount, size_t& AUnit,
                                                                __m128i V, __m128i AAscii, unsigned char* AOut,
                                                                size_t AByte, TWritten& AWritten) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top5 = _mm_and_si128(V, _mm_set1_epi16(static_cast<short>(0xF800)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(top5, _mm_set1_epi16(static_cast<short>(0xD800)))) != 0)
    return WriteUnits(AText, ACount, AUnit, AUnit + 8, AOut, AByte, AWritten);
  const __m128i twoAtMost = _mm_cmpeq_epi16(top5, zero);  // below U+0800
  const __m128i low6 = _mm_and_si128(V, _mm_set1_epi16(0x3F));
  const __m128i high6 = _mm_and_si128(_mm_srli_epi16(V, 6), _mm_set1_epi16(0x3F));
  const __m128i lead2 = _mm_or_si128(_mm_srli_epi16(V, 6), _mm_set1_epi16(0xC0));
  const __m128i lead3 = _mm_or_si128(_mm_srli_epi16(V, 12), _mm_set1_epi16(0xE0));
  const __m128i first2 = _mm_or_si128(_mm_and_si128(AAscii, V), _mm_andnot_si128(AAscii, lead2));
  const __m128i first = _mm_or_si128(_mm_and_si128(twoAtMost, first2), _mm_andnot_si128(twoAtMost, lead3));
  const __m128i second = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(twoAtMost, low6), _mm_andnot_si128(twoAtMost, high6)), _mm_set1_epi16(0x80));
  const __m128i third = _mm_or_si128(low6, _mm_set1_epi16(0x80));
  const __m128i firstTwo = _mm_or_si128(first, _mm_slli_epi16(second, 8));
  const auto asciiBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(AAscii, zero)));
  const auto twoBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(twoAtMost, zero)));
  const TPacking& low = kPackings[(asciiBits & 0xF) | (twoBits & 0xF) << 4];
  const TPacking& high = kPackings[(asciiBits >> 4) | (twoBits & 0xF0)];
  size_t b = AByte;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + b),
                   _mm_shuffle_epi8(_mm_unpacklo_epi16(firstTwo, third),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(low.Shuffle))));
  b += low.Length;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + b),
                   _mm_shuffle_epi8(_mm_unpackhi_epi16(firstTwo, third),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(high.Shuffle))));
  AUnit += 8;
  return b + high.Length;
}

// The writer below, for the units from AUnit up to AUntil (written up to AByte already), eight
// at a time, sixteen while they are ASCII, which are packed into bytes; a pair whose first unit
// lies in the range is written whole. Returns the new byte position and leaves AUnit after the
// last unit written. AOut has room for the UTF-8 form of the range and 32 bytes more.
__attribute__((target("ssse3"))) size_t WriteUtf8Blocks(const char16_t* AText, size_t ACount, size_t& AUnit,
                                                         size_t AUntil, unsigned char* AOut, size_t AByte,
                                                         TWritten& AWritten) {
  size_t u = AUnit;
  size_t b = AByte;
  const __m128i zero = _mm_setzero_si128();
  const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  while (u + 8 <= AUntil) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + u));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, nonAscii), zero);
    if (_mm_movemask_epi8(ascii) != 0xFFFF) {
      b = WriteMixedBlock(AText, ACount, u, v, ascii, AOut, b, AWritten);
      continue;
    }
    if (u + 16 <= AUntil) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + u + 8));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(w, nonAscii), zero)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + b), _mm_packus_epi16(v, w));
        u += 16;
        b += 16;
        continue;
      }
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + b), _mm_packus_epi16(v, v));
    u += 8;
    b += 8;
  }
  b = WriteUnits(AText, ACount, u, std::max(u, AUntil), AOut, b, AWritten);
  AUnit = u;
  return b;
}

// The same with runs of ASCII packed 32 units at a time.
__attribute__((target("avx2"))) size_t WriteUtf8BlocksAvx2(const char16_t* AText, size_t ACount, size_t& AUnit,
                                                            size_t AUntil, unsigned char* AOut, size_t AByte,
                                                            TWritten& AWritten) {
  size_t u = AUnit;
  size_t b = AByte;
  const __m256i nonAscii = _mm256_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  const __m128i nonAscii8 = _mm_set1_epi16(static_cast<short>(0xFF80));
  while (u + 32 <= AUntil) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AText + u));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AText + u + 16));
    if (_mm256_testz_si256(_mm256_or_si256(v, w), nonAscii)) {
      // The pack works within each half: the quarters come out in the order 0, 2, 1, 3.
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, w), 0xD8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(AOut + b), packed);
      u += 32;
      b += 32;
      continue;
    }
    // The 32 units eight at a time (the last block may end after a pair).
    for (const size_t stop = u + 32; u + 8 <= stop;) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + u));
      const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(x, nonAscii8), zero);
      if (_mm_movemask_epi8(ascii) == 0xFFFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + b), _mm_packus_epi16(x, x));
        u += 8;
        b += 8;
      } else {
        b = WriteMixedBlock(AText, ACount, u, x, ascii, AOut, b, AWritten);
      }
    }
  }
  AUnit = u;
  return WriteUtf8Blocks(AText, ACount, AUnit, AUntil, AOut, b, AWritten);
}
#endif

// Writes the UTF-8 form of AText[AUnit, AUntil) (a pair whose first unit lies in the range
// whole) into AOut from AByte on, with room for it and 32 bytes more; returns the new byte
// position, leaves AUnit after the last unit written and notes in AWritten what it wrote.
size_t WriteUtf8(const char16_t* AText, size_t ACount, size_t& AUnit, size_t AUntil, unsigned char* AOut,
                 size_t AByte, TWritten& AWritten) {
#if defined(VRD_UTF8_BLOCKS)
  static const int blocks = (__builtin_cpu_init(), __builtin_cpu_supports("avx2")    ? 2
                                                   : __builtin_cpu_supports("ssse3") ? 1
                                                                                     : 0);
  if (blocks == 2) return WriteUtf8BlocksAvx2(AText, ACount, AUnit, AUntil, AOut, AByte, AWritten);
  if (blocks == 1) return WriteUtf8Blocks(AText, ACount, AUnit, AUntil, AOut, AByte, AWritten);
#endif
  return WriteUnits(AText, ACount, AUnit, AUntil, AOut, AByte, AWritten);
}

// The length of the UTF-8 form of AText (a broken pair counted as though its units stood alone;
// the writer refuses it), and whether it holds a surrogate pair.
size_t Utf8Size(const char16_t* AText, size_t ACount, bool& APairs) {
  APairs = false;
  // Every unit gives one byte, one more from U+0080 and one more from U+0800; a pair, whose two
  // units count three bytes each, gives four.
  size_t bytes = ACount;
  bool surrogates = false;
  size_t u = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i from80 = _mm_set1_epi16(0x7F80);  // adding it sets the top bit from U+0080 on
  const __m128i from800 = _mm_set1_epi16(0x7800);
  const __m128i top5 = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i ones = _mm_set1_epi16(1);
  __m128i found = zero;
  while (u + 8 <= ACount) {
    // Per lane at most 2 for each of 16383 rounds: the 16-bit counters do not overflow.
    const size_t rounds = std::min<size_t>(16383, (ACount - u) / 8);
    const char16_t* block = AText + u;
    const char16_t* const stop = block + 8 * rounds;
    __m128i extra = zero;
    for (; block != stop; block += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
      extra = _mm_add_epi16(extra, _mm_srli_epi16(_mm_adds_epu16(v, from80), 15));
      extra = _mm_add_epi16(extra, _mm_srli_epi16(_mm_adds_epu16(v, from800), 15));
      found = _mm_or_si128(found, _mm_cmpeq_epi16(_mm_and_si128(v, top5), surrogate));
    }
    u += 8 * rounds;
    alignas(16) int32_t sums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_madd_epi16(extra, ones));
    bytes += static_cast<size_t>(sums[0]) + static_cast<size_t>(sums[1]) + static_cast<size_t>(sums[2]) +
             static_cast<size_t>(sums[3]);
  }
  surrogates = _mm_movemask_epi8(found) != 0;
#endif
  for (; u < ACount; ++u) {
    const char16_t unit = AText[u];
    bytes += (unit >= 0x80) + (unit >= 0x800);
    surrogates |= (unit & 0xF800) == 0xD800;
  }
  if (!surrogates) return bytes;
  for (u = 0; u + 1 < ACount; ++u)
    if (IsHighSurrogate(AText[u]) && IsLowSurrogate(AText[u + 1])) {
      bytes -= 2;
      APairs = true;
      ++u;
    }
  return bytes;
}

}  // namespace

namespace {

// The buffer of a UTF-8 form given back on this thread, kept for the next form that fits it. A
// program that matches one text after another would otherwise free and take the buffer of each
// from the allocator, which for buffers of a middle size hands the memory back to the system
// every time and maps it afresh for the next text. Small buffers cost the allocator little, and
// it maps those above kSpareMax on their own and, once one is given back, keeps memory of that
// size at hand, so only the sizes between are kept here.
struct TSpareBuffer {
  char* Data = nullptr;
  size_t Capacity = 0;
  ~TSpareBuffer() { std::free(Data); }
};
thread_local TSpareBuffer tSpare;
constexpr size_t kSpareMin = 16 * 1024;
constexpr size_t kSpareMax = 128 * 1024;

// A buffer of at least ANeed bytes, and its capacity: the spare one when it fits without
// wasting more than half of it.
char* TakeBuffer(size_t ANeed, size_t& ACapacity) {
  if (tSpare.Data != nullptr && tSpare.Capacity >= ANeed && tSpare.Capacity / 2 <= ANeed) {
    ACapacity = std::exchange(tSpare.Capacity, 0);
    return std::exchange(tSpare.Data, nullptr);
  }
  auto* data = static_cast<char*>(std::malloc(ANeed));
  if (data == nullptr) throw std::bad_alloc();
  ACapacity = ANeed;
  return data;
}

}  // namespace

void TUtf8Form::TFree::operator()(char* AData) const {
  if (Capacity >= kSpareMin && Capacity <= kSpareMax) {
    std::free(std::exchange(tSpare.Data, AData));
    tSpare.Capacity = Capacity;
    return;
  }
  std::free(AData);
}

void TUtf8Form::Assign(const char16_t* AText, int ACount, TOffsetConverter& AConverter) {
  const size_t count = AText == nullptr || ACount <= 0 ? 0 : static_cast<size_t>(ACount);
  // The text is read once: written into room for the length that its first units promise, in
  // pieces that surely fit, with the exact length of the rest counted only when the room comes
  // near its end. A text of one kind throughout fills the room within a few percent, and the
  // next text of its size takes the same room again from the allocator; only a room that
  // holds less than half its size (a text whose start promised far more than the rest
  // kept) is cut to the form.
  constexpr size_t kSample = 4096;
  constexpr size_t kSlack = 32;  // the writer's stores beyond the form, and the zero at the end
  constexpr size_t kLimit = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  bool samplePairs = false;
  const size_t sample = std::min(count, kSample);
  const size_t sampleBytes = Utf8Size(AText, sample, samplePairs);
  const size_t promised = count == sample ? sampleBytes
                                          : std::min(3 * count, sampleBytes * (count / sample) * 17 / 16 + 64);
  size_t capacity = 0;
  auto* data = TakeBuffer(std::min(promised, kLimit) + kSlack, capacity);
  std::unique_ptr<char, TFree> buffer(data, TFree{capacity});
  auto* out = reinterpret_cast<unsigned char*>(data);
  size_t u = 0, b = 0;
  TWritten written;
  while (u < count) {
    const size_t room = capacity - kSlack - b;  // at three bytes a unit at most
    if (room / 3 >= 256 || room / 3 >= count - u) {
      b = WriteUtf8(AText, count, u, u + std::min(room / 3, count - u), out, b, written);
      continue;
    }
    bool restPairs;
    const size_t size = b + Utf8Size(AText + u, count - u, restPairs);
    // The engine reads the form with a 32-bit length.
    if (size > kLimit) throw Exception(String(kMsgTargetTooLong));
    if (size + kSlack > capacity) {
      size_t larger = 0;
      auto* grown = TakeBuffer(size + kSlack, larger);
      std::memcpy(grown, data, b);
      buffer = std::unique_ptr<char, TFree>(grown, TFree{larger});
      data = grown;
      out = reinterpret_cast<unsigned char*>(data);
      capacity = larger;
    }
    b = WriteUtf8(AText, count, u, count, out, b, written);
  }
  if (b > kLimit) throw Exception(String(kMsgTargetTooLong));
  data[b] = '\0';
  if (capacity > kSpareMax && capacity / 2 > b + kSlack) {
    if (auto* cut = static_cast<char*>(std::realloc(data, b + kSlack))) {
      (void)buffer.release();
      buffer = std::unique_ptr<char, TFree>(cut, TFree{b + kSlack});
    }
  }
  FData = std::move(buffer);
  FSize = static_cast<int32_t>(b);
  AConverter.FUnitCount = static_cast<int32_t>(count);
  AConverter.FByteCount = FSize;
  AConverter.FPairs = written.Pairs;
  AConverter.FFormIsValid = !written.LoneSurrogates;
}

void Utf16ToUtf8WithOffsets(const char16_t* AText, int ACount, Utf8String& AUtf8, TOffsetConverter& AConverter) {
  TUtf8Form form;
  form.Assign(AText, ACount, AConverter);
  AUtf8.assign(form.Data(), static_cast<size_t>(form.Size()));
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

int PcreExecUtf16(const TPcreCode& ACode, const TPcreExtra* AExtra, TRegExTarget& ATarget, int ALength,
                  int AStart, int AOptions, int* AGroups, int AOVecSize) {
  int length, start;
  if (const int refused = TranslateRange(ATarget, ALength, AStart, length, start)) return refused;
  const int rc = ACode.Exec(AExtra, ATarget.PTarget, length, start, AOptions, AGroups, AOVecSize);
  if (AGroups == nullptr || AOVecSize < 2) return rc;
  if (rc >= 0) {
    // The engine sets the pairs from the result up to the last group to -1, which stay.
    const int pairs = rc > 0 ? std::min(rc, AOVecSize / 3) : AOVecSize / 3;
    if (pairs > 0)
      ConvertGroupOffsetsToCodeUnits(AGroups, pairs, AGroups[1], Shadow(ATarget), Maps(ATarget), &ATarget.ShadowNear);
  } else if (rc == kPcreErrorPartial) {
    ConvertGroupOffsetsToCodeUnits(AGroups, 1, AGroups[1], Shadow(ATarget), Maps(ATarget), &ATarget.ShadowNear);
  }
  return rc;
}

int PcreDfaExecUtf16(const TPcreCode& ACode, const TPcreExtra* AExtra, TRegExTarget& ATarget, int ALength,
                     int AStart, int AOptions, int* AGroups, int AOVecSize, int* AWorkspace, int AWorkspaceSize) {
  int length, start;
  if (const int refused = TranslateRange(ATarget, ALength, AStart, length, start)) return refused;
  const int rc = ACode.DfaExec(AExtra, ATarget.PTarget, length, start, AOptions, AGroups, AOVecSize,
                               AWorkspace, AWorkspaceSize);
  if (AGroups == nullptr || AOVecSize < 2) return rc;
  if (rc >= 0) {
    const int pairs = rc > 0 ? std::min(rc, AOVecSize / 2) : AOVecSize / 2;
    ConvertGroupOffsetsToCodeUnits(AGroups, pairs, AGroups[1], Shadow(ATarget), Maps(ATarget), &ATarget.ShadowNear);
  } else if (rc == kPcreErrorPartial) {
    ConvertGroupOffsetsToCodeUnits(AGroups, 1, AGroups[1], Shadow(ATarget), Maps(ATarget), &ATarget.ShadowNear);
  }
  return rc;
}

int PcreGetStringNumberUtf16(const TPcreCode& ACode, std::u16string_view AName) {
  return ACode.StringNumber(Utf16ToUtf8(AName));
}

void ConvertGroupOffsetsToCodeUnits(int* AGroups, int APairCount, int ACheckOffset, std::string_view AUtf8,
                                    const TOffsetConverter& AConverter, TOffsetMark* ANear) {
  const auto fits = [&](int AOffset) { return AOffset >= 0 && AOffset <= AConverter.GetByteCount(); };
  if (ACheckOffset >= 0 && !fits(ACheckOffset)) throw Exception(String(kMsgByteToCodeUnitSize));
  for (int i = 0; i < 2 * APairCount; ++i) {
    if (AGroups[i] < 0) continue;
    if (!fits(AGroups[i])) throw Exception(String(kMsgByteToCodeUnitSize));
    AGroups[i] = AConverter.ByteToCodeUnit(AUtf8, AGroups[i], ANear);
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
