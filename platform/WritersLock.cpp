#include "veredav/platform/WritersLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

namespace vrd {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

uint64_t Rotl(uint64_t X, int R) { return (X << R) | (X >> (64 - R)); }

uint64_t Finish(uint64_t H) {
  H ^= H >> 33;
  H *= kPrime2;
  H ^= H >> 29;
  H *= kPrime1;
  H ^= H >> 32;
  return H;
}

uint64_t Word(const unsigned char* P) {
  uint64_t w;
  std::memcpy(&w, P, 8);
  return w;
}

}  // namespace

// Four lanes of 8 bytes each take a 32-byte block, so that the multiplications of one block
// run side by side. Each step is a bijection of its lane for a given word, so that two texts of
// one length that differ in one word always differ in their hash.
void TContentHash::Block(const unsigned char* P) {
  for (int lane = 0; lane < 4; ++lane) FLanes[lane] = (FLanes[lane] ^ Word(P + 8 * lane)) * kPrime1;
}

void TContentHash::Add(std::string_view Bytes) {
  auto p = reinterpret_cast<const unsigned char*>(Bytes.data());
  size_t n = Bytes.size();
  FLength += n;
  if (FTailUsed > 0) {
    const size_t take = std::min<size_t>(n, sizeof FTail - FTailUsed);
    std::memcpy(FTail + FTailUsed, p, take);
    FTailUsed += static_cast<unsigned>(take);
    p += take;
    n -= take;
    if (FTailUsed < sizeof FTail) return;
    Block(FTail);
    FTailUsed = 0;
  }
  for (; n >= 32; n -= 32, p += 32) Block(p);
  std::memcpy(FTail, p, n);
  FTailUsed = static_cast<unsigned>(n);
}

uint64_t TContentHash::Value() const {
  uint64_t h = FLanes[0];
  for (int lane = 1; lane < 4; ++lane) h = Rotl((h ^ FLanes[lane]) * kPrime2, 29);
  unsigned i = 0;
  for (; i + 8 <= FTailUsed; i += 8) h = Rotl((h ^ Word(FTail + i)) * kPrime1, 27);
  for (; i < FTailUsed; ++i) h = Rotl((h ^ FTail[i]) * kPrime2, 11);
  return Finish(h ^ FLength);
}

uint64_t HashOfBytes(std::string_view Bytes) {
  TContentHash h;
  h.Add(Bytes);
  return h.Value();
}

namespace {

void FromStatx(const struct statx& X, struct stat& St) {
  St = {};
  St.st_dev = makedev(X.stx_dev_major, X.stx_dev_minor);
  St.st_ino = X.stx_ino;
  St.st_mode = X.stx_mode;
  St.st_nlink = X.stx_nlink;
  St.st_uid = X.stx_uid;
  St.st_gid = X.stx_gid;
  St.st_rdev = makedev(X.stx_rdev_major, X.stx_rdev_minor);
  St.st_size = static_cast<off_t>(X.stx_size);
  St.st_blksize = X.stx_blksize;
  St.st_blocks = static_cast<blkcnt_t>(X.stx_blocks);
  St.st_atim = {X.stx_atime.tv_sec, X.stx_atime.tv_nsec};
  St.st_mtim = {X.stx_mtime.tv_sec, X.stx_mtime.tv_nsec};
  St.st_ctim = {X.stx_ctime.tv_sec, X.stx_ctime.tv_nsec};
}

// statx asking the file system afresh; a plain stat where the call is missing.
bool StatxAt(int DirFd, const char* Name, int Flags, struct stat& St) {
  struct statx x{};
  if (::statx(DirFd, Name, Flags | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &x) == 0) {
    FromStatx(x, St);
    return true;
  }
  if (errno != ENOSYS) return false;
  return ::fstatat(DirFd, Name, &St, Flags) == 0;
}

}  // namespace

bool FreshStat(int Fd, struct stat& St) { return StatxAt(Fd, "", AT_EMPTY_PATH, St); }

bool FreshStatByName(const char* Name, struct stat& St) { return StatxAt(AT_FDCWD, Name, 0, St); }

bool FreshStatAt(int DirFd, const char* Name, struct stat& St) { return StatxAt(DirFd, Name, 0, St); }

bool HashOfOpenFile(int Fd, uint64_t& Hash) {
  struct stat st{};
  FreshStat(Fd, st);
  TContentHash h;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(Fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    h.Add(std::string_view(buffer, static_cast<size_t>(n)));
    at += n;
  }
  Hash = h.Value();
  return true;
}

