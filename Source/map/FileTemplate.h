#pragma once
#include "veredav/platform/Strings.h"

namespace vrd {

// The text of a new keybox, context or global-settings file: the XML declaration, the
// stylesheet instruction, the root's opening tag with its schema location, Body as it is,
// and the closing tag, joined by "\r\n" with none at the end. The two locations are
// escaped; RootName and Body are markup and go in unchanged.
String XmlFileTemplate(const String& StylesheetLocation, const String& RootName, const String& SchemaLocation,
                       const String& Body);

}  // namespace vrd
