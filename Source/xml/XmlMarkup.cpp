#include "veredav/Source/xml/XmlMarkup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "veredav/Source/xml/XmlCharacters.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/Source/xml/XmlText.h"
#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

using E = TXmlElementType;

// The length of the well-formed UTF-8 character at S[At], 0 when the bytes there are none.
size_t Utf8Length(std::string_view S, size_t At, char32_t& AChar) {
  const auto b = [&](size_t I) { return static_cast<unsigned char>(S[I]); };
  const unsigned char lead = b(At);
  if (lead < 0x80) {
    AChar = lead;
    return 1;
  }
  size_t n;
  char32_t c, min;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2, c = lead & 0x1F, min = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, c = lead & 0x0F, min = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, c = lead & 0x07, min = 0x10000;
  else return 0;
  if (At + n > S.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(At + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(At + k) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  AChar = c;
  return n;
}

bool IsNameStart(char32_t C) {
  if (C < 0x80) return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || C == ':';
  return (C >= 0xC0 && C <= 0xD6) || (C >= 0xD8 && C <= 0xF6) || (C >= 0xF8 && C <= 0x2FF) ||
         (C >= 0x370 && C <= 0x37D) || (C >= 0x37F && C <= 0x1FFF) || (C >= 0x200C && C <= 0x200D) ||
         (C >= 0x2070 && C <= 0x218F) || (C >= 0x2C00 && C <= 0x2FEF) || (C >= 0x3001 && C <= 0xD7FF) ||
         (C >= 0xF900 && C <= 0xFDCF) || (C >= 0xFDF0 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0xEFFFF);
}

bool IsNameChar(char32_t C) {
  if (C < 0x80) return IsNameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.';
  return IsNameStart(C) || C == 0xB7 || (C >= 0x300 && C <= 0x36F) || (C >= 0x203F && C <= 0x2040);
}

// What makes a byte worth a closer look in a text: each bit one reason.
enum : uint8_t {
  kNonAscii = 1,  // the start of a character to decode
  kLt = 2,
  kAmp = 4,
  kBracket = 8,   // "]]>" in text
  kDash = 16,     // "--" in a comment
  kQuestion = 32, // "?>" in a processing instruction
  kQuote = 64,    // the quote that encloses an attribute value
};

constexpr std::array<uint8_t, 256> MakeByteKinds() {
  std::array<uint8_t, 256> kinds{};
  for (int i = 0x80; i < 0x100; ++i) kinds[i] = kNonAscii;
  kinds['<'] = kLt;
  kinds['&'] = kAmp;
  kinds[']'] = kBracket;
  kinds['-'] = kDash;
  kinds['?'] = kQuestion;
  kinds['"'] = kQuote;
  kinds['\''] = kQuote;
  return kinds;
}
constexpr std::array<uint8_t, 256> kByteKinds = MakeByteKinds();

// Where a text stands: the value, or the value of an attribute (named), made into words only
// for a message.
struct TPlace {
  std::string_view Attribute;
  bool InAttribute = false;
  // Set when the text held a reference that only the document's DOCTYPE makes good.
  mutable bool NeededDoctype = false;
  Utf8String Words() const {
    return InAttribute ? Format8(kSCharacterInAttribute, {Attribute}) : Utf8String(kSCharacterInValue);
  }
};

[[noreturn]] void RaiseText(std::string_view AText, const TPlace& APlace, const TUtf8XmlNode& ANode) {
  throw EFilerError(Format8(kSTextNotInXml, {AText, APlace.Words(), ANode.GetFullPath()}));
}

bool HasDoctype(const TUtf8XmlNode& ANode) {
  const TUtf8OvXml* document = ANode.GetDocument();
  if (document == nullptr) return false;
  const TUtf8XmlNode& top = *document->GetRootNodeList();
  for (int i = 0; i < top.GetNodeCount(); ++i)
    if (top.GetNodes(i)->GetElementType() == E::xeDoctype) return true;
  return false;
}

// The length of the reference at S[At] ("&"), 0 when none stands there. A character reference
// names a character XML holds; an entity other than XML's own needs a DOCTYPE to declare it.
size_t ReferenceLength(std::string_view S, size_t At, const TUtf8XmlNode& ANode, const TPlace& APlace) {
  // XML's own entities, the usual case, without looking for the ";".
  const std::string_view rest = S.substr(At + 1);
  if (rest.starts_with("lt;") || rest.starts_with("gt;")) return 4;
  if (rest.starts_with("amp;")) return 5;
  if (rest.starts_with("quot;") || rest.starts_with("apos;")) return 6;
  const size_t semicolon = S.find(';', At + 1);
  if (semicolon == std::string_view::npos) return 0;
  const std::string_view body = S.substr(At + 1, semicolon - At - 1);
  if (!body.empty() && body[0] == '#') {
    const bool hex = body.size() > 1 && body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return 0;
    uint32_t code = 0;
    for (const char c : digits) {
      uint32_t d;
      if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
      else if (hex && c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
      else return 0;
      code = code * (hex ? 16 : 10) + d;
    }
    const bool isChar = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                        (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    return isChar ? body.size() + 2 : 0;
  }
  const bool own = body == "lt" || body == "gt" || body == "amp" || body == "apos" || body == "quot";
  if (own) return body.size() + 2;
  if (!IsXmlName(body)) return 0;
  APlace.NeededDoctype = true;
  return HasDoctype(ANode) ? body.size() + 2 : 0;
}

// The bytes that AWatch (the kinds above) looks at, one bit each in the masks of ByteMask.
template <uint8_t AWatch>
constexpr bool Watches(unsigned char B) {
  return (kByteKinds[B] & AWatch) != 0;
}

#ifdef __SSE2__
// One bit for each of the sixteen bytes at P that AWatch looks at.
template <uint8_t AWatch>
inline unsigned WatchedBits(__m128i v) {
  const auto equal = [&](char B) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(B)); };
  __m128i hit = _mm_setzero_si128();
  if constexpr ((AWatch & kLt) != 0) hit = _mm_or_si128(hit, equal('<'));
  if constexpr ((AWatch & kAmp) != 0) hit = _mm_or_si128(hit, equal('&'));
  if constexpr ((AWatch & kBracket) != 0) hit = _mm_or_si128(hit, equal(']'));
  if constexpr ((AWatch & kDash) != 0) hit = _mm_or_si128(hit, equal('-'));
  if constexpr ((AWatch & kQuestion) != 0) hit = _mm_or_si128(hit, equal('?'));
  if constexpr ((AWatch & kQuote) != 0) hit = _mm_or_si128(hit, _mm_or_si128(equal('"'), equal('\'')));
  // The top bit of every byte from 0x80 on.
  return static_cast<unsigned>(_mm_movemask_epi8(hit)) |
         ((AWatch & kNonAscii) != 0 ? static_cast<unsigned>(_mm_movemask_epi8(v)) : 0u);
}
#endif

// The end of the run of well-formed UTF-8 characters beyond ASCII at P[AFrom] (of AN bytes):
// the first ASCII byte after them, AN, or the first byte that is not part of such a character.
// Overlong forms, surrogates and values past U+10FFFF are none.
inline size_t EndOfUtf8Run(const unsigned char* P, size_t AN, size_t AFrom) {
  size_t i = AFrom;
  const auto tail = [&](size_t At) { return At < AN && (P[At] & 0xC0) == 0x80; };
  while (i < AN && P[i] >= 0x80) {
    const unsigned char b = P[i];
    if (b >= 0xC2 && b <= 0xDF) {
      if (!tail(i + 1)) return i;
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      if (!tail(i + 1) || !tail(i + 2)) return i;
      if ((b == 0xE0 && P[i + 1] < 0xA0) || (b == 0xED && P[i + 1] >= 0xA0)) return i;
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      if (!tail(i + 1) || !tail(i + 2) || !tail(i + 3)) return i;
      if ((b == 0xF0 && P[i + 1] < 0x90) || (b == 0xF4 && P[i + 1] >= 0x90)) return i;
      i += 4;
    } else {
      return i;
    }
  }
  return i;
}

// The index of the first byte at or after AFrom of the AN bytes at P that AWatch looks at; AN
// when there is none. Sixteen bytes at a time; what is left, and a text shorter than sixteen
// bytes, in one look at pieces that overlap, never reading beyond the text.
template <uint8_t AWatch>
size_t NextWatched(const unsigned char* P, size_t AN, size_t AFrom) {
  size_t i = AFrom;
#ifdef __SSE2__
  const auto load = [](const unsigned char* At) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At)); };
  for (; i + 16 <= AN; i += 16)
    if (const unsigned mask = WatchedBits<AWatch>(load(P + i))) return i + static_cast<size_t>(__builtin_ctz(mask));
  if (i >= AN) return AN;
  if (AN >= 16) {
    const unsigned mask = WatchedBits<AWatch>(load(P + AN - 16)) >> (16 - (AN - i));
    return mask != 0 ? i + static_cast<size_t>(__builtin_ctz(mask)) : AN;
  }
  if (AN >= 4) {
    // Byte k of the look stands for position At(k) of the text.
    __m128i v;
    size_t half;
    if (AN >= 8) {
      v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(P)),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(P + AN - 8)));
      half = 8;
    } else {
      uint32_t first, last;
      std::memcpy(&first, P, 4);
      std::memcpy(&last, P + AN - 4, 4);
      v = _mm_cvtsi64_si128(static_cast<int64_t>((uint64_t(last) << 32) | first));
      half = 4;
    }
    size_t best = AN;
    for (unsigned mask = WatchedBits<AWatch>(v); mask != 0; mask &= mask - 1) {
      const size_t k = static_cast<size_t>(__builtin_ctz(mask));
      const size_t at = k < half ? k : AN - 2 * half + k;
      if (at >= i && at < best) best = at;
    }
    return best;
  }
