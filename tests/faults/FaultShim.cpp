// Loaded with LD_PRELOAD into the file-fault tests: while armed it counts the calls of each
// kind below and fails, or kills the process at, the k-th call of one kind.
//
// Kinds: "write" (write, pwrite), "fsync" (fsync, fdatasync), "rename" (rename, renameat),
// "ftruncate", "close"
// (only of descriptors written to since they were opened: closing any other loses nothing),
// "linkat", "read" (read, pread), "dirsync" (fsync of a folder: counted as "fsync" as well).
// A failing write at k writes half of what it was given and returns that; the write that
// follows fails with ENOSPC, as on a disk that has just run full. The other kinds fail with
// EIO; a failing close still closes the descriptor, as Linux does.
// Mode "interrupted" fails the k-th call with EINTR instead, once; mode "short" makes every
// read and write from the k-th on move half of what it was asked (at least a byte), as a
// signal after part of a transfer or a network file system may.
// While armed it also counts the descriptors opened without close-on-exec (open and openat
// without O_CLOEXEC, fopen without "e"), which a child process started meanwhile would keep.
// The tests find the control functions with dlsym.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdarg.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <bitset>

namespace {

enum TKind { kWrite, kFsync, kRename, kFtruncate, kClose, kLinkat, kRead, kDirSync, kKinds };
constexpr const char* kKindNames[kKinds] = {"write", "fsync", "rename", "ftruncate", "close", "linkat", "read", "dirsync"};

// Fault modes.
constexpr int kOnce = 1, kFromThenOn = 2, kKill = 3, kInterrupted = 4, kShort = 5;
// Refusals: no unnamed files, no new files at all, no change of a file's owner (as for a
// user who does not own the file), no new files in one folder (vrdfault_refuse_folder), no
// extended attributes named "user.refused.*" (as one a process may see but not set).
constexpr int kNoUnnamedFiles = 1, kNoNewFiles = 2, kNoOwnerChange = 4, kNoNewFilesInFolder = 8,
              kNoRefusedAttributes = 16;

bool gArmed = false;
int gCounts[kKinds];
int gFailKind = -1, gFailAt = 0, gMode = 0, gRefuse = 0;
bool gWriteFailsNext = false;
int gInherited = 0;
char gRefusedFolder[4096];
std::bitset<65536> gWritten;

int KindOf(const char* Name) {
  for (int k = 0; k < kKinds; ++k)
    if (Name && strcmp(Name, kKindNames[k]) == 0) return k;
  return -1;
}

template <typename F>
F Next(const char* Name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

// Counts the call; true when it is to fail (or, in mode "short", to move less).
bool Hit(TKind Kind) {
  if (!gArmed) return false;
  const int n = ++gCounts[Kind];
  if (Kind != gFailKind) return false;
  if (gMode == kFromThenOn || gMode == kShort ? n < gFailAt : n != gFailAt) return false;
  if (gMode == kKill) ::raise(SIGKILL);
  return true;
}

// The count a short transfer moves of N.
size_t Shortened(size_t N) { return N < 2 ? N : N / 2; }

void MarkWritten(int Fd) {
  if (Fd >= 0 && static_cast<size_t>(Fd) < gWritten.size()) gWritten.set(static_cast<size_t>(Fd));
}

bool WasWritten(int Fd) { return Fd >= 0 && static_cast<size_t>(Fd) < gWritten.size() && gWritten.test(Fd); }

template <typename F>
ssize_t Written(int Fd, size_t N, F Real) {
  if (gArmed && gWriteFailsNext) {
    gWriteFailsNext = false;
    ++gCounts[kWrite];
    errno = ENOSPC;
    return -1;
  }
  if (Hit(kWrite)) {
    if (gMode == kInterrupted) {
      errno = EINTR;
      return -1;
    }
    if (gMode == kShort) return Real(Shortened(N));
    if (N < 2 || gMode == kFromThenOn) {
      errno = ENOSPC;
      return -1;
    }
    gWriteFailsNext = true;
    N /= 2;
  }
  const ssize_t r = Real(N);
  if (r > 0) MarkWritten(Fd);
  return r;
}

// A call of Kind that fails with EIO (or EINTR) when it is hit.
template <typename F>
int FailingWithEio(TKind Kind, F Real) {
  if (Hit(Kind)) {
    errno = gMode == kInterrupted ? EINTR : EIO;
    return -1;
  }
  return Real();
}

template <typename F>
ssize_t Read(size_t N, F Real) {
  if (!Hit(kRead)) return Real(N);
  if (gMode == kShort) return Real(Shortened(N));
  errno = gMode == kInterrupted ? EINTR : EIO;
  return -1;
}

bool IsFolder(int Fd) {
  struct stat st;
  return ::fstat(Fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether a new file named Name in the folder Dir (an unnamed one: Name ".") would be made in
// the refused folder.
bool InRefusedFolder(int Dir, const char* Name) {
  char path[4096];
  if (const char* slash = strrchr(Name, '/')) {
    const size_t n = static_cast<size_t>(slash - Name);
    if (Name[0] != '/' || n >= sizeof path) return false;
    memcpy(path, Name, n);
    path[n] = 0;
  } else {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", Dir);
    const ssize_t n = Dir == AT_FDCWD ? -1 : readlink(link, path, sizeof path - 1);
    if (n < 0) return false;
    path[n] = 0;
  }
  return strcmp(path, gRefusedFolder) == 0;
}

int Refused(int Dir, const char* Name, int Flags) {
  if (!gArmed) return 0;
  const bool unnamed = (Flags & O_TMPFILE) == O_TMPFILE;
  const bool creates = unnamed || (Flags & O_CREAT);
  if (unnamed && (gRefuse & kNoUnnamedFiles)) return EOPNOTSUPP;
  if (creates && (gRefuse & kNoNewFiles)) return EACCES;
  if (creates && (gRefuse & kNoNewFilesInFolder) && InRefusedFolder(Dir, Name)) return EACCES;
  return 0;
}

template <typename F>
int Opened(int Dir, const char* Name, int Flags, mode_t Mode, F Real) {
  if (gArmed && (Flags & O_CLOEXEC) == 0) ++gInherited;
  if (const int err = Refused(Dir, Name, Flags)) {
    errno = err;
    return -1;
  }
  const int fd = Real(Name, Flags, Mode);
  if (fd >= 0 && static_cast<size_t>(fd) < gWritten.size()) gWritten.reset(static_cast<size_t>(fd));
  return fd;
}

mode_t ModeArg(int Flags, va_list Args) {
  return (Flags & O_CREAT) || (Flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(Args, int)) : 0;
}

}  // namespace

extern "C" {

// Starts counting from 0. Kind null: count only.
void vrdfault_arm(const char* Kind, int At, int Mode, int Refuse) {
  for (int& c : gCounts) c = 0;
  gFailKind = KindOf(Kind);
  gFailAt = At;
  gMode = Mode;
  gRefuse = Refuse;
  gWriteFailsNext = false;
  gInherited = 0;
  gArmed = true;
}

void vrdfault_disarm() { gArmed = false; }

// The folder that refusal kNoNewFilesInFolder names (its real path).
void vrdfault_refuse_folder(const char* Folder) { snprintf(gRefusedFolder, sizeof gRefusedFolder, "%s", Folder); }

int fsetxattr(int Fd, const char* Name, const void* Value, size_t Size, int Flags) {
  static auto real = Next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
  if (gArmed && (gRefuse & kNoRefusedAttributes) && strncmp(Name, "user.refused.", 13) == 0) {
    errno = EPERM;
    return -1;
  }
  return real(Fd, Name, Value, Size, Flags);
}

int fchown(int Fd, uid_t Owner, gid_t Group) {
  static auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
  if (gArmed && (gRefuse & kNoOwnerChange)) {
    errno = EPERM;
    return -1;
  }
  return real(Fd, Owner, Group);
}

int vrdfault_inherited() { return gInherited; }

int vrdfault_count(const char* Kind) {
  const int k = KindOf(Kind);
  return k < 0 ? -1 : gCounts[k];
}

ssize_t write(int Fd, const void* Buf, size_t N) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return Written(Fd, N, [&](size_t n) { return real(Fd, Buf, n); });
}

ssize_t pwrite(int Fd, const void* Buf, size_t N, off_t At) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return Written(Fd, N, [&](size_t n) { return real(Fd, Buf, n, At); });
}

ssize_t pwrite64(int Fd, const void* Buf, size_t N, off_t At) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return Written(Fd, N, [&](size_t n) { return real(Fd, Buf, n, At); });
}

int fsync(int Fd) {
  static auto real = Next<int (*)(int)>("fsync");
  if (gArmed && IsFolder(Fd)) {
    const int r = FailingWithEio(kDirSync, [&] { return 0; });
    if (r != 0) {
      ++gCounts[kFsync];
      return r;
    }
  }
  return FailingWithEio(kFsync, [&] { return real(Fd); });
}

ssize_t read(int Fd, void* Buf, size_t N) {
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  return Read(N, [&](size_t n) { return real(Fd, Buf, n); });
}

ssize_t pread(int Fd, void* Buf, size_t N, off_t At) {
  static auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return Read(N, [&](size_t n) { return real(Fd, Buf, n, At); });
}

ssize_t pread64(int Fd, void* Buf, size_t N, off_t At) {
  static auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
  return Read(N, [&](size_t n) { return real(Fd, Buf, n, At); });
}

int fdatasync(int Fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  return FailingWithEio(kFsync, [&] { return real(Fd); });
}

int rename(const char* From, const char* To) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  return FailingWithEio(kRename, [&] { return real(From, To); });
}

