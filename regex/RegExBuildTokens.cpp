/*
 * Turns a replacement or build text into a TBuildTokenStream, and describes a failed one. Tokenize
 * walks the text once and checks $n against the compiled pattern's capture count. Names are
 * resolved through callbacks that the UTF-16 and 8-bit entry points supply. Literal units pile up
 * in an open literal record until a group record, a custom-token record or the end record closes
 * it. On the first bad token it returns no stream and fills the error with the unit offset where
 * the token ends. DetailParts later searches back from that offset for the dollar sign to name the
 * token and its kind.
 */
#include "veredav/regex/RegExBuildTokens.h"

#include <algorithm>
#include <cstring>

#include "veredav/platform/Format.h"
#include "veredav/regex/PcreUtf16.h"
#include "veredav/regex/RegExMessages.h"

using namespace vrd::regex_texts;

namespace vrd {

// ---- TBuildTokenStream

TBuildTokenStream::TBuildTokenStream(TRegExEncoding AEncoding, size_t AUnits, size_t ADollars)
    : FEncoding(AEncoding) {
  // Each dollar sign can close a literal (5 bytes) and add a token (5 bytes); one more literal
  // header and the end record make the 6.
  FBytes.reserve(AUnits * GetUnitSize() + 10 * ADollars + 6);
}

// Opening a literal writes its kind byte and four zero bytes for the count, which CloseLiteral
// fills in. 0 can mean "none open" because a count always follows a kind byte, so it sits at
// offset 1 or later.
void TBuildTokenStream::AddLiteralUnit(char16_t AUnit) {
  if (FOpenLiteral == 0) {
    FBytes.push_back(static_cast<unsigned char>(TRecordKind::rkLiteral));
    FOpenLiteral = FBytes.size();
    FBytes.resize(FBytes.size() + 4, 0);
  }
  FBytes.push_back(static_cast<unsigned char>(AUnit & 0xFF));
  // An 8-bit stream keeps only the low byte, so \xE9 stays one byte; UTF-16 units are stored low
  // byte first.
  if (IsUtf16()) FBytes.push_back(static_cast<unsigned char>(AUnit >> 8));
}

void TBuildTokenStream::CloseLiteral() {
  if (FOpenLiteral == 0) return;
  // The count is the bytes after the placeholder divided by the unit size. For example, a UTF-16
  // literal "ab" opened at offset 1 leaves 9 bytes, giving (9 - 1 - 4) / 2 = 2.
  const auto units = static_cast<int32_t>((FBytes.size() - FOpenLiteral - 4) / GetUnitSize());
  // memcpy is used because the count has no alignment; it is written in machine byte order, and
  // ReadInt reads it back the same way.
  std::memcpy(FBytes.data() + FOpenLiteral, &units, sizeof(units));
  FOpenLiteral = 0;
}

void TBuildTokenStream::AddRecord(TRecordKind AKind, int32_t AValue) {
  // The open literal must get its count before another record starts, or ForEach would take a zero
  // count and misread the following bytes.
  CloseLiteral();
  FBytes.push_back(static_cast<unsigned char>(AKind));
  const size_t at = FBytes.size();
  FBytes.resize(at + 4);
  std::memcpy(FBytes.data() + at, &AValue, sizeof(AValue));
}

void TBuildTokenStream::AddGroup(int32_t AGroup) { AddRecord(TRecordKind::rkGroup, AGroup); }

void TBuildTokenStream::AddCustomToken(int32_t ATokenPosition) {
  AddRecord(TRecordKind::rkCustomToken, ATokenPosition);
}

void TBuildTokenStream::AddEnd() {
  // Closing first writes the last literal's count; the end record is a bare kind byte at which
  // ForEach stops.
  CloseLiteral();
  FBytes.push_back(static_cast<unsigned char>(TRecordKind::rkEnd));
}

int32_t TBuildTokenStream::ReadInt(size_t AAt) const {
  int32_t value = 0;
  std::memcpy(&value, FBytes.data() + AAt, sizeof(value));
  return value;
}

// ---- Tokeniser

namespace {

template <typename Char>
bool IsDigit(Char C) {
  return C >= '0' && C <= '9';
}

template <typename Char>
int HexValue(Char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

template <typename Char>
char16_t Unit(Char C) {
  // Going through the unsigned type keeps bytes above 127 from sign-extending: a char holding 0xE9
  // gives unit 0x00E9, not 0xFFE9.
  return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(C));
}

// The unit an escape stands for; AAt is the backslash, and moves past the escape.
template <typename Char>
char16_t Escape(std::basic_string_view<Char> AText, size_t& AAt) {
  // The caller guarantees a character after the backslash, so AAt + 1 is in range.
  const Char c = AText[AAt + 1];
  AAt += 2;
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'e': return 27;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'x': {
      int value = 0;
      // Takes at most two hex digits and stops at the end or at the first non-hex character.
      // "\x4G" gives 4 and leaves AAt on the G; "\x" alone gives 0.
      for (int digits = 0; digits < 2 && AAt < AText.size() && HexValue(AText[AAt]) >= 0; ++digits, ++AAt)
        value = value * 16 + HexValue(AText[AAt]);
      return static_cast<char16_t>(value);
    }
    // Any other escaped character, a dollar sign or backslash included, is kept as it is.
    default: return Unit(c);
  }
}

// AGroupNumber(name) gives the engine's number of a group name (above 0 when it exists),
// ATokenPosition(name) the position of a custom token or -1; APosition(units) the error
// position in characters.
template <typename Char, typename GroupNumber, typename TokenPosition, typename Position>
std::unique_ptr<TBuildTokenStream> Tokenize(std::basic_string_view<Char> AText, const TPcreCode& ACode,
                                            TRegExEncoding AEncoding, GroupNumber&& AGroupNumber,
                                            TokenPosition&& ATokenPosition, Position&& APosition,
                                            TBuildTokenError& AError) {
  int64_t groupCount = 0;
  // The pattern's capture count is the largest number $n may use.
  ACode.Info(nullptr, TPcreInfo::CaptureCount, groupCount);
  const size_t n = AText.size();
  const auto dollars = static_cast<size_t>(std::count(AText.begin(), AText.end(), '$'));
  auto stream = std::make_unique<TBuildTokenStream>(AEncoding, n, dollars);
  // Each failure records the unit offset where the bad token ends, and its character position
  // through APosition. It returns a null stream, so the partly built one is discarded.
  const auto fail = [&](size_t AUnits) {
    AError.ErrorUnits = static_cast<int32_t>(AUnits);
    AError.ErrorCodePoints = APosition(AUnits);
    return std::unique_ptr<TBuildTokenStream>();
  };

  size_t i = 0;
  while (i < n) {
    const Char c = AText[i];
    if (c == '$' && i + 1 < n && IsDigit(AText[i + 1])) {
      size_t j = i + 1;
      int64_t number = 0;
      // Once too large it stays too large, without overflowing.
      for (; j < n && IsDigit(AText[j]); ++j)
        if (number <= groupCount) number = number * 10 + (AText[j] - '0');
      // Digits are still consumed after the number passes the count, so j lies past the whole
      // digit run. With 3 groups, "$12x" fails at 3, the offset of x. "$02" is group 2.
      if (number > groupCount) return fail(j);
      stream->AddGroup(static_cast<int32_t>(number));
      i = j;
    } else if (c == '$' && i + 1 < n && (AText[i + 1] == '<' || AText[i + 1] == '{')) {
      const bool named = AText[i + 1] == '<';
      // The name runs to the first closing bracket after the opener, so it cannot contain one.
      // With no closing bracket, the error offset is the text's length.
      const size_t close = AText.find(static_cast<Char>(named ? '>' : '}'), i + 2);
      if (close == AText.npos) return fail(n);
      const std::basic_string_view<Char> name = AText.substr(i + 2, close - i - 2);
      if (named) {
        const int number = AGroupNumber(name);
        // The engine callback gives a number above 0 only for an existing name; the error offset
        // is the closing bracket's.
        if (number <= 0) return fail(close);
        stream->AddGroup(number);
      } else {
        const int32_t position = ATokenPosition(name);
        if (position < 0) return fail(close);
        stream->AddCustomToken(position);
      }
      i = close + 1;
    } else if (c == '\\' && i + 1 < n) {
      // Escape advances i itself, past the backslash and the escaped units. A backslash as the
      // last unit reaches the plain literal branch instead.
      stream->AddLiteralUnit(Escape(AText, i));
    } else {
      // A dollar sign not followed by a digit, < or {, or one at the very end, lands here as a
      // literal.
      stream->AddLiteralUnit(Unit(c));
      ++i;
    }
  }
  // Only after the end record is the stream complete, with the last literal's count written.
  stream->AddEnd();
  return stream;
}

int32_t TokenPosition(const TStringList& AList, std::u16string_view AName) {
  int index = 0;
  // A found name's position is the integer held as its line's object. A missing name gives -1,
  // which Tokenize reports as an error.
  return AList.Find(AName, index) ? static_cast<int32_t>(AList.GetObjects(index).AsInt()) : -1;
}

// The engine reads a name up to its first NUL, which no group name holds.
int GroupNumber(const TPcreCode& ACode, std::string_view AName) {
  if (AName.find('\0') != AName.npos) return -1;
  return ACode.StringNumber(Utf8String(AName));
}

}  // namespace

