/*
 * Builds the 256-entry case and class tables for code-page patterns. The built-in tables follow
 * ASCII rules alone. A locale's tables start from a copy of them and are rewritten byte by byte,
 * from the code page's byte-to-UTF-16 table and a sorted Unicode class table. The live tables and
 * the per-encoding cache of engine blocks live in the module state and are touched only under its
 * CacheLock.
 */
#include "veredav/regex/RegExCharTables.h"

#include <algorithm>
#include <cerrno>

#include "veredav/platform/CodePages.h"
#include "veredav/regex/PcreEngine.h"
#include "veredav/regex/RegExModule.h"
#include "veredav/regex/UnicodeCharClasses.h"

namespace vrd {

namespace {

TLocaleCharTables MakeBuiltInTables() {
  TLocaleCharTables t;
  for (int b = 0; b < 256; ++b) {
    t.Upper[b] = static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
    t.Lower[b] = static_cast<uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    uint16_t c = 0;
    if (b < 32 || b == 127) c |= kCharControl;
    if ((b >= 9 && b <= 13) || b == ' ') c |= kCharSpace;
    if (b == 9 || b == ' ') c |= kCharBlank;
    if (b >= '0' && b <= '9') c |= kCharDigit | kCharHexDigit;
    if (b >= 'A' && b <= 'Z') c |= kCharUpper | kCharAlpha;
    if (b >= 'a' && b <= 'z') c |= kCharLower | kCharAlpha;
    if ((b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f')) c |= kCharHexDigit;
    // Punctuation is every printable ASCII byte from 33 to 126 that is neither letter nor digit.
    // Bytes from 128 up get no class and map to themselves.
    if (b > ' ' && b < 127 && (c & (kCharAlpha | kCharDigit)) == 0) c |= kCharPunct;
    t.CType[b] = c;
  }
  return t;
}

int LocaleCodePage(int ALocale) {
  switch (ALocale) {
    case kLocaleUserDefault: return EncodingCodePage(TRegExEncoding::rceWindowsUserLocaleCodePage);
    case kLocaleEnglishUS: return 1252;
    case 2049: return 1256;
    case 1063: return 1257;
    case 1049: return 1251;
    case 1032: return 1253;
    case 1037: return 1255;
    case 1045: return 1250;
    case 1054: return 874;
    case 1055: return 1254;
    case 1066: return 1258;
    // Any locale not listed gives -1; BuildLocaleCharTables fails whenever CodePageTable returns
    // no table.
    default: return -1;
  }
}

const detail::TUnicodeCharClass* FindClass(char16_t ACode) {
  const auto* first = detail::kUnicodeCharClasses;
  const auto* last = first + detail::kUnicodeCharClassCount;
  // The binary search needs kUnicodeCharClasses sorted by Code, and only an exact match counts.
  const auto* it = std::lower_bound(first, last, ACode,
                                    [](const detail::TUnicodeCharClass& e, char16_t c) { return e.Code < c; });
  return it != last && it->Code == ACode ? it : nullptr;
}

// The byte of ACode in the code page, else AOwn.
uint8_t ByteOf(const char16_t* ATable, char16_t ACode, uint8_t AOwn) {
  // Trying the byte's own value first skips the scan when a character is its own partner.
  // Otherwise the first byte found in the scan wins.
  if (ATable[AOwn] == ACode) return AOwn;
  for (int b = 0; b < 256; ++b)
    if (ATable[b] == ACode) return static_cast<uint8_t>(b);
  return AOwn;
}

void BuildFromCodePage(const char16_t* ATable, TLocaleCharTables& ATables) {
  for (int b = 0; b < 256; ++b) {
    const auto own = static_cast<uint8_t>(b);
    const detail::TUnicodeCharClass* cls = FindClass(ATable[b]);
    if (cls == nullptr) {
      ATables.Upper[b] = ATables.Lower[b] = own;
      ATables.CType[b] = 0;
      continue;
    }
    ATables.Upper[b] = ByteOf(ATable, cls->Upper, own);
    ATables.Lower[b] = ByteOf(ATable, cls->Lower, own);
    // Keeps the bits below kCharDefined, and kCharDefined only when none remain. Classes 0x300
    // give 0x100, and 0x200 alone gives 0x200.
    uint16_t c = cls->Classes & (kCharDefined - 1);
    if (c == 0) c = cls->Classes & kCharDefined;
    ATables.CType[b] = c;
  }
}

// An encoding whose value is this count or more has no cache slot.
constexpr size_t kCacheSlots = kRegExEncodingCount - 1;

}  // namespace

const TLocaleCharTables& BuiltInCharTables() {
  // Built on the first call; the language makes concurrent first callers wait for that one
  // initialisation.
  static const TLocaleCharTables tables = MakeBuiltInTables();
  return tables;
}

bool BuildLocaleCharTables(int ALocale, TLocaleCharTables& ATables, int& AErrorCode) {
  AErrorCode = 0;
  ATables = BuiltInCharTables();
  if (ALocale == kLocaleNone) return true;
  const char16_t* table = CodePageTable(LocaleCodePage(ALocale));
  if (table == nullptr) {
    AErrorCode = EINVAL;
    return false;
  }
  BuildFromCodePage(table, ATables);
  return true;
}

bool LoadLocaleCharTables(int ALocale, int* AErrorCode) {
  TRegExModuleState& m = RegExModule();
  std::lock_guard lock(m.CacheLock);
  int error;
  // On failure the live tables are left as the built-in ones.
  const bool ok = BuildLocaleCharTables(ALocale, m.LiveTables, error);
  if (AErrorCode != nullptr) *AErrorCode = error;
  return ok;
}

TLocaleCharTables LiveLocaleCharTables() {
  TRegExModuleState& m = RegExModule();
  std::lock_guard lock(m.CacheLock);
  // Copied under the lock so a concurrent load is never seen half written.
  return m.LiveTables;
}

const TCharInfoTables* GetCharInfoTables(TRegExEncoding AEncoding, int& AErrorCode) {
  AErrorCode = 0;
  if (AEncoding == TRegExEncoding::rceUTF8 || AEncoding == TRegExEncoding::rceUTF16 ||
      AEncoding == TRegExEncoding::rceWindows1252_Latin1)
    return nullptr;
  const auto slot = static_cast<size_t>(AEncoding);
  if (slot >= kCacheSlots) {
    AErrorCode = EINVAL;
    return nullptr;
  }
  TRegExModuleState& m = RegExModule();
  std::lock_guard lock(m.CacheLock);
  // Cached blocks are never replaced, so returned pointers stay valid.
  if (m.CharTableCache[slot]) return m.CharTableCache[slot].get();
  // Rebuilds the live tables for the encoding's locale and copies them into the block, so the
  // first request for an encoding also changes the live tables. A failure caches nothing, and a
  // later call tries again.
  if (!BuildLocaleCharTables(EncodingLocale(AEncoding), m.LiveTables, AErrorCode)) return nullptr;
  m.CharTableCache[slot] = std::make_unique<TCharInfoTables>(m.LiveTables);
  return m.CharTableCache[slot].get();
}

}  // namespace vrd