#endif
  while (i < AN && !Watches<AWatch>(P[i])) ++i;
  return i;
}

// Checks the text S that ANode writes as APlace: UTF-8 throughout, and nothing of AWatch in a
// place its markup cannot hold it. AQuote is the quote of an attribute value. One pass, sixteen
// bytes at a time while none of them is looked at.
template <uint8_t AWatch>
void CheckText(std::string_view S, char AQuote, const TPlace& APlace, const TUtf8XmlNode& ANode) {
  const auto* p = reinterpret_cast<const unsigned char*>(S.data());
  const size_t n = S.size();
  for (size_t i = NextWatched<AWatch>(p, n, 0); i < n; i = NextWatched<AWatch>(p, n, i)) {
    switch (kByteKinds[p[i]] & AWatch) {
      case kNonAscii: {
        // The run of characters beyond ASCII that starts here, in one go.
        const size_t end = EndOfUtf8Run(p, n, i);
        if (end < n && p[end] >= 0x80)
          throw EFilerError(Format8(kSBytesNotUtf8, {static_cast<int64_t>(end), APlace.Words(), ANode.GetFullPath()}));
        i = end;
        continue;
      }
      case kLt: RaiseText("<", APlace, ANode);
      case kAmp: {
        const size_t length = ReferenceLength(S, i, ANode, APlace);
        if (length == 0) {
          const size_t semicolon = S.find(';', i);
          RaiseText(S.substr(i, semicolon == std::string_view::npos ? 12 : std::min<size_t>(semicolon - i + 1, 12)),
                    APlace, ANode);
        }
        i += length;
        continue;
      }
      case kBracket:
        if (S.substr(i, 3) == "]]>") RaiseText("]]>", APlace, ANode);
        break;
      case kDash:
        if (i + 1 < n && p[i + 1] == '-') RaiseText("--", APlace, ANode);
        if (i + 1 == n) throw EFilerError(Format8(kSCommentEndsInDash, {ANode.GetFullPath()}));
        break;
      case kQuestion:
        if (i + 1 < n && p[i + 1] == '>') RaiseText("?>", APlace, ANode);
        break;
      case kQuote:
        if (static_cast<char>(p[i]) == AQuote) RaiseText(std::string_view(S.data() + i, 1), APlace, ANode);
        break;
      default: break;
    }
    ++i;
  }
}

