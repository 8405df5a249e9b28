#pragma once
// A file's bytes, read and written whole, for tests that load and save files.
#include <fstream>
#include <iterator>
#include <string>

namespace vrd {

inline std::string ReadBytes(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& APath, const std::string& ABytes) {
  std::ofstream(APath, std::ios::binary) << ABytes;
}

}  // namespace vrd
