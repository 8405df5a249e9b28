#pragma once
// The file layer: existence, folders, file age, the held file of an update and the safe
// rewrite of a file.
//
// Every routine here records the outcome of its system calls in the calling thread's last
// OS error: the errno of the call that failed, captured where it failed, or 0 after success.
// A file name holding a NUL character fails with EINVAL.
#include <cstdint>
#include <string_view>

#include "platform/Strings.h"

namespace vrd {

int GetLastOSError();
void SetLastOSError(int Code);

// The folder part of a path including its last "/", and the part after it.
String ExtractFilePath(std::u16string_view FileName);
String ExtractFileName(std::u16string_view FileName);

// True for an existing file that is not a folder (links followed).
bool FileExists(const Utf8String& FileName);
bool DirectoryExists(const Utf8String& Dir);
// Creates Dir with every missing folder above it; true when Dir exists afterwards.
bool ForceDirectories(const Utf8String& Dir);

// What tells one state of a file from another. Two ages are the same only when all fields
// are equal; a missing file has the default age (Exists false).
struct TFileAge {
  bool Exists = false;
  int64_t ModTimeNs = 0;  // modification time, nanoseconds since 1970 UTC
  int64_t Size = 0;
  uint64_t Inode = 0;
  bool operator==(const TFileAge&) const = default;
};

// The age of FileName, links followed; the default age when the file cannot be queried.
TFileAge FileAgeOf(const Utf8String& FileName);

// Replaces the whole content of FileName (creating the file when it is missing) so that a
// reader, or a crash at any moment, finds either the old content or the new one whole: the
// bytes go to a new file in the same folder, which is flushed, takes the old file's mode
// (and owner, where the process may set it) and is renamed over the real file behind any
// symbolic link; then the folder is flushed. Only where the folder cannot take a new file
// is the old file written over in place (and then cut to the new length and flushed).
// Refused while another holder keeps the file for an update (TFileUpdateHandle).
// Raises EWriteError "Cannot write file \"%s\". %s".
void RewriteFile(const Utf8String& FileName, std::string_view Bytes);

// An existing file held for an update: open for reading and writing, with a write lock on
// its open file description, so that other holders and RewriteFile are refused until the
// handle is closed. Readers are never blocked.
class TFileUpdateHandle {
 public:
  // Takes the lock without waiting. Raises EFOpenError "Cannot open file \"%s\". %s" with
  // the system's reason, or "The file is locked by another process" when it is held.
  explicit TFileUpdateHandle(const Utf8String& FileName);
  ~TFileUpdateHandle();
  TFileUpdateHandle(const TFileUpdateHandle&) = delete;
  TFileUpdateHandle& operator=(const TFileUpdateHandle&) = delete;

  const Utf8String& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }

  // Replaces the held file's content as RewriteFile does; the new file is held in its
  // place. Raises EWriteError; the old content is then left whole, except where an in-place
  // write failed half-way.
  void Rewrite(std::string_view Bytes);

 private:
  Utf8String FFileName;
  int FHandle = -1;
};

}  // namespace vrd
