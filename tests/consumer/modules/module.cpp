// A shared library of a client program: its map looks for the local keybox beside the
// library, first as a map inside a library does by itself, then with the place set explicitly.
#include "Answers.h"

extern "C" __attribute__((visibility("default"))) const char* MODULE_ANSWERS() {
  static std::string answers;
  auto map = vrd::TOrvanix::CreateForBranch(u"");
  answers = ModuleValue(*map);
  map->SetLocalKeyboxLocation(vrd::TLocalKeyboxLocation::klLibraryPath, u"");
  answers += ", klLibraryPath: " + ModuleValue(*map);
  return answers.c_str();
}
