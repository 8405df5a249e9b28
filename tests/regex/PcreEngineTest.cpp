/*
 * Checks the PCRE wrapper. Deep backtracking must fail with kPcreErrorRecursionLimit under a cap
 * derived from the calling thread's stack. The tests also cover DFA matching and its refusal of
 * deep recursion, callouts sent to the target set on each extra block, study data and info
 * queries, the name table, and compile errors. Compile and Exec wrap the calls from offset 0 with
 * no options and a 30-int output vector.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>
#include <string>

#include "veredav/regex/PcreEngine.h"

namespace vrd {
namespace {

// Uses no character table; a failure is recorded with the error text, but the empty code is still
// returned.
TPcreCode Compile(const char* APattern, uint32_t AOptions = 0) {
  TPcreCompileError error;
  TPcreCode code = TPcreCode::Compile(APattern, AOptions, nullptr, error);
  EXPECT_TRUE(code) << APattern << ": " << error.Text;
  return code;
}

// Returns the engine's raw result, such as 2 when the whole match and one group are set, or a
// negative error code.
int Exec(const TPcreCode& ACode, const std::string& ASubject, const TPcreExtra* AExtra = nullptr) {
  int ovector[30];
  return ACode.Exec(AExtra, ASubject.data(), static_cast<int>(ASubject.size()), 0, 0, ovector, 30);
}

// Without a cap this backtracks deeper than any thread's stack.
TEST(PcreEngine, DeepBacktrackingFailsWithTheRecursionLimit) {
  // Even with no extra block the default cap applies, so two million "a" characters fail with the
  // limit error rather than overrunning the stack.
  const TPcreCode code = Compile("(a|b)*$");
  const std::string subject(2000000, 'a');
  EXPECT_GT(PcreRecursionFrameSize(), 0);
  EXPECT_EQ(Exec(code, subject), kPcreErrorRecursionLimit);
  // A small subject still matches, with or without limits of its own.
  TPcreExtra extra = TPcreExtra::CreateEmpty();
  // A generous limit in the block still lets 100 characters match with result 2, while a limit of
  // 5 makes the same call fail.
  extra.SetMatchLimitRecursion(10000000);
  EXPECT_EQ(Exec(code, std::string(100, 'a'), &extra), 2);
  extra.SetMatchLimitRecursion(5);
  EXPECT_EQ(Exec(code, std::string(100, 'a'), &extra), kPcreErrorRecursionLimit);
}

TEST(PcreEngine, DeepDfaRecursionIsRefused) {
  // The pattern recurses once per "a", so the DFA matcher refuses 100000 characters with
  // kPcreErrorDfaRecurse, while 20 match once.
  const TPcreCode code = Compile("^(a(?1)?)$");
  int ovector[10];
  std::vector<int> workspace(1000);
  const std::string deep(100000, 'a');
  EXPECT_EQ(code.DfaExec(nullptr, deep.data(), static_cast<int>(deep.size()), 0, 0, ovector, 10, workspace.data(),
                         static_cast<int>(workspace.size())),
            kPcreErrorDfaRecurse);
  const std::string shallow(20, 'a');
  EXPECT_EQ(code.DfaExec(nullptr, shallow.data(), static_cast<int>(shallow.size()), 0, 0, ovector, 10,
                         workspace.data(), static_cast<int>(workspace.size())),
            1);
  const TPcreCode plus = Compile("(a)+");  // a plain a+ would be made possessive
  // DfaExec returns how many match lengths it found at the start, here 3 for "aaa", "aa" and "a";
  // "a+" compiled the default way gives only 1, while compiled for pmDfa it keeps 3.
  EXPECT_EQ(plus.DfaExec(nullptr, "aaa", 3, 0, 0, ovector, 10, workspace.data(), 1000), 3);
  TPcreCompileError error;
  const TPcreCode forDfa = TPcreCode::Compile("a+", 0, nullptr, error, TPcreMatcher::pmDfa);
  EXPECT_EQ(forDfa.DfaExec(nullptr, "aaa", 3, 0, 0, ovector, 10, workspace.data(), 1000), 3);
  EXPECT_EQ(Compile("a+").DfaExec(nullptr, "aaa", 3, 0, 0, ovector, 10, workspace.data(), 1000), 1);
  // The DFA matcher would refuse a block with a match limit.
  TPcreExtra limits = TPcreExtra::CreateEmpty();
  limits.SetMatchLimit(1);
  limits.SetMatchLimitRecursion(1);
  // With code compiled for pmDfa the block with limits is accepted and the result stays 3.
  EXPECT_EQ(forDfa.DfaExec(&limits, "aaa", 3, 0, 0, ovector, 10, workspace.data(), 1000), 3);
}

// Filled in by the small-stack thread and read by the main thread after the join.
struct ThreadResult {
  int Exec = 0;
  uint32_t Cap = 0;
};

void* RunOnSmallStack(void* AResult) {
  auto* result = static_cast<ThreadResult*>(AResult);
  const TPcreCode code = Compile("(a|b)*$");
  result->Cap = PcreRecursionCap();
  result->Exec = Exec(code, std::string(100000, 'a'));
  return nullptr;
}

// A thread with a 512 KiB stack gets a smaller cap than the caller's thread, and 100000 characters
// exceed it.
TEST(PcreEngine, CapFollowsTheThreadsStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512 * 1024);
  ThreadResult result;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, RunOnSmallStack, &result), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(result.Exec, kPcreErrorRecursionLimit);
  EXPECT_GT(result.Cap, 0u);
  EXPECT_LT(result.Cap, PcreRecursionCap());
}

class Counter final : public TPcreCalloutTarget {
 public:
  explicit Counter(int AResult = 0) : FResult(AResult) {}
  // Counts the calls, records the number given in (?C7), and returns the configured result: 0 lets
  // the match go on, positive fails at that point, and negative ends Exec with that value, as -42
  // shows.
  int EngineCallOut(const TPcreCalloutBlock& ABlock) override {
    ++Calls;
    LastNumber = ABlock.CalloutNumber;
    return FResult;
  }
  int Calls = 0;
  int LastNumber = -1;

 private:
  int FResult;
};

TEST(PcreEngine, CalloutsReachTheTargetOfTheirOwnBlock) {
  const TPcreCode code = Compile("a(?C7)b");
  // No callout data: the callout continues the match.
  EXPECT_EQ(Exec(code, "ab"), 1);

  Counter first, second(1);
  // Each block holds its own target; the Counter objects must outlive every Exec that uses them.
  TPcreExtra one, two;
  one.SetCalloutTarget(&first);
  two.SetCalloutTarget(&second);
  EXPECT_EQ(Exec(code, "ab", &one), 1);
  EXPECT_EQ(first.Calls, 1);
  EXPECT_EQ(first.LastNumber, 7);
  // A positive result fails at that point.
  EXPECT_EQ(Exec(code, "ab", &two), kPcreErrorNoMatch);
  // Clearing one block's target leaves the other's.
  two.SetCalloutTarget(nullptr);
  EXPECT_EQ(two.GetCalloutTarget(), nullptr);
  EXPECT_EQ(Exec(code, "ab", &one), 1);
  EXPECT_EQ(first.Calls, 2);

  Counter stop(-42);
  one.SetCalloutTarget(&stop);
  EXPECT_EQ(Exec(code, "ab", &one), -42);
}

class Thrower final : public TPcreCalloutTarget {
 public:
  int EngineCallOut(const TPcreCalloutBlock&) override { throw std::runtime_error("from callout"); }
};

TEST(PcreEngine, ExceptionFromCalloutLeavesTheMatch) {
  // The callout runs on each "a"; the exception thrown inside it leaves Exec, and once the target
  // is cleared the same block matches with result 2.
  const TPcreCode code = Compile("(a(?C1))+");
  Thrower thrower;
  TPcreExtra extra;
  extra.SetCalloutTarget(&thrower);
  EXPECT_THROW(Exec(code, "aaaa", &extra), std::runtime_error);
  extra.SetCalloutTarget(nullptr);
  EXPECT_EQ(Exec(code, "aaaa", &extra), 2);
}

TEST(PcreEngine, ExtraBlockFields) {
  // An empty block has no study data and no limits; setting the match limit raises only its own
  // flag.
  TPcreExtra extra = TPcreExtra::CreateEmpty();
  EXPECT_FALSE(extra.HasStudyData());
  EXPECT_FALSE(extra.HasMatchLimit());
  extra.SetMatchLimit(1000);
  EXPECT_TRUE(extra.HasMatchLimit());
  EXPECT_FALSE(extra.HasMatchLimitRecursion());
  EXPECT_EQ(extra.GetMatchLimit(), 1000u);

  const TPcreCode code = Compile("x+y");
  Utf8String error;
  // Study gives a block with study data and an empty error; "x+y" needs at least one "x" and the
  // "y", so MinLength is 2, and it has no capture groups.
  const TPcreExtra studied = code.Study(0, error);
  EXPECT_TRUE(studied.HasStudyData());
  EXPECT_EQ(error, "");
  int64_t value = -1;
  EXPECT_EQ(code.Info(&studied, TPcreInfo::MinLength, value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(code.Info(nullptr, TPcreInfo::CaptureCount, value), 0);
  EXPECT_EQ(value, 0);
  // A match limit is honoured.
  EXPECT_EQ(Exec(Compile("(*NO_START_OPT)(a+)+b"), std::string(30, 'a'), &extra), -8);
}

TEST(PcreEngine, NameTableAndVersion) {
  // Name table entries are sorted by name, each a two-byte big-endian group number followed by the
  // terminated name, NameEntrySize bytes apart, so "a" (group 2) comes first and "b" (group 1)
  // sits at offset size.
  const TPcreCode code = Compile("(?<b>x)(?<a>y)");
  int64_t count = 0, size = 0;
  code.Info(nullptr, TPcreInfo::NameCount, count);
  code.Info(nullptr, TPcreInfo::NameEntrySize, size);
  const unsigned char* table = nullptr;
  ASSERT_EQ(code.NameTable(nullptr, table), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(table[0] * 256 + table[1], 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(table + 2), "a");
  EXPECT_EQ(table[size] * 256 + table[size + 1], 1);
  EXPECT_EQ(code.StringNumber("b"), 1);
  // Only the leading version digits are checked.
  EXPECT_EQ(PcreVersion().substr(0, 2), "8.");

  TPcreCompileError error;
  // An unclosed "(" fails, with the error offset 1 at the end of the pattern.
  EXPECT_FALSE(TPcreCode::Compile("(", 0, nullptr, error));
  EXPECT_EQ(error.Code, 14);
  EXPECT_EQ(error.Offset, 1);
  // A default-constructed code holds no pattern, and Exec on it returns kPcreErrorNull.
  const TPcreCode empty;
  EXPECT_EQ(Exec(empty, "x"), kPcreErrorNull);
}

}  // namespace
}  // namespace vrd
