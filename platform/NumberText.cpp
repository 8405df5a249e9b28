/*
 * Converts between numbers and ASCII text without consulting the locale. UTF-16 input is first
 * narrowed to ASCII by Narrow and then goes through the same narrow-string parsers. The Try
 * functions report failure with false, the StrTo functions turn that failure into EConvertError
 * quoting the text, and the Def functions return the caller's default. Integers are parsed by hand
 * in ParseInt so that hexadecimal text may fill the unsigned range. Floats go through
 * std::to_chars and std::from_chars: the exponent is respelled on output, and values below the
 * smallest subnormal are turned into a signed zero on input.
 */
#include "veredav/platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

// Narrows UTF-16 text that should be ASCII; false when it is not.
bool Narrow(std::u16string_view S, std::string& Out) {
  Out.clear();
  Out.reserve(S.size());
  for (char16_t c : S) {
    // Any code unit from 0x80 up, surrogates included, fails the whole text, so non-ASCII digits
    // never reach the parsers.
    if (c >= 0x80) return false;
    Out.push_back(static_cast<char>(c));
  }
  return true;
}

// Parses into a type of Bits bits (32 or 64). Hexadecimal texts may spell the whole
// unsigned range of the type ("$FFFFFFFF" is -1 for 32 bits), as the platform allows.
bool ParseInt(std::string_view S, int Bits, int64_t& V) {
  size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  // Only leading spaces are skipped. A trailing space reaches the digit loop and fails the text,
  // so "12 " is rejected.
  bool negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  int base = 10;
  // The prefix comes after the sign, so "-$10" reads as -16. Without "$", "0x" or "0X" the text is
  // decimal.
  if (i < S.size() && S[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A text made only of blanks, a sign or a prefix ("-", "$", "0x") has no digits and fails.
  if (i >= S.size()) return false;
  uint64_t magnitude = 0;
  for (; i < S.size(); ++i) {
    const char c = S[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Rejects a step that would pass 2^64-1. Example in base 10 with d 6:
    // (18446744073709551615-6)/10 is 1844674407370955160, so a magnitude of 1844674407370955161
    // fails here.
    if (magnitude > (~uint64_t(0) - d) / base) return false;
    magnitude = magnitude * base + d;
  }
  const uint64_t signedMax = Bits == 64 ? uint64_t(INT64_MAX) : uint64_t(INT32_MAX);
  const uint64_t unsignedMax = Bits == 64 ? ~uint64_t(0) : uint64_t(UINT32_MAX);
  if (negative) {
    // A negative text may reach one past the signed maximum, so "-2147483648" fits 32 bits.
    // Writing it as -(m-1)-1 avoids negating 2^63, which does not fit int64_t.
    if (magnitude > signedMax + 1) return false;
    V = magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
  } else if (magnitude <= signedMax) {
    V = static_cast<int64_t>(magnitude);
  } else if (base == 16 && magnitude <= unsignedMax) {
    V = Bits == 64 ? static_cast<int64_t>(magnitude) : static_cast<int32_t>(static_cast<uint32_t>(magnitude));
  } else {
    return false;
  }
  return true;
}

[[noreturn]] void NotAnInteger(std::u16string_view S) {
  throw EConvertError(Format(SInvalidInteger, {S}));
}

[[noreturn]] void NotAFloat(std::u16string_view S) {
  throw EConvertError(Format(SInvalidFloat, {S}));
}

}  // namespace

Utf8String IntToStr8(int64_t V) {
  // 24 bytes hold the 20 characters of INT64_MIN's decimal text.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, V);
  return Utf8String(buf, r.ptr);
}

String IntToStr(int64_t V) { return U(IntToStr8(V)); }

String IntToHex(uint64_t V, int Digits) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, V, 16);
  std::string s(buf, r.ptr);
  // to_chars writes lower-case hex digits. Subtracting 32 turns a–f into A–F, while the digits 0–9
  // sort below 'a' and stay as they are.
  for (auto& c : s) c = static_cast<char>(c >= 'a' ? c - 32 : c);
  // Digits only pads and never cuts: value 0x1234 with 2 digits stays "1234", and a Digits of 0 or
  // less adds nothing.
  if (Digits > 0 && s.size() < static_cast<size_t>(Digits)) s.insert(0, Digits - s.size(), '0');
  return U(s);
}

bool TryStrToInt64(std::string_view S, int64_t& V) {
  return ParseInt(S, 64, V);
}

