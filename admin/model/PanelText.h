#pragma once
// Text routines shared by the panel specification model: collecting problem lines, and
// reading the flags, numbers and tag-name lists of the panel specification file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "veredav/platform/Strings.h"

namespace vrd {

class TWideXmlNode;

// Text := Line when Text is empty, else Text + CR LF + Line.
void AppendLine(String& Text, const String& Line);
// AppendLine with Message + "[" + Source + ":" + the absolute XPath of XmlNode + "]".
void AppendSpecError(String& Text, const String& Message, const String& Source, const TWideXmlNode* XmlNode);

// The attribute of Element (may be null: empty), as the panel specification's lookups read it.
String SpecAttr(const TWideXmlNode* Element, std::u16string_view Name);
// True when the attribute's value is "true" in any case.
bool SpecFlag(const TWideXmlNode* Element, std::u16string_view Name);
// The attribute as a decimal integer; Default when it is missing or no integer.
int32_t SpecNumber(const TWideXmlNode* Element, std::u16string_view Name, int32_t Default);
// The first element among Parent's children, comments and the like passed over; null for none.
const TWideXmlNode* FirstSpecElement(const TWideXmlNode* Parent);

// A comma-separated list of tag names as the model keeps it: lower-cased with "," appended,
// empty staying empty.
String WildCardTagNames(const String& Names);
// Whether TagName (lower-cased) is one of the names of a kept list. Names are compared
// whole, with blanks around them ignored.
bool WildCardTagNamesContain(const String& WildCardTagNames, const String& TagName);

// The value of the first word of Table that equals AText ignoring case; Fallback for none.
template <typename E, size_t N>
E WordFromTable(const String& AText, const std::pair<const char16_t*, E> (&Table)[N], E Fallback) {
  for (const auto& [word, value] : Table)
    if (SameText(AText, word)) return value;
  return Fallback;
}

}  // namespace vrd
