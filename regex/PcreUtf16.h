#pragma once
// UTF-16 front ends to the engine: UTF-16 patterns and targets are converted to UTF-8 once,
// with maps that translate offsets between UTF-16 code units and UTF-8 bytes, and every offset
// crossing the edge is translated. Also the character counts that turn an error offset into a
// position in characters.
//
// The failures here are plain exceptions (Exception) with the texts of RegExMessages.h.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "veredav/platform/Strings.h"
#include "veredav/regex/PcreEngine.h"

namespace vrd {

// A place in a UTF-16 text and its UTF-8 form: the character that begins at code unit Unit
// begins at byte Byte (or both are the end).
struct TOffsetMark {
  int32_t Byte = 0;
  int32_t Unit = 0;
};

// Offsets between the code units of a UTF-16 text and the bytes of its UTF-8 form. Nothing is
// kept per character: a lookup counts the characters of the UTF-8 form from the nearest known
// place, the start, the end or the mark the caller passes (which it then moves to the place
// found), so that lookups in ascending order read the text once in all. A text of ASCII only
// needs no counting. Every lookup is given the UTF-8 form the converter was built with, and a
// mark of that form.
class TOffsetConverter {
 public:
  int32_t GetCodeUnitCount() const { return FUnitCount; }
  int32_t GetByteCount() const { return FByteCount; }
  // Whether the UTF-8 form is valid UTF-8 (the text held no lone low surrogate), so that the
  // engine need not check it.
  bool GetFormIsValid() const { return FFormIsValid; }
  // 0 <= AByte <= GetByteCount(): the code unit at which the character holding the byte begins
  // (the number of code units for the end).
  int32_t ByteToCodeUnit(std::string_view AUtf8, int32_t AByte, TOffsetMark* ANear = nullptr) const;
  // 0 <= AUnit <= GetCodeUnitCount(): the byte at which the character beginning at the unit
  // begins (the number of bytes for the end); the second unit of a surrogate pair gives the
  // pair's second byte, which begins no character.
  int32_t CodeUnitToByte(std::string_view AUtf8, int32_t AUnit, TOffsetMark* ANear = nullptr) const;

 private:
  friend class TUtf8Form;
  // The nearest of the start, the end and *ANear to a byte (AByUnit false) or a unit.
  TOffsetMark Nearest(int32_t AOffset, bool AByUnit, const TOffsetMark* ANear) const;
  int32_t FUnitCount = 0;
  int32_t FByteCount = 0;
  bool FPairs = false;  // whether the text holds a surrogate pair
  bool FFormIsValid = true;
};

// The UTF-8 form of a UTF-16 text in a buffer of its own, followed by a zero byte.
class TUtf8Form {
 public:
  // Converts AText (ACount units; none when null): raises on a high surrogate at the end or one
  // not followed by a low surrogate, before anything changes; a lone low surrogate converts like
  // any other unit. A UTF-8 form longer than 2147483647 bytes raises too.
  void Assign(const char16_t* AText, int ACount, TOffsetConverter& AConverter);
  const char* Data() const { return FData ? FData.get() : ""; }
  int32_t Size() const { return FSize; }

 private:
  // Gives the buffer back: the thread keeps one buffer of a middle size for the next form
  // (see Assign), any other is freed.
  struct TFree {
    TFree() noexcept : Capacity(0) {}
    explicit TFree(size_t ACapacity) noexcept : Capacity(ACapacity) {}
    void operator()(char* AData) const;
    size_t Capacity;
  };
  std::unique_ptr<char, TFree> FData;
  int32_t FSize = 0;
};

// The same into a byte string.
void Utf16ToUtf8WithOffsets(const char16_t* AText, int ACount, Utf8String& AUtf8, TOffsetConverter& AConverter);

struct TRegExTarget;

// Compiles the UTF-8 form of a UTF-16 pattern with AOptions plus the UTF-8 bit and the engine's
// built-in tables. AError.Offset is a byte offset into that form, which AUtf8Pattern receives;
// AError.Text is the engine's text, for the codes the library's table does not hold.
TPcreCode PcreCompileUtf16(std::u16string_view APattern, uint32_t AOptions, TPcreCompileError& AError,
                           Utf8String& AUtf8Pattern, TPcreMatcher AMatcher = TPcreMatcher::pmBacktracking);
// Studies with options 0; an error text is read in code page 1252 (empty when there is none).
TPcreExtra PcreStudyUtf16(const TPcreCode& ACode, String& AErrorText);

// ATarget is a UTF-16 target: its UTF-8 form and the maps in use, whose marks the translation
// of offsets moves. Start and length are code units of the target. A start or length that is
// not a character boundary (inside a surrogate pair) gives kPcreErrorBadUtf8Offset or
// kPcreErrorBadUtf8 without running the engine; one outside the target raises
// EArgumentOutOfRangeException. After a match the set groups are in code units (unset ones stay
// -1); after a partial match, the first pair.
int PcreExecUtf16(const TPcreCode& ACode, const TPcreExtra* AExtra, TRegExTarget& ATarget, int ALength,
                  int AStart, int AOptions, int* AGroups, int AOVecSize);
int PcreDfaExecUtf16(const TPcreCode& ACode, const TPcreExtra* AExtra, TRegExTarget& ATarget, int ALength,
                     int AStart, int AOptions, int* AGroups, int AOVecSize, int* AWorkspace, int AWorkspaceSize);
int PcreGetStringNumberUtf16(const TPcreCode& ACode, std::u16string_view AName);

// Replaces the byte offsets of the first APairCount pairs by code units; negative (unset)
// offsets stay. Raises when ACheckOffset or any offset lies beyond the converter's text, whose
// UTF-8 form is AUtf8. ANear as for TOffsetConverter::ByteToCodeUnit.
void ConvertGroupOffsetsToCodeUnits(int* AGroups, int APairCount, int ACheckOffset, std::string_view AUtf8,
                                    const TOffsetConverter& AConverter, TOffsetMark* ANear = nullptr);

// Characters that begin within the first ABytes bytes; raises on a continuation byte where a
// character should begin.
int CountUtf8Chars(const char* ABuf, int ABytes);
// Code points that begin within the first AUnits units (a high surrogate begins a pair).
int CountUtf16CodePoints(const char16_t* ABuf, int AUnits);
// The 1-based position in characters of an error at AOffset units of a text (bytes of UTF-8 or
// code-page text, code units of UTF-16); an offset beyond the text counts the whole text.
int ErrorPositionUtf8(std::string_view AText, int AOffset);
int ErrorPositionUtf16(std::u16string_view AText, int AOffset);
int ErrorPositionAnsi(int AOffset);

}  // namespace vrd
