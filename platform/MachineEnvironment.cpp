/*
 * Reads and updates NAME="value" lines in one environment file. StoredValue reads the whole file
 * and returns the value of the first matching line. SetVariable checks the name and value, makes
 * sure the file exists, then reads it. It replaces, appends or removes the first matching line,
 * rewrites the whole file and finally sets the process's own variable. Both go through SplitLines
 * and LineValue, so a name matches only when '=' follows it directly.
 */
#include "veredav/platform/MachineEnvironment.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Messages.h"
#include "veredav/platform/Streams.h"

using namespace vrd::platform_texts;

namespace vrd {

namespace {

// Splits on '\n' only: a carriage return stays part of its line, and a final line break adds no
// empty line after it.
std::vector<Utf8String> SplitLines(const std::string& AText) {
  std::vector<Utf8String> lines;
  size_t from = 0;
  while (from < AText.size()) {
    size_t end = AText.find('\n', from);
    if (end == std::string::npos) end = AText.size();
    lines.emplace_back(AText.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The value of a "NAME=value" line for AName, its surrounding double quotes removed.
std::optional<Utf8String> LineValue(const Utf8String& ALine, const Utf8String& AName) {
  if (ALine.size() <= AName.size() || ALine.compare(0, AName.size(), AName) != 0 || ALine[AName.size()] != '=')
    return std::nullopt;
  Utf8String value = ALine.substr(AName.size() + 1);
  // Quotes come off only as a pair, so an unquoted value, or one with a single quote, is returned
  // as written.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

bool IsStorableName(const Utf8String& AName) {
  // The view spans four bytes so that the NUL is part of the set.
  return !AName.empty() && AName.find_first_of(std::string_view("=\r\n\0", 4)) == Utf8String::npos;
}

}  // namespace

std::optional<Utf8String> TMachineEnvironment::StoredValue(const Utf8String& AName) const {
  if (!IsStorableName(AName)) return std::nullopt;
  std::string text;
  try {
    text = ReadFileBytes(FFileName);
  } catch (const Exception&) {
    return std::nullopt;
  }
  for (const Utf8String& line : SplitLines(text)) {
    if (auto v = LineValue(line, AName)) return v;
  }
  return std::nullopt;
}

bool TMachineEnvironment::SetVariable(const Utf8String& AName, const Utf8String& AValue, String& AError) {
  AError.clear();
  if (!IsStorableName(AName)) {
    AError = SEnvironmentNameNotStorable;
    return false;
  }
  if (AValue.find_first_of(std::string_view("\r\n\0\"", 4)) != Utf8String::npos) {
    AError = SEnvironmentValueNotStorable;
    return false;
  }
  // Opened for reading and writing, and made when missing, as the store must be.
  const int fd = ::open(FFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetLastOSError(errno);
    return false;
  }
  ::close(fd);
  std::string text;
  try {
    text = ReadFileBytes(FFileName);
  } catch (const Exception&) {
    SetLastOSError(EIO);
    return false;
  }
  std::vector<Utf8String> lines = SplitLines(text);
  std::optional<Utf8String> stored;
  size_t at = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto v = LineValue(lines[i], AName)) {
      stored = v;
      at = i;
      break;
    }
  }
  bool changed = false;
  if (!AValue.empty()) {
    // Comparing the optional with AValue makes a missing line count as a change.
    if (stored != AValue) {
      const Utf8String line = AName + "=\"" + AValue + "\"";
      if (at < lines.size()) lines[at] = line;
      else lines.push_back(line);
      changed = true;
    }
  } else {
    if (at < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    // Set even when no line matched, so removing an absent name still rewrites the file and sets
    // the variable to empty.
    changed = true;
  }
  if (!changed) return true;
  std::string out;
  // Every line gets a '\n', so the rewritten file ends in a line break; matching lines after the
  // first are kept.
  for (const Utf8String& line : lines) out += line + "\n";
  try {
    RewriteFile(FFileName, out);
  } catch (const Exception& e) {
    AError = e.Message();
    return false;
  }
  ::setenv(AName.c_str(), AValue.c_str(), 1);
  return true;
}

}  // namespace vrd
