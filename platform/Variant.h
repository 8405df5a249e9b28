#pragma once
// The tagged value: empty, integer, floating, currency, date-time, Boolean or text.
//
// Text forms (ToString and FromText) are locale-independent:
//   integers   decimal (FromText also takes the platform's "$"/"0x" hexadecimal forms)
//   floating   FloatToStr / TryStrToFloat
//   currency   the exact decimal of the value, at most four decimals, no trailing zeros
//   date-time  "yyyy-mm-dd hh:nn:ss", the time left out at midnight; FromText also takes
//              the date alone, the time alone and ".zzz" milliseconds
//   Boolean    "True" / "False" (FromText ignores ASCII case)
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "veredav/platform/DateTime.h"
#include "veredav/platform/Strings.h"

namespace vrd {

enum class TVarType { varEmpty, varInteger, varInt64, varDouble, varCurrency, varDate, varBoolean, varUString };

// The type name as the platform shows it: "Empty", "Integer", "Int64", "Double", "Currency",
// "TDateTime", "Boolean", "UnicodeString".
String VarTypeName(TVarType AType);

class TVariant {
 public:
  TVariant() = default;
  TVariant(bool V) : FType(TVarType::varBoolean), FInt(V ? 1 : 0) {}
  // Integers of up to 32 bits are Integer, wider ones Int64.
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
  TVariant(T V) : FInt(static_cast<int64_t>(V)) {
    static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "unsigned 64-bit values do not fit");
    FType = (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)) ? TVarType::varInteger
                                                                        : TVarType::varInt64;
  }
  TVariant(double V) : FType(TVarType::varDouble), FDouble(V) {}
  TVariant(String V) : FType(TVarType::varUString), FText(std::move(V)) {}
  TVariant(std::u16string_view V) : TVariant(String(V)) {}
  TVariant(const char16_t* V) : TVariant(String(V)) {}
  // A single character is a text of one character.
  TVariant(char16_t V) : TVariant(String(1, V)) {}
  // UTF-8 text.
  TVariant(const char* V) : TVariant(Utf8ToUtf16(V)) {}

  // Currency is a fixed-point number in units of 1/10000.
  static TVariant FromCurrency(int64_t AScaled);
  static TVariant FromDateTime(TDateTime V);
  // False when Text is no value of AType. An empty AType takes nothing but gives Empty.
  static bool FromText(std::u16string_view Text, TVarType AType, TVariant& Result);

  TVarType GetVarType() const { return FType; }
  bool IsEmpty() const { return FType == TVarType::varEmpty; }

  // Typed reads; EInvalidCast when the tag does not fit. AsInt64 takes both integer tags,
  // AsDouble every number (currency as its decimal value, date-time as its day count).
  int64_t AsInt64() const;
  double AsDouble() const;
  int64_t AsCurrency() const;  // in units of 1/10000
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  // The text form; empty for Empty.
  String ToString() const;

  // Same tag and same value.
  bool operator==(const TVariant& O) const;

 private:
  TVarType FType = TVarType::varEmpty;
  int64_t FInt = 0;  // integers, Boolean, currency
  double FDouble = 0;  // floating, date-time
  String FText;
};

}  // namespace vrd
