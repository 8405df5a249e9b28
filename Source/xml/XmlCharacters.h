#pragma once
// Characters that XML cannot hold, found before a document is saved: a file that holds one
// would not load again.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"

namespace vrd {

// The byte offset in the UTF-8 text S of the first character that XML cannot hold (a control
// character other than tab, line feed and carriage return, an encoded UTF-16 surrogate,
// U+FFFE or U+FFFF), with the character in AChar; npos when there is none.
size_t FindNonXmlCharacter(std::string_view S, char32_t& AChar);

// Whether S may hold such a character: false only when no byte of S can start one. A quick
// look that lets a writer check what it has just written in one sweep.
bool MayHoldNonXmlCharacter(std::string_view S);

// A byte that can start a character XML cannot hold: one below 0x20, or 0xED or 0xEF, the lead
// bytes of surrogates and of U+FFFE and U+FFFF.
inline bool IsSuspectByte(unsigned char B) { return B < 0x20 || B == 0xED || B == 0xEF; }

// Whether any of the bytes of the word W is such a byte (W is 8 or 4 bytes wide).
template <typename TWord>
inline bool HasSuspectByte(TWord W) {
  constexpr TWord kOnes = static_cast<TWord>(0x0101010101010101u), kHigh = static_cast<TWord>(0x8080808080808080u);
  const auto hasZero = [](TWord V) { return ((V - kOnes) & ~V & kHigh) != 0; };
  const bool below20 = ((W - 0x20 * kOnes) & ~W & kHigh) != 0;
  return below20 || hasZero(W ^ (0xED * kOnes)) || hasZero(W ^ (0xEF * kOnes));
}

#ifdef __SSE2__
// One bit for each of the sixteen bytes of V that is such a byte.
inline unsigned SuspectBits(__m128i V) {
  const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(V, _mm_set1_epi8(0x1F)), V),
                                   _mm_or_si128(_mm_cmpeq_epi8(V, _mm_set1_epi8(static_cast<char>(0xED))),
                                                _mm_cmpeq_epi8(V, _mm_set1_epi8(static_cast<char>(0xEF)))));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// Copies the bytes of S to ATo (S.size() of them, nothing beyond) and tells, as
// MayHoldNonXmlCharacter(S) does, whether S may hold a character XML cannot hold: a writer
// copies and checks in one sweep. Pieces of a word or more go whole words at a time, the
// last one ending where S ends (it may overlap the one before).
[[gnu::always_inline]] inline bool CopyNotingSuspects(char* ATo, std::string_view S) {
  const char* p = S.data();
  const size_t n = S.size();
#ifdef __SSE2__
  const auto load8 = [](const char* At) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(At)); };
  const auto store8 = [](char* At, __m128i V) { _mm_storel_epi64(reinterpret_cast<__m128i*>(At), V); };
  if (n >= 16) {
    unsigned hit = 0;
    const auto copy = [&](size_t At) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + At));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ATo + At), v);
      hit |= SuspectBits(v);
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16) copy(i);
    if (i < n) copy(n - 16);
    return hit != 0;
  }
  if (n >= 8) {
    const __m128i first = load8(p), last = load8(p + n - 8);
    store8(ATo, first);
    store8(ATo + n - 8, last);
    return SuspectBits(_mm_unpacklo_epi64(first, last)) != 0;
  }
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    std::memcpy(ATo, &first, 4);
    std::memcpy(ATo + n - 4, &last, 4);
    return SuspectBits(_mm_set1_epi64x(static_cast<int64_t>((uint64_t(last) << 32) | first))) != 0;
  }
#else
  const auto words = [&]<typename TWord>(TWord) {
    bool hit = false;
    const auto copy = [&](size_t At) {
      TWord w;
      std::memcpy(&w, p + At, sizeof w);
      std::memcpy(ATo + At, &w, sizeof w);
      hit = hit || HasSuspectByte(w);
    };
    size_t i = 0;
    for (; i + sizeof(TWord) <= n; i += sizeof(TWord)) copy(i);
    if (i < n) copy(n - sizeof(TWord));
    return hit;
  };
  if (n >= 8) return words(uint64_t());
  if (n >= 4) return words(uint32_t());
#endif
  bool hit = false;
  for (size_t i = 0; i < n; ++i) {
    ATo[i] = p[i];
    hit = hit || IsSuspectByte(static_cast<unsigned char>(p[i]));
  }
  return hit;
}

// "U+" and at least four hexadecimal digits.
std::string CodePointText(char32_t AChar);

// Raises EFilerError, naming the character and where it stands, when a name, value or
// attribute of ANode or of a node below it holds a character that XML cannot hold, and then,
// naming the node, when its markup cannot hold what it holds (see CheckOwnMarkup).
void CheckXmlCharacters(const TUtf8XmlNode& ANode);
// The same for ANode alone: its name, then its value, then its attributes in their order.
void CheckOwnXmlCharacters(const TUtf8XmlNode& ANode);
// The same for every node of the document, after its root level (see CheckSavedRootLevel).
void CheckXmlCharacters(const TUtf8OvXml& ADocument);

}  // namespace vrd
