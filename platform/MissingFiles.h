#pragma once
// Tells that a file is still missing without looking for it again. Once a file has been
// found missing in two rounds of lookups, the state of its folder is remembered (its inode,
// modification and change times, which every entry made, removed or renamed in it changes,
// and the change time cannot be set back); while the folder keeps that state, the file is
// still missing. A folder changed within the last few seconds is not remembered, so that a
// file system with coarse times cannot hide a change made within the same tick; and a file
// is looked for again at least every second, so that a file system whose folders do not show
// their changes hides a new file no longer than that.
#include <sys/types.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "veredav/platform/Strings.h"

namespace vrd {

// One round of lookups, as a map's Reset makes them: each folder's state is asked for once,
// before the files in it are looked for. Use a round on one thread; the remembered states are
// shared by the whole process.
class TMissingFileRound {
 public:
  // Folders changed less than this before a round are not remembered in it (2 s is the
  // coarsest time of the file systems in use, on FAT).
  static constexpr int64_t kSettledNs = int64_t(5) * 1000000000;
  // A file is taken as missing without a look for no longer than this.
  static constexpr int64_t kLookAgainNs = 1000000000;
  explicit TMissingFileRound(int64_t ASettledNs = kSettledNs, int64_t ALookAgainNs = kLookAgainNs)
      : FSettledNs(ASettledNs), FLookAgainNs(ALookAgainNs) {}

  // True when FileName is known to be missing. Otherwise the caller looks for it and, when it
  // is not there (no entry of that name), tells so with Missing.
  bool KnownMissing(const Utf8String& FileName);
  void Missing(const Utf8String& FileName);

  struct TFolderState {
    dev_t Device = 0;
    ino_t Inode = 0;
    int64_t ModTimeNs = 0;
    int64_t ChangeTimeNs = 0;
    bool operator==(const TFolderState&) const = default;
  };

 private:
  // The folder's state as this round first asked for it; false when it cannot be asked for
  // or changed too lately to be remembered.
  bool FolderState(const Utf8String& FileName, TFolderState& State);
  int64_t FSettledNs;
  int64_t FLookAgainNs;
  std::vector<std::pair<Utf8String, std::pair<bool, TFolderState>>> FFolders;
};

}  // namespace vrd
