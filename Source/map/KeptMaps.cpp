#include "veredav/Source/map/KeptMaps.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "veredav/Source/map/ProcessEnvironment.h"

namespace vrd {

namespace {

using TClock = std::chrono::steady_clock;

// Tells, with one read of an inotify descriptor, whether anything happened in the watched
// folders since the last ask. Where a folder cannot be watched it always says so.
class TFolderWatch {
 public:
  TFolderWatch() : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~TFolderWatch() {
    if (FFd >= 0) ::close(FFd);
  }
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  void Watch(const Utf8String& Folder) {
    if (FFd < 0 || FFolders.count(Folder) != 0) return;
    constexpr uint32_t kMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                               IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
    if (::inotify_add_watch(FFd, Folder.c_str(), kMask) < 0)
      FUnwatched = true;
    else
      FFolders.insert(Folder);
  }
  // Whether something happened; Lost: a watched folder itself went away or events were
  // dropped, so the watches no longer cover the paths.
  bool Changed(bool& Lost) {
    Lost = false;
    if (FFd < 0) return true;
    bool any = FUnwatched;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(FFd, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno != EAGAIN && errno != EINTR) Lost = true;
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      any = true;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) != 0) Lost = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return any || Lost;
  }

 private:
  int FFd;
  bool FUnwatched = false;
  std::unordered_set<Utf8String> FFolders;
};

// A kept map with the environment it was made in and the files its last Reset read, with the
// ages it read them at.
struct TKeptMap {
  std::unique_ptr<TOrvanix> Map;
  String Root;
  TOrvanix::TFilesRead Files;
  bool CheckAges = false;

  bool AgesDiffer() {
    for (auto& [file, age] : Files)
      if (FileChangedSince(file, age)) return true;
    return false;
  }
};

// More branches than this, and the kept maps are let go.
constexpr size_t kMostKeptMaps = 64;

struct TKeptMaps {
  std::unordered_map<String, TKeptMap> Maps;  // by the branch as the caller gave it
  // A process made by fork shares the watch's descriptor, and with it its events, with the
  // process it was made from: whichever reads an event first takes it from the other.
  pid_t Process = ::getpid();
  std::unique_ptr<TFolderWatch> Watch = std::make_unique<TFolderWatch>();
  TClock::time_point LastAgeCheck = TClock::now();
  String UserNameKey;

  void Clear() {
    Maps.clear();
    Process = ::getpid();
    Watch = std::make_unique<TFolderWatch>();
  }
};

TKeptMaps& Kept() {
  static TKeptMaps kept;
  return kept;
}

// What DefaultUserNameOfProcess depends on, read without asking the account database.
String UserNameKey() {
  if (String fromEnvironment = UserNameFromEnvironment(); !fromEnvironment.empty()) return fromEnvironment;
  return u"#" + Utf8ToUtf16(std::to_string(::geteuid()));
}

// After a Reset of the entry's map: the files it read and their ages are taken and their
// folders watched. A change after the read and before the watch shows in the ages only, so
// they are compared at the next call.
void TakeFilesRead(TKeptMap& Entry, TFolderWatch& Watch) {
  Entry.Files = Entry.Map->GetFilesRead();
  for (const auto& [file, age] : Entry.Files) {
    const size_t slash = file.rfind('/');
    Watch.Watch(slash == Utf8String::npos ? Utf8String(".") : file.substr(0, slash + 1));
  }
  Entry.CheckAges = true;
}

}  // namespace

std::mutex& KeptMapsLock() {
  static std::mutex lock;
  return lock;
}

TOrvanix& KeptMapFor(const String& AOrvaneBranch) {
  TKeptMaps& kept = Kept();
  const String root = OrvanixRootFromEnvironment();
  const String userKey = UserNameKey();
  if (userKey != kept.UserNameKey || kept.Process != ::getpid()) {
    kept.Clear();
    kept.UserNameKey = userKey;
  }
  bool lost = false;
  const bool changed = kept.Watch->Changed(lost);
  if (lost || kept.Maps.size() > kMostKeptMaps) kept.Clear();
  const TClock::time_point now = TClock::now();
  if (changed || now - kept.LastAgeCheck >= std::chrono::milliseconds(kAgeCheckMs)) {
    kept.LastAgeCheck = now;
    for (auto& [branch, map] : kept.Maps) map.CheckAges = true;
  }

  TKeptMap& entry = kept.Maps[AOrvaneBranch];
  if (entry.Map != nullptr && entry.Root == root) {
    if (entry.CheckAges && entry.AgesDiffer()) {
      entry.Map->Reset();
      TakeFilesRead(entry, *kept.Watch);
    } else {
      entry.CheckAges = false;
    }
    return *entry.Map;
  }
  entry.Map = TOrvanix::CreateForBranch(AOrvaneBranch);
  entry.Root = root;
  TakeFilesRead(entry, *kept.Watch);
  return *entry.Map;
}

}  // namespace vrd
