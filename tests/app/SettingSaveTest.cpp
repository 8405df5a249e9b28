/*
 * Tests the save of setting rows, the text shown when a save fails, and cancelling an added node,
 * on a panel whose settings live in two config files. The fixture loads one node whose items map
 * to main.xml and other.xml. Rows that follow each other on the same file form one run. The tests
 * check what reaches disk when every run succeeds, when a file was rewritten outside the document,
 * when the file cannot be opened, and when a write hits the file size limit. A failed save must
 * leave the document matching the file, so that a later save starts from the file's contents.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <fcntl.h>

#include "../model/PanelSpecFixture.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/SettingSave.h"

using namespace vrd::app_texts;

namespace vrd {
namespace {

// Rows on main.xml (A) and other.xml (B) in the order A, A, B, A.
struct SettingSave : PanelSpecTest {
  void SetUp() override {
    // Items without configFileID take main from the node, so only the second item goes to
    // other.xml.
    ASSERT_TRUE(Load(SpecText(
        "<node caption=\"Shop\" configFileID=\"main\"><configgroup>"
        "<item xpath=\"Database\"><setting attributeName=\"host\"/><setting attributeName=\"port\"/></item>"
        "<item xpath=\"Setting[@name=&quot;x&quot;]\" configFileID=\"other\"><setting attributeName=\"v\"/></item>"
        "<item xpath=\"Mode\"><setting attributeName=\"value\"/></item>"
        "</configgroup></node>",
        "",
        "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" contextSupported=\"true\"/>"
        "<configfile id=\"other\" key=\"Other\" root=\"Other\" contextSupported=\"true\"/>")))
        << LastError();
  }
  TcpsNode& Node() const { return Root(); }
  // The two indices are item, then setting within it, in the order SetUp declares them.
  TConfigSetting& Host() const { return SettingOf(Node(), 0, 0); }
  TConfigSetting& Port() const { return SettingOf(Node(), 0, 1); }
  TConfigSetting& OtherV() const { return SettingOf(Node(), 1, 0); }
  TConfigSetting& Mode() const { return SettingOf(Node(), 2, 0); }
  std::string MainText() const { return ReadFile(Files.Root() + "Shop/main.xml"); }
  std::string OtherText() const { return ReadFile(Files.Root() + "Shop/other.xml"); }
  // Port's saNoAction row still belongs to the first main.xml run, so the runs are {Host, Port},
  // {OtherV}, {Mode}.
  std::vector<TSettingSaveRow> FourRows() const {
    return {{&Host(), TSettingAction::saUpdateContextFreeValue, u"db9"},
            {&Port(), TSettingAction::saNoAction, u""},
            {&OtherV(), TSettingAction::saUpdateContextFreeValue, u"ov"},
            {&Mode(), TSettingAction::saUpdateContextFreeValue, u"Y"}};
  }
  // Another process rewrites the file, with a time apart from the one loaded.
  void WriteForeign(const std::string& Relative, const std::string& Text) const {
    Files.Write("root/Shop/" + Relative, Text);
    const std::string path = Files.Root() + "Shop/" + Relative;
    // A fixed time, one billion seconds plus 5 ns, makes the file's time differ from the one
    // recorded at load, so the next update sees a foreign change.
    const timespec times[2] = {{1000000000, 5}, {1000000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
};

TEST_F(SettingSave, RunsOfRowsSaveInOneUpdateEach) {
  EXPECT_EQ(SaveSettingRows(FourRows()), u"");
  EXPECT_NE(MainText().find("host=\"db9\""), std::string::npos);
  EXPECT_NE(MainText().find("<Mode value=\"Y\"/>"), std::string::npos);
  EXPECT_NE(OtherText().find("v=\"ov\""), std::string::npos);
}

TEST_F(SettingSave, AReloadInTheMiddleKeepsTheFirstRunAndSkipsTheRest) {
  // Only run B's file changes: run A is saved, run B finds the foreign time and stops, and run C
  // is never begun.
  WriteForeign("other.xml", "<Other><Setting name=\"x\"/></Other>");
  const String messages = SaveSettingRows(FourRows());
  EXPECT_EQ(messages, kSConfigFileChanged);
  // The returned messages hold only the change notice; SaveFailureText adds the refresh hint after
  // a CRLF.
  EXPECT_EQ(SaveFailureText(messages), String(kSConfigFileChanged) + u"\r\n" + kSRefreshIsRequired);
  // The first run of main.xml was written, the last one was not begun.
  EXPECT_NE(MainText().find("host=\"db9\""), std::string::npos);
  EXPECT_NE(MainText().find("<Mode value=\"N\"/>"), std::string::npos);
  EXPECT_EQ(OtherText(), "<Other><Setting name=\"x\"/></Other>");
  // Nothing is left open: the next save of main.xml begins and ends again.
  EXPECT_EQ(SaveSettingRows({{&Mode(), TSettingAction::saUpdateContextFreeValue, u"Z"}}), u"");
  EXPECT_NE(MainText().find("<Mode value=\"Z\"/>"), std::string::npos);
}

TEST_F(SettingSave, AFailedBeginGivesTheDocumentsError) {
  std::filesystem::remove(Files.Root() + "Shop/main.xml");
  const String messages = SaveSettingRows(FourRows());
  EXPECT_EQ(messages, Host().GetSettingConfigFileDoc()->GetLastError());
  EXPECT_FALSE(messages.empty());
  // Beginning the first run fails, so run B is never reached and other.xml keeps its fixture text.
  EXPECT_EQ(OtherText(), "<Other><Setting name=\"x\"/><Setting name=\"y\" context=\"Dev\"/></Other>");
}

TEST_F(SettingSave, OverridesAndRemovalsWriteForTheGroupsContext) {
  // With a group context, an override adds a separate Database element carrying context="Test" and
  // leaves the context-free element, with host db1, untouched.
  Node().ConfigGroup->SetGroupContext(u"Test");
  EXPECT_EQ(SaveSettingRows({{&Host(), TSettingAction::saUpdateContextOverride, u"db-t2"},
                             {&Port(), TSettingAction::saRemoveContextFreeValue, u"ignored"}}),
            u"");
  const std::string text = MainText();
  EXPECT_NE(text.find("<Database host=\"db-t2\" context=\"Test\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Database host=\"db1\"/>"), std::string::npos) << text;
  // Removing the override drops the context element again, so no context="Test" is left.
  EXPECT_EQ(SaveSettingRows({{&Host(), TSettingAction::saRemoveContextOverride, u""}}), u"");
  EXPECT_EQ(MainText().find("context=\"Test\""), std::string::npos) << MainText();
}

TEST_F(SettingSave, UnchangedRowsStillBeginAndEndTheirUpdates) {
  // saDisplay changes nothing, yet the save still begins an update, and that update finds the
  // foreign time.
  WriteForeign("main.xml", kMainConfig);
  EXPECT_EQ(SaveSettingRows({{&Port(), TSettingAction::saDisplay, u""}}), kSConfigFileChanged);
}

// While the limit lives, no file may grow past ABytes: a write beyond fails with EFBIG.
class TFileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit is lowered, so a write past the limit returns EFBIG
  // instead of killing the test process. Only the soft limit changes.
  explicit TFileSizeLimit(rlim_t ABytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = FOld;
    limited.rlim_cur = ABytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Restores the limit first, then the handler, so any later write runs under the old limit.
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

TEST_F(SettingSave, AFailedWriteLeavesTheDocumentAsTheFileHoldsIt) {
  const std::string before = MainText();
  {
    // Half the current size is too little for a rewrite of main.xml, so the write must fail.
    TFileSizeLimit limit(before.size() / 2);
    const String messages = SaveSettingRows({{&Host(), TSettingAction::saUpdateContextFreeValue, u"db9"}});
    EXPECT_FALSE(messages.empty());
  }
  EXPECT_EQ(MainText(), before);
  // The in-memory value also falls back to db1, not to the db9 that was never written.
  EXPECT_EQ(Host().GetDisplayValue(), u"db1");
  // The next save begins on what the file holds and writes only its own change.
  EXPECT_EQ(SaveSettingRows({{&Mode(), TSettingAction::saUpdateContextFreeValue, u"Z"}}), u"");
  EXPECT_NE(MainText().find("<Mode value=\"Z\"/>"), std::string::npos);
  EXPECT_NE(MainText().find("host=\"db1\""), std::string::npos);
}

TEST_F(SettingSave, CancellingAnAddDeletesTheNodeUnlessTheFileChanged) {
  TOrvaneXmlDoc& doc = *Host().GetSettingConfigFileDoc();
  bool reloaded = false;
  ASSERT_TRUE(doc.BeginUpdate(reloaded));
  TWideXmlNode* added = doc.GetRoot()->NodeNew(u"Added");
  ASSERT_TRUE(doc.EndUpdate());
  ASSERT_NE(MainText().find("<Added"), std::string::npos);
  EXPECT_EQ(CancelAddedNode(doc, added, reloaded), u"");
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(MainText().find("<Added"), std::string::npos);

  added = nullptr;
  // A length-0 replace inserts <Added/> just before the closing root tag.
  WriteForeign("main.xml", std::string(kMainConfig).replace(std::string(kMainConfig).find("</ShopConfig>"), 0,
                                                            "<Added/>"));
  // Once the file has changed, the cancel reloads, reports that it cannot cancel, and keeps the
  // foreign node.
  EXPECT_EQ(CancelAddedNode(doc, added, reloaded), kSUnableToCancelAdd);
  EXPECT_TRUE(reloaded);
  EXPECT_NE(MainText().find("<Added/>"), std::string::npos);
}

}  // namespace
}  // namespace vrd
