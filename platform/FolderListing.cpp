#include "veredav/platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace vrd {

namespace {

char UpperAscii(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// Sorts ANames in the order of the original platform's file system: by the names with their
// ASCII letters upper-cased, compared as unsigned bytes (a shorter name first), then byte for
// byte. The upper-cased names are made once, with their first sixteen bytes as two numbers,
// so that a large folder is sorted mostly by comparing numbers.
void SortFolderNames(std::vector<Utf8String>& ANames) {
  if (ANames.size() < 2) return;
  std::vector<Utf8String> keys;
  keys.reserve(ANames.size());
  // Small records, moved cheaply while sorted: the key's first sixteen bytes as two numbers,
  // the first byte the highest and zeros after a short key, and the name's index.
  struct TKeyed {
    uint64_t Head[2];
    size_t Index;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(ANames.size());
  for (const Utf8String& name : ANames) {
    Utf8String key(name);
    TKeyed k{{0, 0}, keys.size()};
    for (size_t i = 0; i < key.size(); ++i) {
      key[i] = UpperAscii(key[i]);
      if (i < 16) k.Head[i / 8] |= static_cast<uint64_t>(static_cast<unsigned char>(key[i])) << (56 - 8 * (i % 8));
    }
    keyed.push_back(k);
    keys.push_back(std::move(key));
  }
  // A name holds no zero byte: a key that ends within its first sixteen bytes comes before
  // those it begins. std::string compares its bytes as unsigned char.
  std::sort(keyed.begin(), keyed.end(), [&](const TKeyed& A, const TKeyed& B) {
    if (A.Head[0] != B.Head[0]) return A.Head[0] < B.Head[0];
    if (A.Head[1] != B.Head[1]) return A.Head[1] < B.Head[1];
    const int order = keys[A.Index].compare(keys[B.Index]);
    return order != 0 ? order < 0 : ANames[A.Index] < ANames[B.Index];
  });
  std::vector<Utf8String> sorted;
  sorted.reserve(ANames.size());
  for (const TKeyed& k : keyed) sorted.push_back(std::move(ANames[k.Index]));
  ANames = std::move(sorted);
}

}  // namespace

TFolderListing ListFolder(const Utf8String& Folder) {
  TFolderListing listing;
  if (Folder.find('\0') != Utf8String::npos) return listing;
  DIR* dir = ::opendir(Folder.c_str());
  if (dir == nullptr) return listing;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    // The entry's type comes with its name where the file system gives it.
    bool folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat status{};
      folder = ::fstatat(::dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
    }
    (folder ? listing.Folders : listing.Files).emplace_back(name);
  }
  ::closedir(dir);
  SortFolderNames(listing.Files);
  SortFolderNames(listing.Folders);
  return listing;
}

}  // namespace vrd
