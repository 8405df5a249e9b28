#include "veredav/platform/Memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace vrd {

namespace {

// A "Name: N kB" figure of a /proc file, in bytes; -1 when it has none.
int64_t ProcKilobytes(const char* AFile, std::string_view AName) {
  std::ifstream in(AFile);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(AName) && line.size() > AName.size() && line[AName.size()] == ':')
      return std::strtoll(line.c_str() + AName.size() + 1, nullptr, 10) * 1024;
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
