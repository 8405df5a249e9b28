#pragma once
// The file layer: existence, folders, file age, the held file of an update and the safe
// rewrite of a file.
//
// Every routine here records the outcome of its system calls in the calling thread's last
// OS error: the errno of the call that failed, captured where it failed, or 0 after success.
// A file name holding a NUL character fails with EINVAL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Strings.h"

struct stat;

namespace vrd {

int GetLastOSError();
void SetLastOSError(int Code);

// fsync and ftruncate, retried while a signal interrupts them; false with errno set.
bool FlushFile(int Fd);
bool TruncateFile(int Fd, int64_t Length);

// The folder part of a path including its last "/", and the part after it.
String ExtractFilePath(std::u16string_view FileName);
String ExtractFileName(std::u16string_view FileName);

// True for an existing file that is not a folder (links followed).
bool FileExists(const Utf8String& FileName);
bool DirectoryExists(const Utf8String& Dir);
// Creates Dir with every missing folder above it; true when Dir exists afterwards. Each
// folder made, and each removed by the two below, is flushed with the folder that holds it
// before they return: a power cut afterwards neither loses nor brings it back. False (the last
// OS error set) when that flush fails too.
bool ForceDirectories(const Utf8String& Dir);
// Removes a file (a link itself, not what it leads to); true when it is gone.
bool DeleteFile(const Utf8String& FileName);
// Removes an empty folder; true when it is gone.
bool RemoveDir(const Utf8String& Dir);

// What tells one state of a file from another. Two ages are the same only when the first four
// fields are equal; a missing file has the default age (Exists false). A shared mount may show
// whole seconds, invent inode numbers and keep attributes for a while, so an age taken when a
// file was read also carries a hash of the bytes read and when they were read: a change made
// within the file system's time resolution of that moment shows only in the bytes.
struct TFileAge {
  bool Exists = false;
  int64_t ModTimeNs = 0;  // modification time, nanoseconds since 1970 UTC
  int64_t Size = 0;
  uint64_t Inode = 0;
  bool HashKnown = false;
  uint64_t ContentHash = 0;  // of the bytes read, when HashKnown
  int64_t LookedAtNs = 0;    // when they were read (the system clock), when HashKnown
  bool operator==(const TFileAge& O) const {
    return Exists == O.Exists && ModTimeNs == O.ModTimeNs && Size == O.Size && Inode == O.Inode;
  }
};

// How far apart a file's time and the moment it was read must be for the time alone to tell
// a later change: a share may keep whole seconds (two on some), and its clock may differ a
// little from this machine's.
inline constexpr int64_t kFileTimeResolutionNs = int64_t(3) * 1000000000;

// The age of FileName, links followed, with its attributes asked of the file system afresh;
// the default age when the file cannot be queried.
TFileAge FileAgeOf(const Utf8String& FileName);
// The age a stat or fstat call returned.
TFileAge FileAgeFrom(const struct stat& St);
// The age of the open file Fd with the hash of what it holds, read afresh from its start
// to its end (the size a stat gives is not trusted); Exists false when it cannot be read.
TFileAge FileAgeWithContent(int Fd);
// The system clock in nanoseconds since 1970 UTC.
int64_t NowNs();

// Whether FileName no longer is as Recorded says: its age differs, or, where Recorded carries
// a hash and the file's time lies within kFileTimeResolutionNs of when it was read, what it
// holds differs. A check that finds the same bytes records it as a later look in Recorded,
// so that the bytes are read again only while the time cannot tell.
bool FileChangedSince(const Utf8String& FileName, TFileAge& Recorded);

// What a failed rewrite left on disk.
enum class TRewriteOutcome {
  roOldKept,        // the old content was never touched
  roOldRestored,    // written over in place, and the old content has been put back
  roOldLost,        // written over in place, and the old content could not be put back
  roNewUnflushed,   // the new content is in place, but its folder could not be flushed
};

class ERewriteError : public EWriteError {
 public:
  ERewriteError(String AMessage, TRewriteOutcome AOutcome) : EWriteError(std::move(AMessage)), Outcome(AOutcome) {}
  TRewriteOutcome Outcome;
};

class TStream;
class TWritersLock;

// Writes a file's new content, from its start, into Out; what it raises ends the rewrite
// with the old content kept.
using TContentWriter = std::function<void(TStream& Out)>;

// Replaces the whole content of FileName (creating the file when it is missing) so that a
// reader, or a crash at any moment, finds either the old content or the new one whole: the
// bytes go to an unnamed new file in the folder (a hidden named one where the file system
// offers no unnamed files), which is flushed, takes the old file's owner, access ACL,
// extended attributes (user.*, and trusted.* and security.* where the process sees them) and
// mode, and is given a name only just before it is renamed over the real file behind any
// symbolic link; then the folder is flushed. Hidden new files that a killed writer left
// beside the file are removed. Every name is taken relative to the folder, so a file at any
// path the system takes can be rewritten.
// Where a new file would change the file, the new content, made whole in a new file first
// (or in memory), is copied over the file itself instead: a file with more than one name
// (hard links, which a rename would split), or one whose owner, ACL or attributes the new
// file could not keep (another user's file that a member of its group saves). Meanwhile a
// copy of its old content, flushed with its name, waits beside it in the folder, the file
// carries a mark (an extended attribute) naming that folder and the copy, and a file of one
// name has a second, hidden one beside the copy (readers look for a copy only for a file with
// several names). A writer killed in between leaves the copy and the mark; readers through
// OpenForReading read the copy, and whoever next holds the file for an update or a rewrite
// puts it back, through any of the file's names. A failure puts the old content back at once.
// Where the file system keeps no extended attributes, the copy is found through the names in
// its own folder only. The names are counted once the new content is written, so that a name
// given to the file meanwhile sees it too.
// Where the folder takes no new file, the copy (and the second name) go to the nearest
// folder above it on the same file system that takes one, where the file system keeps marks
// (the copy readable only as far as the folders between let others reach the file). Only
// where there is none, or the file may have no second name, is the old file written over in
// place without a copy: the whole new content first, then cut to its length and flushed; when a step fails,
// the old content (kept in memory) is written back, but a crash meanwhile can leave the file
// holding the start of the new content and the end of the old.
// A file the caller may not open for reading and writing is refused with the system's
// reason, as TFileUpdateHandle refuses it; so is a file another holder keeps for an update.
// The file is held as TFileUpdateHandle holds it for the time of the rewrite.
// Raises ERewriteError "Cannot write file \"%s\". %s", whose reason says what is on disk.
void RewriteFile(const Utf8String& FileName, std::string_view Bytes);
// The same with the content written by Content a piece at a time, never whole in memory;
// returns the bytes written. What Content raises other than a failed write goes on as it is.
int64_t RewriteFile(const Utf8String& FileName, const TContentWriter& Content);

// Opens FileName for reading (O_RDONLY, close-on-exec): the file itself, or the copy of its
// old content that a writer writing over the file in place keeps, or that one killed
// meanwhile left (see RewriteFile). -1 with errno set when the open fails.
// AWithoutWaiting: opened with O_NONBLOCK, so that a pipe without a writer (or a device that
// waits) does not hold the open; the caller looks at what it opened before it reads.
int OpenForReading(const Utf8String& FileName, bool AWithoutWaiting = false);

// An existing file held for an update: open for reading and writing, with a write lock on
// its open file description, so that other holders and RewriteFile are refused until the
// handle is closed. Readers are never blocked.
class TFileUpdateHandle {
 public:
  // Takes the lock without waiting. Raises EFOpenError "Cannot open file \"%s\". %s" with
  // the system's reason, or "The file is locked by another process" when it is held.
  // A copy of its old content that a killed writer left beside it (see RewriteFile) is put
  // back first.
  explicit TFileUpdateHandle(const Utf8String& FileName);
  ~TFileUpdateHandle();
  TFileUpdateHandle(const TFileUpdateHandle&) = delete;
  TFileUpdateHandle& operator=(const TFileUpdateHandle&) = delete;

  const Utf8String& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }
  // The file's age as its name gave it once the lock was taken.
  const TFileAge& AgeWhenOpened() const { return FAgeWhenOpened; }
  // True when the name still leads to the held file; Age is then what it gives (the default
  // age when the name leads nowhere).
  bool NameLeadsToHeld(TFileAge& Age) const;

  // Replaces the held file's content as RewriteFile does; the new file is held in its
  // place. While the name still leads to the held file itself, that file is not opened or
  // queried again: it was opened for writing when it was taken, and the name gives its mode
  // and owner. Raises ERewriteError as RewriteFile does.
  void Rewrite(std::string_view Bytes);
  void Rewrite(const TContentWriter& Content);
  // Releases the file. A rewrite has flushed what it wrote, so a failing close loses nothing
  // and is not reported.
  void Close();

 private:
  Utf8String FFileName;
  int FHandle = -1;
  TFileAge FAgeWhenOpened;
  // With FAgeWhenOpened.Inode, the file held; not known once it is rewritten.
  uint64_t FHeldDevice = 0;
  bool FHeldKnown = false;
  std::unique_ptr<TWritersLock> FWritersLock;  // where the folder takes a lock file
};

}  // namespace vrd
