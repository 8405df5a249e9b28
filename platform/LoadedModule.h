#pragma once
// Which loaded module holds a piece of code.
#include "veredav/platform/Strings.h"

namespace vrd {

// The shared library that holds the code at AAddress, by the name the loader keeps for it (the
// name it was opened by, which may be a relative path or a symbolic link); empty when the
// address lies in the program itself or in no module.
Utf8String LoadedModuleName(const void* AAddress);

}  // namespace vrd
