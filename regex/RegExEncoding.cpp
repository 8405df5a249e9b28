/*
 * Maps each TRegExEncoding to a display name, a code page and a locale, and converts byte strings
 * between an encoding and UTF-16 or UTF-8. Names and locales come from local tables indexed by the
 * enum's value. Code pages come from the module's CodePages table, read at run time. Every
 * conversion except UTF-8 to UTF-8 gets its code page from ConversionCodePage, which refuses
 * rceUseDefaultAnsi, so a caller resolves that value first with ResolveAnsiEncoding.
 */
#include "veredav/regex/RegExEncoding.h"

#include <array>

#include "veredav/platform/CodePages.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/regex/RegExMessages.h"
#include "veredav/regex/RegExModule.h"

using namespace vrd::regex_texts;

namespace vrd {

namespace {

// Indexed by the enum's value, so the entries must follow the enum's order.
constexpr std::array<std::u16string_view, kRegExEncodingCount> kEncodingNames = {
    u"UTF-8",
    u"UTF-16",
    u"Windows UserLocale CodePage",
    u"Windows-1256 (Arabic)",
    u"Windows-1257 (Baltic)",
    u"Windows-1251 (Cyrillic)",
    u"Windows-1253 (Greek)",
    u"Windows-1255 (Hebrew)",
    u"Windows-1252 (Latin1)",
    u"Windows-1250 (Latin2)",
    u"Windows-874 (Thai)",
    u"Windows-1254 (Turkish)",
    u"Windows-1258 (Vietnamese)",
    u"UseDefaultAnsi",
};

// Same order as the enum; UTF-8, UTF-16, Latin1 and rceUseDefaultAnsi get kLocaleNone.
constexpr std::array<int, kRegExEncodingCount> kEncodingLocales = {
    kLocaleNone, kLocaleNone, kLocaleUserDefault, 2049, 1063, 1049, 1032, 1037,
    kLocaleNone, 1045,        1054,               1055, 1066, kLocaleNone,
};

size_t Index(TRegExEncoding AEncoding) { return static_cast<size_t>(AEncoding); }

int ConversionCodePage(TRegExEncoding AEncoding) {
  if (AEncoding == TRegExEncoding::rceUseDefaultAnsi) throw EArgumentException(String(kMsgDefaultAnsiUnresolved));
  // A value past the enum, such as 14 or above from a cast, is refused here rather than given the
  // CP_ACP fallback of EncodingCodePage.
  if (Index(AEncoding) >= kRegExEncodingCount) throw EArgumentOutOfRangeException(String(kMsgRangeCheck));
  // The bytes of a UTF-16 text are its UTF-8 form.
  return AEncoding == TRegExEncoding::rceUTF16 ? CP_UTF8 : EncodingCodePage(AEncoding);
}

}  // namespace

String EncodingName(TRegExEncoding AEncoding) {
  return String(Index(AEncoding) < kEncodingNames.size() ? kEncodingNames[Index(AEncoding)] : kMsgUnknownEncoding);
}

int EncodingCodePage(TRegExEncoding AEncoding) {
  const auto& pages = RegExModule().CodePages;
  // Outside the table, the system's current 8-bit code page (CP_ACP) is used.
  return Index(AEncoding) < pages.size() ? pages[Index(AEncoding)] : CP_ACP;
}

int EncodingLocale(TRegExEncoding AEncoding) {
  return Index(AEncoding) < kEncodingLocales.size() ? kEncodingLocales[Index(AEncoding)] : kLocaleEnglishUS;
}

bool IsAnsiEncoding(TRegExEncoding AEncoding) {
  // Relies on the code-page encodings lying next to each other in the enum.
  return AEncoding >= TRegExEncoding::rceWindowsUserLocaleCodePage &&
         AEncoding <= TRegExEncoding::rceWindows1258_Vietnamese;
}

TRegExEncoding ResolveAnsiEncoding(TRegExEncoding AEncoding, TRegExEncoding ADefaultAnsi) {
  return AEncoding == TRegExEncoding::rceUseDefaultAnsi ? ADefaultAnsi : AEncoding;
}

String EncodingToUtf16(std::string_view ABytes, TRegExEncoding AEncoding) {
  return CodePageToUtf16(ABytes, ConversionCodePage(AEncoding));
}

std::string Utf16ToEncoding(std::u16string_view AText, TRegExEncoding AEncoding) {
  return Utf16ToCodePage(AText, ConversionCodePage(AEncoding));
}

Utf8String EncodingToUtf8(std::string_view ABytes, TRegExEncoding AEncoding) {
  // UTF-8 is taken as it is, without looking up a conversion.
  if (AEncoding == TRegExEncoding::rceUTF8) return Utf8String(ABytes);
  return CodePageToUtf8(ABytes, ConversionCodePage(AEncoding));
}

std::string Utf8ToEncoding(std::string_view AText, TRegExEncoding AEncoding) {
  return Utf8ToCodePage(AText, ConversionCodePage(AEncoding));
}

}  // namespace vrd
