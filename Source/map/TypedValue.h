#pragma once
#include "veredav/platform/Strings.h"
#include "veredav/platform/Variant.h"

namespace vrd {

// Text converted to the type of Default (text stays text; an empty Default takes the text
// as it is). When the text is no value of that type, the result is Default and ErrorMsg
// says "Error converting value \"%s\" to a variant type of \"%s\"" with the text (cut after
// 40 characters and "..." when longer) and the type's name; else ErrorMsg is empty.
TVariant TextToTypedValue(const String& Text, const TVariant& Default, String& ErrorMsg);

}  // namespace vrd
