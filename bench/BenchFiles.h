#pragma once
// Files the map benchmarks work on: a scratch folder removed at exit, and a keybox with a
// key group of many keys, each written plainly, for the context "Test" and for the user "ada".
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace vrd::bench {

class TScratchFolder {
 public:
  explicit TScratchFolder(const char* APrefix) {
    std::string tmpl = std::string("/tmp/") + APrefix + "-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    FPath = tmpl;
  }
  ~TScratchFolder() {
    if (FKeep) return;
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const std::string& Path() const { return FPath; }
  // Left in place at exit, for a measurement run alone afterwards.
  void Keep() { FKeep = true; }

 private:
  std::string FPath;
  bool FKeep = false;
};

// Key group "Bench" with Key0 to Key<Size-1>, after a small key group "Tools".
inline std::string KeyboxText(int64_t Size) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVKeybox>\n  <KeyGroups>\n";
  s += "    <KeyGroup name=\"Tools\"><Keys><Key2File name=\"Editor\" filename=\"/usr/bin/editor\"/></Keys></KeyGroup>\n";
  s += "    <KeyGroup name=\"Bench\">\n      <Keys>\n";
  for (int64_t i = 0; i < Size; ++i) {
    const std::string n = std::to_string(i);
    s += "        <Key2File name=\"Key" + n + "\" filename=\"/srv/app/config" + n + ".xml\"/>\n";
    s += "        <Key2File name=\"Key" + n + "\" context=\"Test\" filename=\"/srv/app/test/config" + n + ".xml\"/>\n";
    s += "        <Key2File name=\"Key" + n + "\" username=\"ada\" filename=\"/home/ada/config" + n + ".xml\"/>\n";
  }
  s += "      </Keys>\n    </KeyGroup>\n  </KeyGroups>\n</OVKeybox>\n";
  return s;
}

}  // namespace vrd::bench
