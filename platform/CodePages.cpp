/*
 * Converts text between a code page and UTF-16 or UTF-8. Each code-page number first passes
 * through ResolveCodePage, which maps 0 to the process-wide setting. Then 65001 goes straight to
 * the UTF functions, converter code pages go to ConverterToUtf8 and Utf8ToConverter, and the
 * built-in pages go to two tables per page. The byte-to-code-point table is indexed by byte. The
 * reverse table is sorted by code point and searched by binary search. Each table is built on its
 * first use under its own once_flag, so threads that need it at the same moment still build it
 * only once.
 */
#include "veredav/platform/CodePages.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <mutex>
#include <utility>

#include "veredav/platform/CodePageTables.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

// The page that CP_ACP resolves to; SetSystemCodePage only ever stores a built-in number here.
std::atomic<int> gSystemCodePage{1252};

struct CodePage {
  int Number;
  const char16_t* High;
};

constexpr CodePage kCodePages[] = {
    {874, detail::kCodePage874},   {1250, detail::kCodePage1250}, {1251, detail::kCodePage1251},
    {1252, detail::kCodePage1252}, {1253, detail::kCodePage1253}, {1254, detail::kCodePage1254},
    {1255, detail::kCodePage1255}, {1256, detail::kCodePage1256}, {1257, detail::kCodePage1257},
    {1258, detail::kCodePage1258},
};

constexpr size_t kPageCount = std::size(kCodePages);

// The index of a built-in code page in kCodePages (0 resolved first), or -1.
int PageIndex(int CodePage) {
  // Resolving first lets 0 find the system page: with the default 1252 it gives index 3. CP_UTF8
  // and converter numbers match no entry and give -1.
  const int number = ResolveCodePage(CodePage);
  for (size_t i = 0; i < kPageCount; ++i)
    if (kCodePages[i].Number == number) return static_cast<int>(i);
  return -1;
}

// A page's tables, each built when it is first needed: a program that reads UTF-8 files alone
// never builds one.
struct PageTables {
  std::once_flag ToUnicodeBuilt, FromUnicodeBuilt;
  std::array<char16_t, 256> ToUnicode{};
  // Every code point of the page with its byte, by code point; of two bytes for one code
  // point the lower.
  std::array<std::pair<char16_t, unsigned char>, 256> FromUnicode{};
};

PageTables& Tables(int AIndex) {
  // One slot per built-in page, in kCodePages order; AIndex must be a non-negative index from
  // PageIndex.
  static std::array<PageTables, kPageCount> tables;
  return tables[static_cast<size_t>(AIndex)];
}

const std::array<char16_t, 256>& ToUnicode(int AIndex) {
  PageTables& t = Tables(AIndex);
  std::call_once(t.ToUnicodeBuilt, [&t, AIndex] {
    // Bytes below 0x80 stand for themselves; byte 0xC0, for example, reads High[0x40].
    for (int b = 0; b < 256; ++b)
      t.ToUnicode[b] = b < 128 ? static_cast<char16_t>(b) : kCodePages[AIndex].High[b - 128];
  });
  return t.ToUnicode;
}

const std::array<std::pair<char16_t, unsigned char>, 256>& FromUnicode(int AIndex) {
  PageTables& t = Tables(AIndex);
  std::call_once(t.FromUnicodeBuilt, [&t, AIndex] {
    const std::array<char16_t, 256>& to = ToUnicode(AIndex);
    for (int b = 0; b < 256; ++b) t.FromUnicode[b] = {to[b], static_cast<unsigned char>(b)};
    // A stable sort keeps equal code points in byte order, so lower_bound reaches the lower of two
    // bytes first.
    std::stable_sort(t.FromUnicode.begin(), t.FromUnicode.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
  });
  return t.FromUnicode;
}

int IndexOrRaise(int CodePage) {
  const int index = PageIndex(CodePage);
  // The message carries the number as given, so a 0 is reported as 0 even though the system page
  // was looked up.
  if (index < 0) throw EArgumentException(Format(SCodePageNotSupported, {CodePage}));
  return index;
}

}  // namespace

int GetSystemCodePage() { return gSystemCodePage.load(); }

void SetSystemCodePage(int CodePage) {
  // Storing 0 would make ResolveCodePage return 0 for CP_ACP, and no page could then be found, so
  // 0 is refused as well.
  if (CodePage == CP_ACP || PageIndex(CodePage) < 0)
    throw EArgumentException(Format(SCodePageNotSupported, {CodePage}));
  gSystemCodePage.store(CodePage);
}

bool IsSingleByteCodePage(int CodePage) { return PageIndex(CodePage) >= 0; }

int ResolveCodePage(int CodePage) { return CodePage == CP_ACP ? gSystemCodePage.load() : CodePage; }

