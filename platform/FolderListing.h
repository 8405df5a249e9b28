#pragma once
// The names a folder holds, in the order the original platform's file system listed them.
#include <vector>

#include "veredav/platform/Strings.h"

namespace vrd {

struct TFolderListing {
  std::vector<Utf8String> Files;    // every entry that is not a folder
  std::vector<Utf8String> Folders;  // folders, links to folders included
};

// The entries of Folder, "." and ".." left out, read in one pass. Each group is sorted by name
// as that file system returned them: by the name with its ASCII letters upper-cased, so that
// "_" comes after the letters; names equal so compare byte by byte. A missing or unreadable
// folder, or a name holding a NUL character, gives none.
TFolderListing ListFolder(const Utf8String& Folder);

}  // namespace vrd
