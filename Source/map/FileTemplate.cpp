/*
 * Builds a new XML file's text by joining fixed pieces from the map's texts with the caller's
 * values. Only the two locations pass through the escaper, round-tripped through UTF-8 because
 * EscapeString takes UTF-8 text.
 */
#include "veredav/Source/map/FileTemplate.h"

#include "veredav/Source/map/MapMessages.h"
#include "veredav/Source/xml/XmlText.h"

using namespace vrd::map_texts;

namespace vrd {

namespace {

String Escaped(const String& S) { return Utf8ToUtf16(EscapeString(Utf16ToUtf8(S))); }

}  // namespace

String XmlFileTemplate(const String& StylesheetLocation, const String& RootName, const String& SchemaLocation,
                       const String& Body) {
  const String lineBreak = u"\r\n";
  return String(kSTemplateDeclaration) + lineBreak + kSTemplateStylesheetStart + Escaped(StylesheetLocation) +
         kSTemplateStylesheetEnd + lineBreak + u"<" + RootName + kSTemplateRootSchemaStart + Escaped(SchemaLocation) +
         u"\">" + lineBreak + Body + lineBreak + u"</" + RootName + u">";
}

}  // namespace vrd
