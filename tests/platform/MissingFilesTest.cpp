/*
 * Exercises TMissingFileRound, which lets a caller skip looking for a file already seen missing.
 * Each round here builds a fresh TMissingFileRound, asks KnownMissing, and reports Missing after
 * its own access() check. A later round still skips the look, so what is remembered outlives each
 * round object. The tests expect the memory to be dropped when the folder gains an entry, after
 * the look-again time, while the folder changed within the settled time, and for a symbolic link
 * to nothing.
 */
#include "veredav/platform/MissingFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "TempDir.h"

namespace vrd {
namespace {

// Shorter times than a map's, for the tests.
constexpr int64_t kSettledNs = 50000000;     // 50 ms
// The first test sleeps 600 ms, past this time, to see the file looked for again.
constexpr int64_t kLookAgainNs = 500000000;  // 500 ms

// One round of a caller: KnownMissing, else the look for the file, told to Missing when it
// is not there. True when the file was taken as missing without a look.
bool KnownInRound(const std::string& FileName, int64_t SettledNs = kSettledNs) {
  TMissingFileRound round(SettledNs, kLookAgainNs);
  if (round.KnownMissing(FileName)) return true;
  if (::access(FileName.c_str(), F_OK) != 0) round.Missing(FileName);
  return false;
}

// Waits twice the settled time, 100 ms, so the folder's last change counts as settled.
void Settle() { std::this_thread::sleep_for(std::chrono::nanoseconds(2 * kSettledNs)); }

// Expected sequence: two rounds look, then rounds skip. A new entry, the pause past kLookAgainNs,
// or the file being made each bring looks back.
TEST(MissingFiles, KnownMissingAfterTwoRoundsUntilTheFolderChanges) {
  TempDir dir;
  const std::string name = dir.Path("a.xml");
  Settle();
  EXPECT_FALSE(KnownInRound(name));
  EXPECT_FALSE(KnownInRound(name));
  EXPECT_TRUE(KnownInRound(name));
  EXPECT_TRUE(KnownInRound(name));

  std::ofstream(dir.Path("other.xml")) << "x";
  EXPECT_FALSE(KnownInRound(name)) << "another entry made in the folder";
  Settle();
  EXPECT_FALSE(KnownInRound(name));
  EXPECT_TRUE(KnownInRound(name));

  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_FALSE(KnownInRound(name)) << "looked for again after a while";
  EXPECT_TRUE(KnownInRound(name));

  std::ofstream(name) << "x";
  EXPECT_FALSE(KnownInRound(name)) << "the file made";
  ASSERT_EQ(::unlink(name.c_str()), 0);
  EXPECT_FALSE(KnownInRound(name)) << "removed again";
}

TEST(MissingFiles, FoldersChangedLatelyAndLinksToNothingAreNotRemembered) {
  TempDir dir;
  const std::string name = dir.Path("a.xml");
  // An hour-long settled time keeps the new folder "changed lately", so no round skips the look.
  for (int round = 0; round < 3; ++round) EXPECT_FALSE(KnownInRound(name, int64_t(3600) * 1000000000));

  const std::string linked = dir.Path("linked.xml");
  ASSERT_EQ(::symlink(dir.Path("target.xml").c_str(), linked.c_str()), 0);
  Settle();
  // The link's name is in the folder though access() fails, and it is never taken as missing.
  for (int round = 0; round < 3; ++round) EXPECT_FALSE(KnownInRound(linked)) << "a link to nothing";
}

// A round looks at the folder once. The name b made after that look is still reported missing by
// the round, while the next round looks again and finds the folder changed.
TEST(MissingFiles, OneLookAtTheFolderServesTheRound) {
  TempDir dir;
  const std::string a = dir.Path("a.xml"), b = dir.Path("b.xml");
  Settle();
  for (int round = 0; round < 2; ++round) {
    TMissingFileRound r(kSettledNs, kLookAgainNs);
    for (const std::string* name : {&a, &b}) {
      EXPECT_FALSE(r.KnownMissing(*name));
      r.Missing(*name);
    }
  }
  TMissingFileRound r(kSettledNs, kLookAgainNs);
  EXPECT_TRUE(r.KnownMissing(a));
  std::ofstream(b) << "x";  // after the round looked at the folder
  EXPECT_TRUE(r.KnownMissing(b)) << "missing when the round began";
  EXPECT_FALSE(KnownInRound(b));
  EXPECT_FALSE(KnownInRound(a)) << "the folder changed";
}

}  // namespace
}  // namespace vrd
