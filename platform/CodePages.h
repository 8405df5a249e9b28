#pragma once
// 8-bit code pages: byte text plus a code-page number.
//
// Built in are 874 and 1250-1258. The number 0 stands for "the system's 8-bit code page",
// one project-wide setting (1252 unless changed); 65001 is UTF-8 and passes through.
// A character that a code page lacks becomes "?" and the conversion reports the loss.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

constexpr int CP_ACP = 0;
constexpr int CP_UTF8 = 65001;

int GetSystemCodePage();
// Raises EArgumentException for a code page that is not built in.
void SetSystemCodePage(int CodePage);
// True for 874 and 1250-1258 (and 0, which stands for the system's).
bool IsSingleByteCodePage(int CodePage);
// 0 -> the system code page; any other number unchanged.
int ResolveCodePage(int CodePage);
// The 256 code points of a built-in code page, or null for any other number.
const char16_t* CodePageTable(int CodePage);

// The built-in code page that an encoding name (as a declaration gives it, ignoring case)
// stands for exactly, byte for byte: "windows-NNNN", "cpNNNN", "x-cpNNNN" and "cswindowsNNNN"
// for 874 and 1250-1258; 0 for any other name. The ISO-8859 and TIS-620 names are not among
// them: their bytes 0x80-0x9F (and 0xA0 of TIS-620) differ from every built-in table.
int CodePageOfEncodingName(std::string_view AName);
// "windows-NNNN" of a built-in code page (0 stands for the system's).
std::string EncodingNameOfCodePage(int CodePage);

// Encodings of the system's converter (glibc's iconv), beyond the built-in tables: for a name it
// knows (ignoring case, with its aliases) whose bytes read markup as ASCII (white space and the
// printable characters stand for themselves, the backslash and the tilde excepted, and no
// escape shifts the state), a code-page number of its own, kConverterCodePageBase and up, kept
// for the process's lifetime; 0 for any other name and for the names of built-in code pages.
// The conversions below take these numbers as well.
inline constexpr int kConverterCodePageBase = 0x10000;
int ConverterCodePageOfName(std::string_view AName);
bool IsConverterCodePage(int CodePage);
// The built-in code page a name stands for (CodePageOfEncodingName), else the converter's
// (ConverterCodePageOfName); 0 when neither knows it.
int EncodingCodePageOfName(std::string_view AName);
// The name a converter code page was first asked for by.
std::string ConverterEncodingName(int CodePage);

// Reads the bytes of a converter code page one character at a time.
class TCodePageDecoder {
 public:
  // Raises EArgumentException for a number that is not a converter code page.
  explicit TCodePageDecoder(int CodePage);
  ~TCodePageDecoder();
  TCodePageDecoder(const TCodePageDecoder&) = delete;
  TCodePageDecoder& operator=(const TCodePageDecoder&) = delete;
  // Whether every byte below 0x80 stands for itself.
  bool KeepsAscii() const;
  // The character at P (N bytes there): its length with its code point in AChar; 0 when the
  // bytes end inside it; static_cast<size_t>(-1) when they are not a character of the encoding.
  size_t Next(const char* P, size_t N, char32_t& AChar) const;

 private:
  struct THeld;
  std::unique_ptr<THeld> FHeld;
};

String CodePageToUtf16(std::string_view Bytes, int CodePage);
// Lossy (when given) is set to true when a character had no form in the code page.
std::string Utf16ToCodePage(std::u16string_view S, int CodePage, bool* Lossy = nullptr);
Utf8String CodePageToUtf8(std::string_view Bytes, int CodePage);
std::string Utf8ToCodePage(std::string_view S, int CodePage, bool* Lossy = nullptr);

// Sets the system code page for the lifetime of the guard (tests).
class SystemCodePageOverride {
 public:
  explicit SystemCodePageOverride(int CodePage) : FSaved(GetSystemCodePage()) { SetSystemCodePage(CodePage); }
  ~SystemCodePageOverride() { SetSystemCodePage(FSaved); }
  SystemCodePageOverride(const SystemCodePageOverride&) = delete;
  SystemCodePageOverride& operator=(const SystemCodePageOverride&) = delete;

 private:
  int FSaved;
};

}  // namespace vrd