const char16_t* CodePageTable(int CodePage) {
  const int index = PageIndex(CodePage);
  return index < 0 ? nullptr : ToUnicode(index).data();
}

int CodePageOfEncodingName(std::string_view AName) {
  static constexpr std::string_view kPrefixes[] = {"windows-", "cp", "x-cp", "cswindows"};
  for (std::string_view prefix : kPrefixes) {
    // The name must be longer than its prefix, so digits always has a character for front(); the
    // first prefix that matches ignoring case decides.
    if (AName.size() <= prefix.size() || !SameText8(AName.substr(0, prefix.size()), prefix)) continue;
    const std::string_view digits = AName.substr(prefix.size());
    // Four digits at most keeps number small; the leading-zero rule turns "cp01251" into 0 and
    // keeps "cp0" from resolving through CP_ACP.
    if (digits.size() > 4 || digits.front() == '0') return 0;
    int number = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    // For example "CP1251" gives 1251, while "cp9999" gives 0 because no built-in page has that
    // number.
    return PageIndex(number) >= 0 ? number : 0;
  }
  return 0;
}

std::string EncodingNameOfCodePage(int CodePage) {
  // A converter number gives the name it was registered under; any other number, 0 included, gives
  // "windows-" plus the resolved number, so 0 with the default setting gives "windows-1252".
  if (IsConverterCodePage(CodePage)) return ConverterEncodingName(CodePage);
  return "windows-" + std::to_string(ResolveCodePage(CodePage));
}

// The converter's conversions (ConverterCodePages.cpp).
Utf8String ConverterToUtf8(std::string_view Bytes, int CodePage);
std::string Utf8ToConverter(std::string_view S, int CodePage, bool* Lossy);

String CodePageToUtf16(std::string_view Bytes, int CodePage) {
  if (ResolveCodePage(CodePage) == CP_UTF8) return Utf8ToUtf16(Bytes);
  if (IsConverterCodePage(CodePage)) return Utf8ToUtf16(ConverterToUtf8(Bytes, CodePage));
  // Any other number raises here; every byte maps to exactly one char16_t, so the output is as
  // long as the input.
  const std::array<char16_t, 256>& table = ToUnicode(IndexOrRaise(CodePage));
  String out;
  out.reserve(Bytes.size());
  for (char c : Bytes) out.push_back(table[static_cast<unsigned char>(c)]);
  return out;
}

std::string Utf16ToCodePage(std::u16string_view S, int CodePage, bool* Lossy) {
  if (Lossy != nullptr) *Lossy = false;
  if (ResolveCodePage(CodePage) == CP_UTF8) return Utf16ToUtf8(S);
  if (IsConverterCodePage(CodePage)) return Utf8ToConverter(Utf16ToUtf8(S), CodePage, Lossy);
  const auto& table = FromUnicode(IndexOrRaise(CodePage));
  const auto byteOf = [&table](char32_t C) -> int {
    if (C < 0x80) return static_cast<int>(C);
    const auto it = std::lower_bound(table.begin(), table.end(), C,
                                     [](const auto& AEntry, char32_t AChar) { return AEntry.first < AChar; });
    return it != table.end() && it->first == C ? it->second : -1;
  };
  std::string out;
  out.reserve(S.size());
  size_t pos = 0;
  while (pos < S.size()) {
    const size_t start = pos;
    const char32_t c = DecodeUtf16(S, pos);
    // Only a character of one UTF-16 unit can have a byte: a surrogate pair advances pos by 2 and
    // yields a single "?".
    const int byte = pos - start == 1 && c != 0xFFFD ? byteOf(c) : -1;
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.push_back('?');
      if (Lossy != nullptr) *Lossy = true;
    }
  }
  return out;
}

Utf8String CodePageToUtf8(std::string_view Bytes, int CodePage) {
  // The bytes are copied unchanged, without checking them.
  if (ResolveCodePage(CodePage) == CP_UTF8) return Utf8String(Bytes);
  if (IsConverterCodePage(CodePage)) return ConverterToUtf8(Bytes, CodePage);
  return Utf16ToUtf8(CodePageToUtf16(Bytes, CodePage));
}

std::string Utf8ToCodePage(std::string_view S, int CodePage, bool* Lossy) {
  if (ResolveCodePage(CodePage) == CP_UTF8) {
    // Cleared here because this path never reaches Utf16ToCodePage, which would otherwise clear
    // it.
    if (Lossy != nullptr) *Lossy = false;
    return std::string(S);
  }
  if (IsConverterCodePage(CodePage)) return Utf8ToConverter(S, CodePage, Lossy);
  return Utf16ToCodePage(Utf8ToUtf16(S), CodePage, Lossy);
}

}  // namespace vrd
