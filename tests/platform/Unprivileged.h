#pragma once
// Tests of file permissions as an ordinary user: folder and file permissions do not bind the
// superuser, so a test run as the superuser does such work in a forked child that drops to
// the unprivileged user first.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "veredav/platform/Exceptions.h"

namespace vrd {

constexpr uid_t kNobody = 65534;

// In a child: becomes the unprivileged user when we are the superuser; false when that fails.
inline bool DropToUnprivileged() {
  return ::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

// Runs Body (returning true when it succeeded) in a forked child as the unprivileged user;
// Prepare runs in the child before it drops its privileges. The test fails when Body fails,
// raises or records a failure.
template <typename F, typename P>
void InChild(F Body, P Prepare) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Prepare();
    if (!DropToUnprivileged()) ::_exit(2);
    bool ok = false;
    try {
      ok = Body();
    } catch (const Exception& e) {
      ADD_FAILURE() << Utf16ToUtf8(e.Message());
    }
    ::_exit(ok && !::testing::Test::HasFailure() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

template <typename F>
void AsUnprivileged(F Body) {
  InChild(Body, [] {});
}

}  // namespace vrd
