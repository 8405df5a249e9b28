/*
 * Tests how the "Orvanix" variable is written into a machine environment file and into the running
 * process: appending it while keeping other lines, replacing it in place, skipping the write when
 * the value is unchanged, removing it for an empty root, and refusing values and names the file
 * cannot hold. A store whose folder is missing must fail with the system's reason. Tests that may
 * touch the process's variable first take an EnvGuard. The guard clears "Orvanix" and restores it
 * on exit, so ProcessValue shows only what the call under test set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "../platform/TempDir.h"
#include "veredav/Source/map/EnvironmentVariable.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Streams.h"

namespace vrd {
namespace {

// Keeps the process's "Orvanix" as it was.
class EnvGuard {
 public:
  // The old value is saved before clearing, so each test starts with the variable unset and can
  // tell "unset" from "set to empty".
  EnvGuard() {
    if (const char* v = std::getenv(kOrvanixEnvironmentVariable)) FSaved = v;
    ::unsetenv(kOrvanixEnvironmentVariable);
  }
  ~EnvGuard() {
    // The overwrite flag 1 restores the saved value even if the test set a new one.
    if (FSaved) ::setenv(kOrvanixEnvironmentVariable, FSaved->c_str(), 1);
    else ::unsetenv(kOrvanixEnvironmentVariable);
  }

 private:
  // An empty optional records that the variable was unset, which is different from set to "".
  std::optional<std::string> FSaved;
};

// Returns nullopt for an unset variable and "" for one set empty. The empty-root test depends on
// that difference.
std::optional<std::string> ProcessValue() {
  const char* v = std::getenv(kOrvanixEnvironmentVariable);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(EnvironmentVariable, StoresKeepsOtherLinesAndSetsTheProcess) {
  EnvGuard guard;
  TempDir dir;
  const std::string file = dir.Path("environment");
  RewriteFile(file, "PATH=\"/usr/bin\"\nLANG=C.UTF-8\n");
  TMachineEnvironment store(file);
  String error;

  ASSERT_TRUE(CreateOrvanixEnvVar(u"/srv/orvanix", error, store));
  EXPECT_EQ(error, u"");
  // The new line goes after the existing lines, with its value in double quotes.
  EXPECT_EQ(ReadFileBytes(file), "PATH=\"/usr/bin\"\nLANG=C.UTF-8\nOrvanix=\"/srv/orvanix\"\n");
  EXPECT_EQ(ProcessValue(), "/srv/orvanix");  // stored without a trailing delimiter

  // A second value, holding a space, replaces the same line rather than adding another.
  ASSERT_TRUE(CreateOrvanixEnvVar(u"/srv/other root", error, store));
  EXPECT_EQ(ReadFileBytes(file), "PATH=\"/usr/bin\"\nLANG=C.UTF-8\nOrvanix=\"/srv/other root\"\n");
  EXPECT_EQ(store.StoredValue("Orvanix"), "/srv/other root");
}

TEST(EnvironmentVariable, SameValueWritesNothingAndLeavesTheProcessAlone) {
  EnvGuard guard;
  TempDir dir;
  const std::string file = dir.Path("environment");
  // The value is stored unquoted here, yet it still counts as the same value as the quoted form
  // below.
  RewriteFile(file, "Orvanix=/srv/orvanix\n");
  // The file's age before the call, so the test can show the file was not rewritten.
  const TFileAge before = FileAgeOf(file);
  TMachineEnvironment store(file);
  String error;
  ASSERT_TRUE(CreateOrvanixEnvVar(u"/srv/orvanix", error, store));
  EXPECT_EQ(FileAgeOf(file), before);
  // The process stays unset (the guard cleared it) because nothing changed.
  EXPECT_EQ(ProcessValue(), std::nullopt);
}

TEST(EnvironmentVariable, EmptyRootRemovesTheStoredValue) {
  EnvGuard guard;
  TempDir dir;
  const std::string file = dir.Path("environment");
  RewriteFile(file, "A=1\nOrvanix=\"/srv/orvanix\"\nB=2\n");
  TMachineEnvironment store(file);
  String error;
  // An empty root drops the line and keeps its neighbours in order. It sets the process value to
  // "", not unset.
  ASSERT_TRUE(CreateOrvanixEnvVar(u"", error, store));
  EXPECT_EQ(ReadFileBytes(file), "A=1\nB=2\n");
  EXPECT_EQ(ProcessValue(), "");
  EXPECT_EQ(store.StoredValue("Orvanix"), std::nullopt);
}

TEST(EnvironmentVariable, RefusalsLeaveTheStoreAsItWas) {
  EnvGuard guard;
  TempDir dir;
  const std::string file = dir.Path("environment");
  RewriteFile(file, "A=1\n");
  TMachineEnvironment store(file);
  String error;
  // The three values hold a line feed, a carriage return and double quotes. Each is refused before
  // the file or the process changes.
  for (const char16_t* bad : {u"/srv/x\nEVIL=1", u"/srv/x\r", u"/srv/\"x\""}) {
    EXPECT_FALSE(CreateOrvanixEnvVar(bad, error, store));
    EXPECT_EQ(error, u"An environment variable's value cannot hold a line break, a NUL character or a double quote");
  }
  EXPECT_EQ(ReadFileBytes(file), "A=1\n");
  EXPECT_EQ(ProcessValue(), std::nullopt);

  // The folder "missing" doesn't exist, so writing fails with the system's reason, and the process
  // value stays unset.
  TMachineEnvironment unwritable(dir.Path("missing/environment"));
  EXPECT_FALSE(CreateOrvanixEnvVar(u"/srv/orvanix", error, unwritable));
  EXPECT_EQ(error, u"2: No such file or directory");
  EXPECT_EQ(ProcessValue(), std::nullopt);
}

TEST(EnvironmentVariable, TheStoreRefusesNamesItCannotHold) {
  TempDir dir;
  const std::string file = dir.Path("environment");
  // A line whose name part holds "=". The store must not report it as a variable named "A=B".
  RewriteFile(file, "A=B=\"x\"\n");
  TMachineEnvironment store(file);
  String error;
  // The names are empty, "=", line feed, carriage return, and a NUL kept by the length-3
  // constructor.
  for (const std::string& name : {std::string(), std::string("A=B"), std::string("A\nB"), std::string("A\rB"),
                                  std::string("A\0B", 3)}) {
    EXPECT_FALSE(store.SetVariable(name, "v", error));
    EXPECT_EQ(error, u"An environment variable's name cannot be empty or hold \"=\", a line break or a NUL character");
    EXPECT_EQ(store.StoredValue(name), std::nullopt);
  }
  EXPECT_EQ(ReadFileBytes(file), "A=B=\"x\"\n");
  // Read as a C string, the NUL name would be just "A", so the process must not have gained an
  // "A".
  EXPECT_EQ(std::getenv("A"), nullptr);
}

}  // namespace
}  // namespace vrd
