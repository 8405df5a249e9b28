#pragma once
// Character tables for code-page patterns: the live locale tables (case maps and character
// classes of the 256 byte values), how a locale's tables are derived from its code page and
// Unicode classification, and the process-wide cache of the engine's table blocks.
//
// Nothing here reads the process locale.
#include <array>
#include <cstdint>

#include "veredav/regex/RegExEncoding.h"

namespace vrd {

// Class bits of TLocaleCharTables::CType.
constexpr uint16_t kCharUpper = 0x1;
constexpr uint16_t kCharLower = 0x2;
constexpr uint16_t kCharDigit = 0x4;
constexpr uint16_t kCharSpace = 0x8;
constexpr uint16_t kCharPunct = 0x10;
constexpr uint16_t kCharControl = 0x20;
constexpr uint16_t kCharBlank = 0x40;
constexpr uint16_t kCharHexDigit = 0x80;
constexpr uint16_t kCharAlpha = 0x100;
constexpr uint16_t kCharDefined = 0x200;  // set only when no other bit is

struct TLocaleCharTables {
  std::array<uint8_t, 256> Upper{};
  std::array<uint8_t, 256> Lower{};
  std::array<uint16_t, 256> CType{};
  bool operator==(const TLocaleCharTables&) const = default;
};

// The plain ASCII ("C") tables: A-Z and a-z swap case, the C character classes, nothing above 127.
const TLocaleCharTables& BuiltInCharTables();

// The tables of a locale, from the code page of the locale (kLocaleUserDefault: the system's
// 8-bit code page as read at module start). A byte whose case partner has no byte in the code
// page keeps its own value. Locale kLocaleNone gives the built-in tables. An unknown locale
// gives the built-in tables, false and AErrorCode EINVAL.
bool BuildLocaleCharTables(int ALocale, TLocaleCharTables& ATables, int& AErrorCode);

// Fills the live locale tables with the tables of ALocale, under the cache lock; the result and
// error code as BuildLocaleCharTables.
bool LoadLocaleCharTables(int ALocale, int* AErrorCode = nullptr);
// A copy of the live tables.
TLocaleCharTables LiveLocaleCharTables();

class TCharInfoTables;
// The engine's table block for patterns of AEncoding, built once per encoding (under the cache
// lock) and kept until the process ends. UTF-8, UTF-16 and Windows-1252 use the engine's
// built-in tables: nothing, with AErrorCode 0. rceUseDefaultAnsi (which has no slot) and a
// locale whose tables cannot be built give nothing with AErrorCode EINVAL.
const TCharInfoTables* GetCharInfoTables(TRegExEncoding AEncoding, int& AErrorCode);

}  // namespace vrd
