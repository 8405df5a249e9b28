#include "veredav/Source/map/ProcessEnvironment.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "veredav/platform/LoadedModule.h"

namespace vrd {

namespace {

String RealPathOf(const char* APath) {
  std::unique_ptr<char, decltype(&free)> real(realpath(APath, nullptr), &free);
  return real ? FileNameFromSystem(real.get()) : String();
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
  static const String name = RealPathOf("/proc/self/exe");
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
  // The account database is asked once per effective user: every map asks, and each answer
  // reads the whole database.
  struct TAccount {
    uid_t User;
    String Name;
  };
  static std::mutex lock;
  static std::optional<TAccount> known;
  const uid_t user = geteuid();
  const std::lock_guard<std::mutex> hold(lock);
  if (known && known->User == user) return known->Name;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return String();
  known = TAccount{user, Utf8ToUtf16(found->pw_name)};
  return known->Name;
}

}  // namespace vrd
