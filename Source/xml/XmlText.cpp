/*
 * Text helpers for the XML model: entity escaping and unescaping, quoting, white-space trimming,
 * ASCII-case-insensitive comparison, ISO 8601 date-time text, float text, base64 and bool text.
 * All escaping runs through one 256-entry table derived from the five predefined entities, and
 * UnEscapeString reads the same list, so escaping and unescaping agree on it. UnEscapeString
 * decodes only those entities and numeric references that ParseCharRef and IsDecodableCharRef
 * accept; any other "&...;" stays as written. Date conversion shifts by LocalTimeBias, counted in
 * minutes.
 */
#include "veredav/Source/xml/XmlText.h"

#include <array>
#include <cmath>
#include <cstring>

#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"
#include "veredav/Source/xml/XmlMessages.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

// One predefined entity: the character and the text that replaces it in escaped output.
struct Entity {
  char Char;
  std::string_view Text;
};

// The order matters for escaping: the ampersand comes first.
constexpr Entity kEntities[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\'', "&apos;"}, {'"', "&quot;"},
};

// Index i holds the character for the 6-bit value i; EncodeBase64 and the decoding table in
// DecodeBase64 both come from it.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decodes the number of a character reference ("65", "x41"); false when malformed.
bool ParseCharRef(std::string_view Digits, uint32_t& Code) {
  // Example: "x41" switches to base 16 with digits "41", giving v = 4 * 16 + 1 = 65.
  int base = 10;
  if (!Digits.empty() && (Digits[0] == 'x' || Digits[0] == 'X')) {
    base = 16;
    Digits.remove_prefix(1);
  }
  if (Digits.empty()) return false;
  uint32_t v = 0;
  for (char c : Digits) {
    uint32_t d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // Stopping once v passes U+10FFFF keeps v * base + d within 32 bits, whatever the number of
    // digits.
    if (v > 0x10FFFF) return false;
  }
  Code = v;
  return true;
}

// A decoded NUL would make the saved file unreadable, surrogates are no characters, and
// U+FFFF is kept as written.
bool IsDecodableCharRef(uint32_t Code) {
  return Code != 0 && Code != 0xFFFF && !(Code >= 0xD800 && Code <= 0xDFFF) && Code <= 0x10FFFF;
}

}  // namespace

Utf8String ReplaceString(std::string_view S, std::string_view Search, std::string_view Replacement) {
  // An empty Search would match everywhere, so the text comes back unchanged.
  if (Search.empty()) return Utf8String(S);
  Utf8String out;
  size_t from = 0;
  // Matches are found left to right and do not overlap: "aaa" with Search "aa" gives one
  // replacement followed by "a".
  for (size_t at; (at = S.find(Search, from)) != std::string_view::npos; from = at + Search.size()) {
    out.append(S.substr(from, at - from));
    out.append(Replacement);
  }
  out.append(S.substr(from));
  return out;
}

namespace {

// For each byte, 1 + its row in kEntities when escaping replaces it, else 0.
constexpr std::array<uint8_t, 256> MakeEscapeRows() {
  std::array<uint8_t, 256> rows{};
  for (size_t i = 0; i < std::size(kEntities); ++i) rows[static_cast<uint8_t>(kEntities[i].Char)] = static_cast<uint8_t>(i + 1);
  return rows;
}
constexpr std::array<uint8_t, 256> kEscapeRows = MakeEscapeRows();

}  // namespace

void AppendEscaped(Utf8String& AOut, std::string_view S) {
  // One pass gives the same result as replacing the entities one after another in table
  // order, since no entity text holds a character that a later entry replaces.
  size_t from = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    const uint8_t row = kEscapeRows[static_cast<uint8_t>(S[i])];
    if (row == 0) continue;
    // Unchanged bytes are copied in runs between the replaced ones.
    AOut.append(S.data() + from, i - from);
    AOut.append(kEntities[row - 1].Text);
    from = i + 1;
  }
  AOut.append(S.data() + from, S.size() - from);
}