namespace {

std::string ReadSmallFile(const char* Path) {
  std::string s;
  if (FILE* f = std::fopen(Path, "re")) {
    char buffer[512];
    const size_t n = std::fread(buffer, 1, sizeof buffer, f);
    s.assign(buffer, n);
    std::fclose(f);
  }
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

// The process's start in clock ticks since boot: a number the process keeps for its life and
// a later process of the same id does not have.
// Ended: the process has ended and waits only to be reaped.
std::string StartOf(pid_t Pid, bool* Ended = nullptr) {
  const std::string stat = ReadSmallFile(("/proc/" + std::to_string(Pid) + "/stat").c_str());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return std::string();
  if (Ended != nullptr) *Ended = stat[close + 2] == 'Z' || stat[close + 2] == 'X';
  // Fields after the name: state is the 3rd field; the start time is the 22nd.
  size_t at = close + 2;
  for (int field = 3; field < 22 && at != std::string::npos; ++field) {
    at = stat.find(' ', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return std::string();
  return stat.substr(at, stat.find(' ', at) - at);
}

std::string BootId() { return ReadSmallFile("/proc/sys/kernel/random/boot_id"); }

// "host boot pid start", the holder's line.
std::string OwnLine() {
  const pid_t pid = ::getpid();
  return HostName() + " " + BootId() + " " + std::to_string(pid) + " " + StartOf(pid);
}

// Whether the holder a lock file names is provably gone. Line: the file's content; Age: its
// age in seconds.
bool HolderGone(const std::string& Line, double AgeSeconds) {
  char host[256], boot[64], start[32];
  long pid = 0;
  if (std::sscanf(Line.c_str(), "%255s %63s %ld %31s", host, boot, &pid, start) != 4 || pid <= 0)
    return AgeSeconds > 60;
  if (host != HostName()) return false;
  if (boot != BootId()) return true;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  bool ended = false;
  const std::string now = StartOf(static_cast<pid_t>(pid), &ended);
  return ended || (!now.empty() && now != start);
}

// What a lock names as its holder: the target of a symbolic link, or the content of a
// file where the file system has no links. Empty when it is gone (Gone then true).
std::string HolderOf(int DirFd, const char* Name, bool& Gone, double& AgeSeconds) {
  Gone = false;
  AgeSeconds = 0;
  char target[512];
  const ssize_t n = ::readlinkat(DirFd, Name, target, sizeof target - 1);
  if (n >= 0) return std::string(target, static_cast<size_t>(n));
  if (errno == ENOENT) {
    Gone = true;
    return std::string();
  }
  int fd;
  do fd = ::openat(DirFd, Name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    Gone = errno == ENOENT;
    return std::string();
  }
  struct stat st{};
  if (FreshStat(fd, st)) AgeSeconds = std::difftime(std::time(nullptr), st.st_mtime);
  std::string s;
  char buffer[512];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || s.size() > 4096) break;
    s.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

bool WriteWhole(int Fd, const std::string& Bytes) {
  size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Where a folder refuses a new entry, or the lock's name would be too long: no lock can be
// made there, by anyone.
bool Refused(int Err) { return Err == EACCES || Err == EPERM || Err == EROFS || Err == ENAMETOOLONG; }

// Makes the lock Name holding Line: a symbolic link, made with its target in one step, so
// that no writer killed meanwhile leaves a lock that names no one; a file made only when
// absent where the file system has no links. 0, EEXIST, or the errno of the failure.
int MakeLock(int DirFd, const char* Name, const std::string& Line) {
  if (::symlinkat(Line.c_str(), DirFd, Name) == 0) return 0;
  const int err = errno;
  if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS) return err;
  int fd;
  do fd = ::openat(DirFd, Name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  const bool written = WriteWhole(fd, Line + "\n");
  const int writeErr = errno;
  ::close(fd);
  if (written) return 0;
  ::unlinkat(DirFd, Name, 0);
  return writeErr;
}

}  // namespace

TWritersLock::TResult TWritersLock::Take(int DirFd, const Utf8String& Base) {
  Release();
  const Utf8String name = "." + Base + ".lock";
  const std::string line = OwnLine();
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int made = MakeLock(DirFd, name.c_str(), line);
    if (made == 0) {
      FDirFd = ::fcntl(DirFd, F_DUPFD_CLOEXEC, 0);
      if (FDirFd < 0) {
        const int err = errno;
        ::unlinkat(DirFd, name.c_str(), 0);
        errno = err;
        return TResult::Failed;
      }
      FName = name;
      FLine = line;
      return TResult::Taken;
    }
    if (made != EEXIST) {
      errno = made;
      return Refused(made) ? TResult::Unavailable : TResult::Failed;
    }
    bool gone = false;
    double age = 0;
    const std::string holder = HolderOf(DirFd, name.c_str(), gone, age);
    if (gone) continue;
    if (!HolderGone(holder, age)) return TResult::HeldByOther;
    // Taken over: the lock is first moved aside, so that of two writers taking it over at
    // once only one removes it, and only when it is still the one found gone.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    const Utf8String aside = name + "." + std::to_string(gen() % 1000000007) + ".gone";
    if (::renameat(DirFd, name.c_str(), DirFd, aside.c_str()) != 0) continue;
    bool asideGone = false;
    double ignored = 0;
    if (HolderOf(DirFd, aside.c_str(), asideGone, ignored) == holder ||
        ::renameat2(DirFd, aside.c_str(), DirFd, name.c_str(), RENAME_NOREPLACE) != 0)
      ::unlinkat(DirFd, aside.c_str(), 0);
  }
  return TResult::HeldByOther;
}

void TWritersLock::Release() {
  if (FDirFd < 0) return;
  const int err = errno;
  bool gone = false;
  double age = 0;
  if (HolderOf(FDirFd, FName.c_str(), gone, age) == FLine) ::unlinkat(FDirFd, FName.c_str(), 0);
  ::close(FDirFd);
  FDirFd = -1;
  errno = err;
}

}  // namespace vrd
