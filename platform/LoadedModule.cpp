#include "veredav/platform/LoadedModule.h"

#include <dlfcn.h>
#include <link.h>

namespace vrd {

Utf8String LoadedModuleName(const void* AAddress) {
  Dl_info info;
  link_map* module = nullptr;
  if (dladdr1(AAddress, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 || module == nullptr)
    return Utf8String();
  // The program's own entry has no name; dladdr would give argv[0] for it.
  return module->l_name != nullptr ? Utf8String(module->l_name) : Utf8String();
}

}  // namespace vrd
