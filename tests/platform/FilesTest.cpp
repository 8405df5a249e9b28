#include "platform/Files.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "platform/Exceptions.h"

namespace vrd {
namespace {

using ::testing::HasSubstr;

void WriteText(const std::string& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

std::string ReadText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void SetModTime(const std::string& Path, time_t Sec, long NSec) {
  const timespec times[2] = {{Sec, NSec}, {Sec, NSec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), times, 0), 0);
}

std::vector<std::string> FolderEntries(const std::string& Dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Utf8Message(const Exception& E) { return Utf16ToUtf8(E.Message()); }

// A forked child holds the file while the parent runs WhileHeld.
template <typename F>
void WithChildHolding(const std::string& Path, F WhileHeld) {
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    char c = 0;
    try {
      TFileUpdateHandle held(Path);
      c = 1;
      (void)!::write(ready[1], &c, 1);
      (void)!::read(release[0], &c, 1);
    } catch (...) {
      (void)!::write(ready[1], &c, 1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1) << "the child could not take the lock";
  WhileHeld();
  ::close(release[1]);
  ::close(ready[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST(TFileUpdateHandle, RefusedWhileAnotherProcessHoldsTheFile) {
  TempDir dir;
  const std::string path = dir.Path("held.xml");
  WriteText(path, "old");
  WithChildHolding(path, [&] {
    try {
      TFileUpdateHandle second(path);
      ADD_FAILURE() << "lock taken twice";
    } catch (const EFOpenError& e) {
      EXPECT_THAT(Utf8Message(e), HasSubstr("locked by another process"));
      EXPECT_THAT(Utf8Message(e), HasSubstr(path));
    }
    EXPECT_THROW(RewriteFile(path, "new"), EWriteError);
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(ReadText(path), "old") << "readers are not blocked";
  });
  // Released with the child's handle.
  TFileUpdateHandle taken(path);
  EXPECT_GE(taken.Handle(), 0);
  // Two holders in one process exclude each other as well.
  EXPECT_THROW(TFileUpdateHandle again(path), EFOpenError);
}

TEST(TFileUpdateHandle, MissingFileFailsWithTheSystemReason) {
  TempDir dir;
  try {
    TFileUpdateHandle h(dir.Path("none.xml"));
    ADD_FAILURE();
  } catch (const EFOpenError& e) {
    EXPECT_THAT(Utf8Message(e), HasSubstr("No such file or directory"));
  }
  EXPECT_EQ(GetLastOSError(), ENOENT);
}

TEST(TFileUpdateHandle, RewriteKeepsTheNewFileHeldAndReleasesItAtTheEnd) {
  TempDir dir;
  const std::string path = dir.Path("cfg.xml");
  WriteText(path, "a long old content that is longer than the new one");
  ::chmod(path.c_str(), 0640);
  {
    TFileUpdateHandle h(path);
    h.Rewrite("short");
    EXPECT_EQ(ReadText(path), "short");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_THROW(TFileUpdateHandle other(path), EFOpenError) << "the replacing file is held too";
    h.Rewrite("again");
    EXPECT_EQ(ReadText(path), "again");
  }
  EXPECT_NO_THROW(TFileUpdateHandle other(path));
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"cfg.xml"});
}

TEST(FileAge, ChangesWithOnlyTheSizeOnlyTheTimeOrOnlyTheFile) {
  TempDir dir;
  const std::string path = dir.Path("f.xml");
  WriteText(path, "abc");
  SetModTime(path, 1700000000, 123456789);
  const TFileAge before = FileAgeOf(path);
  EXPECT_TRUE(before.Exists);
  EXPECT_EQ(before.ModTimeNs, 1700000000LL * 1000000000 + 123456789);
  EXPECT_EQ(before.Size, 3);
  EXPECT_EQ(FileAgeOf(path), before);

  WriteText(path, "abcd");  // only the size differs
  SetModTime(path, 1700000000, 123456789);
  EXPECT_NE(FileAgeOf(path), before);

  WriteText(path, "abc");
  SetModTime(path, 1700000000, 123456790);  // one nanosecond later
  EXPECT_NE(FileAgeOf(path), before);

  const std::string other = dir.Path("g.xml");  // the same size and time, another file
  WriteText(other, "xyz");
  SetModTime(other, 1700000000, 123456789);
  std::filesystem::rename(other, path);
  EXPECT_NE(FileAgeOf(path), before);

  EXPECT_EQ(FileAgeOf(dir.Path("missing.xml")), TFileAge());
  EXPECT_EQ(GetLastOSError(), ENOENT);
}

TEST(RewriteFile, ReplacesWholeKeepingModeAndLinks) {
  TempDir dir;
  const std::string real = dir.Path("real.xml");
  const std::string link = dir.Path("link.xml");
  WriteText(real, "old content");
  ::chmod(real.c_str(), 0604);
  std::filesystem::create_symlink("real.xml", link);

  RewriteFile(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadText(real), "new");
  struct stat st{};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(GetLastOSError(), 0);

  const std::string created = dir.Path("created.xml");
  RewriteFile(created, "fresh");
  EXPECT_EQ(ReadText(created), "fresh");
  EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"created.xml", "link.xml", "real.xml"}));

  EXPECT_THROW(RewriteFile(dir.Path("no/such/folder.xml"), "x"), EWriteError);
  EXPECT_EQ(GetLastOSError(), ENOENT);
  EXPECT_THROW(RewriteFile(dir.Path(std::string("nul\0.xml", 8)), "x"), EWriteError);
  EXPECT_EQ(GetLastOSError(), EINVAL);
}

// A writer stopped before its rename, killed or failing, leaves the old file whole.
TEST(RewriteFile, InterruptedBeforeTheRenameLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.Path("cfg.xml");
  const std::string old(1000, 'o');
  WriteText(path, old);
  const std::string big(1 << 16, 'n');

  for (const bool killed : {true, false}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Writing past the limit kills the process, or fails with EFBIG when the signal is ignored.
      if (!killed) ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      try {
        RewriteFile(path, big);
      } catch (const EWriteError&) {
        ::_exit(GetLastOSError() == EFBIG ? 3 : 4);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (killed) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 3);
      // A failed writer takes its new file away again.
      EXPECT_EQ(FolderEntries(dir.Path()).size(), 2u) << "one file from the killed writer stays";
    }
    EXPECT_EQ(ReadText(path), old);
  }
}

// Runs Body as an unprivileged user: folder permissions do not bind the superuser.
template <typename F>
void AsUnprivileged(F Body) {
  if (::geteuid() != 0) {
    EXPECT_TRUE(Body());
    return;
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(Body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RewriteFile, WritesInPlaceWhereTheFolderTakesNoNewFile) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);
  const std::string sub = dir.Path("ro");
  ASSERT_EQ(::mkdir(sub.c_str(), 0555), 0);
  const std::string path = sub + "/cfg.xml";
  const std::string held = sub + "/held.xml";
  for (const std::string& p : {path, held}) {
    ::chmod(sub.c_str(), 0777);
    WriteText(p, "old and longer");
    ::chmod(p.c_str(), 0666);
  }
  ::chmod(sub.c_str(), 0555);
  AsUnprivileged([&] {
    try {
      RewriteFile(path, "new");
      TFileUpdateHandle h(held);
      h.Rewrite("newer");
    } catch (const Exception& e) {
      ADD_FAILURE() << Utf8Message(e);
      return false;
    }
    return ReadText(path) == "new" && ReadText(held) == "newer";
  });
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(ReadText(held), "newer");
  ::chmod(sub.c_str(), 0755);
}

TEST(Folders, ForceDirectoriesAndTheLastOSError) {
  TempDir dir;
  const std::string deep = dir.Path("a/b/c");
  EXPECT_FALSE(DirectoryExists(deep));
  EXPECT_EQ(GetLastOSError(), ENOENT);
  EXPECT_TRUE(ForceDirectories(deep + "/"));
  EXPECT_EQ(GetLastOSError(), 0);
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));

  WriteText(dir.Path("file"), "x");
  EXPECT_TRUE(FileExists(dir.Path("file")));
  EXPECT_FALSE(ForceDirectories(dir.Path("file/sub")));
  EXPECT_EQ(GetLastOSError(), ENOTDIR);
  EXPECT_FALSE(ForceDirectories(dir.Path(std::string("x\0y", 3))));
  EXPECT_EQ(GetLastOSError(), EINVAL);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("x")));
}

TEST(PathText, FolderAndNameParts) {
  EXPECT_EQ(ExtractFilePath(u"/a/b/c.xml"), u"/a/b/");
  EXPECT_EQ(ExtractFileName(u"/a/b/c.xml"), u"c.xml");
  EXPECT_EQ(ExtractFilePath(u"c.xml"), u"");
  EXPECT_EQ(ExtractFileName(u"c.xml"), u"c.xml");
  EXPECT_EQ(ExtractFilePath(u"/c.xml"), u"/");
}

}  // namespace
}  // namespace vrd
