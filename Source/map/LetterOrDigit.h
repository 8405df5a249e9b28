#pragma once
#include "veredav/platform/Strings.h"

namespace vrd {

// True for a letter or a decimal digit of any script; a surrogate is neither.
bool IsLetterOrDigit(char16_t C);

}  // namespace vrd
