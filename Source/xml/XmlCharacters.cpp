/*
 * Finds characters that XML cannot hold in names, values and attributes before a document is
 * saved. NextSuspect looks for bytes that could start such a character, sixteen at a time with
 * SSE2, else eight at a time. FindNonXmlCharacter then decodes each hit to see whether it really
 * is one. The node checks raise EFilerError for the first bad character, then check the node's
 * markup, and go down through the children; the document check does its root level first.
 */
#include "veredav/Source/xml/XmlCharacters.h"

#include <cstdint>
#include <cstring>

#include "veredav/Source/xml/XmlMarkup.h"
#include "veredav/Source/xml/XmlMessages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"

using namespace vrd::xml_texts;

namespace vrd {

namespace {

// The index of the first suspect byte of S at or after From; S.size() when there is none.
size_t NextSuspect(std::string_view S, size_t From) {
  const char* p = S.data();
  const size_t n = S.size();
  size_t i = From;
#ifdef __SSE2__
  const auto suspects = [&](size_t At) {
    return SuspectBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + At)));
  };
  // The vector loop needs sixteen readable bytes, so shorter texts go to the word scan below.
  if (i + 16 <= n) {
    for (; i + 16 <= n; i += 16)
      if (const unsigned mask = suspects(i)) return i + static_cast<size_t>(__builtin_ctz(mask));
    // The last bytes in one more look at the sixteen that end the text, without those seen.
    if (i < n) {
      // Re-reads the last sixteen bytes and shifts off the bits of bytes already seen. For n=20
      // and i=16, suspects(4) covers bytes 4..19, and a shift of 12 leaves bits 0..3 for bytes
      // 16..19.
      const unsigned mask = suspects(n - 16) >> (16 - (n - i));
      return mask != 0 ? i + static_cast<size_t>(__builtin_ctz(mask)) : n;
    }
    return n;
  }
#endif
  const auto word = [&](size_t At) {
    uint64_t w;
    std::memcpy(&w, p + At, sizeof w);
    return w;
  };
  while (i + 8 <= n && !HasSuspectByte(word(i))) i += 8;
  for (; i < n; ++i)
    if (IsSuspectByte(static_cast<unsigned char>(p[i]))) return i;
  return n;
}

}  // namespace

size_t FindNonXmlCharacter(std::string_view S, char32_t& AChar) {
  const auto at = [&](size_t I) { return static_cast<unsigned char>(S[I]); };
  for (size_t i = NextSuspect(S, 0); i < S.size(); i = NextSuspect(S, i + 1)) {
    const unsigned char b = at(i);
    if (b < 0x20) {
      if (b == '\t' || b == '\n' || b == '\r') continue;
      AChar = b;
      return i;
    }
    // A second byte of 0xA0 or more after 0xED encodes U+D800..U+DFFF. For ED A0 80 this gives
    // 0xD000|0x800 = U+D800. A lead byte with fewer than two bytes after it is passed over.
    if (b == 0xED && i + 2 < S.size() && at(i + 1) >= 0xA0) {
      AChar = 0xD000 | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
      return i;
    }
    // For EF BF BE this gives 0xFFC0|0x3E = U+FFFE.
    if (b == 0xEF && i + 2 < S.size() && at(i + 1) == 0xBF && (at(i + 2) == 0xBE || at(i + 2) == 0xBF)) {
      AChar = 0xFFC0 | (at(i + 2) & 0x3Fu);
      return i;
    }
  }
  return std::string_view::npos;
}

bool MayHoldNonXmlCharacter(std::string_view S) { return NextSuspect(S, 0) < S.size(); }

std::string CodePointText(char32_t AChar) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // Pads to four digits, so 0x1F gives "001F"; longer values keep all their digits.
  for (; AChar != 0 || digits.size() < 4; AChar >>= 4) digits.insert(digits.begin(), kDigits[AChar & 0xF]);
  return "U+" + digits;
}

namespace {

[[noreturn]] void RaiseNotInXml(char32_t AChar, const Utf8String& APlace, const TUtf8XmlNode& ANode) {
  throw EFilerError(Format8(kSCharacterNotInXml, {CodePointText(AChar), APlace, ANode.GetFullPath()}));
}

}  // namespace

void CheckOwnXmlCharacters(const TUtf8XmlNode& ANode) {
  char32_t c = 0;
  if (FindNonXmlCharacter(ANode.GetName(), c) != std::string_view::npos) RaiseNotInXml(c, kSCharacterInName, ANode);
  if (FindNonXmlCharacter(ANode.GetValueDirect(), c) != std::string_view::npos)
    RaiseNotInXml(c, kSCharacterInValue, ANode);
  for (const std::string_view item : ANode.Attributes())
    if (FindNonXmlCharacter(item, c) != std::string_view::npos)
      RaiseNotInXml(c, Format8(kSCharacterInAttribute, {item.substr(0, item.find('='))}), ANode);
  CheckOwnMarkup(ANode);
}

void CheckXmlCharacters(const TUtf8XmlNode& ANode) {
  CheckOwnXmlCharacters(ANode);
  for (int i = 0; i < ANode.GetNodeCount(); ++i) CheckXmlCharacters(*ANode.GetNodes(i));
}

void CheckXmlCharacters(const TUtf8OvXml& ADocument) {
  CheckSavedRootLevel(ADocument);
  const TUtf8XmlNode& top = *ADocument.GetRootNodeList();
  for (int i = 0; i < top.GetNodeCount(); ++i) CheckXmlCharacters(*top.GetNodes(i));
}

}  // namespace vrd