constexpr uint8_t kInText = kNonAscii | kLt | kAmp | kBracket;

// For each ASCII byte: 1 when it may start a name, 2 when it may stand in one.
constexpr std::array<uint8_t, 128> MakeAsciiNameBytes() {
  std::array<uint8_t, 128> bytes{};
  for (int c = 0; c < 128; ++c) {
    // The colon takes the slow way: it must make a qualified name.
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bytes[c] = static_cast<uint8_t>((start ? 3 : 0) | ((c >= '0' && c <= '9') || c == '-' || c == '.' ? 2 : 0));
  }
  return bytes;
}
constexpr std::array<uint8_t, 128> kAsciiNameBytes = MakeAsciiNameBytes();

// IsXmlName, quick for a name of ASCII bytes.
// Whether the colons of the XML name S make a qualified name, as readers that know namespaces
// read it: none, or one between a prefix and a local name that are names without one.
bool ColonsMakeQualifiedName(std::string_view S) {
  const size_t colon = S.find(':');
  if (colon == std::string_view::npos) return true;
  return colon > 0 && S.find(':', colon + 1) == std::string_view::npos && IsXmlName(S.substr(colon + 1));
}

// IsXmlName, quick for a name of ASCII bytes without a colon.
bool IsName(std::string_view S) {
  if (S.empty()) return false;
  for (size_t i = 0; i < S.size(); ++i) {
    const auto b = static_cast<unsigned char>(S[i]);
    if (b >= 0x80 || b == ':') return IsXmlName(S);
    if ((kAsciiNameBytes[b] & (i == 0 ? 1 : 2)) == 0) return false;
  }
  return true;
}

