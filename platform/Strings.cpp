/*
 * Converts text between UTF-8 bytes and UTF-16 code units, and provides ASCII-only case mapping,
 * comparison, trimming, searching and replacing. The encoders replace surrogates and values past
 * U+10FFFF with U+FFFD, so their output is always well formed. DecodeText and EncodeText drive
 * DecodeUtf8, AppendUtf16, DecodeUtf16 and AppendUtf8 one code point at a time, with ASCII taking
 * a shortcut. The file-name pair keeps stray bytes as lone surrogates U+DC80-U+DCFF, and each side
 * recognises exactly the range the other produces.
 */
#include "veredav/platform/Strings.h"

#include <algorithm>
#include <type_traits>

namespace vrd {

void AppendUtf8(Utf8String& Out, char32_t C) {
  // Surrogates and out-of-range values are replaced before the length is chosen, so no branch
  // below ever emits an ill-formed sequence.
  if ((C >= 0xD800 && C <= 0xDFFF) || C > 0x10FFFF) C = 0xFFFD;
  if (C < 0x80) {
    Out.push_back(static_cast<char>(C));
  } else if (C < 0x800) {
    // Example: U+00E9 gives 0xC0|(0xE9>>6) = C3, then 0x80|(0xE9&0x3F) = A9.
    Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  } else if (C < 0x10000) {
    Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  } else {
    Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  }
}

void AppendUtf16(String& Out, char32_t C) {
  if ((C >= 0xD800 && C <= 0xDFFF) || C > 0x10FFFF) C = 0xFFFD;
  if (C < 0x10000) {
    Out.push_back(static_cast<char16_t>(C));
  } else {
    // Example: U+1F600 less 0x10000 is 0xF600, so the high unit is 0xD800|0x3D = D83D and the low
    // unit is 0xDC00|0x200 = DE00.
    C -= 0x10000;
    Out.push_back(static_cast<char16_t>(0xD800 | (C >> 10)));
    Out.push_back(static_cast<char16_t>(0xDC00 | (C & 0x3FF)));
  }
}

char32_t DecodeUtf8(std::string_view S, size_t& Pos) {
  const auto b0 = static_cast<unsigned char>(S[Pos]);
  if (b0 < 0x80) {
    ++Pos;
    return b0;
  }
  // Well-formed sequences as the Unicode standard lists them; the allowed range of the
  // second byte excludes overlong forms, surrogates and values past U+10FFFF.
  int len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Bytes 80-C1 and F5-FF can never start a well-formed sequence, so each is consumed alone.
    ++Pos;
    return 0xFFFD;
  }
  // 0x7F >> len keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  char32_t c = b0 & (0x7F >> len);
  size_t p = Pos + 1;
  for (int i = 1; i < len; ++i, ++p) {
    // Pos stops at the first byte that does not fit, so that byte is read again as the start of
    // the next sequence. Example: E2 82 41 gives U+FFFD for E2 82 and then 'A'.
    if (p >= S.size()) { Pos = p; return 0xFFFD; }
    const auto b = static_cast<unsigned char>(S[p]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) { Pos = p; return 0xFFFD; }
    c = (c << 6) | (b & 0x3F);
  }
  Pos = p;
  return c;
}

char32_t DecodeUtf16(std::u16string_view S, size_t& Pos) {
  const char16_t u = S[Pos++];
  if (u < 0xD800 || u > 0xDFFF) return u;
  // Only a high unit followed by a low unit forms a pair. A lone low unit, or a high unit at the
  // end or before a non-low unit, consumes one unit and gives U+FFFD.
  if (u <= 0xDBFF && Pos < S.size() && S[Pos] >= 0xDC00 && S[Pos] <= 0xDFFF) {
    const char16_t l = S[Pos++];
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (l - 0xDC00);
  }
  return 0xFFFD;
}

namespace {

// UTF-8 to UTF-16; with KeepBytes every byte of an ill-formed subpart becomes the lone
// surrogate U+DC00 + byte, else the subpart becomes U+FFFD.
String DecodeText(std::string_view S, bool KeepBytes) {
  String out;
  // A code point never takes more UTF-16 units than UTF-8 bytes, so S.size() is an upper bound on
  // the output.
  out.reserve(S.size());
  size_t pos = 0;
  while (pos < S.size()) {
    const auto b = static_cast<unsigned char>(S[pos]);
    if (b < 0x80) {
      out.push_back(b);
      ++pos;
      continue;
    }
    const size_t start = pos;
    const char32_t c = DecodeUtf8(S, pos);
    // A U+FFFD actually present in the input (bytes EF BF BD) decodes to the same value as an
    // error. Comparing the consumed bytes keeps it as a character instead of escaping it.
    if (!KeepBytes || c != 0xFFFD || S.substr(start, pos - start) == "\xEF\xBF\xBD") {
      AppendUtf16(out, c);
    } else {
      // ASCII has already been handled above, so only bytes 0x80-0xFF reach here. Byte 0xFF, for
      // example, becomes U+DCFF, inside the range EncodeText turns back into bytes.
      for (size_t i = start; i < pos; ++i) out.push_back(static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(S[i])));
    }
  }
  return out;
}

