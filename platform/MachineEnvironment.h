#pragma once
// The machine-wide environment: NAME=value lines of a machine environment file (the one the
// login sessions read, /etc/environment by default), rewritten whole and atomically, and the
// calling process's own environment.
#include <optional>

#include "veredav/platform/Strings.h"

namespace vrd {

class TMachineEnvironment {
 public:
  static constexpr const char* kDefaultFile = "/etc/environment";

  explicit TMachineEnvironment(Utf8String AFileName = kDefaultFile) : FFileName(std::move(AFileName)) {}

  const Utf8String& FileName() const { return FFileName; }

  // The stored value of AName, or nothing when the file holds no line for it (or cannot be read)
  // and when AName is not a name the store can hold.
  std::optional<Utf8String> StoredValue(const Utf8String& AName) const;

  // Stores AValue for AName, keeping every other line as it is; an empty AValue removes the
  // stored line. When the stored value changes, the process's own variable is set to AValue
  // too. False when the file cannot be opened for writing or rewritten (the reason is the last
  // OS error), when AName is empty or holds "=", a line break or a NUL, or when AValue cannot
  // be stored faithfully (a line break, a NUL or a double quote); the reason of these two is
  // then in AError. True also when nothing changed.
  bool SetVariable(const Utf8String& AName, const Utf8String& AValue, String& AError);

 private:
  Utf8String FFileName;
};

}  // namespace vrd
