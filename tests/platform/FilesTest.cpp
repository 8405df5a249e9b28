#include "veredav/platform/Files.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "Unprivileged.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Streams.h"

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

// A file with more than one name keeps them all, each with the new content, its owner and its
// mode, whether rewritten on its own or held for an update; nothing is left beside it.
TEST(RewriteFile, KeepsEveryNameOfAHardLinkedFile) {
  TempDir dir;
  const std::string shared = dir.Path("shared");
  std::filesystem::create_directory(shared);
  const bool root = ::geteuid() == 0;
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held for an update" : "rewritten on its own");
    const std::string path = dir.Path("ledger.xml"), other = shared + "/ledger-master.xml";
    WriteText(path, "the old content, longer than the new");
    std::filesystem::remove(other);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ::chmod(path.c_str(), 0640);
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (held) {
      TFileUpdateHandle h(path);
      h.Rewrite("new");
      TFileAge age;
      EXPECT_TRUE(h.NameLeadsToHeld(age));
      h.Close();
    } else {
      RewriteFile(path, "new");
    }
    for (const std::string& name : {path, other}) {
      struct stat st{};
      ASSERT_EQ(::stat(name.c_str(), &st), 0);
      EXPECT_EQ(ReadText(name), "new") << name;
      EXPECT_EQ(st.st_ino, before.st_ino);
      EXPECT_EQ(st.st_nlink, 2u);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      EXPECT_EQ(st.st_uid, before.st_uid);
    }
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"ledger.xml", "shared"}));
    std::filesystem::remove(path);
  }
}

// The folders above a file whose path is PathLength bytes long; each name within the limit.
std::string DeepFile(const std::string& Root, size_t PathLength) {
  std::string path = Root;
  while (path.size() + 1 + 200 + 1 + 20 < PathLength) {
    path += "/" + std::string(200, 'd');
    EXPECT_EQ(::mkdir(path.c_str(), 0777), 0) << path.size();
  }
  return path + "/" + std::string(PathLength - path.size() - 1, 'f');
}

// A file at the longest path the system takes can be created, rewritten and held, as any
// other: only a name's own length counts.
TEST(RewriteFile, WorksAtTheLongestPath) {
  TempDir dir;
  const std::string path = DeepFile(dir.Path(), PATH_MAX - 1);
  ASSERT_EQ(path.size(), 4095u);
  RewriteFile(path, "created");
  EXPECT_EQ(ReadFileBytes(path), "created");
  RewriteFile(path, "rewritten");
  EXPECT_EQ(ReadFileBytes(path), "rewritten");
  TFileUpdateHandle h(path);
  h.Rewrite("held");
  h.Close();
  EXPECT_EQ(ReadFileBytes(path), "held");
}

// The content written a piece at a time: what its writer raises leaves the old file as it
// was and goes on unchanged; a full disk says why.
TEST(RewriteFile, WritesContentAsItIsMade) {
  TempDir dir;
  const std::string path = dir.Path("cfg.xml");
  WriteText(path, "old");
  const std::string piece(100000, 'x');
  EXPECT_EQ(RewriteFile(path, [&](TStream& Out) {
              for (int i = 0; i < 3; ++i) Out.WriteBuffer(piece.data(), int64_t(piece.size()));
            }),
            300000);
  EXPECT_EQ(ReadText(path), piece + piece + piece);
  WriteText(path, "old");
  EXPECT_THROW(RewriteFile(path,
                           [&](TStream& Out) {
                             Out.WriteBuffer(piece.data(), int64_t(piece.size()));
                             throw EConvertError(u"bad character");
                           }),
               EConvertError);
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"cfg.xml"}));
}

// A writer stopped before its rename, killed or failing, leaves the old file whole and
// nothing beside it.
TEST(RewriteFile, InterruptedBeforeTheRenameLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.Path("cfg.xml");
  const std::string old(1000, 'o');
  WriteText(path, old);
  const std::string big(1 << 16, 'n');

  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed" : "failing");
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
    }
    // A killed writer leaves the writers' lock, naming it, which the next save takes over.
    std::vector<std::string> expected{"cfg.xml"};
    if (killed) expected.insert(expected.begin(), ".cfg.xml.lock");
    EXPECT_EQ(FolderEntries(dir.Path()), expected);
    EXPECT_EQ(ReadText(path), old);
  }
}

// New files that killed writers of an earlier make left beside the file go with the next save;
// other hidden files stay.
TEST(RewriteFile, RemovesTheNewFilesOfKilledWriters) {
  TempDir dir;
  const std::string path = dir.Path("cfg.xml");
  WriteText(path, "old");
  for (const char* name : {".cfg.xml.a1b2c3d4.tmp", ".cfg.xml.zzzzzzzz.tmp", ".cfg.xml.short.tmp",
                           ".other.xml.a1b2c3d4.tmp", ".cfg.xml.a1b2c3d4.tmp.keep"})
    WriteText(dir.Path(name), "left");
  RewriteFile(path, "new");
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{".cfg.xml.a1b2c3d4.tmp.keep", ".cfg.xml.short.tmp",
                                                                 ".other.xml.a1b2c3d4.tmp", "cfg.xml"}));
}

constexpr uid_t kOtherUser = 65533;