namespace {

// AppendEscaped, and each byte of AAlso (white space) as a character reference: an XML reader
// turns it into another character (a blank in an attribute value, LF for CR) when it stands as
// it is.
void AppendEscapedWithReferences(Utf8String& AOut, std::string_view S, std::string_view AAlso) {
  size_t from = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    const char c = S[i];
    const uint8_t row = kEscapeRows[static_cast<uint8_t>(c)];
    // Only tab, LF and CR can become references, and only those listed in AAlso; the table rows
    // are checked first.
    const bool reference = (c == '\t' || c == '\n' || c == '\r') && AAlso.find(c) != std::string_view::npos;
    if (row == 0 && !reference) continue;
    AOut.append(S.data() + from, i - from);
    if (row != 0)
      AOut.append(kEntities[row - 1].Text);
    else
      AOut.append(c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;");
    from = i + 1;
  }
  AOut.append(S.data() + from, S.size() - from);
}

}  // namespace

// In an attribute all three white-space characters are referenced, so none of them turns into a
// blank on reading.
void AppendAttributeEscaped(Utf8String& AOut, std::string_view S) { AppendEscapedWithReferences(AOut, S, "\t\n\r"); }

namespace {

// S escaped by AAppend into a text of its own, with room for a few references.
template <class TAppend>
Utf8String Escaped(std::string_view S, TAppend AAppend) {
  Utf8String out;
  // One eighth extra leaves room for a few entities before the string must grow.
  out.reserve(S.size() + S.size() / 8);
  AAppend(out, S);
  return out;
}

}  // namespace

Utf8String EscapeAttributeString(std::string_view S) { return Escaped(S, AppendAttributeEscaped); }

Utf8String EscapeTextString(std::string_view S) {
  // Only CR is referenced, since a reader would turn it into LF: "a\r\nb" becomes "a&#13;\nb".
  return Escaped(S, [](Utf8String& AOut, std::string_view AText) { AppendEscapedWithReferences(AOut, AText, "\r"); });
}

// A surrogate pair becomes one 4-byte character; a lone surrogate is written as the three bytes of
// its own value, so 0xD800 gives ED A0 80.
Utf8String Utf16ToModelUtf8(std::u16string_view S) {
  Utf8String out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const char16_t u = S[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(S[i + 1]) - 0xDC00));
      ++i;
    } else if (high || low) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

Utf8String EscapeString(std::string_view S) { return Escaped(S, AppendEscaped); }

// Example: "a&lt;b&x;c" gives "a<b&x;c", "&#65;" gives "A", and "&#0;" stays as written because
// IsDecodableCharRef refuses it.
Utf8String UnEscapeString(std::string_view S) {
  size_t amp = S.find('&');
  if (amp == std::string_view::npos) return Utf8String(S);
  Utf8String out;
  out.reserve(S.size());
  size_t from = 0;
  while (amp != std::string_view::npos) {
    out.append(S.substr(from, amp - from));
    const size_t semi = S.find(';', amp);
    // An "&" with no ";" after it ends the decoding: it and the rest are copied unchanged, so
    // "a&b" stays "a&b".
    if (semi == std::string_view::npos) {
      from = amp;
      break;
    }
    const std::string_view ref = S.substr(amp, semi - amp + 1);
    bool decoded = false;
    // A "&#;" leaves no digits, so ParseCharRef fails and the reference is kept.
    if (ref.size() > 2 && ref[1] == '#') {
      uint32_t code;
      if (ParseCharRef(ref.substr(2, ref.size() - 3), code) && IsDecodableCharRef(code)) {
        AppendUtf8(out, code);
        decoded = true;
      }
    } else {
      for (const auto& ent : kEntities) {
        if (ref == ent.Text) {
          out.push_back(ent.Char);
          decoded = true;
          break;
        }
      }
    }
    if (!decoded) out.append(ref);
    from = semi + 1;
    amp = S.find('&', from);
  }
  out.append(S.substr(from));
  return out;
}

Utf8String QuoteString(std::string_view S) {
  // Single quotes are used when the text holds a double quote, else double quotes.
  const char q = S.find('"') != std::string_view::npos ? '\'' : '"';
  Utf8String out;
  out.reserve(S.size() + 2);
  out.push_back(q);
  out.append(S);
  out.push_back(q);
  return out;
}