std::unique_ptr<TBuildTokenStream> TokenizeBuildPattern(std::u16string_view AText, const TPcreCode& ACode,
                                                        const TStringList& ATokenList, TBuildTokenError& AError) {
  // Group names reach the engine as UTF-8, token names reach the list as UTF-16, and
  // ErrorPositionUtf16 converts the unit offset.
  return Tokenize(
      AText, ACode, TRegExEncoding::rceUTF16,
      [&](std::u16string_view AName) { return GroupNumber(ACode, Utf16ToUtf8(AName)); },
      [&](std::u16string_view AName) { return TokenPosition(ATokenList, AName); },
      [&](size_t AUnits) { return ErrorPositionUtf16(AText, static_cast<int>(AUnits)); }, AError);
}

std::unique_ptr<TBuildTokenStream> TokenizeBuildPattern8(std::string_view AText, const TPcreCode& ACode,
                                                         const TStringList& ATokenList, TRegExEncoding AEncoding,
                                                         TBuildTokenError& AError) {
  // The 8-bit group names go to the engine unchanged, while token names are converted from
  // AEncoding to UTF-16 for the list.
  return Tokenize(
      AText, ACode, AEncoding, [&](std::string_view AName) { return GroupNumber(ACode, AName); },
      [&](std::string_view AName) { return TokenPosition(ATokenList, EncodingToUtf16(AName, AEncoding)); },
      [&](size_t AUnits) {
        // UTF-8 needs the text to count characters; other encodings pass only the unit offset to
        // ErrorPositionAnsi.
        return AEncoding == TRegExEncoding::rceUTF8 ? ErrorPositionUtf8(AText, static_cast<int>(AUnits))
                                                    : ErrorPositionAnsi(static_cast<int>(AUnits));
      },
      AError);
}

