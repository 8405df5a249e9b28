#pragma once
// What a reader of the library finds under a file's name: the file, or the copy of its old
// content that an interrupted save in place left beside it.
#include <unistd.h>

#include <string>

#include "veredav/platform/Files.h"

namespace vrd {

inline std::string ReadThroughLibrary(const std::string& Path) {
  const int fd = OpenForReading(Path);
  std::string s;
  if (fd < 0) return s;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
  ::close(fd);
  return s;
}

}  // namespace vrd
