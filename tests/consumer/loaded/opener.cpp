// A program without the library that opens a plug-in module, asks it, closes it, and says
// whether the module left the process: nothing of the library in the program stands in for
// the module's own symbols, so the module's alone decide.
#include <dlfcn.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::cerr << "opener: " << dlerror() << "\n";
    return 2;
  }
  auto answers = reinterpret_cast<const char* (*)()>(dlsym(handle, "plugin_answers"));
  if (answers == nullptr) return 2;
  std::cout << answers() << "\n";
  if (dlclose(handle) != 0) return 2;
  std::cout << (dlopen(argv[1], RTLD_LAZY | RTLD_NOLOAD) == nullptr ? "unloaded" : "still loaded") << "\n";
}
