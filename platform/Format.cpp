/*
 * Expands the printf-like placeholders of a message template into text, as UTF-16 through Format
 * or UTF-8 through Format8. Both run one template, DoFormat, over the code unit type. FormatTraits
 * picks, for each code unit type, the result string type and how a text argument or an ASCII digit
 * string becomes it. Each placeholder consumes the next argument, and any mismatch throws
 * EConvertError, whose message Format itself builds.
 */
#include "veredav/platform/Format.h"

#include <type_traits>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

template <typename Char>
struct FormatTraits;

template <>
struct FormatTraits<char16_t> {
  using Str = String;
  static String Text(const FormatArg& A) {
    return A.GetKind() == FormatArg::Kind::Text16 ? String(A.Text16()) : Utf8ToUtf16(A.Text8());
  }
  static String FromAscii(std::string_view S) { return String(S.begin(), S.end()); }
  static String ToUnits(std::u16string_view S) { return String(S); }
};

template <>
struct FormatTraits<char> {
  using Str = Utf8String;
  static Utf8String Text(const FormatArg& A) {
    return A.GetKind() == FormatArg::Kind::Text8 ? Utf8String(A.Text8()) : Utf16ToUtf8(A.Text16());
  }
  static Utf8String FromAscii(std::string_view S) { return Utf8String(S); }
  static Utf8String ToUnits(std::u16string_view S) { return Utf16ToUtf8(S); }
};

// Digits are produced from the least significant one up, each inserted at the front; the do-while
// yields "0" for zero. Example: 255 in base 16 gives "f", then "ff".
std::string Digits(uint64_t V, int Base, bool Upper) {
  const char* digits = Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string s;
  do {
    s.insert(s.begin(), digits[V % Base]);
    V /= Base;
  } while (V != 0);
  return s;
}

// Bounds widths and precisions, which only ever come from the program's own texts.
constexpr int kMaxWidth = 4096;

[[noreturn]] void FormatError(std::u16string_view Fmt) {
  throw EConvertError(Format(SInvalidFormat, {Fmt}));
}

template <typename Char>
typename FormatTraits<Char>::Str DoFormat(std::basic_string_view<Char> Fmt,
                                          std::initializer_list<FormatArg> Args) {
  using T = FormatTraits<Char>;
  using Str = typename T::Str;
  // The error message is UTF-16 text, so in the UTF-8 case the whole template is converted before
  // it is reported.
  auto fail = [&]() {
    if constexpr (std::is_same_v<Char, char16_t>) {
      FormatError(Fmt);
    } else {
      FormatError(Utf8ToUtf16(Fmt));
    }
  };
  Str out;
  auto arg = Args.begin();
  size_t i = 0;
  while (i < Fmt.size()) {
    const Char c = Fmt[i++];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i < Fmt.size() && Fmt[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    bool left = false;
    if (i < Fmt.size() && Fmt[i] == '-') {
      left = true;
      ++i;
    }
    // Reads a run of decimal digits, failing as soon as the running value passes kMaxWidth, which
    // also keeps n from overflowing int. With no digits the result is 0, so "%.s" cuts the text to
    // nothing.
    auto number = [&]() {
      int n = 0;
      while (i < Fmt.size() && Fmt[i] >= '0' && Fmt[i] <= '9') {
        n = n * 10 + (Fmt[i++] - '0');
        if (n > kMaxWidth) fail();
      }
      return n;
    };
    const int width = number();
    int prec = -1;
    if (i < Fmt.size() && Fmt[i] == '.') {
      ++i;
      prec = number();
    }
    // A template that ends right after '%' or its flags, or has no argument left, fails here
    // before any argument is read.
    if (i >= Fmt.size() || arg == Args.end()) fail();
    const Char conv = Fmt[i++];
    const FormatArg& a = *arg++;
    Str piece;
    switch (conv) {
      case 's':
        if (a.GetKind() != FormatArg::Kind::Text16 && a.GetKind() != FormatArg::Kind::Text8) fail();
        piece = T::Text(a);
        if (prec >= 0 && piece.size() > static_cast<size_t>(prec)) piece.resize(prec);
        break;
      case 'd':
      case 'u':
      case 'x':
      case 'X': {
        bool negative = false;
        uint64_t magnitude;
        if (a.GetKind() == FormatArg::Kind::Int) {
          negative = a.Int() < 0;
          // Negating in unsigned arithmetic gives the magnitude even for the smallest int64, whose
          // signed negation would overflow.
          magnitude = negative ? 0 - static_cast<uint64_t>(a.Int()) : static_cast<uint64_t>(a.Int());
        } else if (a.GetKind() == FormatArg::Kind::UInt) {
          magnitude = a.UInt();
        } else {
          fail();
        }
        // Example: an int of -1 under "%x" becomes ffffffff, while an int64_t of -1 keeps all
        // sixteen f digits.
        if (conv != 'd' && negative) {
          magnitude = static_cast<uint64_t>(a.Int());
          if (!a.Wide()) magnitude &= 0xFFFFFFFFu;
          negative = false;
        }
        std::string d = Digits(magnitude, conv == 'x' || conv == 'X' ? 16 : 10, conv == 'X');
        // Zeros from the precision go after the sign, so "%.4d" of -42 gives "-0042".
        if (prec > 0 && d.size() < static_cast<size_t>(prec)) d.insert(0, prec - d.size(), '0');
        if (negative) d.insert(d.begin(), '-');
        piece = T::FromAscii(d);
        break;
      }
      default:
        fail();
    }
    // The width is counted on the finished piece, sign and zeros included; a wider piece is never
    // cut.
    if (piece.size() < static_cast<size_t>(width)) {
      const Str pad(width - piece.size(), ' ');
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
  }
  return out;
}

}  // namespace

String Format(std::u16string_view Fmt, std::initializer_list<FormatArg> Args) {
  return DoFormat<char16_t>(Fmt, Args);
}

Utf8String Format8(std::string_view Fmt, std::initializer_list<FormatArg> Args) {
  return DoFormat<char>(Fmt, Args);
}

}  // namespace vrd
