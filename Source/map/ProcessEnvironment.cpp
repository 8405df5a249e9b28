#include "veredav/Source/map/ProcessEnvironment.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veredav/platform/LoadedModule.h"

namespace vrd {

namespace {

String RealPathOf(const char* APath) {
  std::unique_ptr<char, decltype(&free)> real(realpath(APath, nullptr), &free);
  return real ? FileNameFromSystem(real.get()) : String();
}

// The link /proc/self/exe names the program's file by its real path already; only a name the
// kernel marks (a file deleted or out of reach) is resolved the long way, which finds none.
String ProgramFileNameNow() {
  char link[4096];
  const ssize_t n = readlink("/proc/self/exe", link, sizeof link);
  constexpr std::string_view kDeleted = " (deleted)";
  if (n > 0 && static_cast<size_t>(n) < sizeof link && link[0] == '/' &&
      !std::string_view(link, static_cast<size_t>(n)).ends_with(kDeleted))
    return FileNameFromSystem(std::string(link, static_cast<size_t>(n)));
  return RealPathOf("/proc/self/exe");
}

}  // namespace

String EnvironmentText(const char* AName) {
  const char* value = std::getenv(AName);
  return value != nullptr ? Utf8ToUtf16(value) : String();
}

String EnvironmentFileName(const char* AName) {
  const char* value = std::getenv(AName);
  return value != nullptr ? FileNameFromSystem(value) : String();
}

// The files of the program and of the library are looked up once: every map asks for them,
// and a path through /proc costs a dozen system calls.
String ProgramFileName() {
  static const String name = ProgramFileNameNow();
  return name;
}

namespace {

String LibraryFileNameNow() {
  const Utf8String name = LoadedModuleName(reinterpret_cast<const void*>(&LibraryFileNameNow));
  return name.empty() ? String() : RealPathOf(name.c_str());
}

}  // namespace

String LibraryFileName() {
  static const String name = LibraryFileNameNow();
  return name;
}

namespace {

// Taken while the module loads: the loader keeps the name it was given, which may be relative
// to the working folder of that moment.
[[maybe_unused]] const bool kLibraryFileNameTaken = (LibraryFileName(), true);

}  // namespace

String UserNameFromEnvironment() {
  for (const char* name : {"USERNAME", "USER", "LOGNAME"}) {
    String value = EnvironmentText(name);
    if (!value.empty()) return value;
  }
  return String();
}

String DefaultUserNameOfProcess() {
  if (String fromEnvironment = UserNameFromEnvironment(); !fromEnvironment.empty()) return fromEnvironment;
  return AccountNameOfUser(EffectiveUserId());
}

int64_t EffectiveUserId() { return static_cast<int64_t>(geteuid()); }

String AccountNameOfUser(int64_t AUser) {
  // Asked once per user: every map may ask, and each answer reads the whole database.
  struct TAccount {
    int64_t User;
    String Name;
  };
  static std::mutex lock;
  static std::optional<TAccount> known;
  const std::lock_guard<std::mutex> hold(lock);
  if (known && known->User == AUser) return known->Name;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(static_cast<uid_t>(AUser), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return String();
  known = TAccount{AUser, Utf8ToUtf16(found->pw_name)};
  return known->Name;
}

}  // namespace vrd