void CheckName(std::string_view AName, const char* AAs, const TUtf8XmlNode& ANode) {
  if (!IsName(AName)) throw EFilerError(Format8(kSNotAnXmlName, {AName, AAs, ANode.GetFullPath()}));
  if (!ColonsMakeQualifiedName(AName))
    throw EFilerError(Format8(kSNotAQualifiedName, {AName, AAs, ANode.GetFullPath()}));
}

std::string_view ItemName(std::string_view AItem) { return AItem.substr(0, AItem.find('=')); }

// Each attribute item of an element: a name, "=", a quoted value its quotes can hold; no name twice.
void CheckAttributes(const TUtf8XmlNode& ANode) {
  // Checked once until they change, unless the answer came from the document.
  if (ANode.Attributes().GetMarkupChecked()) return;
  bool neededDoctype = false;
  // The names of the first items, to look for one twice; beyond them a set.
  constexpr size_t kFew = 8;
  std::string_view names[kFew];
  std::unordered_set<std::string_view> more;
  size_t count = 0;
  for (const std::string_view item : ANode.Attributes()) {
    // The name, as far as the "=", in one look at its bytes when they are ASCII.
    size_t eq = 0;
    bool ascii = !item.empty() && static_cast<unsigned char>(item[0]) < 0x80 &&
                 (kAsciiNameBytes[static_cast<unsigned char>(item[0])] & 1) != 0;
    if (ascii) {
      for (eq = 1; eq < item.size() && item[eq] != '='; ++eq) {
        const auto b = static_cast<unsigned char>(item[eq]);
        if (b >= 0x80 || (kAsciiNameBytes[b] & 2) == 0) {
          ascii = false;
          break;
        }
      }
    }
    if (!ascii) eq = item.find('=');
    const std::string_view name = item.substr(0, eq);
    if (!ascii) CheckName(name, kSAsAnAttributeName, ANode);
    // A bare word, read from a file, has no "=".
    const std::string_view quoted = eq >= item.size() ? std::string_view() : item.substr(eq + 1);
    if (quoted.size() < 2 || (quoted[0] != '"' && quoted[0] != '\'') || quoted.back() != quoted[0])
      throw EFilerError(Format8(kSAttributeWithoutValue, {name, ANode.GetFullPath()}));
    const TPlace place{name, true};
    CheckText<kNonAscii | kLt | kAmp | kQuote>(quoted.substr(1, quoted.size() - 2), quoted[0], place, ANode);
    neededDoctype = neededDoctype || place.NeededDoctype;
    bool twice = false;
    if (count < kFew) {
      for (size_t i = 0; i < count && !twice; ++i) twice = names[i] == name;
      names[count] = name;
    } else {
      if (more.empty()) more.insert(names, names + kFew);
      twice = !more.insert(name).second;
    }
    if (twice) throw EFilerError(Format8(kSAttributeTwice, {name, ANode.GetFullPath()}));
    ++count;
  }
  if (!neededDoctype) ANode.Attributes().SetMarkupChecked();
}

