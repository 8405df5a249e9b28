#include "veredav/platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"
#include "veredav/platform/Streams.h"
#include "veredav/platform/WritersLock.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

thread_local int tLastOSError = 0;

// Records errno of the call that just failed and returns false.
bool Failed() {
  tLastOSError = errno;
  return false;
}

bool Succeeded() {
  tLastOSError = 0;
  return true;
}

bool ValidName(const Utf8String& Name) {
  if (Name.find('\0') == Utf8String::npos) return true;
  errno = EINVAL;
  return Failed();
}

std::string_view FolderOf(std::string_view Path) {
  const size_t slash = Path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

int OpenRetrying(const char* Name, int Flags, mode_t Mode = 0) {
  int fd;
  do fd = ::open(Name, Flags | O_CLOEXEC, Mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// fsync of a folder; a file system that cannot flush folders (EINVAL) has nothing to flush.
bool FlushFolder(int DirFd) { return FlushFile(DirFd) || errno == EINVAL; }

// Writes Bytes at Offset, or, with Offset -1, where the descriptor stands (a pipe or a device
// has no offsets).
bool WriteAllAt(int Fd, std::string_view Bytes, off_t Offset) {
  size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = Offset < 0 ? ::write(Fd, Bytes.data() + done, Bytes.size() - done)
                                 : ::pwrite(Fd, Bytes.data() + done, Bytes.size() - done, Offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// WriteAllAt. Where the descriptor stands, a pipe whose reader has gone would raise SIGPIPE,
// which ends a program that did not ask for it otherwise: the signal is held back for the write
// and dropped again, and the write fails with EPIPE.
bool WriteAll(int Fd, std::string_view Bytes, off_t Offset) {
  if (Offset >= 0) return WriteAllAt(Fd, Bytes, Offset);
  sigset_t pipeSignal, before, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  const bool wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  const bool ok = WriteAllAt(Fd, Bytes, Offset);
  const int err = errno;
  if (!ok && err == EPIPE && !wasPending) {
    const timespec now{};
    while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = err;
  return ok;
}

// F_OFD_SETLK on the whole file; never waits.
bool LockWhole(int Fd) {
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  return ::fcntl(Fd, F_OFD_SETLK, &fl) == 0;
}

bool IsLockConflict(int Err) { return Err == EAGAIN || Err == EACCES; }

constexpr int kReplacedWhileLocking = -2;
constexpr int kLockedByOther = -3;

// Opens an existing file for reading and writing and locks it. A file replaced between the
// open and the lock would leave us holding a file that no longer has the name, so the lock
// counts only when the name still leads to what was locked. -1 with errno set when the open
// or the lock fails, kLockedByOther when another holds the lock, kReplacedWhileLocking when
// the name kept changing. Named: what the name led to once the lock was taken.
int OpenLocked(int DirFd, const char* Name, struct stat* Named = nullptr) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd;
    do fd = ::openat(DirFd, Name, O_RDWR | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    if (!LockWhole(fd)) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return IsLockConflict(err) ? kLockedByOther : -1;
    }
    struct stat held{}, named{};
    if (::fstat(fd, &held) == 0 && ::fstatat(DirFd, Name, &named, 0) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      if (Named != nullptr) *Named = named;
      return fd;
    }
    ::close(fd);
  }
  return kReplacedWhileLocking;
}

[[noreturn]] void RaiseWrite(const Utf8String& Name, int Err, TRewriteOutcome Outcome = TRewriteOutcome::roOldKept,
                             const char16_t* Detail = nullptr) {
  tLastOSError = Err;
  String reason = SysErrorText(Err);
  if (Detail) reason += u". " + String(Detail);
  throw ERewriteError(Format(SFWriteErrorEx, {Name, reason}), Outcome);
}

[[noreturn]] void RaiseWrite(const Utf8String& Name, const char16_t* Reason) {
  throw ERewriteError(Format(SFWriteErrorEx, {Name, Reason}), TRewriteOutcome::roOldKept);
}

constexpr char kSuffixDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kSuffixLength = 8;

// The hidden name, in the file's folder, that a new file has just before it is renamed:
// ".NAME.XXXXXXXX.tmp".
Utf8String TempName(const Utf8String& Base) {
  thread_local std::mt19937_64 gen{std::random_device{}() ^ (uint64_t(::getpid()) << 32)};
  Utf8String s = "." + Base + ".";
  for (size_t i = 0; i < kSuffixLength; ++i) s.push_back(kSuffixDigits[gen() % 36]);
  return s + ".tmp";
}

// The hidden name of the copy of its old content that a file keeps while it is written over
// in place. Named after the file itself, not after one of its names, so that every name of the
// file in that folder finds it; after its inode alone, which the copy's folder (always on the
// file's file system) tells apart, and not after the device, whose number a file system may
// not keep from one mount to the next.
Utf8String KeptCopyName(const struct stat& St) {
  char name[64];
  std::snprintf(name, sizeof name, ".kept.%llx", static_cast<unsigned long long>(St.st_ino));
  return name;
}

// The second name that a file of one name has, in the folder of the copy of its old content,
// while it is written over in place: readers look for a copy only for a file with several
// names, so that a file of one name costs them nothing more.
Utf8String HeldName(const struct stat& St) {
  char name[64];
  std::snprintf(name, sizeof name, ".held.%llx", static_cast<unsigned long long>(St.st_ino));
  return name;
}

// Removes the name HeldName gives the file St in the folder DirFd, where it names the file.
// True when one was removed.
bool RemoveHeldName(int DirFd, const struct stat& St) {
  const Utf8String held = HeldName(St);
  struct stat hs{};
  return ::fstatat(DirFd, held.c_str(), &hs, AT_SYMLINK_NOFOLLOW) == 0 && hs.st_dev == St.st_dev &&
         hs.st_ino == St.st_ino && ::unlinkat(DirFd, held.c_str(), 0) == 0;
}

bool HasSeveralNames(const struct stat& St) { return S_ISREG(St.st_mode) && St.st_nlink > 1; }

int OpenFolder(const Utf8String& Folder) { return OpenRetrying(Folder.c_str(), O_RDONLY | O_DIRECTORY); }

// Closes a descriptor when it goes, keeping errno.
struct TFdCloser {
  int Fd = -1;
  ~TFdCloser() {
    const int err = errno;
    if (Fd >= 0) ::close(Fd);
    errno = err;
  }
};

// Removes the hidden new files of Base that killed writers left in the folder DirFd. Called
// only while Base is locked: every writer of the file holds that lock for as long as its new
// file has a name, so a named new file found then belongs to no living writer.
void RemoveLeftovers(int DirFd, const Utf8String& Base) {
  const int listFd = ::openat(DirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const Utf8String head = "." + Base + ".";
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name(e->d_name);
    if (name.size() != head.size() + kSuffixLength + 4 || !name.starts_with(head) || !name.ends_with(".tmp")) continue;
    if (name.substr(head.size(), kSuffixLength).find_first_not_of(kSuffixDigits) != std::string_view::npos) continue;
    struct stat st{};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

// A new file in the folder DirFd: unnamed where the file system offers that, else under a
// hidden name (returned in Temp). -1 with errno set when the folder takes no new file.
int CreateNewFile(int DirFd, const Utf8String& Base, mode_t Mode, Utf8String& Temp) {
  Temp.clear();
  // An unnamed file is given its name through /proc; without /proc it could get none.
  static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
  if (procFds) {
    int fd;
    do fd = ::openat(DirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, Mode);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    Temp = TempName(Base);
    int fd;
    do fd = ::openat(DirFd, Temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  Temp.clear();
  return -1;
}

// Gives the new file Fd the name Name in the folder DirFd: the unnamed one is linked, the one
// with a hidden name Temp is renamed.
bool GiveName(int Fd, int DirFd, const Utf8String& Temp, const Utf8String& Name) {
  if (!Temp.empty()) return ::renameat(DirFd, Temp.c_str(), DirFd, Name.c_str()) == 0;
  const std::string link = "/proc/self/fd/" + std::to_string(Fd);
  return ::linkat(AT_FDCWD, link.c_str(), DirFd, Name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file Fd a hidden name in the folder DirFd.
bool NameNewFile(int Fd, int DirFd, const Utf8String& Base, Utf8String& Temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Utf8String name = TempName(Base);
    if (GiveName(Fd, DirFd, Utf8String(), name)) {
      Temp = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  Temp.clear();
  return false;
}

bool ReadAll(int Fd, std::string& Out) {
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(Fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    Out.append(buf, static_cast<size_t>(n));
    at += n;
  }
}

constexpr size_t kCopyBufferSize = size_t(1) << 16;

// Copies the whole content of From over the start of To, cuts To to that length and flushes
// it. The cut comes last: a failure leaves no tail of the old content after the new end that
// would not be written over again.
bool CopyOver(int From, int To) {
  std::unique_ptr<char[]> buf = std::make_unique_for_overwrite<char[]>(kCopyBufferSize);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(From, buf.get(), kCopyBufferSize, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!WriteAll(To, std::string_view(buf.get(), static_cast<size_t>(n)), at)) return false;
    at += n;
  }
  return TruncateFile(To, at) && FlushFile(To);
}

// The whole content first, the cut to its length last, then the flush: a failure leaves no
// tail of the old content after the new end that would not be written over again.
bool Overwrite(int Fd, std::string_view Bytes) {
  return WriteAll(Fd, Bytes, 0) && TruncateFile(Fd, static_cast<int64_t>(Bytes.size())) && FlushFile(Fd);
}

// Writes the whole new content over the file To from its start, cuts it to that length and
// flushes it; false with errno set.
using TWriteNew = std::function<bool(int To)>;

// Writes the new content over the open file Fd. A failure is made harmless: the old content,
// kept in memory, is written back. A crash half-way is not: only where no copy of the old
// content can be kept (see RewriteThroughKeptCopy) is a file written this way.
void RewriteInPlace(int Fd, const TWriteNew& WriteNew, const Utf8String& Name) {
  std::string old;
  if (!ReadAll(Fd, old)) RaiseWrite(Name, errno);
  if (WriteNew(Fd)) return;
  const int err = errno;
  if (Overwrite(Fd, old)) RaiseWrite(Name, err, TRewriteOutcome::roOldRestored, SInPlaceOldPutBack);
  RaiseWrite(Name, err, TRewriteOutcome::roOldLost, SInPlaceOldLost);
}

// The mark that a file carries while it is written over in place with a copy of its old
// content kept: the folder of the copy, then, after a NUL, the copy's identity (its inode and
// change time), so that no other file under the copy's name is ever taken for the content.
// Through it every name of the file, in whichever folder, finds the copy, and once the mark is
// gone no copy is taken for the file's content. A mark of the folder alone is taken as it is.
constexpr char kKeptCopyMark[] = "user.veredav.kept";

Utf8String CopyIdentity(const struct stat& St) {
  char id[80];
  std::snprintf(id, sizeof id, "%llx:%llx.%lx", static_cast<unsigned long long>(St.st_ino),
                static_cast<unsigned long long>(St.st_ctim.tv_sec), static_cast<long>(St.st_ctim.tv_nsec));
  return id;
}

bool MarksUnsupported(int Err) { return Err == ENOTSUP || Err == EOPNOTSUPP; }


// ---- Access rights beyond the mode -------------------------------------------------------

constexpr char kAccessAcl[] = "system.posix_acl_access";

// The attributes that go with a file's content into the file that replaces it: its access ACL
// and its extended attributes (user.*, and trusted.* and security.* where the process sees them).
bool CarriedAttribute(std::string_view Name) {
  return Name != kKeptCopyMark && (Name == kAccessAcl || Name.starts_with("user.") ||
                                   Name.starts_with("trusted.") || Name.starts_with("security."));
}

// Reads what Get (an flistxattr or fgetxattr call given a buffer and its size) returns into
// Out, however large; false with errno set.
template <typename TGet>
bool ReadAttributeBytes(TGet Get, std::string& Out) {
  for (;;) {
    const ssize_t size = Get(nullptr, 0);
    if (size < 0) return false;
    Out.resize(static_cast<size_t>(size));
    if (size == 0) return true;
    const ssize_t n = Get(Out.data(), Out.size());
    if (n >= 0) {
      Out.resize(static_cast<size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// Gives the new file To the access ACL and the extended attributes of From, and takes from it
// an ACL that it had from its folder's default where From has none. False with errno set when
// one cannot be given; a file system that keeps none has none to give.
bool CarryAttributes(int From, int To) {
  std::string names;
  if (!ReadAttributeBytes([&](char* B, size_t N) { return ::flistxattr(From, B, N); }, names))
    return MarksUnsupported(errno);
  bool acl = false;
  std::string value;
  for (size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    const std::string_view view(name);
    at += view.size() + 1;
    if (!CarriedAttribute(view)) continue;
    if (!ReadAttributeBytes([&](char* B, size_t N) { return ::fgetxattr(From, name, B, N); }, value)) {
      if (errno == ENODATA) continue;
      return false;
    }
    if (::fsetxattr(To, name, value.data(), value.size(), 0) != 0) return false;
    acl = acl || view == kAccessAcl;
  }
  return acl || ::fremovexattr(To, kAccessAcl) == 0 || errno == ENODATA || MarksUnsupported(errno);
}

enum class TKeptMark { kmAbsent, kmPresent, kmUnsupported };

// The folder the file Fd's mark names, and the identity of the copy there (empty when the
// mark names none). Where the file system keeps no marks, a copy is looked for beside the name
// used only.
TKeptMark ReadKeptMark(int Fd, Utf8String& Folder, Utf8String& Identity) {
  char buf[PATH_MAX + 96];
  const ssize_t n = ::fgetxattr(Fd, kKeptCopyMark, buf, sizeof buf);
  // An empty folder stands for one too long to be named in a mark: the name's own.
  if (n >= 0) {
    const std::string_view mark(buf, static_cast<size_t>(n));
    const size_t end = mark.find('\0');
    Folder = Utf8String(mark.substr(0, end));
    Identity = end == std::string_view::npos ? Utf8String() : Utf8String(mark.substr(end + 1));
    return TKeptMark::kmPresent;
  }
  return errno == ENODATA ? TKeptMark::kmAbsent : TKeptMark::kmUnsupported;
}

// The copy of the old content of the file Fd (St): opened for reading in Dir (the folder its
// mark names, else OwnDir, the folder of the name used), -1 when there is none (errno ENOENT)
// or it cannot be opened. Marked tells that the file carries the mark.
int OpenKeptCopy(int Fd, const struct stat& St, int OwnDir, TFdCloser& Dir, bool& Marked) {
  Marked = false;
  Utf8String folder, identity;
  int dirFd = OwnDir;
  switch (ReadKeptMark(Fd, folder, identity)) {
    case TKeptMark::kmAbsent: errno = ENOENT; return -1;
    case TKeptMark::kmPresent:
      Marked = true;
      if (folder.empty()) break;
      Dir.Fd = OpenFolder(folder);
      if (Dir.Fd < 0) return -1;
      dirFd = Dir.Fd;
      break;
    case TKeptMark::kmUnsupported: break;
  }
  if (dirFd < 0) return -1;
  int copy;
  do copy = ::openat(dirFd, KeptCopyName(St).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  while (copy < 0 && errno == EINTR);
  struct stat cs{};
  if (copy >= 0 && (::fstat(copy, &cs) != 0 || !S_ISREG(cs.st_mode) || cs.st_dev != St.st_dev ||
                    (!identity.empty() && CopyIdentity(cs) != identity))) {
    ::close(copy);
    errno = ENOENT;
    return -1;
  }
  return copy;
}

// Puts back the old content that a writer killed while it wrote the file Fd (St) over in place
// kept beside the name it wrote through, and removes that copy and the file's mark. True when
// there was none or it is back; false with errno set.
bool PutBackKeptCopy(int DirFd, int Fd, const struct stat& St) {
  if (!HasSeveralNames(St)) return true;
  TFdCloser dir;
  bool marked = false;
  TFdCloser copy{OpenKeptCopy(Fd, St, DirFd, dir, marked)};
  if (copy.Fd < 0 && errno != ENOENT) return false;
  // An unmarked copy beside the name, of a writer killed before it marked the file, holds
  // what the file still holds.
  if (copy.Fd < 0 && !marked) ::unlinkat(DirFd, KeptCopyName(St).c_str(), 0);
  const int copyDir = dir.Fd >= 0 ? dir.Fd : DirFd;
  if (copy.Fd >= 0) {
    if (!CopyOver(copy.Fd, Fd)) return false;
    if (::unlinkat(copyDir, KeptCopyName(St).c_str(), 0) != 0) return false;
  }
  // The second name the file had only for the time of that writer's save.
  const bool unnamed = RemoveHeldName(copyDir, St);
  if ((copy.Fd >= 0 || unnamed) && !FlushFolder(copyDir)) return false;
  // A mark whose copy is gone names nothing.
  if (marked && ::fremovexattr(Fd, kKeptCopyMark) != 0 && errno != ENODATA) return false;
  return true;
}

// The file an update holds: its descriptor, locked, and where it lies when that is known.
struct THeld {
  int Fd = -1;
  bool Known = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  // The update holds the writers' lock: its descriptor is closed before the rename and set
  // to -1 here.
  int* CloseBeforeRename = nullptr;
};

// A stream that writes straight into a file from its start, in the pieces it is given;
// the first failure is kept (Err) and every write after it does nothing.
class TFileSink : public TStream {
 public:
  // ASequential: written where the descriptor stands, for a pipe or a device that has no
  // offsets.
  explicit TFileSink(int AFd, bool ASequential = false) : FFd(AFd), FSequential(ASequential) {}
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* Buffer, int64_t Count) override {
    if (Err != 0 || Count <= 0) return 0;
    const std::string_view bytes(static_cast<const char*>(Buffer), static_cast<size_t>(Count));
    if (!WriteAll(FFd, bytes, FSequential ? -1 : FAt)) {
      Err = errno;
      return 0;
    }
    FAt += Count;
    return Count;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    if (Offset != 0 || Origin == TSeekOrigin::soBeginning) throw EStreamError(SStreamSizeError);
    return FAt;
  }
  int64_t GetSize() override { return FAt; }
  int Err = 0;

 private:
  int FFd;
  bool FSequential;
  off_t FAt = 0;
};

// Writes the new content into the new file Fd. A write that failed raises ERewriteError with
// its cause; anything else the content's writer raises goes on as it is. Either way the new
// file is gone first (Discard).
template <typename TDiscard>
int64_t WriteContent(int Fd, const TContentWriter& Content, const Utf8String& Name, TDiscard Discard,
                     bool ASequential = false) {
  TFileSink sink(Fd, ASequential);
  try {
    Content(sink);
  } catch (...) {
    Discard();
    if (sink.Err != 0) RaiseWrite(Name, sink.Err);
    throw;
  }
  if (sink.Err != 0) {
    Discard();
    RaiseWrite(Name, sink.Err);
  }
  return sink.GetSize();
}

// Marks the file Fd as written over in place, its old content kept in Folder (the file's own,
// Own) under the identity Identity, and flushes the mark. True when marked (Marked) or the file
// system keeps no marks; false with errno set.
bool MarkKept(int Fd, const Utf8String& Folder, bool Own, const Utf8String& Identity, bool& Marked) {
  Marked = false;
  char* real = ::realpath(Folder.c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string where = std::string(real) + '\0' + Identity;
  ::free(real);
  if (::fsetxattr(Fd, kKeptCopyMark, where.data(), where.size(), 0) != 0) {
    if (MarksUnsupported(errno)) return true;
    // No room for the folder's name: a copy beside the file is then found beside the names in
    // its folder, one elsewhere not at all.
    const std::string beside = '\0' + Identity;
    if ((errno != ENOSPC && errno != E2BIG && errno != ERANGE) || !Own ||
        ::fsetxattr(Fd, kKeptCopyMark, beside.data(), beside.size(), 0) != 0)
      return MarksUnsupported(errno);
  }
  Marked = true;
  if (FlushFile(Fd)) return true;
  const int err = errno;
  ::fremovexattr(Fd, kKeptCopyMark);
  Marked = false;
  errno = err;
  return false;
}

// Where the copy of a file's old content is kept while the file is written over in place.
struct TKeptPlace {
  int DirFd = -1;     // the folder, open (not owned)
  Utf8String Folder;  // its name, for the mark
  bool Own = true;    // the file's own folder, else one borrowed above it
  int OwnDirFd = -1;  // the file's own folder, open (not owned)
  // The permission bits the copy may keep of the file's: a copy above folders that keep group
  // or others from the file keeps them from the copy too.
  mode_t ModeMask = 07777;
};

// Writes the new content over the file Fd (Old, named Base) itself, with a copy of its old
// content kept in Place until it is done: the copy is written and flushed with its name first
// (a file of one name is given a second one beside it, HeldName), and the file marked with
// where it is; then the new content goes over the file, and the copy, the second name and the
// mark are removed. A writer killed in between leaves the copy, which the next holder of the
// file, through any of its names, puts back and which readers read meanwhile (see
// OpenForReading). False, with nothing written, where no copy can be kept that its readers
// would find: in a borrowed folder that refuses it after all, that cannot be named in a mark,
// or on a file system without marks, or where the file cannot be given a second name.
// Raises ERewriteError as RewriteFile does.
bool RewriteThroughKeptCopy(int Fd, const TWriteNew& WriteNew, const TKeptPlace& Place, const struct stat& Old,
                            const Utf8String& Base, const Utf8String& Name) {
  if (!Place.Own && ::fgetxattr(Fd, kKeptCopyMark, nullptr, 0) < 0 && MarksUnsupported(errno)) return false;
  const int dirFd = Place.DirFd;
  const Utf8String kept = KeptCopyName(Old), held = HeldName(Old);
  const bool oneName = !HasSeveralNames(Old);
  // The file is held and its own copy, if any, put back: a copy under the name is a killed
  // writer's, made before it marked the file.
  ::unlinkat(dirFd, kept.c_str(), 0);
  auto refuse = [&](int Err) { RaiseWrite(Name, Err); };
  // Takes back what was made; true when the copy was flushed away.
  auto unmake = [&] {
    const bool gone = ::unlinkat(dirFd, kept.c_str(), 0) == 0;
    if (oneName) RemoveHeldName(dirFd, Old);
    return gone && FlushFolder(dirFd);
  };
  Utf8String temp;
  TFdCloser copy{CreateNewFile(dirFd, Base, Old.st_mode & 0666, temp)};
  if (copy.Fd < 0 && !Place.Own && (errno == EACCES || errno == EPERM)) return false;
  if (copy.Fd < 0) refuse(errno);
  // Readable by whoever may read the file, where the process may give it away.
  if (::fchown(copy.Fd, Old.st_uid, Old.st_gid) != 0) (void)!::fchown(copy.Fd, static_cast<uid_t>(-1), Old.st_gid);
  if (Place.Own) {
    (void)CarryAttributes(Fd, copy.Fd);
  } else {
    ::fremovexattr(copy.Fd, kAccessAcl);
  }
  (void)!::fchmod(copy.Fd, Old.st_mode & 0666 & Place.ModeMask);
  if (!CopyOver(Fd, copy.Fd) || !GiveName(copy.Fd, dirFd, temp, kept)) {
    const int err = errno;
    if (!temp.empty()) ::unlinkat(dirFd, temp.c_str(), 0);
    refuse(err);
  }
  struct stat named{};
  bool marked = false;
  if (::fstat(copy.Fd, &named) != 0 || !FlushFolder(dirFd) ||
      !MarkKept(Fd, Place.Folder, Place.Own, CopyIdentity(named), marked)) {
    const int err = errno;
    unmake();
    // A folder too long to be named in the mark: a copy there would never be found.
    if (!Place.Own && (err == ENOSPC || err == E2BIG || err == ERANGE)) return false;
    refuse(err);
  }
  if (oneName) {
    // Given only once the mark names the copy, so that whoever finds the second name finds
    // where to take it away. A stale one of a killed writer goes first; the new one must name
    // the held file.
    RemoveHeldName(dirFd, Old);
    struct stat hs{};
    const bool linked = ::linkat(Place.OwnDirFd, Base.c_str(), dirFd, held.c_str(), 0) == 0;
    // A file the system lets no second name have (a link count at its limit, a user who may
    // not link another's file) is written over without the copy.
    const bool refused = !linked && (errno == EPERM || errno == EMLINK || errno == EXDEV || MarksUnsupported(errno));
    if (!linked || ::fstatat(dirFd, held.c_str(), &hs, AT_SYMLINK_NOFOLLOW) != 0 || hs.st_ino != Old.st_ino ||
        hs.st_dev != Old.st_dev || !FlushFolder(dirFd)) {
      const int err = linked && hs.st_ino != Old.st_ino ? EAGAIN : errno;
      unmake();
      if (marked) ::fremovexattr(Fd, kKeptCopyMark);
      if (refused) return false;
      refuse(err);
    }
  }
  if (!WriteNew(Fd)) {
    const int err = errno;
    // The copy and the mark stay where it cannot be put back now: the next holder of the
    // file, through any of its names, tries again.
    if (!CopyOver(copy.Fd, Fd)) RaiseWrite(Name, err, TRewriteOutcome::roOldLost, SInPlaceOldLost);
    unmake();
    if (marked) ::fremovexattr(Fd, kKeptCopyMark);
    RaiseWrite(Name, err, TRewriteOutcome::roOldRestored, SInPlaceOldPutBack);
  }
  if (!unmake()) RaiseWrite(Name, errno, TRewriteOutcome::roNewUnflushed, SNewContentFolderNotFlushed);
  // A mark left by a failure here names a folder without the copy, which names nothing.
  if (marked) ::fremovexattr(Fd, kKeptCopyMark);
  return true;
}

// A place for the copy of the old content of a file (Old) in Folder, which takes no new file:
// the nearest folder above it on the same file system that takes one, opened in Dir. False
// when there is none.
bool BorrowPlace(const Utf8String& Folder, const struct stat& Old, TKeptPlace& Place, TFdCloser& Dir) {
  char* real = ::realpath(Folder.c_str(), nullptr);
  if (real == nullptr) return false;
  Utf8String at = real;
  ::free(real);
  mode_t mask = 07777;
  while (at != "/") {
    struct stat st{};
    if (::stat(at.c_str(), &st) != 0 || st.st_dev != Old.st_dev) return false;
    if ((st.st_mode & S_IXGRP) == 0) mask &= ~mode_t(0070);
    if ((st.st_mode & S_IXOTH) == 0) mask &= ~mode_t(0007);
    at = Utf8String(FolderOf(at));
    if (::faccessat(AT_FDCWD, at.c_str(), W_OK | X_OK, AT_EACCESS) != 0) continue;
    Dir.Fd = OpenFolder(at);
    if (Dir.Fd < 0 || ::fstat(Dir.Fd, &st) != 0 || st.st_dev != Old.st_dev) return false;
    Place = TKeptPlace{Dir.Fd, at, false, -1, mask};
    return true;
  }
  return false;
}

// Writes the new content over the file Fd (Old) itself, with a copy of its old content kept in
// Place while it does where one can be kept (Place given), else as RewriteInPlace does.
void WriteOver(int Fd, const TWriteNew& WriteNew, const TKeptPlace* Place, const struct stat& Old,
               const Utf8String& Base, const Utf8String& Name) {
  if (Place != nullptr && RewriteThroughKeptCopy(Fd, WriteNew, *Place, Old, Base, Name)) return;
  RewriteInPlace(Fd, WriteNew, Name);
}

struct TReplaced {
  int Fd = -1;        // the new file, locked, when the old one was held
  int FolderErr = 0;  // errno of a failed flush of the folder after the rename
  int64_t Size = 0;   // the bytes written

  // The new content is in place; whatever failed after the rename is reported.
  void RaiseLateFailure(const Utf8String& Name) const {
    if (FolderErr != 0) RaiseWrite(Name, FolderErr, TRewriteOutcome::roNewUnflushed, SNewContentFolderNotFlushed);
  }
};

// The file's real name (a symbolic link followed) split into its folder and its own name.
void SplitTarget(const Utf8String& Name, const struct stat* Entry, Utf8String& Folder, Utf8String& Base) {
  Utf8String target = Name;
  if (Entry == nullptr || !S_ISREG(Entry->st_mode)) {
    if (char* real = ::realpath(Name.c_str(), nullptr)) {
      target = real;
      ::free(real);
    }
  }
  Folder = Utf8String(FolderOf(target));
  const size_t slash = target.rfind('/');
  Base = slash == Utf8String::npos ? target : target.substr(slash + 1);
}

// The replacing half of RewriteFile. Held.Fd is the locked descriptor of an update holding
// the file, or -1: the file is then locked here for the time of the rewrite. Every name is
// taken relative to the file's folder, so that only a name's own length counts.
TReplaced Replace(const Utf8String& Name, const TContentWriter& Content, const THeld& Held) {
  const int HeldFd = Held.Fd;
  if (!ValidName(Name)) RaiseWrite(Name, EINVAL);
  // A link is resolved, so that the file it leads to is replaced and the link kept.
  struct stat entry{};
  const bool plain = ::lstat(Name.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
  Utf8String folder, base;
  SplitTarget(Name, plain ? &entry : nullptr, folder, base);
  TFdCloser dir{OpenFolder(folder)};
  if (dir.Fd < 0) RaiseWrite(Name, errno);
  const int dirFd = dir.Fd;
  // A name that is the held file itself: it was opened for reading and writing when the
  // update began, and what the name gave is what the file is.
  const bool isHeld = plain && HeldFd >= 0 && Held.Known && entry.st_dev == Held.Device && entry.st_ino == Held.Inode;
  // A pipe that no update holds is written as any writer writes one: opened for writing only,
  // which waits for a reader. Opened for reading and writing, it would be its own reader, and
  // the content would go nowhere when the real one comes late.
  if (struct stat named{}; HeldFd < 0 && !plain && ::fstatat(dirFd, base.c_str(), &named, 0) == 0 &&
                           S_ISFIFO(named.st_mode)) {
    int into;
    do into = ::openat(dirFd, base.c_str(), O_WRONLY | O_CLOEXEC);
    while (into < 0 && errno == EINTR);
    if (into < 0) RaiseWrite(Name, errno);
    const TFdCloser intoCloser{into};
    TReplaced done;
    done.Size = WriteContent(into, Content, Name, [] {}, true);
    tLastOSError = 0;
    return done;
  }
  // The same refusal as an update's: a file the caller may not open for writing is kept.
  int own = HeldFd;
  // The writers on other machines are kept off by the lock they all take; a pipe or a device
  // is no file that anyone replaces.
  std::unique_ptr<TWritersLock> writersLock;
  struct stat target{};
  const bool special = ::fstatat(dirFd, base.c_str(), &target, 0) == 0 && !S_ISREG(target.st_mode);
  if (HeldFd < 0 && !special) {
    writersLock = std::make_unique<TWritersLock>();
    const TWritersLock::TResult taken = writersLock->Take(dirFd, base);
    if (taken == TWritersLock::TResult::HeldByOther) {
      tLastOSError = EAGAIN;
      RaiseWrite(Name, SFileLockedByOther);
    }
    if (taken == TWritersLock::TResult::Failed) RaiseWrite(Name, errno);
    if (taken != TWritersLock::TResult::Taken) writersLock.reset();
  }
  // Whether every writer of the file on every machine is kept off: the old file need not be
  // held across the rename then (a share's mount that sees it open would move it aside
  // first, and the name would lead nowhere for a moment), and a hidden new file beside it is
  // no living writer's.
  const bool allKeptOff = writersLock != nullptr || Held.CloseBeforeRename != nullptr;
  if (HeldFd < 0) {
    own = OpenLocked(dirFd, base.c_str());
    if (own == kReplacedWhileLocking) RaiseWrite(Name, SFileReplacedWhileLocking);
    if (own == kLockedByOther) {
      tLastOSError = EAGAIN;
      RaiseWrite(Name, SFileLockedByOther);
    }
    if (own < 0 && errno != ENOENT) RaiseWrite(Name, errno);
  } else if (!isHeld) {
    int probe;
    do probe = ::openat(dirFd, base.c_str(), O_RDWR | O_CLOEXEC);
    while (probe < 0 && errno == EINTR);
    if (probe < 0) RaiseWrite(Name, errno);
    ::close(probe);
  }
  const bool exists = own >= 0;
  auto releaseOwn = [&] {
    if (own >= 0 && own != HeldFd) ::close(own);
    own = -1;
  };
  struct stat old = entry;
  if (exists && !isHeld && ::fstat(own, &old) != 0) {
    const int err = errno;
    releaseOwn();
    RaiseWrite(Name, err);
  }
  if (exists && !S_ISREG(old.st_mode)) {
    // A device is no file to replace: the content goes into it. A pipe that took the name
    // since it was looked at would be written with a reader of this save's own.
    if (S_ISFIFO(old.st_mode)) {
      releaseOwn();
      RaiseWrite(Name, EAGAIN);
    }
    TReplaced done;
    done.Size = WriteContent(own, Content, Name, releaseOwn, true);
    releaseOwn();
    tLastOSError = 0;
    return done;
  }
  if (exists && HeldFd < 0 && !PutBackKeptCopy(dirFd, own, old)) {
    const int err = errno;
    releaseOwn();
    RaiseWrite(Name, err);
  }
  if (exists && allKeptOff) {
    RemoveLeftovers(dirFd, base);
    // A copy of the old content beside a file that no longer has it marked (put back above)
    // is a killed writer's, made before it marked the file.
    if (!HasSeveralNames(old)) ::unlinkat(dirFd, KeptCopyName(old).c_str(), 0);
  }
  // The file itself takes the new content (see WriteOver); the descriptor is released after.
  auto writeOver = [&](const TWriteNew& WriteNew, const TKeptPlace* Place) {
    const TFdCloser ownCloser{own != HeldFd ? own : -1};
    const int held = own;
    own = -1;
    WriteOver(held, WriteNew, Place, old, base, Name);
    tLastOSError = 0;
  };

  Utf8String temp;
  int fd = CreateNewFile(dirFd, base, exists ? (old.st_mode & 0777) : 0666, temp);
  if (fd < 0) {
    const int err = errno;
    if (!exists || (err != EACCES && err != EPERM)) {
      releaseOwn();
      RaiseWrite(Name, err);
    }
    // The folder takes no new file: the content is made in memory, and the copy of the old
    // one kept in a folder above that takes one, where there is such a folder.
    TMemoryStream bytes;
    try {
      Content(bytes);
    } catch (...) {
      releaseOwn();
      throw;
    }
    TKeptPlace place;
    TFdCloser placeDir;
    const bool borrowed = BorrowPlace(folder, old, place, placeDir);
    place.OwnDirFd = dirFd;
    writeOver([&](int To) { return Overwrite(To, bytes.Bytes()); }, borrowed ? &place : nullptr);
    TReplaced done;
    done.Size = bytes.GetSize();
    return done;
  }
  auto discard = [&] {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty()) ::unlinkat(dirFd, temp.c_str(), 0);
  };
  auto fail = [&](int Err) {
    discard();
    releaseOwn();
    RaiseWrite(Name, Err);
  };
  // Owner first: changing it may clear the set-id bits that the mode then restores.
  const bool ownerKept = !exists || ::fchown(fd, old.st_uid, old.st_gid) == 0;
  // Only a refusal is a reason to write the file over in place: a new file that is gone (a
  // writer elsewhere removed it) or cannot be reached is no reason to.
  if (!ownerKept && errno != EPERM) fail(errno);
  TReplaced result;
  result.Size = WriteContent(fd, Content, Name, [&] {
    discard();
    releaseOwn();
  });
  // Names are counted again once the content is written, which may take long: a name made
  // meanwhile would keep the old content after a rename.
  if (struct stat now{}; exists && ::fstat(own, &now) == 0) old.st_nlink = now.st_nlink;
  // A rename would split the names, or change who owns the file or who may read or write it
  // (an ACL or an attribute the new file cannot carry): the file itself takes the new content,
  // with a copy of the old one kept beside it.
  if (exists && (HasSeveralNames(old) || !ownerKept || !CarryAttributes(own, fd))) {
    if (!temp.empty()) ::unlinkat(dirFd, temp.c_str(), 0);
    const TFdCloser newFile{fd};
    fd = -1;
    const TKeptPlace place{dirFd, folder, true, dirFd};
    writeOver([&](int To) { return CopyOver(newFile.Fd, To); }, &place);
    return result;
  }
  // The mode last: it sets the ACL's mask as the old mode has it, and the set-id bits that
  // changing the owner may have cleared.
  if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) fail(errno);
  if (!FlushFile(fd)) fail(errno);
  if (HeldFd >= 0 && !LockWhole(fd)) fail(errno);
  // Named only now, so that a writer killed before this point leaves nothing behind.
  if (temp.empty() && !NameNewFile(fd, dirFd, base, temp)) fail(errno);
  if (allKeptOff) {
    if (Held.CloseBeforeRename != nullptr && own == HeldFd) {
      ::close(HeldFd);
      *Held.CloseBeforeRename = -1;
      own = -1;
    }
    releaseOwn();
  }
  if (::renameat(dirFd, temp.c_str(), dirFd, base.c_str()) != 0) fail(errno);

  if (HeldFd < 0) {
    // Closed only after the rename, so that its hidden name lasts no longer than it must. It
    // was flushed: what closing it may still report has no bearing on the content.
    ::close(fd);
    fd = -1;
  }
  if (!FlushFolder(dirFd)) result.FolderErr = errno;
  releaseOwn();
  tLastOSError = result.FolderErr;
  result.Fd = fd;
  return result;
}

TReplaced Replace(const Utf8String& Name, std::string_view Bytes, const THeld& Held) {
  return Replace(Name, [&](TStream& Out) { Out.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size())); },
                 Held);
}
// Takes the lock that keeps the writers of FileName on every machine apart (see
// TWritersLock) into Lock: 0, EAGAIN when another holds it, or the errno of a failure. Where
// the folder takes no lock, Lock stays empty and only this machine's writers are kept apart.
int TakeWritersLock(const Utf8String& FileName, std::unique_ptr<TWritersLock>& Lock) {
  Lock.reset();
  Utf8String folder, base;
  SplitTarget(FileName, nullptr, folder, base);
  TFdCloser dir{OpenFolder(folder)};
  if (dir.Fd < 0) return 0;
  auto lock = std::make_unique<TWritersLock>();
  switch (lock->Take(dir.Fd, base)) {
    case TWritersLock::TResult::Taken: Lock = std::move(lock); return 0;
    case TWritersLock::TResult::HeldByOther: return EAGAIN;
    case TWritersLock::TResult::Unavailable: return 0;
    case TWritersLock::TResult::Failed: return errno != 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace

bool FlushFile(int Fd) {
  int rc;
  do rc = ::fsync(Fd);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool TruncateFile(int Fd, int64_t Length) {
  int rc;
  do rc = ::ftruncate(Fd, static_cast<off_t>(Length));
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

int GetLastOSError() { return tLastOSError; }
void SetLastOSError(int Code) { tLastOSError = Code; }

String ExtractFilePath(std::u16string_view FileName) {
  const size_t slash = FileName.rfind(u'/');
  return slash == std::u16string_view::npos ? String() : String(FileName.substr(0, slash + 1));
}

String ExtractFileName(std::u16string_view FileName) {
  const size_t slash = FileName.rfind(u'/');
  return String(slash == std::u16string_view::npos ? FileName : FileName.substr(slash + 1));
}

bool FileExists(const Utf8String& FileName) {
  struct stat st{};
  if (!ValidName(FileName)) return false;
  if (::stat(FileName.c_str(), &st) != 0) return Failed();
  Succeeded();
  return !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const Utf8String& Dir) {
  struct stat st{};
  if (!ValidName(Dir)) return false;
  if (::stat(Dir.c_str(), &st) != 0) return Failed();
  Succeeded();
  return S_ISDIR(st.st_mode);
}

namespace {

// Flushes the folder that holds the entry Name, so that its creation or removal outlives a
// power cut.
bool FlushFolderOf(const Utf8String& Name) {
  TFdCloser dir{OpenFolder(Utf8String(FolderOf(Name)))};
  return (dir.Fd >= 0 && FlushFolder(dir.Fd)) || Failed();
}

}  // namespace

bool ForceDirectories(const Utf8String& Dir) {
  if (!ValidName(Dir)) return false;
  if (Dir.empty()) {
    errno = ENOENT;
    return Failed();
  }
  // Each prefix ending before a "/" (and the whole path) is made when missing, and the folder
  // it is made in flushed.
  for (size_t end = Dir.find('/', 1);; end = Dir.find('/', end + 1)) {
    const Utf8String part = Dir.substr(0, end);
    if (!part.empty() && part.back() != '/') {
      if (::mkdir(part.c_str(), 0777) == 0) {
        if (!FlushFolderOf(part)) return false;
      } else if (errno != EEXIST) {
        return Failed();
      }
    }
    if (end == Utf8String::npos) break;
  }
  return DirectoryExists(Dir);
}

bool DeleteFile(const Utf8String& FileName) {
  if (!ValidName(FileName)) return false;
  if (::unlink(FileName.c_str()) != 0) return Failed();
  return FlushFolderOf(FileName) && Succeeded();
}

bool RemoveDir(const Utf8String& Dir) {
  if (!ValidName(Dir)) return false;
  Utf8String dir = Dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (::rmdir(dir.c_str()) != 0) return Failed();
  return FlushFolderOf(dir) && Succeeded();
}

TFileAge FileAgeOf(const Utf8String& FileName) {
  struct stat st{};
  if (!ValidName(FileName)) return TFileAge();
  if (!FreshStatByName(FileName.c_str(), st)) {
    Failed();
    return TFileAge();
  }
  Succeeded();
  return FileAgeFrom(st);
}

TFileAge FileAgeFrom(const struct stat& st) {
  TFileAge age;
  age.Exists = true;
  age.ModTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  age.Size = st.st_size;
  age.Inode = st.st_ino;
  return age;
}

int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

TFileAge FileAgeWithContent(int Fd) {
  struct stat st{};
  TFileAge age;
  const int64_t looked = NowNs();
  uint64_t hash = 0;
  if (!FreshStat(Fd, st) || !HashOfOpenFile(Fd, hash)) {
    Failed();
    return age;
  }
  Succeeded();
  age = FileAgeFrom(st);
  age.HashKnown = S_ISREG(st.st_mode);
  age.ContentHash = hash;
  age.LookedAtNs = looked;
  return age;
}

bool FileChangedSince(const Utf8String& FileName, TFileAge& Recorded) {
  const TFileAge now = FileAgeOf(FileName);
  if (!(now == Recorded)) return true;
  if (!Recorded.HashKnown || !now.Exists || Recorded.ModTimeNs < Recorded.LookedAtNs - kFileTimeResolutionNs)
    return false;
  const int fd = OpenRetrying(FileName.c_str(), O_RDONLY);
  if (fd < 0) {
    Failed();
    return true;
  }
  const TFileAge read = FileAgeWithContent(fd);
  ::close(fd);
  if (!read.Exists || !(read == Recorded) || read.ContentHash != Recorded.ContentHash) return true;
  Recorded.LookedAtNs = read.LookedAtNs;
  return false;
}

void RewriteFile(const Utf8String& FileName, std::string_view Bytes) {
  Replace(FileName, Bytes, THeld()).RaiseLateFailure(FileName);
}

int64_t RewriteFile(const Utf8String& FileName, const TContentWriter& Content) {
  const TReplaced r = Replace(FileName, Content, THeld());
  r.RaiseLateFailure(FileName);
  return r.Size;
}

int OpenForReading(const Utf8String& FileName, bool AWithoutWaiting) {
  if (!ValidName(FileName)) return -1;
  const int fd = OpenRetrying(FileName.c_str(), O_RDONLY | (AWithoutWaiting ? O_NONBLOCK : 0));
  struct stat st{};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !HasSeveralNames(st)) return fd;
  Utf8String folder, base;
  SplitTarget(FileName, nullptr, folder, base);
  TFdCloser own{OpenFolder(folder)};
  TFdCloser dir;
  bool marked = false;
  const int kept = OpenKeptCopy(fd, st, own.Fd, dir, marked);
  if (kept < 0) return fd;
  ::close(fd);
  return kept;
}

TFileUpdateHandle::TFileUpdateHandle(const Utf8String& FileName) : FFileName(FileName) {
  auto raise = [&](const String& Reason) { throw EFOpenError(Format(SFOpenErrorEx, {FileName, Reason})); };
  if (!ValidName(FileName)) raise(SysErrorText(EINVAL));
  // The writers on other machines first, then this machine's.
  if (const int err = TakeWritersLock(FileName, FWritersLock); err != 0) {
    tLastOSError = err;
    raise(err == EAGAIN ? String(SFileLockedByOther) : SysErrorText(err));
  }
  struct stat named{};
  const int fd = OpenLocked(AT_FDCWD, FileName.c_str(), &named);
  if (fd == kReplacedWhileLocking) raise(SFileReplacedWhileLocking);
  if (fd == kLockedByOther) {
    tLastOSError = EAGAIN;
    raise(SFileLockedByOther);
  }
  if (fd < 0) {
    Failed();
    raise(SysErrorText(tLastOSError));
  }
  if (HasSeveralNames(named)) {
    // A writer killed while it wrote the file over in place left its old content beside it.
    Utf8String folder, base;
    SplitTarget(FileName, nullptr, folder, base);
    TFdCloser dir{OpenFolder(folder)};
    if (dir.Fd < 0 || !PutBackKeptCopy(dir.Fd, fd, named) || ::fstat(fd, &named) != 0) {
      Failed();
      ::close(fd);
      raise(SysErrorText(tLastOSError));
    }
  }
  FHandle = fd;
  FAgeWhenOpened = FileAgeFrom(named);
  FHeldDevice = named.st_dev;
  FHeldKnown = true;
  Succeeded();
}

bool TFileUpdateHandle::NameLeadsToHeld(TFileAge& Age) const {
  Age = TFileAge();
  struct stat named{};
  if (FHandle < 0 || !ValidName(FFileName) || !FreshStatByName(FFileName.c_str(), named)) return false;
  Age = FileAgeFrom(named);
  if (!FHeldKnown) {
    // Rewritten: the held file is the new one.
    struct stat held{};
    return ::fstat(FHandle, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  }
  return named.st_dev == FHeldDevice && named.st_ino == FAgeWhenOpened.Inode;
}

TFileUpdateHandle::~TFileUpdateHandle() {
  if (FHandle >= 0) ::close(FHandle);
}

void TFileUpdateHandle::Rewrite(std::string_view Bytes) {
  Rewrite([&](TStream& Out) { Out.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size())); });
}

void TFileUpdateHandle::Rewrite(const TContentWriter& Content) {
  // Held under the writers' lock, the file is let go of before the rename (see Replace).
  const THeld held{FHandle, FHeldKnown, static_cast<dev_t>(FHeldDevice), static_cast<ino_t>(FAgeWhenOpened.Inode),
                   FWritersLock != nullptr ? &FHandle : nullptr};
  const TReplaced r = Replace(FFileName, Content, held);
  if (r.Fd >= 0) {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = r.Fd;
    FHeldKnown = false;
  }
  r.RaiseLateFailure(FFileName);
}

void TFileUpdateHandle::Close() {
  // Whatever was written through the handle was flushed by its rewrite: what closing it may
  // still report has no bearing on the content.
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  FWritersLock.reset();
}

}  // namespace vrd
