#pragma once
// The text encodings of the regular-expression library, their code pages, display texts and
// locales, and the conversions between their byte strings and UTF-16 or UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

enum class TRegExEncoding : uint8_t {
  rceUTF8,
  rceUTF16,
  rceWindowsUserLocaleCodePage,
  rceWindows1256_Arabic,
  rceWindows1257_Baltic,
  rceWindows1251_Cyrillic,
  rceWindows1253_Greek,
  rceWindows1255_Hebrew,
  rceWindows1252_Latin1,
  rceWindows1250_Latin2,
  rceWindows874_Thai,
  rceWindows1254_Turkish,
  rceWindows1258_Vietnamese,
  // Stands for a component's DefaultAnsiEncoding; never the encoding of a pattern or a target.
  rceUseDefaultAnsi,
};
constexpr int kRegExEncodingCount = 14;

// Locale identifiers used to build character tables.
constexpr int kLocaleNone = 0;             // the built-in ("C") tables
constexpr int kLocaleUserDefault = 0x400;  // the locale of the system's 8-bit code page
constexpr int kLocaleEnglishUS = 1033;     // the locale of any value outside the list

String EncodingName(TRegExEncoding AEncoding);
// The code page of the encoding: 65001 for UTF-8, 1200 for UTF-16, the system's 8-bit code page
// as read when the module started for rceWindowsUserLocaleCodePage, 0 (the system's code page
// now) for rceUseDefaultAnsi.
int EncodingCodePage(TRegExEncoding AEncoding);
// The locale whose character tables the encoding's patterns use; kLocaleNone where the engine's
// built-in tables serve.
int EncodingLocale(TRegExEncoding AEncoding);
// The eleven code-page encodings from rceWindowsUserLocaleCodePage to rceWindows1258_Vietnamese.
bool IsAnsiEncoding(TRegExEncoding AEncoding);
// rceUseDefaultAnsi -> ADefaultAnsi; every other value unchanged.
TRegExEncoding ResolveAnsiEncoding(TRegExEncoding AEncoding, TRegExEncoding ADefaultAnsi);

// Conversions with the encoding's code page. UTF-8 and UTF-16 take and give UTF-8 bytes.
// rceUseDefaultAnsi raises EArgumentException: resolve it first, so that the text is
// converted with the encoding it is then compiled or matched in.
String EncodingToUtf16(std::string_view ABytes, TRegExEncoding AEncoding);
std::string Utf16ToEncoding(std::u16string_view AText, TRegExEncoding AEncoding);
Utf8String EncodingToUtf8(std::string_view ABytes, TRegExEncoding AEncoding);
std::string Utf8ToEncoding(std::string_view AText, TRegExEncoding AEncoding);

}  // namespace vrd
