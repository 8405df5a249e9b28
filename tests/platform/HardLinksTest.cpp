// Saves of a file with more than one name: every name sees the new content, through a
// symbolic link and in a folder that takes no new file as well, and a name made while the
// new content is being written is not split off with the old one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "Unprivileged.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Streams.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& Path, const std::string& Text) {
  TFileStream f(Path, TFileMode::fmCreate);
  f.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

std::vector<std::string> Entries(const std::string& Dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ino_t InodeOf(const std::string& Path) {
  struct stat st{};
  EXPECT_EQ(::stat(Path.c_str(), &st), 0) << Path;
  return st.st_ino;
}

// A second name given to the file while its new content is written (another program linking
// it meanwhile) sees the new content too, held for an update or not: the names stay one file.
TEST(HardLinkedSave, NameMadeWhileWritingSeesTheNewContent) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held for an update" : "rewritten on its own");
    TempDir dir;
    const std::string path = dir.Path("ledger.xml"), other = dir.Path("ledger-copy.xml");
    WriteText(path, "<old/>");
    const TContentWriter content = [&](TStream& Out) {
      ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
      Out.WriteBuffer("<new/>", 6);
    };
    if (held) {
      TFileUpdateHandle h(path);
      h.Rewrite(content);
      h.Close();
    } else {
      RewriteFile(path, content);
    }
    EXPECT_EQ(ReadFileBytes(path), "<new/>");
    EXPECT_EQ(ReadFileBytes(other), "<new/>");
    EXPECT_EQ(InodeOf(path), InodeOf(other));
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"ledger-copy.xml", "ledger.xml"}));
  }
}

// A hard-linked file reached through a symbolic link in another folder: the link stays a link,
// both names of the file take the new content, and no copy stays behind in either folder.
TEST(HardLinkedSave, ThroughASymbolicLink) {
  TempDir dir;
  fs::create_directory(dir.Path("real"));
  fs::create_directory(dir.Path("links"));
  const std::string path = dir.Path("real/ledger.xml"), other = dir.Path("real/ledger-master.xml");
  const std::string link = dir.Path("links/ledger.xml");
  WriteText(path, "<old>a longer old content</old>");
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  fs::create_symlink(path, link);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held for an update" : "rewritten on its own");
    const std::string text = held ? "<held/>" : "<own/>";
    if (held) {
      TFileUpdateHandle h(link);
      h.Rewrite(text);
      TFileAge age;
      EXPECT_TRUE(h.NameLeadsToHeld(age));
      h.Close();
    } else {
      RewriteFile(link, text);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    for (const std::string& name : {path, other, link}) EXPECT_EQ(ReadFileBytes(name), text) << name;
    EXPECT_EQ(InodeOf(path), InodeOf(other));
    EXPECT_EQ(Entries(dir.Path("real")), (std::vector<std::string>{"ledger-master.xml", "ledger.xml"}));
    EXPECT_EQ(Entries(dir.Path("links")), (std::vector<std::string>{"ledger.xml"}));
  }
}

// A folder that takes no new file: the file is written over in place, every name sees it.
TEST(HardLinkedSave, InAReadOnlyFolder) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);
  const std::string folder = dir.Path("locked");
  fs::create_directory(folder);
  const std::string path = folder + "/ledger.xml", other = dir.Path("ledger-master.xml");
  WriteText(path, "<old>a longer old content</old>");
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  ::chmod(path.c_str(), 0666);
  ::chmod(folder.c_str(), 0555);
  InChild(
      [&] {
        RewriteFile(path, "<new/>");
        TFileUpdateHandle h(path);
        h.Rewrite("<held/>");
        h.Close();
        return true;
      },
      [] {});
  for (const std::string& name : {path, other}) EXPECT_EQ(ReadFileBytes(name), "<held/>") << name;
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"ledger.xml"}));
  ::chmod(folder.c_str(), 0755);
}

}  // namespace
}  // namespace vrd