Utf8String UnQuoteString(std::string_view S) {
  // A leading quote is removed, and the last byte too when it is the same quote: "'abc" gives
  // "abc", while a lone "'" is returned as it is.
  if (S.size() <= 1 || (S[0] != '"' && S[0] != '\'')) return Utf8String(S);
  const char q = S[0];
  S.remove_prefix(1);
  if (!S.empty() && S.back() == q) S.remove_suffix(1);
  return Utf8String(S);
}

Utf8String TrimWhiteSpace(std::string_view S) {
  size_t b = 0, e = S.size();
  while (b < e && IsXmlWhiteSpace(S[b])) ++b;
  while (e > b && IsXmlWhiteSpace(S[e - 1])) --e;
  return Utf8String(S.substr(b, e - b));
}

Utf8String RemoveWhiteSpace(std::string_view S) {
  Utf8String out;
  out.reserve(S.size());
  for (char c : S) {
    if (!IsXmlWhiteSpace(c)) out.push_back(c);
  }
  return out;
}

Utf8String InsertLineBreaks(std::string_view S, std::string_view Break, int LineLength) {
  // Break goes before byte 1 and every byte whose 1-based position is 1 modulo LineLength, and
  // once at the end: "abcdefgh" with length 4 gives Break "abcd" Break "efgh" Break.
  if (Break.empty() || LineLength <= 0) return Utf8String(S);
  Utf8String out;
  out.reserve(S.size() + (S.size() / LineLength + 2) * Break.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const size_t p = i + 1;
    if (p == 1 || p % LineLength == 1) out.append(Break);
    out.push_back(S[i]);
  }
  out.append(Break);
  return out;
}

