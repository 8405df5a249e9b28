#pragma once
// Helpers of the map tests: an environment variable set for one test, a scratch Orvanix root
// with a local keybox folder beside it, and the example root copied into one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "../platform/TempDir.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/platform/Strings.h"

namespace vrd {

// Sets (or, with nullopt, unsets) an environment variable and restores it afterwards.
class TEnvGuard {
 public:
  TEnvGuard(const char* AName, const std::optional<std::string>& AValue) : FName(AName) {
    if (const char* old = getenv(AName)) FSaved = old;
    Set(AValue);
  }
  ~TEnvGuard() { Set(FSaved); }
  TEnvGuard(const TEnvGuard&) = delete;
  TEnvGuard& operator=(const TEnvGuard&) = delete;

 private:
  void Set(const std::optional<std::string>& AValue) {
    if (AValue) setenv(FName.c_str(), AValue->c_str(), 1);
    else unsetenv(FName.c_str());
  }
  std::string FName;
  std::optional<std::string> FSaved;
};

// A folder with "root/" (the Orvanix root) and "local/" (a program's folder) in it.
class TScratchRoot {
 public:
  TScratchRoot() {
    std::filesystem::create_directories(FDir.Path("root"));
    std::filesystem::create_directories(FDir.Path("local"));
  }
  // Folders with a trailing "/".
  std::string Root() const { return FDir.Path("root") + "/"; }
  std::string Local() const { return FDir.Path("local") + "/"; }
  String RootW() const { return Utf8ToUtf16(Root()); }
  String LocalW() const { return Utf8ToUtf16(Local()); }
  const TempDir& Dir() const { return FDir; }

  // Writes a file below the scratch folder ("root/B/OVKeybox.xml"), making its folders.
  void Write(const std::string& RelativeName, const std::string& Text) const {
    const std::filesystem::path path = FDir.Path(RelativeName);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << Text;
  }

 private:
  TempDir FDir;
};

// A scratch root named by "Orvanix" for the test, and the maps made for it.
struct TMapTest : ::testing::Test {
  TScratchRoot Files;
  std::optional<TEnvGuard> Env{std::in_place, "Orvanix", Files.Root()};
  std::unique_ptr<TOrvanixAdmin> Map;

  // A map for the branch whose local keybox folder is the scratch "local/".
  std::unique_ptr<TOrvanixAdmin> MakeMap(const String& Branch) const {
    auto map = TOrvanixAdmin::CreateForBranch(Branch);
    map->SetLocalKeyboxLocation(TLocalKeyboxLocation::klCustom, Files.LocalW());
    return map;
  }
};

inline std::string ReadFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The keybox text with a body inside its root.
inline std::string Keybox(const std::string& Body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVKeybox>" + Body + "</OVKeybox>\n";
}

// The example root folder copied into a scratch folder, with its Root variables pointing at
// the copy; "Orvanix" is set to it while the fixture lives.
class TExampleRoot {
 public:
  TExampleRoot() {
    const std::filesystem::path examples = std::filesystem::path(VEREDAV_TEST_DATA_DIR) / ".." / "examples";
    std::filesystem::copy(examples, FDir.Path(), std::filesystem::copy_options::recursive);
    // The keyboxes whose variable Root names where the root is installed.
    for (const char* name : {"orvanix/Finance/OVKeybox.xml", "orvanix/Finance/Payroll/OVKeybox.xml"}) {
      const std::string keybox = FDir.Path(name);
      std::string text = ReadFile(keybox);
      const std::string installed = "/srv/orvanix/";
      text.replace(text.find(installed), installed.size(), Root());
      std::ofstream(keybox, std::ios::binary) << text;
    }
    FEnv.emplace("Orvanix", FDir.Path("orvanix"));
  }
  std::string Root() const { return FDir.Path("orvanix") + "/"; }
  std::string Local() const { return FDir.Path("local") + "/"; }

 private:
  TempDir FDir;
  std::optional<TEnvGuard> FEnv;
};

}  // namespace vrd
