#pragma once
// Text routines of the XML model: entities, quotes, white space, ASCII-case comparison,
// line breaking, and the text forms of dates, numbers, truth values and binary data.
// None of them keeps state.
#include <cstdint>
#include <string>
#include <string_view>

#include "veredav/platform/DateTime.h"
#include "veredav/platform/Streams.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// The model's white space: tab, LF, CR and blank.
constexpr bool IsXmlWhiteSpace(char C) { return C == 9 || C == 10 || C == 13 || C == 32; }

Utf8String ReplaceString(std::string_view S, std::string_view Search, std::string_view Replacement);
Utf8String EscapeString(std::string_view S);
// Appends EscapeString(S) to AOut.
void AppendEscaped(Utf8String& AOut, std::string_view S);
// EscapeString, and tab, LF and CR as character references, which an XML reader keeps in an
// attribute value (it reads each of them as it stands there as a blank).
Utf8String EscapeAttributeString(std::string_view S);
void AppendAttributeEscaped(Utf8String& AOut, std::string_view S);
// EscapeString, and CR as a character reference, which an XML reader keeps in text (it reads
// CR and CR LF as they stand there as LF).
Utf8String EscapeTextString(std::string_view S);
Utf8String UnEscapeString(std::string_view S);
Utf8String QuoteString(std::string_view S);
Utf8String UnQuoteString(std::string_view S);
Utf8String TrimWhiteSpace(std::string_view S);
Utf8String RemoveWhiteSpace(std::string_view S);
Utf8String InsertLineBreaks(std::string_view S, std::string_view Break, int LineLength);
int Utf8CompareText(std::string_view A, std::string_view B);
// Index is 1-based.
bool TextMatchesAt(std::string_view Sub, std::string_view S, int64_t Index);
char UpCaseAscii(char C);
Utf8String IntToUtf8(int32_t V);
Utf8String Int64ToUtf8(int64_t V);
// UTF-16 given to the model as UTF-8: a lone surrogate keeps its own three-byte form, which a
// save refuses as it refuses those bytes given as UTF-8, where Utf16ToUtf8 would silently make
// U+FFFD of it.
Utf8String Utf16ToModelUtf8(std::u16string_view S);
// Between the system's 8-bit code page and UTF-8.
Utf8String AnsiToUtf8(std::string_view S);
std::string Utf8ToAnsi(std::string_view S);
void StreamWriteString(TStream& Stream, std::string_view S);

// Minutes, UTC minus local time.
int LocalTimeBias();
Utf8String DateTimeToIsoText(TDateTime D, bool UseLocalBias);
TDateTime IsoTextToDateTime(std::string_view S, bool UseLocalBias);
TDateTime IsoTextToDateTimeDef(std::string_view S, TDateTime Default, bool UseLocalBias);
Utf8String FloatToText(double V, int SignificantDigits, bool AllowScientific);
Utf8String EncodeBase64(const void* Buffer, int64_t Count);
void DecodeBase64(std::string_view S, void* Buffer, int64_t Count);
bool TextToBool(std::string_view S);
Utf8String BoolToText(bool B);

// A memory stream holding the bytes of a UTF-8 text.
class TovUTF8StringStream : public TMemoryStream {
 public:
  TovUTF8StringStream() = default;
  explicit TovUTF8StringStream(std::string_view S) : TMemoryStream(Utf8String(S)) {}
  Utf8String DataString() const { return FData; }
};

}  // namespace vrd
