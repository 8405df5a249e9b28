#pragma once
// The format routine of the system's messages.
//
// Placeholders: "%s" (text), "%d" (signed integer), "%u" (unsigned), "%x"/"%X" (hexadecimal),
// each with an optional "-" (left-justify), a width and a ".precision" ("%.4d" pads the
// digits with zeros to four, "%.3s" cuts the text to three characters), and "%%" for a
// percent sign. Arguments are taken in order; a missing or mismatched argument raises
// EConvertError, surplus arguments are ignored. "%u" and "%x" show a negative argument as
// the two's complement of its own width (32 or 64 bits). Widths and precisions count
// code units; one past 4096 raises EConvertError too.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

class FormatArg {
 public:
  enum class Kind { Text16, Text8, Int, UInt };

  FormatArg(std::u16string_view S) : FKind(Kind::Text16), FText16(S) {}
  FormatArg(const String& S) : FKind(Kind::Text16), FText16(S) {}
  FormatArg(const char16_t* S) : FKind(Kind::Text16), FText16(S) {}
  FormatArg(std::string_view S) : FKind(Kind::Text8), FText8(S) {}
  FormatArg(const Utf8String& S) : FKind(Kind::Text8), FText8(S) {}
  FormatArg(const char* S) : FKind(Kind::Text8), FText8(S) {}
  template <std::signed_integral T>
  FormatArg(T V) : FKind(Kind::Int), FInt(V), FWide(sizeof(T) > 4) {}
  template <std::unsigned_integral T>
  FormatArg(T V) : FKind(Kind::UInt), FUInt(V), FWide(sizeof(T) > 4) {}
  // Characters are neither texts nor numbers here.
  FormatArg(bool) = delete;
  FormatArg(char) = delete;
  FormatArg(wchar_t) = delete;
  FormatArg(char8_t) = delete;
  FormatArg(char16_t) = delete;
  FormatArg(char32_t) = delete;

  Kind GetKind() const { return FKind; }
  std::u16string_view Text16() const { return FText16; }
  std::string_view Text8() const { return FText8; }
  int64_t Int() const { return FInt; }
  uint64_t UInt() const { return FUInt; }
  // True for an integer of 64 bits.
  bool Wide() const { return FWide; }

 private:
  Kind FKind;
  std::u16string_view FText16;
  std::string_view FText8;
  int64_t FInt = 0;
  uint64_t FUInt = 0;
  bool FWide = false;
};

String Format(std::u16string_view Fmt, std::initializer_list<FormatArg> Args = {});
Utf8String Format8(std::string_view Fmt, std::initializer_list<FormatArg> Args = {});

}  // namespace vrd
