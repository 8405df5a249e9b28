/*
 * Messages that the XML model's code raises, each written once so that every place that raises it
 * uses the same words. The placeholders are printf style: each %s takes a text and each %d takes a
 * number. The Format8 calls in XmlNode.cpp fill them in order from a brace list; for example,
 * kSValueTooLong gets the value's size first and UINT32_MAX second. Some entries are not messages
 * but phrases that fill a slot in another message.
 */
#pragma once
// Messages of the XML model, each kept once.

namespace vrd::xml_texts {

// Messages for numbers and typed values; none of them takes a placeholder.
inline constexpr const char* kSSignificantDigitsOutOfRange = "Significant digits out of range";
inline constexpr const char* kSCannotConvertValueToBool = "Cannot convert value to bool";
inline constexpr const char* kSMissingDataInBinaryStream = "Missing data in binary stream";
inline constexpr const char* kSCannotConvertNonFiniteFloat = "Cannot convert an infinite or undefined number to text";

// Typed and binary values
inline constexpr const char* kSCannotConvertValueToFloat = "Cannot convert value to float";
inline constexpr const char* kSErrorCalculatingStreamLength = "Error while calculating streamlength";

// UTF-16 facade
inline constexpr const char* kSInvalidClassTypecast = "Invalid class typecast";

// Raised by TUtf8XmlNode::SetName when the name holds XML white space; %s is the whole name that
// was refused.
inline constexpr const char* kSIllegalCharInNodeName = "Illegal character in node name \"%s\"";
// Raised by TUtf8XmlNode::CheckNotAncestor when the node being added is the parent itself or one
// of its ancestors.
inline constexpr const char* kSNodeCycle = "A node cannot be added to itself or to one of its descendants";
inline constexpr const char* kSXmlRootElementNotDefined = "XML root element not defined.";
inline constexpr const char* kSCannotWriteOutputStream = "Cannot write to output stream";
// Three slots in order: the character, where it stands (kSCharacterInName, kSCharacterInValue or a
// filled kSCharacterInAttribute), and the node's name.
inline constexpr const char* kSCharacterNotInXml = "The character %s cannot be saved in XML: it stands in %s of node \"%s\"";
// The first %d is the size that was refused and the second is the limit; StoreValue passes
// UINT32_MAX as the limit.
inline constexpr const char* kSValueTooLong = "A value of %d bytes is longer than the %d bytes a node can hold";
inline constexpr const char* kSAttributesTooLong = "The attributes of a node take more than the %d bytes it can hold";
// Raised by TOwnedNodes::Reserve when asked for more than UINT32_MAX slots.
inline constexpr const char* kSTooManyChildNodes = "A node cannot hold more than %d child nodes";
// Fill the "where" slot of kSCharacterNotInXml and of similar messages; kSCharacterInAttribute
// needs its own %s, the attribute's name, filled first.
inline constexpr const char* kSCharacterInName = "the name";
inline constexpr const char* kSCharacterInValue = "the value";
inline constexpr const char* kSCharacterInAttribute = "attribute \"%s\"";
// The second %s takes one of kSAsTheName, kSAsAnAttributeName or kSAsTheTarget, so one message
// covers element names, attribute names and processing-instruction targets.
inline constexpr const char* kSNotAnXmlName = "\"%s\" cannot be saved in XML: it is not an XML name; it stands as %s of node \"%s\"";
inline constexpr const char* kSNotAQualifiedName = "\"%s\" cannot be saved in XML: its colons do not make a prefix and a local name; it stands as %s of node \"%s\"";
inline constexpr const char* kSAsTheName = "the name";
inline constexpr const char* kSAsAnAttributeName = "an attribute name";
inline constexpr const char* kSAsTheTarget = "the target";
// Raised when a processing instruction's target is the one that the XML declaration uses.
inline constexpr const char* kSReservedTarget = "\"%s\" cannot be saved in XML as the target of node \"%s\": it is kept for the declaration";
inline constexpr const char* kSDeclarationBelowRootLevel = "The declaration \"%s\" cannot be saved in XML below the root level";
// Raised when one name stands twice among a node's attributes; attribute lists can hold
// duplicates, since AttributeAdd does not look for an existing name.
inline constexpr const char* kSAttributeTwice = "The attribute \"%s\" cannot be saved in XML: it stands more than once in node \"%s\"";
inline constexpr const char* kSAttributeWithoutValue = "The attribute \"%s\" cannot be saved in XML: it has no quoted value in node \"%s\"";
inline constexpr const char* kSTextNotInXml = "The text \"%s\" cannot be saved in XML: it stands in %s of node \"%s\"";
inline constexpr const char* kSCommentEndsInDash = "The value of node \"%s\" cannot be saved in XML: a comment cannot end in \"-\"";
// %d is a byte offset into the text named by the second slot.
inline constexpr const char* kSBytesNotUtf8 = "The bytes at offset %d cannot be saved in XML: they are not UTF-8; they stand in %s of node \"%s\"";
// A declaration may hold only the attributes version, encoding and standalone, in that order.
inline constexpr const char* kSDeclarationAttribute = "The attribute \"%s\" cannot be saved in XML: a declaration holds version, encoding and standalone, in that order, in node \"%s\"";
inline constexpr const char* kSIndentNotWhiteSpace = "The IndentString \"%s\" cannot be saved in XML: it is not white space";
// Like kSCharacterNotInXml, with a second slot that names where the character cannot be saved.
inline constexpr const char* kSCharacterNotInCodePage = "The character %s cannot be saved in %s: it stands in %s of node \"%s\"";

// Codec and buffered streams
inline constexpr const char* kSEncodingStreamUnassigned = "Encoding stream unassigned";
// Messages for the streams that convert between encodings and for the buffered streams.
inline constexpr const char* kSUnsupportedStringEncoding = "Unsupported string encoding";
inline constexpr const char* kSEmptyInput = "The input is empty: there is no XML to read";
inline constexpr const char* kSCannotReadFromWriteStream = "Cannot read from a conversion stream opened for writing";
inline constexpr const char* kSCannotWriteToReadStream = "Cannot write to an UTF stream opened for reading";
inline constexpr const char* kSCannotReadMultipleChars = "Cannot read multiple chars from conversion stream at once";
inline constexpr const char* kSCannotSeekCodecStream = "Cannot perform seek on codec stream";
// %d is the byte offset of the bad input and %s names the encoding.
inline constexpr const char* kSInvalidEncodedBytes = "The bytes at offset %d are not text in the encoding %s";
inline constexpr const char* kSCannotSeekBeforeReadWrite = "Cannot seek before reading or writing in conversion stream";

// Parser
inline constexpr const char* kSSpecialNodeName = "Special";
// Parser messages; most take the name of the element being read as their last %s.
inline constexpr const char* kSMissingElementName = "Missing element name";
inline constexpr const char* kSUnterminatedDoctypeLiteral = "Unterminated literal in DOCTYPE";
// Raised when text that was read would be written back as markup of a different kind.
inline constexpr const char* kSMarkupOfAnotherKind = "Markup \"%s\" would be read as another kind of node when written back";
inline constexpr const char* kSValueWithoutName = "Attribute value without a name in element %s";
inline constexpr const char* kSMissingCloseTag = "Missing close tag in element %s";
inline constexpr const char* kSMissingDataAfterLt = "Missing data after \"<\" in element %s";
inline constexpr const char* kSMissingGtInCloseTag = "Missing \">\" in close tag of element %s";
inline constexpr const char* kSIncorrectCloseTag = "Incorrect close tag in element %s";
// %d is the nesting limit.
inline constexpr const char* kSNestingTooDeep = "Nesting deeper than %d levels in element %s";
inline constexpr const char* kSParseSourceReadOnly = "Cannot write to a parse source";

// Document
inline constexpr const char* kSNameIsNoFile = "The name is that of a pipe, a device or a socket, not a file";
// Checks of the root level made when a document is loaded.
inline constexpr const char* kSNoRootElement = "No root element found in xml";
inline constexpr const char* kSTextOutsideElements = "Text found outside the root element in xml";
inline constexpr const char* kSMoreThanOneRoot = "More than one root element found in xml";
inline constexpr const char* kSMoreThanOneDeclaration = "More than one xml declaration found in xml";
inline constexpr const char* kSDeclarationMustBeFirst = "Xml declaration must be first element";
inline constexpr const char* kSMoreThanOneDoctype = "More than one doctype declaration found in root";
inline constexpr const char* kSDoctypeAfterRoot = "Doctype declaration found after root element";
inline constexpr const char* kSNoCDataInRoot = "No CDATA allowed in root";
// Limits on entity expansion: how deep references may nest and how many bytes they may produce.
inline constexpr const char* kSEntityTooDeep = "Entity references nested deeper than %d levels";
// The first %d is the file's size and the second is the memory free to load it.
inline constexpr const char* kSFileTooLargeForMemory =
    "The file takes %d bytes, more than the %d bytes of memory free to load it";
inline constexpr const char* kSNotEnoughMemoryToLoad = "Not enough memory to load the document";
inline constexpr const char* kSEntityTooLarge = "Entity references expand to more than %d bytes";

}  // namespace vrd::xml_texts