bool TryStrToInt(std::string_view S, int32_t& V) {
  int64_t v;
  if (!ParseInt(S, 32, v)) return false;
  // ParseInt with 32 bits has already kept v in the int32 range, so the cast keeps the value.
  V = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(std::u16string_view S, int64_t& V) {
  std::string s;
  return Narrow(S, s) && TryStrToInt64(s, V);
}

bool TryStrToInt(std::u16string_view S, int32_t& V) {
  std::string s;
  return Narrow(S, s) && TryStrToInt(s, V);
}

int32_t StrToInt(std::u16string_view S) {
  int32_t v;
  if (!TryStrToInt(S, v)) NotAnInteger(S);
  return v;
}

int32_t StrToInt(std::string_view S) {
  int32_t v;
  // NotAnInteger takes UTF-16 text, so the narrow text is widened for the message.
  if (!TryStrToInt(S, v)) NotAnInteger(Utf8ToUtf16(S));
  return v;
}

int64_t StrToInt64(std::u16string_view S) {
  int64_t v;
  if (!TryStrToInt64(S, v)) NotAnInteger(S);
  return v;
}

int64_t StrToInt64(std::string_view S) {
  int64_t v;
  if (!TryStrToInt64(S, v)) NotAnInteger(Utf8ToUtf16(S));
  return v;
}

int32_t StrToIntDef(std::u16string_view S, int32_t Default) {
  int32_t v;
  return TryStrToInt(S, v) ? v : Default;
}

int64_t StrToInt64Def(std::u16string_view S, int64_t Default) {
  int64_t v;
  return TryStrToInt64(S, v) ? v : Default;
}

Utf8String FloatToStr8(double V) {
  if (std::isnan(V)) return "NAN";
  if (std::isinf(V)) return V > 0 ? "INF" : "-INF";
  // -0.0 also compares equal to 0, so negative zero prints as "0" too.
  if (V == 0) return "0";  // no "-0"
  char buf[64];
  // General format with precision 15 follows printf's %g: at most 15 significant digits, trailing
  // zeros dropped, and scientific form when the decimal exponent is below -4 or at least 15.
  auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  const size_t e = s.find('e');
  if (e == std::string::npos) return s;
  // "1.5e-07" -> "1.5E-7", "1e+20" -> "1E20"
  std::string mantissa = s.substr(0, e);
  // Skips the exponent's sign and leading zeros but always keeps its last digit. For "1.5e-07" the
  // mantissa is "1.5", the sign is negative and the zero is skipped, giving "1.5E-7".
  size_t i = e + 1;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  while (i + 1 < s.size() && s[i] == '0') ++i;
  return mantissa + "E" + (negative ? "-" : "") + s.substr(i);
}

String FloatToStr(double V) { return U(FloatToStr8(V)); }

namespace {

// Whether the decimal text S (a number from_chars read whole but found out of range) stands for
// a magnitude below one rather than past the largest double.
bool TooSmallForDouble(std::string_view S) {
  // S is never empty here, because TryStrToFloat returns before from_chars on empty text. Only a
  // minus can lead, since a plus was removed.
  size_t i = S[0] == '-' ? 1 : 0;
  // The decimal exponent of the first significant digit: digits before the point count up,
  // zeros after it count down.
  int64_t lead = 0;
  // The value lies in [10^(lead-1), 10^lead). For "0.00012", the three zeros after the point give
  // lead -3, and the value is 1.2E-4.
  bool seenDigit = false, point = false;
  for (; i < S.size() && S[i] != 'e' && S[i] != 'E'; ++i) {
    if (S[i] == '.') {
      point = true;
    } else if (S[i] != '0' || seenDigit) {
      seenDigit = true;
      if (!point) ++lead;
    } else if (point) {
      --lead;
    }
  }
  // With no nonzero digit the text names zero, which counts as small.
  if (!seenDigit) return true;
  int64_t exponent = 0;
  bool negative = false;
  if (i < S.size()) {
    ++i;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
    // The cap keeps exponent * 10 from overflowing on an exponent with very many digits.
    for (; i < S.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (S[i] - '0'), int64_t(1) << 40);
  }
  // A sum at or below zero means a magnitude below one. "1e-400" gives 1-400 = -399, so it is
  // small; "1e400" gives 401, so it is too large.
  return lead + (negative ? -exponent : exponent) <= 0;
}

}  // namespace

bool TryStrToFloat(std::string_view S, double& V) {
  // Every byte up to and including space, control characters among them, is trimmed from both
  // ends.
  size_t b = 0, e = S.size();
  while (b < e && S[b] <= ' ') ++b;
  while (e > b && S[e - 1] <= ' ') --e;
  S = S.substr(b, e - b);
  if (S.empty()) return false;
  // from_chars accepts no leading '+', so one is removed here. A second sign after it is refused,
  // because from_chars would read "+-5" as -5.
  if (S[0] == '+') {
    S.remove_prefix(1);
    if (S.empty() || S[0] == '-' || S[0] == '+') return false;
  }
  // Digits must be present; "inf", "nan" and hexadecimal floats are no decimal texts.
  for (char c : S) {
    // The whitelist has no letters other than e and E, so "inf", "nan" and hexadecimal floats fail
    // before from_chars.
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
  }
  double v;
  auto r = std::from_chars(S.data(), S.data() + S.size(), v, std::chars_format::general);
  // The whole text must be consumed: "1.2.3" or "1e5e5" stop early and fail.
  if (r.ptr != S.data() + S.size()) return false;
  // Only the too-small case is rescued: "-1e-400" gives -0.0, while "1e400" falls through and
  // fails at the next check.
  if (r.ec == std::errc::result_out_of_range && TooSmallForDouble(S)) {
    // Below the smallest subnormal: zero, with the text's sign.
    V = S[0] == '-' ? -0.0 : 0.0;
    return true;
  }
  if (r.ec != std::errc()) return false;
  V = v;
  return true;
}

bool TryStrToFloat(std::u16string_view S, double& V) {
  std::string s;
  return Narrow(S, s) && TryStrToFloat(s, V);
}

double StrToFloat(std::u16string_view S) {
  double v;
  if (!TryStrToFloat(S, v)) NotAFloat(S);
  return v;
}

double StrToFloat(std::string_view S) {
  double v;
  if (!TryStrToFloat(S, v)) NotAFloat(Utf8ToUtf16(S));
  return v;
}

double StrToFloatDef(std::u16string_view S, double Default) {
  double v;
  return TryStrToFloat(S, v) ? v : Default;
}

}  // namespace vrd
