#include "veredav/platform/CodePages.h"

#include <array>
#include <atomic>
#include <iterator>
#include <unordered_map>

#include "veredav/platform/CodePageTables.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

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

struct FullTable {
  std::array<char16_t, 256> ToUnicode{};
  std::unordered_map<char16_t, unsigned char> FromUnicode;
};

const FullTable* FindTable(int CodePage) {
  // Built once; a plain search of the ten numbers finds a table without hashing.
  static const auto tables = [] {
    std::array<FullTable, std::size(kCodePages)> t;
    for (size_t i = 0; i < std::size(kCodePages); ++i) {
      FullTable& f = t[i];
      for (int b = 0; b < 256; ++b) {
        f.ToUnicode[b] = b < 128 ? static_cast<char16_t>(b) : kCodePages[i].High[b - 128];
        f.FromUnicode.emplace(f.ToUnicode[b], static_cast<unsigned char>(b));
      }
    }
    return t;
  }();
  const int number = ResolveCodePage(CodePage);
  for (size_t i = 0; i < std::size(kCodePages); ++i)
    if (kCodePages[i].Number == number) return &tables[i];
  return nullptr;
}

const FullTable& TableOrRaise(int CodePage) {
  const FullTable* t = FindTable(CodePage);
  if (t == nullptr) throw EArgumentException(Format(SCodePageNotSupported, {CodePage}));
  return *t;
}

}  // namespace

int GetSystemCodePage() { return gSystemCodePage.load(); }

void SetSystemCodePage(int CodePage) {
  if (CodePage == CP_ACP || FindTable(CodePage) == nullptr)
    throw EArgumentException(Format(SCodePageNotSupported, {CodePage}));
  gSystemCodePage.store(CodePage);
}

bool IsSingleByteCodePage(int CodePage) { return FindTable(CodePage) != nullptr; }

int ResolveCodePage(int CodePage) { return CodePage == CP_ACP ? gSystemCodePage.load() : CodePage; }

const char16_t* CodePageTable(int CodePage) {
  const FullTable* t = FindTable(CodePage);
  return t == nullptr ? nullptr : t->ToUnicode.data();
}

int CodePageOfEncodingName(std::string_view AName) {
  static constexpr std::string_view kPrefixes[] = {"windows-", "cp", "x-cp", "cswindows"};
  for (std::string_view prefix : kPrefixes) {
    if (AName.size() <= prefix.size() || !SameText8(AName.substr(0, prefix.size()), prefix)) continue;
    const std::string_view digits = AName.substr(prefix.size());
    if (digits.size() > 4 || digits.front() == '0') return 0;
    int number = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    return FindTable(number) != nullptr ? number : 0;
  }
  return 0;
}

std::string EncodingNameOfCodePage(int CodePage) {
  if (IsConverterCodePage(CodePage)) return ConverterEncodingName(CodePage);
  return "windows-" + std::to_string(ResolveCodePage(CodePage));
}

// The converter's conversions (ConverterCodePages.cpp).
Utf8String ConverterToUtf8(std::string_view Bytes, int CodePage);
std::string Utf8ToConverter(std::string_view S, int CodePage, bool* Lossy);

String CodePageToUtf16(std::string_view Bytes, int CodePage) {
  if (ResolveCodePage(CodePage) == CP_UTF8) return Utf8ToUtf16(Bytes);
  if (IsConverterCodePage(CodePage)) return Utf8ToUtf16(ConverterToUtf8(Bytes, CodePage));
  const FullTable& t = TableOrRaise(CodePage);
  String out;
  out.reserve(Bytes.size());
  for (char c : Bytes) out.push_back(t.ToUnicode[static_cast<unsigned char>(c)]);
  return out;
}

std::string Utf16ToCodePage(std::u16string_view S, int CodePage, bool* Lossy) {
  if (Lossy != nullptr) *Lossy = false;
  if (ResolveCodePage(CodePage) == CP_UTF8) return Utf16ToUtf8(S);
  if (IsConverterCodePage(CodePage)) return Utf8ToConverter(Utf16ToUtf8(S), CodePage, Lossy);
  const FullTable& t = TableOrRaise(CodePage);
  std::string out;
  out.reserve(S.size());
  size_t pos = 0;
  while (pos < S.size()) {
    const size_t start = pos;
    const char32_t c = DecodeUtf16(S, pos);
    auto it = pos - start == 1 && c != 0xFFFD ? t.FromUnicode.find(static_cast<char16_t>(c))
                                               : t.FromUnicode.end();
    if (it != t.FromUnicode.end()) {
      out.push_back(static_cast<char>(it->second));
    } else {
      out.push_back('?');
      if (Lossy != nullptr) *Lossy = true;
    }
  }
  return out;
}

Utf8String CodePageToUtf8(std::string_view Bytes, int CodePage) {
  if (ResolveCodePage(CodePage) == CP_UTF8) return Utf8String(Bytes);
  if (IsConverterCodePage(CodePage)) return ConverterToUtf8(Bytes, CodePage);
  return Utf16ToUtf8(CodePageToUtf16(Bytes, CodePage));
}

std::string Utf8ToCodePage(std::string_view S, int CodePage, bool* Lossy) {
  if (ResolveCodePage(CodePage) == CP_UTF8) {
    if (Lossy != nullptr) *Lossy = false;
    return std::string(S);
  }
  if (IsConverterCodePage(CodePage)) return Utf8ToConverter(S, CodePage, Lossy);
  return Utf16ToCodePage(Utf8ToUtf16(S), CodePage, Lossy);
}

}  // namespace vrd
