#pragma once
// Messages of the XML model, each kept once.

namespace vrd {

inline constexpr const char* kSSignificantDigitsOutOfRange = "Significant digits out of range";
inline constexpr const char* kSCannotConvertValueToBool = "Cannot convert value to bool";
inline constexpr const char* kSMissingDataInBinaryStream = "Missing data in binary stream";
inline constexpr const char* kSCannotConvertNonFiniteFloat = "Cannot convert an infinite or undefined number to text";

inline constexpr const char* kSIllegalCharInNodeName = "Illegal character in node name \"%s\"";
inline constexpr const char* kSNodeCycle = "A node cannot be added to itself or to one of its descendants";
inline constexpr const char* kSXmlRootElementNotDefined = "XML root element not defined.";
inline constexpr const char* kSCannotWriteOutputStream = "Cannot write to output stream";

// Codec and buffered streams
inline constexpr const char* kSEncodingStreamUnassigned = "Encoding stream unassigned";
inline constexpr const char* kSUnsupportedStringEncoding = "Unsupported string encoding";
inline constexpr const char* kSCannotReadFromWriteStream = "Cannot read from a conversion stream opened for writing";
inline constexpr const char* kSCannotWriteToReadStream = "Cannot write to an UTF stream opened for reading";
inline constexpr const char* kSCannotReadMultipleChars = "Cannot read multiple chars from conversion stream at once";
inline constexpr const char* kSCannotSeekCodecStream = "Cannot perform seek on codec stream";
inline constexpr const char* kSCannotSeekBeforeReadWrite = "Cannot seek before reading or writing in conversion stream";

}  // namespace vrd
