#pragma once
// Locale-independent conversions between numbers and text. The decimal separator is
// always ".", whatever the process locale says.
//
// Integer texts follow the platform's strict rules: optional leading blanks, an optional
// sign, decimal digits or a hexadecimal number after "$", "0x" or "0X"; nothing may follow.
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

String IntToStr(int64_t V);
Utf8String IntToStr8(int64_t V);
// Upper-case hexadecimal, zero-padded to at least Digits digits.
String IntToHex(uint64_t V, int Digits);
// Other integer types show the two's complement at their own width ("FFFFFFFF" for -1 of
// 32 bits).
template <std::integral T>
  requires(!std::same_as<T, bool>)
String IntToHex(T V, int Digits) {
  return IntToHex(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(V)), Digits);
}

bool TryStrToInt(std::string_view S, int32_t& V);
bool TryStrToInt(std::u16string_view S, int32_t& V);
bool TryStrToInt64(std::string_view S, int64_t& V);
bool TryStrToInt64(std::u16string_view S, int64_t& V);
// Raise EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::u16string_view S);
int32_t StrToInt(std::string_view S);
int64_t StrToInt64(std::u16string_view S);
int64_t StrToInt64(std::string_view S);
int32_t StrToIntDef(std::u16string_view S, int32_t Default);
int64_t StrToInt64Def(std::u16string_view S, int64_t Default);

// The platform's standard floating-point text: up to 15 significant digits without trailing
// zeros, scientific ("1.5E-7", "1E20") for magnitudes below 1E-4 and from 1E15 on;
// "NAN", "INF" and "-INF" for the values that are no numbers.
String FloatToStr(double V);
Utf8String FloatToStr8(double V);
// Decimal or scientific text with "." as separator, surrounding blanks allowed; no
// "inf", "nan" or hexadecimal forms, and false for values past the range of a double. A value
// too small for one reads as the nearest subnormal, or as zero (with its sign) below them.
bool TryStrToFloat(std::string_view S, double& V);
bool TryStrToFloat(std::u16string_view S, double& V);
// Raise EConvertError "'%s' is not a valid floating point value".
double StrToFloat(std::u16string_view S);
double StrToFloat(std::string_view S);
double StrToFloatDef(std::u16string_view S, double Default);

}  // namespace vrd