// UTF-16 to UTF-8; with KeepBytes a lone U+DC80-U+DCFF becomes its low byte, else U+FFFD.
Utf8String EncodeText(std::u16string_view S, bool KeepBytes) {
  Utf8String out;
  out.reserve(S.size());
  size_t pos = 0;
  while (pos < S.size()) {
    const char16_t u = S[pos];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      ++pos;
    } else if (KeepBytes && u >= 0xDC80 && u <= 0xDCFF) {
      // A low surrogate met here stands alone: DecodeUtf16 takes a pair's whole.
      out.push_back(static_cast<char>(u & 0xFF));
      ++pos;
    } else {
      // Every other non-ASCII unit, including the escapes U+DC00-U+DC7F and every surrogate when
      // KeepBytes is off, goes through DecodeUtf16 and so becomes U+FFFD when it is unpaired.
      AppendUtf8(out, DecodeUtf16(S, pos));
    }
  }
  return out;
}

}  // namespace

String Utf8ToUtf16(std::string_view S) { return DecodeText(S, false); }
Utf8String Utf16ToUtf8(std::u16string_view S) { return EncodeText(S, false); }
String FileNameFromSystem(std::string_view Name) { return DecodeText(Name, true); }
Utf8String FileNameToSystem(std::u16string_view Name) { return EncodeText(Name, true); }

char16_t UpCaseAscii16(char16_t C) { return (C >= u'a' && C <= u'z') ? C - 32 : C; }
char16_t LowCaseAscii16(char16_t C) { return (C >= u'A' && C <= u'Z') ? C + 32 : C; }

template <typename Str, typename View, typename F>
static Str MapChars(View S, F f) {
  Str out(S);
  for (auto& c : out) c = f(c);
  return out;
}

String UpperCase(std::u16string_view S) { return MapChars<String>(S, UpCaseAscii16); }
String LowerCase(std::u16string_view S) { return MapChars<String>(S, LowCaseAscii16); }
Utf8String UpperCase8(std::string_view S) {
  return MapChars<Utf8String>(S, [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
}
Utf8String LowerCase8(std::string_view S) {
  return MapChars<Utf8String>(S, [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; });
}

template <typename View>
static int CompareIgnoringAsciiCase(View A, View B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    // The unsigned cast makes bytes 0x80 and above order after ASCII instead of as negative values
    // of a signed char.
    auto a = static_cast<std::make_unsigned_t<typename View::value_type>>(A[i]);
    auto b = static_cast<std::make_unsigned_t<typename View::value_type>>(B[i]);
    // Only a-z is folded, and it is folded upward, so "a" (folded to 0x41) orders before "_"
    // (0x5F).
    if (a >= 'a' && a <= 'z') a -= 32;
    if (b >= 'a' && b <= 'z') b -= 32;
    if (a != b) return a < b ? -1 : 1;
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

int CompareText(std::u16string_view A, std::u16string_view B) { return CompareIgnoringAsciiCase(A, B); }
bool SameText(std::u16string_view A, std::u16string_view B) {
  // Texts of different lengths can never be equal, so the size check skips the scan.
  return A.size() == B.size() && CompareIgnoringAsciiCase(A, B) == 0;
}
int CompareText8(std::string_view A, std::string_view B) { return CompareIgnoringAsciiCase(A, B); }
bool SameText8(std::string_view A, std::string_view B) {
  return A.size() == B.size() && CompareIgnoringAsciiCase(A, B) == 0;
}

String TrimLeft(std::u16string_view S) {
  size_t i = 0;
  while (i < S.size() && S[i] <= u' ') ++i;
  return String(S.substr(i));
}

String TrimRight(std::u16string_view S) {
  size_t n = S.size();
  while (n > 0 && S[n - 1] <= u' ') --n;
  return String(S.substr(0, n));
}

// TrimRight runs first; its result is then viewed and cut from the left.
String Trim(std::u16string_view S) { return TrimLeft(TrimRight(S)); }

size_t Pos(std::u16string_view Sub, std::u16string_view S, size_t Offset) {
  // An empty Sub, an Offset of 0, or an Offset past the end gives 0. Example: Pos(u"b", u"abcb",
  // 3) searches from index 2, finds index 3 and returns 4.
  if (Sub.empty() || Offset == 0 || Offset > S.size()) return 0;
  const size_t at = S.find(Sub, Offset - 1);
  return at == std::u16string_view::npos ? 0 : at + 1;
}

String StringReplaceAll(std::u16string_view S, std::u16string_view From, std::u16string_view To,
                        bool IgnoreCase) {
  if (From.empty()) return String(S);
  String out;
  size_t i = 0;
  while (i < S.size()) {
    if (S.size() - i >= From.size() &&
        (IgnoreCase ? SameText(S.substr(i, From.size()), From) : S.substr(i, From.size()) == From)) {
      out += To;
      i += From.size();
    } else {
      out.push_back(S[i++]);
    }
  }
  return out;
}

}  // namespace vrd
