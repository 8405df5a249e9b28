// Loaded with LD_PRELOAD into the shared-root tests, which find its control functions with
// dlsym. It stands for a slow link to the server: a rename onto a chosen name is held back,
// before or after it is made, until the test lets it go; and it makes fchown fail as when a
// writer on another machine removed the new file.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The rename held: onto a name ending in gHoldName; gReady gets a byte when it is reached,
// and a byte is read from gGo before it goes on.
char gHoldName[256];
int gReady = -1, gGo = -1;
bool gHoldAfter = false;
int gFchownErr = 0, gFchownFails = 0;

template <typename F>
F Next(const char* Name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

bool Held(const char* NewName) {
  if (gHoldName[0] == '\0' || NewName == nullptr) return false;
  const size_t n = strlen(NewName), k = strlen(gHoldName);
  if (n < k || strcmp(NewName + n - k, gHoldName) != 0) return false;
  return n == k || NewName[n - k - 1] == '/';
}

void Wait() {
  const int err = errno;
  gHoldName[0] = '\0';  // once
  char c = 1;
  (void)!::write(gReady, &c, 1);
  while (::read(gGo, &c, 1) < 0 && errno == EINTR) {
  }
  errno = err;
}

template <typename F>
int Renamed(const char* NewName, F Real) {
  const bool held = Held(NewName);
  if (held && !gHoldAfter) Wait();
  const int r = Real();
  if (held && gHoldAfter) Wait();
  return r;
}

}  // namespace

extern "C" {

// Holds the next rename onto Name (a file name, or a path ending in "/" Name).
void vrd_share_hold_rename(const char* Name, int ReadyFd, int GoFd, int After) {
  snprintf(gHoldName, sizeof gHoldName, "%s", Name);
  gReady = ReadyFd;
  gGo = GoFd;
  gHoldAfter = After != 0;
}

// The next Count calls of fchown fail with Err.
void vrd_share_fail_fchown(int Err, int Count) {
  gFchownErr = Err;
  gFchownFails = Count;
}

int rename(const char* Old, const char* New) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  return Renamed(New, [&] { return real(Old, New); });
}

int renameat(int OldDir, const char* Old, int NewDir, const char* New) {
  static auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  return Renamed(New, [&] { return real(OldDir, Old, NewDir, New); });
}

int renameat2(int OldDir, const char* Old, int NewDir, const char* New, unsigned Flags) {
  static auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return Renamed(New, [&] { return real(OldDir, Old, NewDir, New, Flags); });
}

int fchown(int Fd, uid_t Owner, gid_t Group) {
  static auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
  if (gFchownFails > 0) {
    --gFchownFails;
    errno = gFchownErr;
    return -1;
  }
  return real(Fd, Owner, Group);
}

}  // extern "C"
