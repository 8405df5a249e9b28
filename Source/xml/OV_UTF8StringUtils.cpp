/*
 * Walks UTF-8 text by lead bytes alone: Utf8CharLength picks the length of each step, and the
 * skip, count and slice routines advance by that length without checking continuation bytes.
 * Malformed input therefore still moves forward at least one byte per character.
 */
#include "veredav/Source/xml/OV_UTF8StringUtils.h"

namespace vrd {

int Utf8CharLength(const char* P) {
  const auto b = static_cast<unsigned char>(*P);
  // Continuation bytes 0x80-0xBF and the leads C0 and C1 land here, so a stray continuation byte
  // counts as a character of its own.
  if (b < 0xC2) return 1;
  if (b <= 0xDF) return 2;
  if (b <= 0xEF) return 3;
  if (b <= 0xF7) return 4;
  if (b <= 0xFB) return 5;
  if (b <= 0xFD) return 6;
  return 1;
}

const char* Utf8SkipChars(const char* P, int64_t Budget, int64_t N) {
  if (P == nullptr) return nullptr;
  int64_t used = 0;
  for (int64_t i = 0; i < N; ++i) {
    // This is tested before reading, so P+used is only read while it lies inside Budget.
    if (used >= Budget) return nullptr;
    used += Utf8CharLength(P + used);
    if (used > Budget) return nullptr;
  }
  return P + used;
}

int64_t Utf8BufLength(const char* P, int64_t Count) {
  int64_t chars = 0;
  // For bytes 41 C3 A9 with Count 3, i goes 0, 1, 3, giving 2 characters. With Count 2 the lead at
  // i=1 still counts and i jumps to 3.
  for (int64_t i = 0; i < Count; i += Utf8CharLength(P + i)) ++chars;
  return chars;
}

int64_t Utf8Length(std::string_view S) { return S.empty() ? 0 : Utf8BufLength(S.data(), S.size()); }

Utf8String Utf8Copy(std::string_view S, int64_t Index, int64_t Count) {
  if (Index < 1) Index = 1;
  if (Count <= 0) return {};
  const auto size = static_cast<int64_t>(S.size());
  // Byte offset of a character start, clamped to the end for a sequence cut off there.
  auto advance = [&](int64_t From, int64_t Chars) {
    int64_t pos = From;
    for (int64_t i = 0; i < Chars && pos < size; ++i) pos += Utf8CharLength(S.data() + pos);
    return pos < size ? pos : size;
  };
  // For "aéb" (61 C3 A9 62), Index 3 and Count 5: begin = advance(0,2) = 3, end is clamped to 4,
  // and the result is "b".
  const int64_t begin = advance(0, Index - 1);
  if (begin >= size) return {};
  const int64_t end = advance(begin, Count);
  return Utf8String(S.substr(begin, end - begin));
}

Utf8String Utf8Trim(std::string_view S) { return Utf16ToUtf8(Trim(Utf8ToUtf16(S))); }

}  // namespace vrd
