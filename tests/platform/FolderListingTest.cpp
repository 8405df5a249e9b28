#include "veredav/platform/FolderListing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;
using TNames = std::vector<Utf8String>;

// Files, then folders, each by upper-cased name: "_" sorts after the letters, "." before
// them, and names that differ only in case keep a fixed order.
TEST(FolderListingTest, FilesThenFoldersEachByUpperCasedName) {
  TempDir dir;
  for (const char* name : {"b.xml", "_x.xml", "ab", "A.xml", "a_b", "same", "Same", ".hidden"})
    std::ofstream(dir.Path(name)) << "x";
  for (const char* name : {"zeta", "Beta", "alpha", "_tmp"}) fs::create_directory(dir.Path(name));
  fs::create_directory_symlink(dir.Path("zeta"), dir.Path("Link"));
  fs::create_symlink(dir.Path("nowhere"), dir.Path("Dangling"));

  for (const std::string& folder : {dir.Path(), dir.Path() + "/"}) {
    const TFolderListing listing = ListFolder(folder);
    EXPECT_EQ(listing.Files, (TNames{".hidden", "A.xml", "ab", "a_b", "b.xml", "Dangling", "Same", "same", "_x.xml"}))
        << folder;
    EXPECT_EQ(listing.Folders, (TNames{"alpha", "Beta", "Link", "zeta", "_tmp"})) << folder;
  }
}

// Long names alike in their first eight letters are ordered by the rest, a name that begins
// another before it, and names that differ only in case byte for byte.
TEST(FolderListingTest, LongNamesAlikeAtTheStartAreOrderedByTheRest) {
  TempDir dir;
  for (const char* name : {"SettingsB", "settingsa", "Settings", "SETTINGSA", "settings_1", "Settingsz"})
    fs::create_directory(dir.Path(name));
  EXPECT_EQ(ListFolder(dir.Path()).Folders,
            (TNames{"Settings", "SETTINGSA", "settingsa", "SettingsB", "Settingsz", "settings_1"}));
}

TEST(FolderListingTest, NothingToListGivesNoNames) {
  TempDir dir;
  fs::create_directory(dir.Path("Empty"));
  std::ofstream(dir.Path("file")) << "x";
  for (const std::string& folder : {dir.Path("Empty"), dir.Path("Missing"), dir.Path("file"),
                                    dir.Path() + std::string(1, '\0') + "/Missing"}) {
    const TFolderListing listing = ListFolder(folder);
    EXPECT_TRUE(listing.Files.empty() && listing.Folders.empty()) << folder;
  }
}

}  // namespace
}  // namespace vrd
