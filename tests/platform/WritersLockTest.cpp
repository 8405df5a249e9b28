// The lock that keeps the writers of a file on every machine apart: who may take it over.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "veredav/platform/Files.h"

namespace vrd {
namespace {

// Returns the first line of the file, or an empty string when it cannot be read.
std::string Firstline(const char* Path) {
  std::ifstream in(Path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The buffer starts zeroed and one byte is held back so the name stays terminated even when
// truncated.
std::string Host() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// The start field of a process's stat line.
std::string StartOf(pid_t Pid) {
  // Parsing starts after the last ")" because the command name inside parentheses can hold spaces
  // or ")"; skipping ") " lands on field 3, so the loop stops on field 22 and keeps it.
  const std::string stat = Firstline(("/proc/" + std::to_string(Pid) + "/stat").c_str());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;
  return field;
}

bool Exists(const std::string& Path) {
  struct stat st{};
  return ::lstat(Path.c_str(), &st) == 0;
}

// Forks a child that exits at once and reaps it, giving a process id that no live process held at
// that moment.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(WritersLock, IsTakenOverOnlyFromAHolderProvablyGone) {
  const std::string host = Host(), boot = Firstline("/proc/sys/kernel/random/boot_id");
  // The link target a holder writes is its host, boot id, pid and start time separated by spaces,
  // and the new holder must write exactly this.
  const std::string self = host + " " + boot + " " + std::to_string(::getpid()) + " " + StartOf(::getpid());
  // A link is taken over only when it names this host and boot and its pid is gone or has a
  // different start time, or when its boot id differs; another host's lock cannot be checked and
  // stands. An empty lock file counts as held while recent and is taken over once old.
  struct Case {
    const char* What;
    std::string Holder;  // a link's target; empty: an empty lock file
    int AgeSeconds;      // of an empty lock file
    bool TakenOver;
  } cases[] = {
      {"a live process here", self, 0, false},
      {"an ended process here", host + " " + boot + " " + std::to_string(EndedProcess()) + " 1", 0, true},
      {"a process of an earlier boot here", host + " 0-earlier-boot " + std::to_string(::getpid()) + " 1", 0, true},
      {"a later process of the same id", host + " " + boot + " " + std::to_string(::getpid()) + " 1", 0, true},
      {"a process on another host", "another-host " + boot + " 1 1", 0, false},
      {"a lock file its maker left empty just now", "", 0, false},
      {"a lock file its maker left empty long ago", "", 120, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const std::string path = dir.Path("cfg.xml"), lock = dir.Path(".cfg.xml.lock");
    std::ofstream(path) << "<R/>";
    if (!c.Holder.empty()) {
      ASSERT_EQ(::symlink(c.Holder.c_str(), lock.c_str()), 0);
    } else {
      std::ofstream(lock).flush();
      // Sets both access and modification times AgeSeconds in the past to age the empty lock file.
      const timespec times[2] = {{::time(nullptr) - c.AgeSeconds, 0}, {::time(nullptr) - c.AgeSeconds, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, lock.c_str(), times, 0), 0);
    }
    bool taken = false;
    try {
      TFileUpdateHandle held(path);
      taken = true;
      char target[512] = {};
      EXPECT_GT(::readlink(lock.c_str(), target, sizeof target - 1), 0) << "the lock names its new holder";
      EXPECT_EQ(std::string(target), self);
      held.Close();
      // Closing the handle releases the lock by removing the link.
      EXPECT_FALSE(Exists(lock)) << "released with the file";
    } catch (const EFOpenError& e) {
      // A refused takeover raises EFOpenError saying the file is locked and leaves the holder's
      // lock in place.
      EXPECT_NE(Utf16ToUtf8(e.Message()).find("locked by another process"), std::string::npos)
          << Utf16ToUtf8(e.Message());
      EXPECT_TRUE(Exists(lock)) << "a holder's lock was removed";
    }
    EXPECT_EQ(taken, c.TakenOver);
  }
}

}  // namespace
}  // namespace vrd
