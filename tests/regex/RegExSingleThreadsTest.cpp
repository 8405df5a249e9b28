/*
 * Stress-tests thread-safe mode. A shared helper starts several threads together and runs a work
 * function for a fixed number of rounds on each, counting false results and exceptions as
 * failures. The tests share one component across the threads. They check one-shot match, replace
 * and split results while the cache grows, that a full cache refuses new patterns while cached
 * ones keep serving, and that DFA matches run side by side.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "veredav/platform/NumberText.h"
#include "veredav/regex/RegExCustomDfa.h"
#include "veredav/regex/RegExError.h"

namespace vrd {
namespace {

const TMatchOptions kDefault{TMatchOption::moUseDefault};
const TPatternOptions kDefaultPattern{TPatternOption::poUseDefault};

// 6 threads times 150 rounds gives 900 calls of the work function per test.
constexpr int kThreads = 6;
constexpr int kRounds = 150;

// Runs AWork(thread, round) on several threads at once and counts what went wrong.
int RunThreads(const std::function<bool(int, int)>& AWork) {
  // The counters are atomic because every thread updates them.
  std::atomic<int> failures = 0;
  std::atomic<int> ready = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread counts itself in and spins until all have started, so the work overlaps
      // instead of running one thread after another.
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      for (int r = 0; r < kRounds; ++r) {
        try {
          // Exceptions are caught for each call, so one bad round neither ends its thread nor
          // escapes the std::thread, which would call std::terminate.
          if (!AWork(t, r)) ++failures;
        } catch (...) {
          ++failures;
        }
      }
    });
  // All threads are joined before returning, because the lambdas capture the local counters by
  // reference.
  for (std::thread& thread : threads) thread.join();
  return failures;
}

// More patterns (each in UTF-16 and in UTF-8) than one block of slots: the slot array grows while
// other threads match.
TEST(SingleThreads, OneComponentServesEveryThread) {
  TvrlRegExSingle regex(nullptr);
  regex.SetPatternCacheMaxCount(90);
  regex.SetThreadSafe(true);
  constexpr int kPatterns = 45;
  const int failures = RunThreads([&](int AThread, int ARound) {
    // The key index is (round*7 + thread*13) % 45. For example, round 3 of thread 2 gives (21+26)
    // % 45 = 2. Since 7 and 45 share no factor, every thread reaches all 45 keys over its rounds.
    const String key = u"k" + IntToStr((ARound * 7 + AThread * 13) % kPatterns);
    const String pattern = key + u"=(\\d+)";
    const String value = IntToStr(ARound * 10 + AThread);
    const String target = u"a " + key + u"=" + value + u" b";
    TMatchResult result;
    TMatchCollection matches;
    // Each round checks the match group, the replace, the split with the group kept, two UTF-8
    // matches in the doubled target, and that a non-digit value fails.
    return regex.Match(result, pattern, target, 1, 0, kDefault, kDefaultPattern) && result.GroupValue(1) == value &&
           regex.Replace(pattern, target, u"<$1>", -1, 1, 0, kDefault, kDefaultPattern) == u"a <" + value + u"> b" &&
           regex.Split(pattern, target, -1, 1, 0, kDefault, kDefaultPattern) ==
               TUnicodeStringDynArray{u"a ", value, u" b"} &&
           regex.Matches8(matches, Utf16ToUtf8(pattern), Utf16ToUtf8(target + target), 1, 0, kDefault,
                          kDefaultPattern) &&
           matches.GetMatchCount() == 2 && !regex.IsMatch(pattern, u"a " + key + u"=x", 1, 0, kDefault, kDefaultPattern);
  });
  EXPECT_EQ(failures, 0);
  // Each pattern was compiled once.
  TPatternStatus status;
  // The 45 UTF-16 and 45 UTF-8 patterns fill the 90 slots. So k44 is found in the cache, while the
  // new k45 is refused.
  EXPECT_TRUE(regex.ActivatePattern(u"k44=(\\d+)", status, kDefaultPattern));
  EXPECT_LT(status.StoredPatternID, 2 * kPatterns);
  EXPECT_FALSE(regex.ActivatePattern(u"k45", status, kDefaultPattern));
}

// A full cache refuses new patterns and leaves those in use alone.
TEST(SingleThreads, AFullCacheRefusesWhileOthersMatch) {
  TvrlRegExSingle regex(nullptr);
  regex.SetPatternCacheMaxCount(20);
  regex.SetThreadSafe(true);
  std::mutex lock;
  std::set<int> served;
  const int failures = RunThreads([&](int AThread, int ARound) {
    // p cycles through 30 patterns, which is more than the 20 slots.
    const int p = (ARound + AThread * 5) % 30;
    const String pattern = u"p" + IntToStr(p) + u"\\b";
    try {
      if (!regex.IsMatch(pattern, u"x p" + IntToStr(p) + u" y", 1, 0, kDefault, kDefaultPattern)) return false;
    } catch (const EvrlRegExError& e) {
      // A cache-full refusal is an expected outcome here, not a failure.
      return e.ErrorType == TRegExError::reePatternCacheIsFull;
    }
    const std::lock_guard guard(lock);
    served.insert(p);
    return true;
  });
  EXPECT_EQ(failures, 0);
  // The cache holds 20 patterns, so exactly 20 different ones ever matched.
  EXPECT_EQ(served.size(), 20u);
}

// Each DFA match has its own workspace.
TEST(SingleThreads, DfaMatchesInParallel) {
  TvrlRegExCustomDfa regex(nullptr);
  regex.SetPatternCacheMaxCount(20);
  regex.SetThreadSafe(true);
  const int failures = RunThreads([&](int AThread, int ARound) {
    // Each target is 1 to 9 copies of 'a'.
    const String target = String(static_cast<size_t>(1 + (ARound + AThread) % 9), u'a');
    TMatchResult result;
    // The test expects one group for each character of the target.
    return regex.Match(result, u"a+", target, 1, 0, kDefault, kDefaultPattern) &&
           result.GetGroupCount() == static_cast<int32_t>(target.size());
  });
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace vrd
