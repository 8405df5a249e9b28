#include "Source/xml/XmlCharacters.h"

#include <cstdint>
#include <cstring>

#include "Source/xml/XmlMessages.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace vrd {

namespace {

// Whether none of the eight bytes can start a character that XML cannot hold: none is below
// 0x20 and none is 0xED or 0xEF, the lead bytes of surrogates and of U+FFFE and U+FFFF.
bool NoneSuspect(const char* P) {
  uint64_t w;
  std::memcpy(&w, P, sizeof w);
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const auto hasZero = [&](uint64_t V) { return ((V - kOnes) & ~V & kHigh) != 0; };
  const bool below20 = ((w - 0x20 * kOnes) & ~w & kHigh) != 0;
  return !below20 && !hasZero(w ^ (0xED * kOnes)) && !hasZero(w ^ (0xEF * kOnes));
}

}  // namespace

size_t FindNonXmlCharacter(std::string_view S, char32_t& AChar) {
  const auto at = [&](size_t I) { return static_cast<unsigned char>(S[I]); };
  for (size_t i = 0; i < S.size(); ++i) {
    while (i + 8 <= S.size() && NoneSuspect(S.data() + i)) i += 8;
    if (i >= S.size()) break;
    const unsigned char b = at(i);
    if (b < 0x20) {
      if (b == '\t' || b == '\n' || b == '\r') continue;
      AChar = b;
      return i;
    }
    if (b == 0xED && i + 2 < S.size() && at(i + 1) >= 0xA0) {
      AChar = 0xD000 | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
      return i;
    }
    if (b == 0xEF && i + 2 < S.size() && at(i + 1) == 0xBF && (at(i + 2) == 0xBE || at(i + 2) == 0xBF)) {
      AChar = 0xFFC0 | (at(i + 2) & 0x3Fu);
      return i;
    }
  }
  return std::string_view::npos;
}

std::string CodePointText(char32_t AChar) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (; AChar != 0 || digits.size() < 4; AChar >>= 4) digits.insert(digits.begin(), kDigits[AChar & 0xF]);
  return "U+" + digits;
}

namespace {

[[noreturn]] void RaiseNotInXml(char32_t AChar, const Utf8String& APlace, const TUtf8XmlNode& ANode) {
  throw EFilerError(Format8(kSCharacterNotInXml, {CodePointText(AChar), APlace, ANode.GetFullPath()}));
}

}  // namespace

void CheckXmlCharacters(const TUtf8XmlNode& ANode) {
  char32_t c = 0;
  if (FindNonXmlCharacter(ANode.GetName(), c) != std::string_view::npos) RaiseNotInXml(c, kSCharacterInName, ANode);
  if (FindNonXmlCharacter(ANode.GetValueDirect(), c) != std::string_view::npos)
    RaiseNotInXml(c, kSCharacterInValue, ANode);
  for (const std::string_view item : ANode.Attributes())
    if (FindNonXmlCharacter(item, c) != std::string_view::npos)
      RaiseNotInXml(c, Format8(kSCharacterInAttribute, {item.substr(0, item.find('='))}), ANode);
  for (int i = 0; i < ANode.GetNodeCount(); ++i) CheckXmlCharacters(*ANode.GetNodes(i));
}

void CheckXmlCharacters(const TUtf8OvXml& ADocument) {
  const TUtf8XmlNode& top = *ADocument.GetRootNodeList();
  for (int i = 0; i < top.GetNodeCount(); ++i) CheckXmlCharacters(*top.GetNodes(i));
}

}  // namespace vrd
