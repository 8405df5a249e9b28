#include "veredav/platform/Memory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vrd {

namespace {

// A "Name: N kB" figure of a /proc file, in bytes; -1 when it has none. The file is opened
// close-on-exec, so that a program another thread starts meanwhile does not keep it.
int64_t ProcKilobytes(const char* AFile, std::string_view AName) {
  int fd;
  do fd = ::open(AFile, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    if (line.starts_with(AName) && line.size() > AName.size() && line[AName.size()] == ':')
      return std::strtoll(std::string(line.substr(AName.size() + 1)).c_str(), nullptr, 10) * 1024;
    at = end + 1;
  }
  return -1;
}

}  // namespace

int64_t AvailableMemory() {
  int64_t available = ProcKilobytes("/proc/meminfo", "MemAvailable");
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const int64_t used = ProcKilobytes("/proc/self/status", "VmSize");
    const int64_t left = std::max<int64_t>(static_cast<int64_t>(limit.rlim_cur) - std::max<int64_t>(used, 0), 0);
    available = available < 0 ? left : std::min(available, left);
  }
  return available;
}

}  // namespace vrd
