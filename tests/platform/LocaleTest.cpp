// Number texts must not follow the process locale: the same checks run under a locale
// whose decimal separator is a comma.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/NumberText.h"

extern char** environ;

namespace vrd {
namespace {

// Runs a program found on PATH; its exit status, or -1 when it could not be started.
int RunProgram(std::vector<std::string> Args) {
  std::vector<char*> argv;
  for (auto& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CommaLocaleTest : public testing::Test {
 protected:
  void SetUp() override {
    // localedef may warn and exit non-zero while still writing a usable locale.
    if (RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", FDir.Path("de_DE.UTF-8")}) < 0)
      GTEST_SKIP() << "localedef is not available";
    if (!std::filesystem::exists(FDir.Path("de_DE.UTF-8/LC_NUMERIC")))
      GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    setenv("LOCPATH", FDir.Path().c_str(), 1);
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  }
  void TearDown() override {
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
  }
  TempDir FDir;
};

TEST_F(CommaLocaleTest, NumberTextIgnoresTheLocale) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  ASSERT_STREQ(buf, "1,5") << "the comma locale is not active";

  EXPECT_EQ(FloatToStr(1.5), u"1.5");
  EXPECT_EQ(FloatToStr(-1234567.25), u"-1234567.25");
  EXPECT_EQ(FloatToStr8(1.5e-7), "1.5E-7");
  EXPECT_EQ(StrToFloat(u"1.5"), 1.5);
  EXPECT_EQ(StrToFloat("2.5E3"), 2500);
  double v;
  EXPECT_FALSE(TryStrToFloat("1,5", v));
  EXPECT_EQ(IntToStr(1234567), u"1234567");
  EXPECT_EQ(IntToStr(-42), u"-42");
  EXPECT_EQ(StrToInt(u"1234567"), 1234567);
  EXPECT_EQ(Format(u"%d|%.4d|%s", {1234567, 5, FloatToStr(0.25)}), u"1234567|0005|0.25");
}

}  // namespace
}  // namespace vrd
