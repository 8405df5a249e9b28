#pragma once
// What a saved document must be to read back as the nodes it was written from, in every XML
// reader: names that are XML names, attributes that stand once, comments, processing
// instructions and text that their markup can hold, UTF-8 throughout, and one root element
// with the declaration first. Each check raises EFilerError naming the node.
#include <string_view>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"

namespace vrd {

// Whether S is an XML name (a name start character, then name characters), in UTF-8.
bool IsXmlName(std::string_view S);

// The offset of the first byte of S that is not part of a well-formed UTF-8 character
// (overlong forms, surrogates and values past U+10FFFF count as not); npos when there is none.
size_t FindNonUtf8(std::string_view S);

// ANode's own markup, after its characters passed CheckOwnXmlCharacters: its name, its
// attributes, and what its kind writes its value into. A name with a colon must be a prefix and
// a local name, as readers that know namespaces read it.
void CheckOwnMarkup(const TUtf8XmlNode& ANode);

// The root level of ADocument (one root element, the declaration first and once, a DOCTYPE
// before the root element, neither text nor CDATA beside it) and its layout (an IndentString
// of white space when the layout is readable).
void CheckSavedRootLevel(const TUtf8OvXml& ADocument);

// Raises, naming the character and the node, when AText (a name, AWhere of ANode) holds a
// character that code page ACodePage lacks: a name has no other form.
void CheckNameInCodePage(std::string_view AText, int ACodePage, const char* AWhere, const TUtf8XmlNode& ANode);

// AText (the escaped text of a value or an attribute value) with each character that code page
// ACodePage lacks as a character reference. Unchanged (and false) when the code page has them all.
bool ReferToMissingCharacters(std::string_view AText, int ACodePage, std::string& AOut);

}  // namespace vrd