// A declaration's pseudo-attributes: version (1.x) first, then encoding and standalone (yes or
// no), each at most once and in that order.
void CheckDeclaration(const TUtf8XmlNode& ANode) {
  static constexpr std::string_view kOrder[] = {"version", "encoding", "standalone"};
  size_t next = 0;
  for (const std::string_view item : ANode.Attributes()) {
    const std::string_view name = ItemName(item);
    const Utf8String value = TUtf8XmlNode::AttributeItemValue(item);
    if (value.empty()) continue;  // dropped when written
    size_t at = next;
    while (at < std::size(kOrder) && kOrder[at] != name) ++at;
    const auto refuse = [&] { throw EFilerError(Format8(kSDeclarationAttribute, {name, ANode.GetFullPath()})); };
    if (at == std::size(kOrder)) refuse();
    if (next == 0 && at != 0) break;  // no version
    if (at == 0) {
      const bool version = value.size() > 2 && value.compare(0, 2, "1.") == 0 &&
                           value.find_first_not_of("0123456789", 2) == Utf8String::npos;
      if (!version) refuse();
    }
    if (at == 2 && value != "yes" && value != "no") refuse();
    next = at + 1;
  }
  // Empty attributes are dropped when written: a declaration needs its version.
  if (next == 0) throw EFilerError(Format8(kSDeclarationAttribute, {kOrder[0], ANode.GetFullPath()}));
}

bool IsWhiteSpaceOnly(std::string_view S) {
  for (const char c : S)
    if (!IsXmlWhiteSpace(c)) return false;
  return true;
}

}  // namespace

bool IsXmlName(std::string_view S) {
  if (S.empty()) return false;
  for (size_t i = 0; i < S.size();) {
    char32_t c;
    const auto b = static_cast<unsigned char>(S[i]);
    size_t length = 1;
    if (b < 0x80) {
      c = b;
    } else if ((length = Utf8Length(S, i, c)) == 0) {
      return false;
    }
    if (!(i == 0 ? IsNameStart(c) : IsNameChar(c))) return false;
    i += length;
  }
  return true;
}