int renameat(int FromDir, const char* From, int ToDir, const char* To) {
  static auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  return FailingWithEio(kRename, [&] { return real(FromDir, From, ToDir, To); });
}

int ftruncate(int Fd, off_t Length) {
  static auto real = Next<int (*)(int, off_t)>("ftruncate");
  const int r = FailingWithEio(kFtruncate, [&] { return real(Fd, Length); });
  if (r == 0) MarkWritten(Fd);
  return r;
}

int ftruncate64(int Fd, off_t Length) { return ftruncate(Fd, Length); }

int close(int Fd) {
  static auto real = Next<int (*)(int)>("close");
  const bool written = WasWritten(Fd);
  if (Fd >= 0 && static_cast<size_t>(Fd) < gWritten.size()) gWritten.reset(static_cast<size_t>(Fd));
  if (written && Hit(kClose)) {
    real(Fd);
    errno = EIO;
    return -1;
  }
  return real(Fd);
}

int linkat(int FromDir, const char* From, int ToDir, const char* To, int Flags) {
  static auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return FailingWithEio(kLinkat, [&] { return real(FromDir, From, ToDir, To, Flags); });
}

int open(const char* Name, int Flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, Flags);
  const mode_t mode = ModeArg(Flags, args);
  va_end(args);
  return Opened(AT_FDCWD, Name, Flags, mode, [](const char* n, int f, mode_t m) { return real(n, f, m); });
}

// On this platform the two open calls are one.
int open64(const char* Name, int Flags, ...) {
  va_list args;
  va_start(args, Flags);
  const mode_t mode = ModeArg(Flags, args);
  va_end(args);
  return open(Name, Flags, mode);
}

int openat(int Dir, const char* Name, int Flags, ...) {
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, Flags);
  const mode_t mode = ModeArg(Flags, args);
  va_end(args);
  return Opened(Dir, Name, Flags, mode, [Dir](const char* n, int f, mode_t m) { return real(Dir, n, f, m); });
}

int openat64(int Dir, const char* Name, int Flags, ...) {
  va_list args;
  va_start(args, Flags);
  const mode_t mode = ModeArg(Flags, args);
  va_end(args);
  return openat(Dir, Name, Flags, mode);
}

FILE* fopen(const char* Name, const char* Mode) {
  static auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
  if (gArmed && strchr(Mode, 'e') == nullptr) ++gInherited;
  return real(Name, Mode);
}

FILE* fopen64(const char* Name, const char* Mode) {
  static auto real = Next<FILE* (*)(const char*, const char*)>("fopen64");
  if (gArmed && strchr(Mode, 'e') == nullptr) ++gInherited;
  return real(Name, Mode);
}

}  // extern "C"
