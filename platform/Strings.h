#pragma once
// Text types of the whole system and the conversions between them.
//
// `String` is UTF-16 text (the user-facing type); `Utf8String` is UTF-8 byte text (the
// type of the XML model and the regular-expression library). Ill-formed input of either
// converts to U+FFFD: one per maximal ill-formed UTF-8 subpart, one per lone surrogate.
#include <cstdint>
#include <string>
#include <string_view>

namespace vrd {

using String = std::u16string;
using Utf8String = std::string;

String Utf8ToUtf16(std::string_view S);
Utf8String Utf16ToUtf8(std::u16string_view S);

// File names as text. The system's names are bytes, UTF-8 by convention but not always: a
// byte of a name that is not UTF-8 becomes a lone low surrogate (U+DC80-U+DCFF) and turns
// back into that byte, so that every name the system gives names the same file again. Texts
// that hold no such surrogate convert as Utf8ToUtf16 and Utf16ToUtf8 do.
String FileNameFromSystem(std::string_view Name);
Utf8String FileNameToSystem(std::u16string_view Name);

// Appends the UTF-8 form of code point C (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf8(Utf8String& Out, char32_t C);
// Appends the UTF-16 form of code point C (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf16(String& Out, char32_t C);

// Decodes one code point at S[Pos] (Pos < S.size()), advancing Pos. An ill-formed sequence
// gives U+FFFD and advances past its maximal valid prefix, or by one byte when it has none.
char32_t DecodeUtf8(std::string_view S, size_t& Pos);
// Decodes one code point at S[Pos] (Pos < S.size()), advancing Pos; a lone surrogate gives
// U+FFFD.
char32_t DecodeUtf16(std::u16string_view S, size_t& Pos);

// ASCII-only case handling ("ignoring case" means the letters a-z and A-Z).
char16_t UpCaseAscii16(char16_t C);
char16_t LowCaseAscii16(char16_t C);
String UpperCase(std::u16string_view S);
String LowerCase(std::u16string_view S);
Utf8String UpperCase8(std::string_view S);
Utf8String LowerCase8(std::string_view S);
// Ordinal comparison ignoring ASCII case: negative, 0 or positive.
int CompareText(std::u16string_view A, std::u16string_view B);
bool SameText(std::u16string_view A, std::u16string_view B);
int CompareText8(std::string_view A, std::string_view B);
bool SameText8(std::string_view A, std::string_view B);

// Removes every character of code U+0020 or below at the ends.
String Trim(std::u16string_view S);
String TrimLeft(std::u16string_view S);
String TrimRight(std::u16string_view S);

// 1-based position of Sub in S at or after Offset (1-based), 0 when absent.
size_t Pos(std::u16string_view Sub, std::u16string_view S, size_t Offset = 1);
// Every occurrence of From replaced by To, left to right (IgnoreCase: ASCII letters).
String StringReplaceAll(std::u16string_view S, std::u16string_view From, std::u16string_view To,
                        bool IgnoreCase = false);

// Convenience for ASCII literals and tests: widens a plain (ASCII or UTF-8) text.
inline String U(std::string_view S) { return Utf8ToUtf16(S); }

}  // namespace vrd
