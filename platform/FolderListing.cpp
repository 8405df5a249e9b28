#include "veredav/platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

namespace vrd {

namespace {

unsigned char UpperAscii(char C) {
  const auto c = static_cast<unsigned char>(C);
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The order of the original platform's file system: upper-cased ASCII letters, then bytes.
bool FolderNameLess(const Utf8String& A, const Utf8String& B) {
  const size_t common = std::min(A.size(), B.size());
  for (size_t i = 0; i < common; ++i)
    if (UpperAscii(A[i]) != UpperAscii(B[i])) return UpperAscii(A[i]) < UpperAscii(B[i]);
  if (A.size() != B.size()) return A.size() < B.size();
  return A < B;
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
  std::sort(listing.Files.begin(), listing.Files.end(), FolderNameLess);
  std::sort(listing.Folders.begin(), listing.Folders.end(), FolderNameLess);
  return listing;
}

}  // namespace vrd
