#pragma once
// What the file layer needs where a folder is shared by several machines: a hash of what a
// file holds, read afresh past any cache of its attributes, and the lock that keeps the
// writers of a file on every machine apart.
#include <cstdint>
#include <string_view>

#include "veredav/platform/Strings.h"

struct stat;

namespace vrd {

// A 64-bit hash of bytes given in pieces; the same bytes give the same hash however they are
// cut.
class TContentHash {
 public:
  void Add(std::string_view Bytes);
  uint64_t Value() const;

 private:
  uint64_t FLanes[4] = {0x60EA27EEADC0B5D6ull, 0xC2B2AE3D27D4EB4Full, 0x0ull, 0x61C8864E7A143579ull};
  uint64_t FLength = 0;
  unsigned char FTail[32] = {};
  unsigned FTailUsed = 0;
  void Block(const unsigned char* P);
};

uint64_t HashOfBytes(std::string_view Bytes);

// The hash of what the open file Fd holds from its start to its end (read until a read gives
// nothing; the size a stat gives is not trusted). False with errno set when a read fails.
bool HashOfOpenFile(int Fd, uint64_t& Hash);

// Refreshes what the kernel keeps of Fd's attributes (size, time) from the file system, so
// that a network or user-space file system neither shows an old size nor cuts a read there.
// Fills St; false with errno set when the query fails.
bool FreshStat(int Fd, struct stat& St);
// The same by name (links followed), and by a name in the folder DirFd.
bool FreshStatByName(const char* Name, struct stat& St);
bool FreshStatAt(int DirFd, const char* Name, struct stat& St);

// The lock that the writers of a file take on every machine that mounts its folder:
// ".NAME.lock" beside it, made only when absent, naming its holder (host, boot, process and
// the process's start): a symbolic link to that text, made with it in one step, or, where the
// file system has no links, a file made with O_CREAT|O_EXCL that holds it. A lock is taken
// over only when its holder is provably gone: on this host, the boot differs or the process
// has ended; a lock file left empty by a writer killed as it made it counts as gone once it is
// a minute old. A holder on another host is waited for, never guessed gone.
class TWritersLock {
 public:
  enum class TResult { Taken, HeldByOther, Unavailable, Failed };
  TWritersLock() = default;
  ~TWritersLock() { Release(); }
  TWritersLock(const TWritersLock&) = delete;
  TWritersLock& operator=(const TWritersLock&) = delete;

  // Takes the lock of the file Base in the folder DirFd without waiting. Unavailable (errno
  // set) where the folder takes no new entry: the file is then kept only from this machine's
  // other writers. Failed (errno set) when making the lock failed otherwise (a full disk).
  TResult Take(int DirFd, const Utf8String& Base);
  bool Held() const { return FDirFd >= 0; }
  // Removes the lock file when it is still this holder's.
  void Release();

 private:
  int FDirFd = -1;  // a duplicate of the folder's descriptor, owned
  Utf8String FName;
  Utf8String FLine;
};

}  // namespace vrd
