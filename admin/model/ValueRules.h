#pragma once
// The forms a value of a typed key takes: what the data-entry of a key/value list accepts for
// integer, real and boolean keys, and the whole numbers that integer settings accept. Numbers
// are read the same way whatever the locale: decimal digits, "." as the decimal separator.
#include <cstdint>

#include "veredav/admin/model/TagListKeyValues.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// A whole number: an optional minus sign and decimal digits, nothing else; false also when it
// is too large to hold.
bool ParseWholeNumber(const String& AText, int64_t& AValue);

// Why AValue cannot be the value of a key entered as ADataType, or the empty text when it can:
// an integer is a whole number, a real a decimal or scientific number without blanks around
// it, a boolean "true" or "false"; a string or select value is any text. AKeyNickName is what
// a key is called in the message.
String KeyValueRefusal(TCustomDataType ADataType, const String& AKeyNickName, const String& AValue);

}  // namespace vrd