size_t FindNonUtf8(std::string_view S) {
  for (size_t i = 0; i < S.size();) {
    if (static_cast<unsigned char>(S[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c;
    const size_t length = Utf8Length(S, i, c);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

void CheckOwnMarkup(const TUtf8XmlNode& ANode) {
  const std::string_view value = ANode.GetValueDirect();
  switch (ANode.GetElementType()) {
    case E::xeNormal:
      CheckName(ANode.GetName(), kSAsTheName, ANode);
      if (ANode.GetAttributeCount() > 0) CheckAttributes(ANode);
      CheckText<kInText>(value, 0, TPlace{}, ANode);
      break;
    case E::xeCharData:
      CheckText<kInText>(value, 0, TPlace{}, ANode);
      break;
    case E::xeComment:
      CheckText<kNonAscii | kDash>(value, 0, TPlace{}, ANode);
      break;
    case E::xeCData:
      // "]]>" is written as two sections.
      CheckText<kNonAscii>(value, 0, TPlace{}, ANode);
      break;
    case E::xeQuestion: {
      const size_t end = value.find_first_of(" \t\r\n");
      const std::string_view target = value.substr(0, end);
      CheckName(target, kSAsTheTarget, ANode);
      if (target.size() == 3 && SameText8(target, "xml"))
        throw EFilerError(Format8(kSReservedTarget, {target, ANode.GetFullPath()}));
      CheckText<kNonAscii | kQuestion>(value, 0, TPlace{}, ANode);
      break;
    }
    case E::xeStylesheet: {
      CheckText<kNonAscii | kQuestion>(value, 0, TPlace{}, ANode);
      for (const std::string_view item : ANode.Attributes())
        CheckText<kNonAscii | kQuestion>(item, 0, TPlace{ItemName(item), true}, ANode);
      break;
    }
    case E::xeDeclaration:
      if (ANode.GetTreeDepth() != 0)
        throw EFilerError(Format8(kSDeclarationBelowRootLevel, {ANode.GetFullPath()}));
      CheckDeclaration(ANode);
      break;
    case E::xeDoctype:
      CheckName(ANode.GetName(), kSAsTheName, ANode);
      CheckText<kNonAscii>(value, 0, TPlace{}, ANode);
      break;
    default:
      // Markup of a DOCTYPE's subset and the lenient kinds are written as they were read.
      break;
  }
}

void CheckSavedRootLevel(const TUtf8OvXml& ADocument) {
  const TUtf8XmlNode& top = *ADocument.GetRootNodeList();
  int roots = 0, declarations = 0, doctypes = 0, declarationAt = -1;
  for (int i = 0; i < top.GetNodeCount(); ++i) {
    const TUtf8XmlNode& node = *top.GetNodes(i);
    switch (node.GetElementType()) {
      case E::xeNormal:
        if (++roots > 1) throw EFilerError(kSMoreThanOneRoot);
        break;
      case E::xeDeclaration:
        if (++declarations > 1) throw EFilerError(kSMoreThanOneDeclaration);
        declarationAt = i;
        break;
      case E::xeDoctype:
        if (++doctypes > 1) throw EFilerError(kSMoreThanOneDoctype);
        if (roots > 0) throw EFilerError(kSDoctypeAfterRoot);
        break;
      case E::xeCData: throw EFilerError(kSNoCDataInRoot);
      case E::xeCharData:
        if (!IsWhiteSpaceOnly(node.GetValueDirect())) throw EFilerError(kSTextOutsideElements);
        break;
      default: break;
    }
  }
  if (roots == 0) throw EFilerError(kSNoRootElement);
  if (declarationAt > 0) throw EFilerError(kSDeclarationMustBeFirst);
  if (ADocument.GetXmlFormat() == TXmlFormatType::xfReadable && !IsWhiteSpaceOnly(ADocument.GetIndentString()))
    throw EFilerError(Format8(kSIndentNotWhiteSpace, {ADocument.GetIndentString()}));
}

namespace {

// Whether code page ACodePage has a form for the UTF-8 character AChar. In a built-in code page
// the C1 controls stand for the bytes it leaves undefined, which other readers refuse.
bool InCodePage(std::string_view AChar, int ACodePage) {
  if (AChar.size() == 2 && static_cast<unsigned char>(AChar[0]) == 0xC2 && static_cast<unsigned char>(AChar[1]) < 0xA0 &&
      IsSingleByteCodePage(ACodePage))
    return false;
  bool lossy = false;
  Utf8ToCodePage(AChar, ACodePage, &lossy);
  return !lossy;
}

}  // namespace

void CheckNameInCodePage(std::string_view AText, int ACodePage, const char* AWhere, const TUtf8XmlNode& ANode) {
  for (size_t i = 0; i < AText.size(); ++i) {
    if (static_cast<unsigned char>(AText[i]) < 0x80) continue;
    char32_t c;
    const size_t length = std::max<size_t>(Utf8Length(AText, i, c), 1);
    if (!InCodePage(AText.substr(i, length), ACodePage))
      throw EFilerError(Format8(kSCharacterNotInCodePage, {CodePointText(c), EncodingNameOfCodePage(ACodePage),
                                                           AWhere, ANode.GetFullPath()}));
    i += length - 1;
  }
}

bool ReferToMissingCharacters(std::string_view AText, int ACodePage, std::string& AOut) {
  AOut.clear();
  size_t from = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (static_cast<unsigned char>(AText[i]) < 0x80) continue;
    char32_t c;
    const size_t length = Utf8Length(AText, i, c);
    if (length == 0) continue;  // no character: the stream's loss
    if (!InCodePage(AText.substr(i, length), ACodePage)) {
      AOut.append(AText.substr(from, i - from));
      AOut += "&#" + std::to_string(static_cast<uint32_t>(c)) + ";";
      from = i + length;
    }
    i += length - 1;
  }
  if (from == 0) return false;
  AOut.append(AText.substr(from));
  return true;
}

}  // namespace vrd
