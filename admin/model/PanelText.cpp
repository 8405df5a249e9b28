/*
 * Collects problem lines and reads attributes of panel specification elements. SpecAttr is the
 * single attribute read, so SpecFlag and SpecNumber give their false or default result for a null
 * element too. WildCardTagNames builds the kept form of a tag-name list, which
 * WildCardTagNamesContain then scans.
 */
#include "veredav/admin/model/PanelText.h"

#include "veredav/Source/map/XPath.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/platform/NumberText.h"

namespace vrd {

void AppendLine(String& Text, const String& Line) {
  // The separator goes only between lines, so the text never begins or ends with CR LF.
  if (!Text.empty()) Text += u"\r\n";
  Text += Line;
}

void AppendSpecError(String& Text, const String& Message, const String& Source, const TWideXmlNode* XmlNode) {
  AppendLine(Text, Message + u"[" + Source + u":" + XPathOfNode(XmlNode) + u"]");
}

String SpecAttr(const TWideXmlNode* Element, std::u16string_view Name) {
  return Element == nullptr ? String() : Element->GetAttributeByName(Name);
}

bool SpecFlag(const TWideXmlNode* Element, std::u16string_view Name) {
  return SameText(SpecAttr(Element, Name), u"true");
}

int32_t SpecNumber(const TWideXmlNode* Element, std::u16string_view Name, int32_t Default) {
  int32_t value = 0;
  return TryStrToInt(std::u16string_view(SpecAttr(Element, Name)), value) ? value : Default;
}

const TWideXmlNode* FirstSpecElement(const TWideXmlNode* Parent) {
  // Parent must not be null here, unlike the element SpecAttr takes.
  return Parent->NodeByElementType(TXmlElementType::xeNormal);
}

String WildCardTagNames(const String& Names) { return Names.empty() ? String() : LowerCase(Names) + u","; }

bool WildCardTagNamesContain(const String& WildCardTagNames, const String& TagName) {
  const String wanted = LowerCase(TagName);
  size_t start = 0;
  // Each comma ends one name, and the comma WildCardTagNames appends ends the last one. For
  // example, "a, b," searched for "B" trims the second piece to "b" and matches it; after the
  // final comma start reaches the size and the loop stops.
  while (start < WildCardTagNames.size()) {
    size_t comma = WildCardTagNames.find(u',', start);
    if (comma == String::npos) comma = WildCardTagNames.size();
    if (Trim(std::u16string_view(WildCardTagNames).substr(start, comma - start)) == wanted) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace vrd