// ASCII letters compare without case: "abc" against "ABD" gives 'C' - 'D' = -1. When one text is a
// prefix of the other, the shorter is less.
int Utf8CompareText(std::string_view A, std::string_view B) {
  // ASCII runs compare byte by byte; from the first difference that involves a non-ASCII
  // byte on, the rest is compared in UTF-16 order, as the definition asks.
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(A[i]);
    const auto b = static_cast<unsigned char>(B[i]);
    if (a == b) continue;
    if (a < 0x80 && b < 0x80) {
      const int ua = static_cast<unsigned char>(UpCaseAscii(static_cast<char>(a)));
      const int ub = static_cast<unsigned char>(UpCaseAscii(static_cast<char>(b)));
      if (ua == ub) continue;
      return ua - ub;
    }
    // Back up to the start of the character in which the texts differ.
    size_t start = i;
    while (start > 0 && (static_cast<unsigned char>(A[start]) & 0xC0) == 0x80) --start;
    return CompareText(Utf8ToUtf16(A.substr(start)), Utf8ToUtf16(B.substr(start)));
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

// Index is 1-based and the match ignores ASCII case; Sub must fit entirely before the end of S.
bool TextMatchesAt(std::string_view Sub, std::string_view S, int64_t Index) {
  if (Index < 1) return false;
  const auto at = static_cast<size_t>(Index - 1);
  if (at > S.size() || S.size() - at < Sub.size()) return false;
  for (size_t i = 0; i < Sub.size(); ++i) {
    if (UpCaseAscii(Sub[i]) != UpCaseAscii(S[at + i])) return false;
  }
  return true;
}

char UpCaseAscii(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

Utf8String IntToUtf8(int32_t V) { return IntToStr8(V); }
Utf8String Int64ToUtf8(int64_t V) { return IntToStr8(V); }

Utf8String AnsiToUtf8(std::string_view S) { return CodePageToUtf8(S, CP_ACP); }
std::string Utf8ToAnsi(std::string_view S) { return Utf8ToCodePage(S, CP_ACP); }

void StreamWriteString(TStream& Stream, std::string_view S) {
  if (!S.empty()) Stream.WriteBuffer(S.data(), static_cast<int64_t>(S.size()));
}

int LocalTimeBias() { return SystemTimeBias(); }

// The bias is in minutes; a bias of -120 writes the offset "+02:00".
Utf8String DateTimeToIsoText(TDateTime D, bool UseLocalBias) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(D, y, m, d, h, n, s, ms);
  // A value with no fraction of a day is written as a date alone.
  if (D - std::trunc(D) == 0) return Format8("%.4d-%.2d-%.2d", {y, m, d});
  const int bias = LocalTimeBias();
  if (UseLocalBias && bias != 0) {
    const int a = std::abs(bias);
    return Format8("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d%s%.2d:%.2d",
                   {y, m, d, h, n, s, ms, bias < 0 ? "+" : "-", a / 60, a % 60});
  }
  return Format8("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", {y, m, d, h, n, s, ms});
}

// Fixed 1-based positions: year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16, second 18-19,
// milliseconds 21-23, offset sign 24, offset hours 25-26, offset minutes 28-29.
TDateTime IsoTextToDateTime(std::string_view S, bool UseLocalBias) {
  // Characters are counted 1-based as in the text's definition; a part beyond the end is empty.
  auto part = [&](size_t From, size_t Len) {
    return From - 1 < S.size() ? S.substr(From - 1, Len) : std::string_view();
  };
  const int year = StrToInt(part(1, 4));
  const int month = StrToInt(part(6, 2));
  const int day = StrToInt(part(9, 2));
  int hour = 0, minute = 0, second = 0, msec = 0;
  // A bare date fills ten characters, so more than 16 means at least hour and minute are present.
  const bool hasTime = S.size() > 16;
  if (hasTime) {
    hour = StrToInt(part(12, 2));
    minute = StrToInt(part(15, 2));
    int32_t v;
    second = TryStrToInt(part(18, 2), v) ? v : 0;
    msec = TryStrToInt(part(21, 3), v) ? v : 0;
  }
  // Before the epoch the time counts away from zero: EncodeDateTime puts it on the right side.
  const TDateTime result = EncodeDateTime(year, month, day, hour, minute, second, msec);
  // A date without a time carries no offset: shifting it would change the date.
  if (!UseLocalBias || !hasTime) return result;
  // The shift is made on a count of days that runs straight through the epoch.
  const double day0 = std::trunc(result);
  // Example: -1.25 (day -1, a quarter day on) maps to -1 + 0.25 = -0.75 on the straight count.
  double days = result < 0 ? day0 + (day0 - result) : result;
  if (S.size() > 24) {
    const int offset = 60 * StrToInt(part(25, 2)) + StrToInt(part(28, 2));
    // A "+" offset is subtracted to reach UTC; "+02:00" gives 120 minutes, so 120 / 1440 of a day.
    if (S[23] == '+') days -= offset / 1440.0;
    else days += offset / 1440.0;
  }
  // Subtracting the bias turns UTC into local time: a bias of -60 adds an hour.
  days -= LocalTimeBias() / 1440.0;
  const double whole = std::floor(days);
  // The inverse of the mapping above: -0.75 gives whole = -1 and -1 - 0.25 = -1.25.
  return whole < 0 ? whole - (days - whole) : days;
}

TDateTime IsoTextToDateTimeDef(std::string_view S, TDateTime Default, bool UseLocalBias) {
  try {
    return IsoTextToDateTime(S, UseLocalBias);
  } catch (const std::exception&) {
    return Default;
  }
}

// D is the count of significant digits, 1..9; P becomes the count of digits before the decimal
// point.
Utf8String FloatToText(double V, int SignificantDigits, bool AllowScientific) {
  int D = SignificantDigits;
  if (D < 1 || D > 9) throw Exception(kSSignificantDigitsOutOfRange);
  if (!std::isfinite(V)) throw Exception(kSCannotConvertNonFiniteFloat);
  if (V == 0) return "0";
  Utf8String sign;
  if (V < 0) {
    sign = "-";
    V = -V;
  }
  int64_t L = 1;
  for (int i = 0; i < D; ++i) L *= 10;
  int P = D;
  while (V < static_cast<double>(L / 10)) {
    V = V * 10;
    --P;
  }
  while (V >= static_cast<double>(L)) {
    V = V * 0.1;
    ++P;
  }
  // Example: 0.375 with D = 2 scales to 37.5 with P = 0; rounding gives 38 and the text ".38".
  auto I = static_cast<int64_t>(std::nearbyint(V));  // the default rounding: halves to even
  // Rounding up to L adds a digit: 9.96 with D = 2 gives 99.6, I = 100 = L, so I = 10 and P = 2,
  // written "10".
  if (I == L) {
    I /= 10;
    ++P;
  }
  // Trailing zeros after the point are dropped: 1.5 with D = 3 gives I = 150, P = 1, then I = 15,
  // D = 2 and "1.5".
  while (I % 10 == 0 && P < D) {
    I /= 10;
    --D;
  }
  int E = 0;
  // Scientific form is used only when it is allowed and the point would lie more than one digit
  // before the first digit or more than two zeros past the last digit.
  if (AllowScientific && (P < -1 || P > D + 2)) {
    E = P - 1;
    P = 1;
  }
  Utf8String body = Int64ToUtf8(I);
  for (; D < P; ++D) body.push_back('0');
  for (; P < 0; ++P) body.insert(body.begin(), '0');
  if (P == 0) body.insert(body.begin(), '.');
  else if (P < D) body.insert(static_cast<size_t>(P), 1, '.');
  Utf8String out = sign + body;
  if (E != 0) {
    out += 'E';
    out += IntToUtf8(E);
  }
  return out;
}

// Each 3 bytes give 4 characters; a last group of one byte gives two characters and "==", of two
// bytes three characters and "=".
Utf8String EncodeBase64(const void* Buffer, int64_t Count) {
  const auto* p = static_cast<const unsigned char*>(Buffer);
  Utf8String out;
  out.reserve(static_cast<size_t>((Count + 2) / 3 * 4));
  for (int64_t i = 0; i < Count; i += 3) {
    const int64_t n = std::min<int64_t>(3, Count - i);
    uint32_t v = uint32_t(p[i]) << 16;
    if (n > 1) v |= uint32_t(p[i + 1]) << 8;
    if (n > 2) v |= p[i + 2];
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(n > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=');
    out.push_back(n > 2 ? kBase64Alphabet[v & 63] : '=');
  }
  return out;
}

void DecodeBase64(std::string_view S, void* Buffer, int64_t Count) {
  // Every 4 characters yield 3 bytes, so S must hold enough groups for Count; characters beyond
  // these groups are ignored.
  if (static_cast<int64_t>(S.size() / 4) * 3 < Count) throw EFilerError(kSMissingDataInBinaryStream);
  static const auto values = [] {
    std::array<unsigned char, 256> t{};  // characters outside the alphabet (and "=") count as 0
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<unsigned char>(i);
    return t;
  }();
  auto* out = static_cast<unsigned char*>(Buffer);
  int64_t written = 0;
  // Bytes a group decodes beyond Count are not written.
  for (size_t i = 0; written < Count; i += 4) {
    const uint32_t v = uint32_t(values[static_cast<unsigned char>(S[i])]) << 18 |
                       uint32_t(values[static_cast<unsigned char>(S[i + 1])]) << 12 |
                       uint32_t(values[static_cast<unsigned char>(S[i + 2])]) << 6 |
                       values[static_cast<unsigned char>(S[i + 3])];
    for (int k = 0; k < 3 && written < Count; ++k) out[written++] = static_cast<unsigned char>(v >> (16 - 8 * k));
  }
}

// Only the first character counts, ASCII case ignored: "yes", "True" and "1" are true, "no" and
// "0" false; empty text or any other first character raises an Exception.
bool TextToBool(std::string_view S) {
  if (!S.empty()) {
    switch (UpCaseAscii(S[0])) {
      case '1': case 'T': case 'Y': return true;
      case '0': case 'F': case 'N': return false;
      default: break;
    }
  }
  throw Exception(kSCannotConvertValueToBool);
}

Utf8String BoolToText(bool B) { return B ? "true" : "false"; }

}  // namespace vrd
