#pragma once
// Character-level work on UTF-8 byte text: counting, skipping, slicing and trimming.
// Positions are 1-based, as in the callers.
#include <cstdint>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd {

// Bytes of the character whose lead byte P points at: 1 below 0xC2 or above 0xFD, 2 for
// C2-DF, 3 for E0-EF, 4 for F0-F7, 5 for F8-FB, 6 for FC-FD.
int Utf8CharLength(const char* P);
// The pointer after N characters, or null when P is null, when fewer than N characters fit
// into Budget bytes, or when the last character's sequence runs past the budget.
const char* Utf8SkipChars(const char* P, int64_t Budget, int64_t N);
// Characters in Count bytes (a sequence cut off at the end counts as one).
int64_t Utf8BufLength(const char* P, int64_t Count);
int64_t Utf8Length(std::string_view S);
// Count characters from the 1-based character Index; to the end when Count passes it,
// empty when Index lies beyond the end.
Utf8String Utf8Copy(std::string_view S, int64_t Index, int64_t Count);
// S without the characters of code U+0020 or below at both ends.
Utf8String Utf8Trim(std::string_view S);

}  // namespace vrd
