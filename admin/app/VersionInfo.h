#pragma once
// The program's version and the file it belongs to. The version resource of this system is
// the project version that the build compiles in; it is read through a cache that keeps the
// resource of the last kind asked for.
#include <cstdint>
#include <functional>
#include <optional>

#include "veredav/platform/Strings.h"

namespace vrd {

// The fixed part of a version resource: the file version as two 32-bit words of two 16-bit
// halves each (1.2.3.4 is MS 0x00010002, LS 0x00030004).
struct TFixedFileInfo {
  uint32_t dwFileVersionMS = 0;
  uint32_t dwFileVersionLS = 0;
};

// Which file's version is read: 0 the module holding this code, 1 the executable, 2 the
// module when it is a library. This code is linked into the program, so every kind gives the
// executable.
inline constexpr int32_t kVersionOfModule = 0;
inline constexpr int32_t kVersionOfExecutable = 1;
inline constexpr int32_t kVersionOfLibraryOrExecutable = 2;

// The running module's file: the shared library holding this code, else the program.
String ModuleFileName();
// "\\?\C:\x" gives "C:\x" and "\\?\UNC\srv\share" gives "\\srv\share"; other paths stay.
String StripLongPathPrefix(const String& APath);
String ModulePath();
String ProgramFileName(int32_t AKind);

// The version resource of ProgramFileName(AKind); none when the file has none.
std::optional<TFixedFileInfo> ReadVersionInfo(int32_t AKind);
// ReadVersionInfo through the cache: read once per kind as long as the kind asked for stays
// the same.
std::optional<TFixedFileInfo> CachedVersionInfo(int32_t AKind);
// "%d.%d" (short) or "%d.%d.%d.%d" of the file version; "Unknown" without a resource or for a
// version 0.0.x.y.
String FileVersionText(bool AShortForm, int32_t AKind);
String FormatFileVersion(const std::optional<TFixedFileInfo>& AInfo, bool AShortForm);

// Replaces the routine behind ReadVersionInfo (tests); an empty one restores the compiled-in
// version. Resets the cache. Returns the previous routine.
using TVersionInfoReader = std::function<std::optional<TFixedFileInfo>(int32_t AKind)>;
TVersionInfoReader SetVersionInfoReader(TVersionInfoReader AReader);

}  // namespace vrd
