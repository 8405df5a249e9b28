#pragma once
// The description of a match target and the group offsets a match reports.
//
// The target text is referenced, not copied: the caller keeps the string or buffer alive and
// unchanged while a result or collection reads it. Only the UTF-8 form of a UTF-16 target and
// its offset maps are owned; they are built once, when the target is set.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "veredav/platform/Strings.h"
#include "veredav/regex/PcreUtf16.h"
#include "veredav/regex/RegExEncoding.h"

namespace vrd {

enum class TRegExTargetType : uint8_t { ttUnknown, ttString, ttBuffer };

// Offsets in the target's units (code units for UTF-16, bytes otherwise) from the start of the
// whole target; -1 for a group that took no part in the match. Pair 0 is the whole match.
struct TGroupStartEnd {
  int32_t OffsetToStart = 0;
  int32_t OffsetAfterEnd = 0;
};
// Also the engine's output vector: pairs of integers, in order.
using TGroupStartEndArray = std::vector<TGroupStartEnd>;
static_assert(sizeof(TGroupStartEnd) == 2 * sizeof(int), "a pair is two engine integers");

// The UTF-8 form of a UTF-16 target and its offset maps.
struct TRegExTargetShadow {
  TUtf8Form Utf8;
  TOffsetConverter Converter;
};

struct TRegExTarget {
  TRegExTarget() = default;
  TRegExTarget(const TRegExTarget&) = delete;
  TRegExTarget& operator=(const TRegExTarget&) = delete;

  // (The fields are ordered to leave no gaps: every match result holds a record.)
  TRegExTargetType TargetType = TRegExTargetType::ttUnknown;
  TRegExEncoding TargetEncoding = TRegExEncoding::rceUseDefaultAnsi;
  // In the target's own units.
  int32_t TargetLength = 0;
  // The bytes the engine reads: the target itself, or the UTF-8 form of a UTF-16 target.
  // Never null once a target is set. Not owned.
  const char* PTarget = nullptr;
  // The UTF-16 target (UTF-16 targets only). Not owned.
  const char16_t* PTargetW = nullptr;
  // The owned UTF-8 form of a UTF-16 target set on this record, with its maps; null otherwise.
  std::unique_ptr<TRegExTargetShadow> TargetShadow;
  // The maps in use: this record's own, or those of the collection the record shares. Not owned.
  const TOffsetConverter* TargetShadowOffsetConverterPtr = nullptr;
  // The range end (in the target's units) up to which the engine found the target to be valid
  // UTF-8 in the current match preparation; -1 while it has not checked. Later matches that
  // search the same range skip the engine's check.
  int32_t Utf8CheckedLength = -1;
  // Places of the UTF-8 form whose code units are known (UTF-16 targets only): near the last
  // match, and the end of the range searched. The front end counts from them, so that the
  // successive searches over a range read the text between them only.
  TOffsetMark ShadowNear;
  TOffsetMark ShadowRangeEnd;

  // Each raises before anything changes. AClassName names the owner of the record in errors.
  // The UTF-16 form raises the converter's plain exceptions for a broken surrogate pair. A text
  // longer than 2147483647 units (or whose UTF-8 form is) raises a plain exception.
  void SetString(std::u16string_view AText);
  void SetString8(std::string_view AText);
  // rceUTF8, rceUTF16 and rceUseDefaultAnsi raise reeInvalidAnsiEncoding (method "SetTargetStringA").
  void SetStringA(std::string_view AText, TRegExEncoding AAnsiEncoding, std::u16string_view AClassName);
  // rceUseDefaultAnsi raises reeDefaultAnsiEncodingNotAllowed, a null buffer with a size above 0
  // reeMatchPatternCodeOrTargetNull (method "SetTargetBuffer"). A UTF-16 buffer (ABuffer aligned
  // for char16_t) holds AByteSize / 2 code units; any other holds AByteSize bytes in AEncoding.
  void SetBuffer(const void* ABuffer, int32_t AByteSize, TRegExEncoding AEncoding, std::u16string_view AClassName);
  // Reads the target of AShared (type, encoding, pointers, length and maps) without copying it.
  void ShareFrom(const TRegExTarget& AShared);
  // Takes what a search over AShared's target (shared from this one) learnt about it: the range
  // checked by the engine and the known places.
  void TakeSearchState(const TRegExTarget& AShared);

  bool IsUtf16() const { return TargetEncoding == TRegExEncoding::rceUTF16; }
  // Whether AOffset (in the target's units, within the target) begins a character.
  bool BeginsCharacter(int32_t AOffset) const;
  // The offset after the character that begins at AOffset, at most ALimit.
  int32_t NextCharacter(int32_t AOffset, int32_t ALimit) const;

 private:
  void SetUtf16(const char16_t* AText, int32_t ACount, TRegExTargetType AType);
  void SetBytes(const char* AText, int32_t ALength, TRegExEncoding AEncoding, TRegExTargetType AType);
};

}  // namespace vrd
