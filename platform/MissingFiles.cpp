#include "veredav/platform/MissingFiles.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace vrd {

namespace {

struct TMissingFile {
  bool Remembered = false;  // else found missing once, in an earlier round
  TMissingFileRound::TFolderState Folder;
  int64_t RememberedAtNs = 0;  // on the monotonic clock
};

struct TMissingFiles {
  std::mutex Lock;
  std::unordered_map<Utf8String, TMissingFile> Files;
};

TMissingFiles& Shared() {
  static TMissingFiles files;
  return files;
}

constexpr size_t kMostFiles = 256;

int64_t Ns(const timespec& T) { return int64_t(T.tv_sec) * 1000000000 + T.tv_nsec; }

int64_t MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return Ns(now);
}

Utf8String FolderOf(const Utf8String& FileName) {
  const size_t slash = FileName.rfind('/');
  return slash == Utf8String::npos ? Utf8String(".") : FileName.substr(0, slash + 1);
}

bool Nameable(const Utf8String& FileName) { return !FileName.empty() && FileName.find('\0') == Utf8String::npos; }

}  // namespace

bool TMissingFileRound::FolderState(const Utf8String& FileName, TFolderState& State) {
  const Utf8String folder = FolderOf(FileName);
  for (const auto& [name, known] : FFolders) {
    if (name != folder) continue;
    State = known.second;
    return known.first;
  }
  struct stat info {};
  bool usable = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if (usable) {
    State = {info.st_dev, info.st_ino, Ns(info.st_mtim), Ns(info.st_ctim)};
    timespec now{};
    usable = ::clock_gettime(CLOCK_REALTIME, &now) == 0 &&
             Ns(now) - std::max(State.ModTimeNs, State.ChangeTimeNs) >= FSettledNs;
  }
  FFolders.push_back({folder, {usable, State}});
  return usable;
}

bool TMissingFileRound::KnownMissing(const Utf8String& FileName) {
  if (!Nameable(FileName)) return false;
  TMissingFiles& shared = Shared();
  TMissingFile file;
  {
    const std::lock_guard<std::mutex> hold(shared.Lock);
    const auto known = shared.Files.find(FileName);
    if (known == shared.Files.end()) return false;
    file = known->second;
  }
  // Asked for before the caller looks for the file, so that Missing can remember it.
  TFolderState now;
  const bool usable = FolderState(FileName, now);
  if (!file.Remembered) return false;
  if (usable && now == file.Folder && MonotonicNs() - file.RememberedAtNs < FLookAgainNs) return true;
  const std::lock_guard<std::mutex> hold(shared.Lock);
  if (const auto known = shared.Files.find(FileName); known != shared.Files.end()) known->second.Remembered = false;
  return false;
}

void TMissingFileRound::Missing(const Utf8String& FileName) {
  if (!Nameable(FileName)) return;
  TMissingFiles& shared = Shared();
  {
    const std::lock_guard<std::mutex> hold(shared.Lock);
    if (shared.Files.size() >= kMostFiles) shared.Files.clear();
    const auto [known, fresh] = shared.Files.try_emplace(FileName);
    if (fresh || known->second.Remembered) return;
  }
  // Found missing a second time: remembered with the folder's state from before the look,
  // unless an entry of that name is there (a link to nothing), which the folder does not show
  // when it comes to point at something.
  const Utf8String folder = FolderOf(FileName);
  const auto state = std::find_if(FFolders.begin(), FFolders.end(), [&](const auto& F) { return F.first == folder; });
  if (state == FFolders.end() || !state->second.first) return;
  struct stat info {};
  if (::lstat(FileName.c_str(), &info) == 0 || errno != ENOENT) return;
  const std::lock_guard<std::mutex> hold(shared.Lock);
  const auto known = shared.Files.find(FileName);
  if (known != shared.Files.end()) known->second = TMissingFile{true, state->second.second, MonotonicNs()};
}

}  // namespace vrd
