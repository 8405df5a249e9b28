#include "platform/Files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Streams.h"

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

bool WriteAll(int Fd, std::string_view Bytes, off_t Offset) {
  size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = ::pwrite(Fd, Bytes.data() + done, Bytes.size() - done, Offset + static_cast<off_t>(done));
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

// F_OFD_SETLK on the whole file; never waits.
bool LockWhole(int Fd) {
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  return ::fcntl(Fd, F_OFD_SETLK, &fl) == 0;
}

bool HeldByOther(const Utf8String& Name) {
  const int fd = OpenRetrying(Name.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

bool IsLockConflict(int Err) { return Err == EAGAIN || Err == EACCES; }

[[noreturn]] void RaiseWrite(const Utf8String& Name, int Err) {
  tLastOSError = Err;
  throw EWriteError(Format(SFWriteErrorEx, {Name, SysErrorText(Err)}));
}

[[noreturn]] void RaiseWrite(const Utf8String& Name, const char16_t* Reason) {
  throw EWriteError(Format(SFWriteErrorEx, {Name, Reason}));
}

Utf8String RandomSuffix() {
  thread_local std::mt19937_64 gen{std::random_device{}() ^ (uint64_t(::getpid()) << 32)};
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  Utf8String s;
  for (int i = 0; i < 8; ++i) s.push_back(digits[gen() % 36]);
  return s;
}

// Writes Bytes over the start of the open file, cuts it to their length and flushes it.
void RewriteInPlace(int Fd, const Utf8String& Name, std::string_view Bytes) {
  if (!WriteAll(Fd, Bytes, 0) || ::ftruncate(Fd, static_cast<off_t>(Bytes.size())) != 0 || ::fsync(Fd) != 0)
    RaiseWrite(Name, errno);
}

struct TReplaced {
  int Fd = -1;        // the new file, locked, when it was asked to be kept
  int FolderErr = 0;  // errno of a failed flush of the folder after the rename
};

// The replacing half of RewriteFile. InPlaceFd is the descriptor to write over when the
// folder takes no new file (-1: the file is opened for that).
TReplaced Replace(const Utf8String& Name, std::string_view Bytes, bool KeepHeld, int InPlaceFd) {
  if (!ValidName(Name)) RaiseWrite(Name, EINVAL);
  Utf8String target = Name;
  if (char* real = ::realpath(Name.c_str(), nullptr)) {
    target = real;
    ::free(real);
  }
  struct stat old{};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  const Utf8String folder(FolderOf(target));
  const size_t slash = target.rfind('/');
  const Utf8String base = slash == Utf8String::npos ? target : target.substr(slash + 1);

  Utf8String temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = folder + "/." + base + "." + RandomSuffix() + ".tmp";
    fd = OpenRetrying(temp.c_str(), O_RDWR | O_CREAT | O_EXCL, exists ? (old.st_mode & 0777) : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int err = errno;
    if (!exists || (err != EACCES && err != EPERM)) RaiseWrite(Name, err);
    const int own = InPlaceFd >= 0 ? InPlaceFd : OpenRetrying(target.c_str(), O_WRONLY);
    if (own < 0) RaiseWrite(Name, errno);
    try {
      RewriteInPlace(own, Name, Bytes);
    } catch (...) {
      if (own != InPlaceFd) ::close(own);
      throw;
    }
    if (own != InPlaceFd) ::close(own);
    tLastOSError = 0;
    return TReplaced();
  }

  auto abandon = [&](int Err) {
    ::close(fd);
    ::unlink(temp.c_str());
    RaiseWrite(Name, Err);
  };
  if (!WriteAll(fd, Bytes, 0)) abandon(errno);
  if (exists) {
    // Owner first: changing it may clear the set-id bits that the mode then restores.
    (void)::fchown(fd, old.st_uid, old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0) abandon(errno);
  }
  if (::fsync(fd) != 0) abandon(errno);
  if (KeepHeld && !LockWhole(fd)) abandon(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) abandon(errno);

  TReplaced result;
  const int dirFd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd < 0 || (::fsync(dirFd) != 0 && errno != EINVAL)) result.FolderErr = errno;
  if (dirFd >= 0) ::close(dirFd);
  tLastOSError = result.FolderErr;
  if (KeepHeld) result.Fd = fd;
  else ::close(fd);
  return result;
}

}  // namespace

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

bool ForceDirectories(const Utf8String& Dir) {
  if (!ValidName(Dir)) return false;
  if (Dir.empty()) {
    errno = ENOENT;
    return Failed();
  }
  // Each prefix ending before a "/" (and the whole path) is made when missing.
  for (size_t end = Dir.find('/', 1);; end = Dir.find('/', end + 1)) {
    const Utf8String part = Dir.substr(0, end);
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
      return Failed();
    if (end == Utf8String::npos) break;
  }
  return DirectoryExists(Dir);
}

TFileAge FileAgeOf(const Utf8String& FileName) {
  struct stat st{};
  if (!ValidName(FileName)) return TFileAge();
  if (::stat(FileName.c_str(), &st) != 0) {
    Failed();
    return TFileAge();
  }
  Succeeded();
  TFileAge age;
  age.Exists = true;
  age.ModTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  age.Size = st.st_size;
  age.Inode = st.st_ino;
  return age;
}

void RewriteFile(const Utf8String& FileName, std::string_view Bytes) {
  if (!ValidName(FileName)) RaiseWrite(FileName, EINVAL);
  if (HeldByOther(FileName)) {
    tLastOSError = EAGAIN;
    RaiseWrite(FileName, SFileLockedByOther);
  }
  const TReplaced r = Replace(FileName, Bytes, false, -1);
  if (r.FolderErr != 0) RaiseWrite(FileName, r.FolderErr);
}

TFileUpdateHandle::TFileUpdateHandle(const Utf8String& FileName) : FFileName(FileName) {
  auto raise = [&](const String& Reason) { throw EFOpenError(Format(SFOpenErrorEx, {FileName, Reason})); };
  if (!ValidName(FileName)) raise(SysErrorText(EINVAL));
  // A file replaced between the open and the lock would leave us holding a file that no
  // longer has the name; the lock counts only when the name still leads to what we locked.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = OpenRetrying(FileName.c_str(), O_RDWR);
    if (fd < 0) {
      Failed();
      raise(SysErrorText(tLastOSError));
    }
    if (!LockWhole(fd)) {
      const int err = errno;
      ::close(fd);
      tLastOSError = err;
      raise(IsLockConflict(err) ? String(SFileLockedByOther) : SysErrorText(err));
    }
    struct stat held{}, named{};
    if (::fstat(fd, &held) == 0 && ::stat(FileName.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      FHandle = fd;
      Succeeded();
      return;
    }
    ::close(fd);
  }
  raise(SFileReplacedWhileLocking);
}

TFileUpdateHandle::~TFileUpdateHandle() {
  if (FHandle >= 0) ::close(FHandle);
}

void TFileUpdateHandle::Rewrite(std::string_view Bytes) {
  const TReplaced r = Replace(FFileName, Bytes, true, FHandle);
  if (r.Fd >= 0) {
    ::close(FHandle);
    FHandle = r.Fd;
  }
  if (r.FolderErr != 0) RaiseWrite(FFileName, r.FolderErr);
}

}  // namespace vrd
