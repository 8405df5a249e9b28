#pragma once
// A scratch Orvanix root for the fuzz targets that read files: made once per process in the
// temporary folder, named by the environment variable "Orvanix", removed at exit.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "veredav/platform/Strings.h"

namespace vrd::fuzz {

class TScratchRoot {
 public:
  TScratchRoot() {
    const char* tmp = getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/veredav-fuzz-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) abort();
    FDir = name;
    std::filesystem::create_directories(FDir / "root");
    std::filesystem::create_directories(FDir / "local");
    setenv("Orvanix", Root().c_str(), 1);
  }
  ~TScratchRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(FDir, ignored);
  }
  TScratchRoot(const TScratchRoot&) = delete;
  TScratchRoot& operator=(const TScratchRoot&) = delete;

  // The root and the local keybox folder, with a trailing "/".
  std::string Root() const { return (FDir / "root").string() + "/"; }
  std::string Local() const { return (FDir / "local").string() + "/"; }
  String RootW() const { return Utf8ToUtf16(Root()); }
  String LocalW() const { return Utf8ToUtf16(Local()); }

  // Writes a file below the root ("B/OVKeybox.xml"), making its folders; the full name.
  std::string Write(const std::string& RelativeName, std::string_view Bytes) const {
    const std::filesystem::path path = FDir / "root" / RelativeName;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(Bytes.data(), std::streamsize(Bytes.size()));
    return path.string();
  }

 private:
  std::filesystem::path FDir;
};

// The one scratch root of the process.
inline const TScratchRoot& Scratch() {
  static const TScratchRoot root;
  return root;
}

}  // namespace vrd::fuzz
