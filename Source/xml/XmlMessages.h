#pragma once
// Messages of the XML model, each kept once.

namespace vrd {

inline constexpr const char* kSSignificantDigitsOutOfRange = "Significant digits out of range";
inline constexpr const char* kSCannotConvertValueToBool = "Cannot convert value to bool";
inline constexpr const char* kSMissingDataInBinaryStream = "Missing data in binary stream";
inline constexpr const char* kSCannotConvertNonFiniteFloat = "Cannot convert an infinite or undefined number to text";

}  // namespace vrd