// ---- Error detail

namespace {

struct TDetailParts {
  std::u16string_view Kind;
  size_t TokenStart = 0;
  size_t TokenLength = 0;
};

template <typename Char>
bool DetailParts(std::basic_string_view<Char> AText, int32_t AErrorUnits, TDetailParts& AParts) {
  // The text must hold at least a dollar sign and a following unit, and the offset must lie within
  // it.
  if (AText.size() < 2 || AErrorUnits <= 0 || AText.size() < static_cast<size_t>(AErrorUnits)) return false;
  // The token is taken to start at the last dollar sign before the error offset.
  const size_t dollar = AText.rfind(static_cast<Char>('$'), static_cast<size_t>(AErrorUnits) - 1);
  if (dollar == AText.npos) return false;
  size_t end = static_cast<size_t>(AErrorUnits);
  // At the end of the text, the zero character matches no case and gives the unknown kind.
  const Char next = dollar + 1 < AText.size() ? AText[dollar + 1] : Char(0);
  if (IsDigit(next)) {
    AParts.Kind = kMsgTokenKindCaptureGroup;
  } else if (next == '<' || next == '{') {
    AParts.Kind = next == '<' ? kMsgTokenKindNamedCaptureGroup : kMsgTokenKindCustomToken;
    // Steps one unit further to include the closing bracket, but never past the end. "a${x}" with
    // offset 4 gives dollar 1 and length 4, "${x}". An unclosed "${x" has offset 3 and length 3.
    end = std::min(end + 1, AText.size());  // the closing bracket
  } else {
    AParts.Kind = kMsgTokenKindUnknown;
  }
  AParts.TokenStart = dollar;
  // For a too-large $n the offset lies just past the digits, so "$99" is shown whole.
  AParts.TokenLength = end - dollar;
  return true;
}

}  // namespace

String BuildPatternErrorDetail(std::u16string_view AText, int32_t AErrorUnits) {
  TDetailParts parts;
  // Without a dollar sign before the offset there is no detail, and the result is empty.
  if (!DetailParts(AText, AErrorUnits, parts)) return {};
  return Format(kMsgInvalidToken, {parts.Kind, AText.substr(parts.TokenStart, parts.TokenLength)});
}

String BuildPatternErrorDetail8(std::string_view AText, int32_t AErrorUnits, TRegExEncoding AEncoding) {
  TDetailParts parts;
  if (!DetailParts(AText, AErrorUnits, parts)) return {};
  // The slice is cut in bytes of the 8-bit text and converted from AEncoding only for the message.
  return Format(kMsgInvalidToken,
                {parts.Kind, EncodingToUtf16(AText.substr(parts.TokenStart, parts.TokenLength), AEncoding)});
}

}  // namespace vrd
