#pragma once
// Replacement texts and build patterns: their syntax, the tokeniser that turns a text into a
// compact token stream against a compiled pattern, and the detail text of a tokenising error.
//
// Syntax (the dollar sign, backslash, brackets, braces and letters are ASCII):
//   $n       capture group n (decimal; at most the pattern's capturing-group count)
//   $<name>  the named group
//   ${name}  a custom token, looked up in the custom-token list ignoring case
//   $        followed by anything else, or at the end: a literal dollar sign
//   \a \b \e \f \n \r \t \v  the control characters 7, 8, 27, 12, 10, 13, 9, 11
//   \xhh     one unit of up to two hexadecimal digits (none gives unit 0)
//   \c       any other character c stands for itself; a backslash at the end for itself
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/PcreEngine.h"
#include "veredav/regex/RegExEncoding.h"

namespace vrd {

// A tokenised text: records of one kind byte directly followed by their data. A literal holds a
// 32-bit unit count and the units (UTF-16 code units of 2 bytes, or bytes of an 8-bit text);
// a group a 32-bit group number; a custom token a 32-bit token position; the end nothing.
class TBuildTokenStream {
 public:
  enum class TRecordKind : uint8_t { rkLiteral = 0, rkGroup = 1, rkCustomToken = 2, rkEnd = 3 };

  // Room for every stream a text of AUnits units holding ADollars dollar signs can produce.
  // AEncoding is that of the literal units: rceUTF16 for 2-byte units, else the 8-bit text's.
  TBuildTokenStream(TRegExEncoding AEncoding, size_t AUnits, size_t ADollars);

  TRegExEncoding GetEncoding() const { return FEncoding; }
  bool IsUtf16() const { return FEncoding == TRegExEncoding::rceUTF16; }
  size_t GetUnitSize() const { return IsUtf16() ? 2 : 1; }
  size_t GetSize() const { return FBytes.size(); }
  size_t GetCapacity() const { return FBytes.capacity(); }

  // Writing. A literal unit opens a literal record; any other record closes it first.
  void AddLiteralUnit(char16_t AUnit);
  void AddGroup(int32_t AGroup);
  void AddCustomToken(int32_t ATokenPosition);
  void AddEnd();

  struct TRecord {
    TRecordKind Kind;
    int32_t Value;                  // group number, token position, or unit count of a literal
    const unsigned char* Units;     // a literal's units, not aligned; null for other records
  };
  // Calls AVisit(const TRecord&) for every record before the end record.
  template <typename Visit>
  void ForEach(Visit&& AVisit) const;

 private:
  void CloseLiteral();
  void AddRecord(TRecordKind AKind, int32_t AValue);
  int32_t ReadInt(size_t AAt) const;

  TRegExEncoding FEncoding;
  std::vector<unsigned char> FBytes;
  size_t FOpenLiteral = 0;  // where the open literal's count goes, 0 when none is open
};

// A tokenising failure: the units consumed up to the error and its position in characters.
struct TBuildTokenError {
  int32_t ErrorUnits = 0;
  int32_t ErrorCodePoints = 0;
};

// Tokenise a UTF-16 text, or an 8-bit text whose bytes are in AEncoding, against the compiled
// pattern (its group count and group names) and the custom-token list (sorted, each line's
// object its position). On failure the result is null and AError tells where.
std::unique_ptr<TBuildTokenStream> TokenizeBuildPattern(std::u16string_view AText, const TPcreCode& ACode,
                                                        const TStringList& ATokenList, TBuildTokenError& AError);
std::unique_ptr<TBuildTokenStream> TokenizeBuildPattern8(std::string_view AText, const TPcreCode& ACode,
                                                         const TStringList& ATokenList, TRegExEncoding AEncoding,
                                                         TBuildTokenError& AError);

// "Invalid <kind> \"<token>\"" for the token that ends at AErrorUnits; empty when the text is
// shorter than 2 units or than AErrorUnits. The 8-bit flavour shows the text in AEncoding.
String BuildPatternErrorDetail(std::u16string_view AText, int32_t AErrorUnits);
String BuildPatternErrorDetail8(std::string_view AText, int32_t AErrorUnits, TRegExEncoding AEncoding);

template <typename Visit>
void TBuildTokenStream::ForEach(Visit&& AVisit) const {
  size_t at = 0;
  while (at < FBytes.size()) {
    const auto kind = static_cast<TRecordKind>(FBytes[at]);
    if (kind == TRecordKind::rkEnd) return;
    const int32_t value = ReadInt(at + 1);
    at += 5;
    const unsigned char* units = nullptr;
    if (kind == TRecordKind::rkLiteral) {
      units = FBytes.data() + at;
      at += static_cast<size_t>(value) * GetUnitSize();
    }
    AVisit(TRecord{kind, value, units});
  }
}

}  // namespace vrd
