#pragma once
// Characters that XML cannot hold, found before a document is saved: a file that holds one
// would not load again.
#include <string>
#include <string_view>

#include "Source/xml/XmlDocument.h"
#include "Source/xml/XmlNode.h"

namespace vrd {

// The byte offset in the UTF-8 text S of the first character that XML cannot hold (a control
// character other than tab, line feed and carriage return, an encoded UTF-16 surrogate,
// U+FFFE or U+FFFF), with the character in AChar; npos when there is none.
size_t FindNonXmlCharacter(std::string_view S, char32_t& AChar);

// Whether S may hold such a character: false only when no byte of S can start one. A quick
// look that lets a writer check what it has just written in one sweep.
bool MayHoldNonXmlCharacter(std::string_view S);

// "U+" and at least four hexadecimal digits.
std::string CodePointText(char32_t AChar);

// Raises EFilerError, naming the character and where it stands, when a name, value or
// attribute of ANode or of a node below it holds a character that XML cannot hold.
void CheckXmlCharacters(const TUtf8XmlNode& ANode);
// The same for ANode alone: its name, then its value, then its attributes in their order.
void CheckOwnXmlCharacters(const TUtf8XmlNode& ANode);
// The same for every node of the document.
void CheckXmlCharacters(const TUtf8OvXml& ADocument);

}  // namespace vrd