// A folder everyone may use, in the test's folder.
std::string OpenFolder(const TempDir& Dir, const char* Name, mode_t Mode = 0777) {
  ::chmod(Dir.Path().c_str(), 0755);
  const std::string sub = Dir.Path(Name);
  ::mkdir(sub.c_str(), 0777);
  ::chmod(sub.c_str(), Mode);
  return sub;
}

std::string MessageOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const Exception& e) {
    return Utf8Message(e);
  }
  return "";
}

// A file the caller may not write is refused on every path, however writable its folder.
TEST(RewriteFile, ReadOnlyFileIsNeverReplaced) {
  TempDir dir;
  const std::string path = OpenFolder(dir, "open") + "/ro.xml";
  WriteText(path, "old");
  ::chmod(path.c_str(), 0444);
  AsUnprivileged([&] {
    EXPECT_THAT(MessageOf([&] { RewriteFile(path, "new"); }),
                HasSubstr("Cannot write file \"" + path + "\". 13: Permission denied"));
    EXPECT_EQ(GetLastOSError(), EACCES);
    EXPECT_THAT(MessageOf([&] { TFileUpdateHandle h(path); }), HasSubstr("13: Permission denied"));
    return ReadText(path) == "old";
  });
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(FolderEntries(OpenFolder(dir, "open")), std::vector<std::string>{"ro.xml"});
}

// The right to write a held file is taken with it: made read-only while it is held, it is
// still rewritten through the handle, and keeps the mode it was given.
TEST(TFileUpdateHandle, AFileMadeReadOnlyWhileHeldIsStillRewritten) {
  TempDir dir;
  const std::string path = OpenFolder(dir, "open") + "/held.xml";
  AsUnprivileged([&] {
    WriteText(path, "old");
    TFileUpdateHandle h(path);
    EXPECT_EQ(::chmod(path.c_str(), 0444), 0);
    h.Rewrite("new");
    h.Close();
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    return ReadText(path) == "new";
  });
}

// Saved by a user other than its owner, a file keeps its owner: it is written in place.
TEST(RewriteFile, KeepsTheOwnerOfAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to give the file away";
  TempDir dir;
  const std::string folder = OpenFolder(dir, "shared");
  const std::string path = folder + "/cfg.xml", held = folder + "/held.xml";
  for (const std::string& p : {path, held}) {
    WriteText(p, "old and longer");
    ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
    ::chmod(p.c_str(), 0666);
  }
  struct stat before{};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  AsUnprivileged([&] {
    RewriteFile(path, "new");
    TFileUpdateHandle h(held);
    h.Rewrite("newer");
    return true;
  });
  for (const auto& [p, text] : {std::pair{path, "new"}, std::pair{held, "newer"}}) {
    struct stat st{};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherUser);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(ReadText(p), text);
  }
  struct stat after{};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"cfg.xml", "held.xml"}));
}

// In place, a write that fails half-way (here past the file-size limit) puts the old content
// back, and the failure says so.
TEST(RewriteFile, FailedInPlaceWritePutsTheOldContentBack) {
  TempDir dir;
  const std::string folder = OpenFolder(dir, "ro");
  const std::string path = folder + "/cfg.xml", held = folder + "/held.xml";
  const std::string old(3000, 'o');
  for (const std::string& p : {path, held}) {
    WriteText(p, old);
    ::chmod(p.c_str(), 0666);
  }
  ::chmod(folder.c_str(), 0555);
  const std::string big(20000, 'n');
  InChild(
      [&] {
        const std::string put = "27: File too large. The file was being written over in place; its old content has "
                                "been put back";
        EXPECT_THAT(MessageOf([&] { RewriteFile(path, big); }), HasSubstr(put));
        TFileUpdateHandle h(held);
        try {
          h.Rewrite(big);
          ADD_FAILURE() << "no failure reported";
        } catch (const ERewriteError& e) {
          EXPECT_THAT(Utf8Message(e), HasSubstr(put));
          EXPECT_EQ(e.Outcome, TRewriteOutcome::roOldRestored);
        }
        return true;
      },
      [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      });
  EXPECT_EQ(ReadText(path), old);
  EXPECT_EQ(ReadText(held), old);
  ::chmod(folder.c_str(), 0755);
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

// A pipe is written as any writer writes one: the save waits for its reader, however late the
// reader comes, and hands it the whole content.
TEST(RewriteFile, APipeWaitsForItsReader) {
  TempDir dir;
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<pid_t> tid{0};
  std::atomic<bool> done{false};
  std::string error;
  std::thread saver([&] {
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    try {
      RewriteFile(fifo, "content");
    } catch (const Exception& e) {
      error = Utf16ToUtf8(e.Message());
    }
    done = true;
  });
  // The reader opens the pipe only once the save waits for one, or has ended without.
  auto waitsForReader = [&] {
    std::ifstream in("/proc/self/task/" + std::to_string(tid.load()) + "/wchan");
    std::string where;
    in >> where;
    return where == "wait_for_partner";
  };
  while (!done && (tid == 0 || !waitsForReader())) std::this_thread::yield();
  std::string read;
  if (!done) {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[64];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) read.append(buf, static_cast<size_t>(n));
    ::close(fd);
  }
  saver.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(read, "content");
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
