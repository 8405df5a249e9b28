#pragma once
// Case partners and class bits (the layout of TLocaleCharTables::CType) of every character the
// built-in 8-bit code pages can hold, sorted by code point.
#include <cstddef>
#include <cstdint>

namespace vrd::detail {

struct TUnicodeCharClass {
  char16_t Code;
  char16_t Upper;  // the character itself where its upper-case form is not one character
  char16_t Lower;
  uint16_t Classes;
};

extern const TUnicodeCharClass kUnicodeCharClasses[];
extern const size_t kUnicodeCharClassCount;

}  // namespace vrd::detail
