// Saves keep who may read and write a file: its access ACL and its extended attributes go
// with the new content, as setfacl/getfacl and setfattr/getfattr show them, for the owner and
// for the superuser; a member of the file's group, who may not give a new file the owner's
// rights, writes over the file itself. A file without an ACL gets none from its folder's
// default ACL.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "TempDir.h"
#include "Unprivileged.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Streams.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;

// What a command prints; empty when it fails.
std::string Output(const std::string& Command) {
  std::string out;
  FILE* p = ::popen((Command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf{};
  for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  return ::pclose(p) == 0 ? out : std::string();
}

bool Shell(const std::string& Command) { return std::system(("(" + Command + ") >/dev/null 2>&1").c_str()) == 0; }

std::string Quoted(const std::string& Path) { return "'" + Path + "'"; }

// The ACL and every extended attribute the superuser sees, and the mode.
std::string Rights(const std::string& Path) {
  struct stat st{};
  ::stat(Path.c_str(), &st);
  return Output("getfacl -cp " + Quoted(Path)) + Output("getfattr -d -m - --absolute-names " + Quoted(Path)) +
         "mode " + std::to_string(st.st_mode & 07777) + " owner " + std::to_string(st.st_uid) + ":" +
         std::to_string(st.st_gid) + "\n";
}

ino_t InodeOf(const std::string& Path) {
  struct stat st{};
  ::stat(Path.c_str(), &st);
  return st.st_ino;
}

void WriteText(const std::string& Path, const std::string& Text) {
  TFileStream f(Path, TFileMode::fmCreate);
  f.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

constexpr gid_t kFileGroup = 100;

enum class TSaver { Self, Owner, GroupMember };

struct TRightsCase {
  const char* Name;
  TSaver Saver;
  // Run in the file's folder on the file "R.xml" (as the superuser, when we are it).
  const char* Setup;
  bool Held;  // saved through an update's handle, else through RewriteFile
};

const TRightsCase kCases[] = {
    {"named users and groups, an attribute", TSaver::Self,
     "setfacl -m u:nobody:rw,g:adm:r R.xml && setfattr -n user.origin -v cm R.xml", false},
    {"the same, held for an update", TSaver::Self,
     "setfacl -m u:nobody:rw,g:adm:r R.xml && setfattr -n user.origin -v cm R.xml", true},
    {"trusted attribute", TSaver::Self, "setfattr -n trusted.origin -v cm R.xml", false},
    {"saved by its owner", TSaver::Owner,
     "setfacl -m u:daemon:rw,g:adm:r R.xml && setfattr -n user.origin -v cm R.xml", false},
    {"saved by its owner, held for an update", TSaver::Owner,
     "setfacl -m u:daemon:rw,g:adm:r R.xml && setfattr -n user.origin -v cm R.xml", true},
    {"saved by a member of its group", TSaver::GroupMember,
     "chmod 0664 R.xml && setfacl -m u:daemon:rw,g:adm:r R.xml && setfattr -n user.origin -v cm R.xml", false},
    {"no ACL, in a folder with a default ACL", TSaver::Self, "chmod 0640 R.xml && setfacl -d -m u:nobody:rw .",
     false},
};

TEST(AccessRights, ASaveKeepsTheAclAndTheExtendedAttributes) {
  if (!Shell("command -v setfacl && command -v getfattr"))
    GTEST_SKIP() << "setfacl and getfattr are not installed (scripts/setup installs them)";
  for (const TRightsCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    if ((c.Saver != TSaver::Self || std::string(c.Setup).find("trusted.") != std::string::npos) &&
        ::geteuid() != 0) {
      std::printf("skipped without the superuser: %s\n", c.Name);
      continue;
    }
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string folder = dir.Path("cfg"), path = folder + "/R.xml";
    ASSERT_TRUE(fs::create_directory(folder));
    WriteText(path, "old");
    if (c.Saver == TSaver::Owner) {
      ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    if (c.Saver == TSaver::GroupMember) {
      // Another user's file, in a folder the group may write.
      ASSERT_EQ(::chown(folder.c_str(), 0, kFileGroup), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
      ASSERT_EQ(::chown(path.c_str(), 0, kFileGroup), 0);
    }
    if (!Shell("cd " + Quoted(folder) + " && " + c.Setup)) {
      std::printf("skipped, the file system keeps no ACL or attributes here: %s\n", c.Name);
      continue;
    }
    const std::string before = Rights(path);
    const ino_t inode = InodeOf(path);
    auto save = [&] {
      if (c.Held) {
        TFileUpdateHandle held(path);
        held.Rewrite("new");
        held.Close();
      } else {
        RewriteFile(path, "new");
      }
      return true;
    };
    if (c.Saver == TSaver::Self) {
      save();
    } else {
      InChild(save, [&] {
        if (c.Saver == TSaver::GroupMember) (void)!::setgroups(1, &kFileGroup);
      });
    }
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(Rights(path), before);
    if (c.Saver == TSaver::GroupMember) {
      EXPECT_EQ(InodeOf(path), inode) << "written over in place";
    } else {
      EXPECT_NE(InodeOf(path), inode) << "replaced by a new file";
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename() != "R.xml") left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>());
  }
}

}  // namespace
}  // namespace vrd
