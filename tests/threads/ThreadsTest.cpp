// What the libraries promise about threads, run under ThreadSanitizer: separate maps, setups,
// keyed documents and regex components on separate threads at once (they share the
// process-wide caches: default contexts, missing files, account names, node tags, character
// tables), one thread-safe regex component shared by several threads, and
// KeyedFileNameForBranch from any thread. Each thread checks its answers as well.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "veredav/Source/map/KeyedDetail.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/platform/Strings.h"
#include "veredav/regex/RegExSingle.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;
using CX = TContextUsage;
using USR = TUserNameUsage;

constexpr int kThreads = 4;
constexpr int kRounds = 20;

void Write(const fs::path& AFile, const std::string& AText) {
  fs::create_directories(AFile.parent_path());
  std::ofstream(AFile, std::ios::binary) << AText;
}

// A root with a global default context and branch Shop/, whose keybox names a file and a
// value with a variant for that context. The environment variable is set before any thread
// starts.
class ThreadsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/veredav-threads-XXXXXX";
    Root = new fs::path(mkdtemp(pattern));
    Write(*Root / "OVGlobal.xml", "<OVGlobalSettings><DefaultContext value=\"Production\"/></OVGlobalSettings>");
    Write(*Root / "Shop/config.xml", "<Config><Printer name=\"laser\"/></Config>");
    Write(*Root / "Shop/OVKeybox.xml",
          "<OVKeybox><KeyGroups><KeyGroup name=\"App\"><Keys>"
          "<Key2File name=\"Config\" filename=\"" + (*Root / "Shop/config.xml").string() + "\"/>"
          "<Key2Value name=\"Printer\" value=\"laser\"/>"
          "<Key2Value name=\"Printer\" context=\"Production\" value=\"laser-2\"/>"
          "</Keys></KeyGroup></KeyGroups></OVKeybox>");
    setenv("Orvanix", Root->c_str(), 1);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*Root);
    delete Root;
  }

  // Runs ABody(thread number) on kThreads threads at once; the failures of each are the test's.
  static void OnThreads(const std::function<void(int)>& ABody) {
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (--waiting; waiting > 0;) std::this_thread::yield();
        ABody(t);
      });
    for (std::thread& thread : threads) thread.join();
  }

  static String RootW() { return Utf8ToUtf16(Root->string()) + u"/"; }
  static inline fs::path* Root = nullptr;
};

TEST_F(ThreadsTest, MapsOfTheSameBranchResolveAndReadOnSeparateThreads) {
  OnThreads([](int) {
    for (int round = 0; round < kRounds; ++round) {
      auto map = TOrvanix::CreateForBranch(u"Shop/");
      EXPECT_EQ(map->GetDefaultMapContext(), u"Production");
      EXPECT_EQ(map->KeyedValue(u"App", u"Printer", CX::cxOptional, USR::usrNone, u""), u"laser-2");
      EXPECT_EQ(map->KeyedValue(u"App", u"Missing", CX::cxNone, USR::usrNone, u""), u"");
      TOrvaneXmlDoc* config = map->ActivateKeyDoc(u"App", u"Config", CX::cxNone, USR::usrNone, u"Config", u"");
      ASSERT_NE(config, nullptr) << Utf16ToUtf8(map->GetKeyLastError());
      EXPECT_EQ(config->ONodeAttr(nullptr, {u"Printer"}, CX::cxNone, TVariant(u""), u"name"), TVariant(u"laser"));
      map->DeactivateAllKeys();
      map->Reset();
    }
  });
}

TEST_F(ThreadsTest, KeyedFileNameForBranchAnswersAnyThread) {
  OnThreads([](int) {
    for (int round = 0; round < kRounds; ++round) {
      TKeyedDetail detail;
      EXPECT_EQ(KeyedFileNameForBranch(u"Shop/", u"App", u"Config", CX::cxNone, USR::usrNone, u"", detail),
                RootW() + u"Shop/config.xml");
    }
  });
}

TEST_F(ThreadsTest, SetupsAndKeyedDocumentsChangeTheirOwnFilesOnSeparateThreads) {
  OnThreads([](int t) {
    const String branch = u"Setup" + Utf8ToUtf16(std::to_string(t)) + u"/";
    auto setup = TOrvanixSetup::CreateForBranch(u"");
    ASSERT_TRUE(setup->CreateOVBranch(branch, true)) << Utf16ToUtf8(setup->GetLastError());
    setup->SetOrvaneBranch(branch);
    ASSERT_TRUE(setup->CreateOVKeybox(TKeyboxLocation::klBranch, true)) << Utf16ToUtf8(setup->GetLastError());
    ASSERT_TRUE(setup->SaveKeyGroup(TKeyboxLocation::klBranch, u"App"));
    const String file = RootW() + branch + u"settings.xml";
    ASSERT_TRUE(setup->SaveKey(TKeyboxLocation::klBranch, u"App", TOrvaneKeyType::ktFile, u"Settings", file));
    Write(Utf16ToUtf8(file), "<Settings/>");

    auto map = TOrvanix::CreateForBranch(branch);
    TOrvaneXmlDoc* doc = map->ActivateKeyDoc(u"App", u"Settings", CX::cxNone, USR::usrNone, u"Settings", u"");
    ASSERT_NE(doc, nullptr) << Utf16ToUtf8(map->GetKeyLastError());
    for (int round = 0; round < kRounds; ++round) {
      bool reloaded = false;
      ASSERT_TRUE(doc->BeginUpdate(reloaded)) << Utf16ToUtf8(doc->GetLastError());
      ASSERT_TRUE(doc->ONodeAttrSave(nullptr, {u"Round"}, CX::cxNone, TVariant(round), u"value", true));
      ASSERT_TRUE(doc->EndUpdate()) << Utf16ToUtf8(doc->GetLastError());
    }
    auto reader = TOrvanix::CreateForBranch(branch);
    TOrvaneXmlDoc* again = reader->ActivateKeyDoc(u"App", u"Settings", CX::cxNone, USR::usrNone, u"Settings", u"");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ONodeAttr(nullptr, {u"Round"}, CX::cxNone, TVariant(-1), u"value").AsInt64(), kRounds - 1);
  });
}

TEST_F(ThreadsTest, OneThreadSafeRegexComponentServesSeveralThreads) {
  TvrlRegExSingle shared(nullptr);
  shared.SetPatternCacheMaxCount(8);
  shared.SetThreadSafe(true);
  OnThreads([&shared](int t) {
    // Each thread also has a component of its own, which takes the shared character tables.
    TvrlRegExSingle own(nullptr);
    const String word = u"key" + Utf8ToUtf16(std::to_string(t));
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_TRUE(shared.IsMatch(u"^key\\d$", word, 1, 0, {}, {}));
      EXPECT_FALSE(shared.IsMatch(u"^\\d", word, 1, 0, {}, {}));
      EXPECT_TRUE(own.IsMatch(word, u"the " + word + u" here", 1, 0, {}, {TPatternOption::poIgnoreCase}));
    }
  });
}

}  // namespace
}  // namespace vrd
