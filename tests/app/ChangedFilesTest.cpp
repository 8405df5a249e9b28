// The setting page and the custom panel's tree while another program changes, replaces or
// deletes the configuration file under them: nothing the other program wrote is lost, what
// the administrator typed is not lost without a word, and the window never works on the
// elements of a version of the file it no longer holds.
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "CustomPanelWindowFixture.h"
#include "WarehousePanelFixture.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/model/PanelNode.h"

using namespace vrd::app_texts;

namespace vrd {
namespace {

struct ChangedFiles : CustomPanelWindow {
  using TWindowHarness::Row;

  // srv1's type changed to "proxy" on its page while another program writes AForeign into
  // the file, then Save.
  void SaveOverForeignText(const std::string& AForeign) {
    Open(ServersWithPage());
    Select(u"Shop\tsrv1");
    Change();
    Enter(0, QStringLiteral("proxy"));
    Rewrite(MainFile(), AForeign);
    Save();
  }

  static std::string RootMenu() { return DefaultRootMenu() + "<menuitem caption=\"Refresh\" action=\"refresh\"/>"; }

  // The servers list whose rows have a page: the type of each server.
  static std::string ServersWithPage(const std::string& ARowMenu = DefaultRowMenu()) {
    return SpecText("<node caption=\"Shop\" configFileID=\"main\" initialstate=\"expanded\"><menu>" + RootMenu() +
                    "</menu><node type=\"list\" caption=\"(~@name~)\" xpath=\"Servers\" tagName=\"Server\">"
                    "<configgroup><item xpath='Servers/Server[@name=\"(~@name~)\"]'>"
                    "<setting attributeName=\"type\" caption=\"Type\"/></item></configgroup><menu>" +
                    ARowMenu + "</menu></node></node>");
  }
};

// A Save that finds the file changed by another program reads the file again, which makes its
// elements anew: the rows of the tree are rebuilt from it, so that a command on a row works
// on the element the file holds now (a copy of the server as the other program left it).
TEST_F(ChangedFiles, ARowDuplicatedAfterASaveFoundTheFileChangedIsCopiedFromTheFileAsItIsNow) {
  const std::string foreign = Replaced(kServersConfig, "type=\"web\"", "type=\"cache\"");
  SaveOverForeignText(foreign);
  ASSERT_EQ(Messages.Texts, std::vector<String>{String(kSConfigFileChanged) + u"\r\n" + kSRefreshIsRequired});
  EXPECT_EQ(MainText(), foreign);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("cache"));
  EXPECT_EQ(Selected(), u"Shop\tsrv1");

  Answer = std::vector<String>{u"Save As=srv9", u"Insert Before=9999"};
  Click("Duplicate Server");
  const std::string saved = MainText();
  EXPECT_NE(saved.find("<Server name=\"srv9\" type=\"cache\">"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<Server name=\"srv1\" type=\"cache\">"), std::string::npos) << saved;
  EXPECT_EQ(TreeText(), "Shop\n  srv1\n  srv2\n  srv9\n");
}

// The element of the row shown taken out by another program: Save says the file changed, and
// the row goes with its element, so that no Save on its page brings a part of it back.
TEST_F(ChangedFiles, ARowWhoseElementAnotherProgramTookOutLeavesTheTree) {
  const std::string foreign =
      Replaced(kServersConfig, "    <Server name=\"srv1\" type=\"web\"><Port>80</Port></Server>\n", "");
  SaveOverForeignText(foreign);
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(MainText(), foreign);
  EXPECT_EQ(TreeText(), "Shop\n  srv2\n");
  EXPECT_EQ(Selected(), u"Shop");
  EXPECT_FALSE(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtChange"))->isVisible());
}

// Another program leaves the file half written (or writes it with a fault): Save says why it
// cannot read it and keeps what was typed; a second Save, and a third once the file is whole
// again, never write what the window holds over what the other program wrote.
TEST_F(ChangedFiles, AFileThatNoLongerReadsIsNeverWrittenOver) {
  const std::string half = std::string(kServersConfig).substr(0, 120);
  SaveOverForeignText(half);
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_NE(Messages.Texts[0].find(u"main.xml"), String::npos) << Utf16ToUtf8(Messages.Texts[0]);
  EXPECT_EQ(MainText(), half);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("proxy"));

  Save();
  ASSERT_EQ(Messages.Texts.size(), 2u) << MainText();
  EXPECT_EQ(MainText(), half);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("proxy"));

  // Mended by the other program: what it wrote is read before anything is written.
  const std::string mended = Replaced(kServersConfig, "type=\"db\"", "type=\"mail\"");
  Rewrite(MainFile(), mended);
  Save();
  ASSERT_EQ(Messages.Texts.size(), 3u);
  EXPECT_EQ(MainText(), mended);
}

// The same file left half written, the change cancelled: the tree's commands do not write
// over it either.
TEST_F(ChangedFiles, ARowAddedToAFileThatNoLongerReadsIsRefused) {
  const std::string half = std::string(kServersConfig).substr(0, 120);
  SaveOverForeignText(half);
  ASSERT_EQ(Messages.Texts.size(), 1u);
  ClickOn(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtCancelChange")));
  ASSERT_TRUE(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtChange"))->isVisible());

  Select(u"Shop");
  Answer = std::vector<String>{u"Server name=srv3", u"Insert Before=9999"};
  Click("Add Server");
  ASSERT_EQ(Messages.Texts.size(), 2u);
  EXPECT_NE(Messages.Texts[1].find(u"main.xml"), String::npos) << Utf16ToUtf8(Messages.Texts[1]);
  EXPECT_EQ(MainText(), half);
}

// The servers file as the tool writes it, with srv1 of type AType.
std::string LaidOut(const std::string& AType, const std::string& AMore = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ShopConfig>\r\n  <Servers>\r\n    <Server name=\"srv1\" type=\"" +
         AType + "\"/>\r\n    <Server name=\"srv2\" type=\"db\"/>\r\n" + AMore + "  </Servers>\r\n</ShopConfig>\r\n";
}

// Each way another program can change the file while a change is typed on the page: the
// Save says so and leaves the file as the other program left it; a change typed on the page
// as it is shown then is written into that file, and only there.
TEST_F(ChangedFiles, EveryWayAnotherProgramChangesTheFileIsToldAndKept) {
  namespace fs = std::filesystem;
  const std::string foreign = LaidOut("web", "    <Server name=\"srv7\" type=\"mail\"/>\r\n");
  struct TCase {
    const char* Name;
    // Changes the file as the other program does, beside AFile when it needs another name.
    std::function<void(const std::string& AFile)> Change;
    // Whether a Save tried again after it writes the file.
    bool Writable;
  };
  const std::vector<TCase> cases = {
      {"rewritten", [&](const std::string& AFile) { Rewrite(AFile, foreign); }, true},
      {"renamed over", [&](const std::string& AFile) {
         Rewrite(AFile + ".new", foreign);
         fs::rename(AFile + ".new", AFile);
       }, true},
      {"a symbolic link to another file", [&](const std::string& AFile) {
         Rewrite(AFile + ".real", foreign);
         fs::remove(AFile);
         fs::create_symlink(AFile + ".real", AFile);
       }, true},
      {"a hard-linked copy", [&](const std::string& AFile) {
         Rewrite(AFile + ".copy", foreign);
         fs::remove(AFile);
         fs::create_hard_link(AFile + ".copy", AFile);
       }, true},
      {"deleted", [&](const std::string& AFile) { fs::remove(AFile); }, false},
      {"replaced by a folder", [&](const std::string& AFile) {
         fs::remove(AFile);
         fs::create_directory(AFile);
       }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.Texts.clear();
    for (const char* extra : {"", ".new", ".real", ".copy"}) fs::remove_all(MainFile() + extra);
    Files.Write("root/Shop/main.xml", LaidOut("web"));
    Open(ServersWithPage());
    Select(u"Shop\tsrv1");
    Change();
    Enter(0, QStringLiteral("proxy"));
    c.Change(MainFile());
    Save();
    ASSERT_EQ(Messages.Texts.size(), 1u);
    if (!c.Writable) {
      EXPECT_FALSE(fs::is_regular_file(MainFile()));
      EXPECT_NE(Messages.Texts[0].find(u"main.xml"), String::npos) << Utf16ToUtf8(Messages.Texts[0]);
      // What was typed is still there to be saved once the file is back.
      EXPECT_EQ(Shown(Row(0)), QStringLiteral("proxy"));
      ClickOn(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtCancelChange")));
      continue;
    }
    EXPECT_EQ(Messages.Texts[0], String(kSConfigFileChanged) + u"\r\n" + kSRefreshIsRequired);
    EXPECT_EQ(MainText(), foreign);
    EXPECT_EQ(Shown(Row(0)), QStringLiteral("web"));
    EXPECT_EQ(TreeText(), "Shop\n  srv1\n  srv2\n  srv7\n");

    Change();
    Enter(0, QStringLiteral("proxy"));
    Save();
    EXPECT_EQ(Messages.Texts.size(), 1u) << Utf16ToUtf8(Messages.Texts.back());
    EXPECT_EQ(MainText(), LaidOut("proxy", "    <Server name=\"srv7\" type=\"mail\"/>\r\n"));
    if (fs::exists(MainFile() + ".real")) {
      EXPECT_TRUE(fs::is_symlink(MainFile()));
      EXPECT_EQ(ReadFile(MainFile() + ".real"), MainText());
    }
    if (fs::exists(MainFile() + ".copy")) {
      EXPECT_EQ(fs::hard_link_count(MainFile()), 2u);
      EXPECT_EQ(ReadFile(MainFile() + ".copy"), MainText());
    }
  }
}

// The contexts of the file as another program leaves them: one it adds is offered after
// Refresh, and the page that showed the overrides of one it took out shows the values without
// context.
TEST_F(ChangedFiles, TheContextsOfAFileFollowAnotherProgramAfterRefresh) {
  const std::string servers = Replaced(kServersConfig, "<Server name=\"srv2\" type=\"db\"/>",
                                       "<Server name=\"srv2\" type=\"db\"/>\n    <Server name=\"srv1\" type=\"mail\" "
                                       "context=\"Test\"/>");
  Files.Write("root/Shop/main.xml", servers);
  Open(ServersWithPage());
  Select(u"Shop\tsrv1");
  QComboBox* contexts = TfmMainInspector::ContextDropDown(*Window);
  ASSERT_EQ(contexts->count(), 3);
  input::ChooseComboItem(contexts, 1);
  ASSERT_EQ(Shown(Row(0)), QStringLiteral("mail"));

  Rewrite(MainFile(), Replaced(servers, "context=\"Test\"", "context=\"Night\""));
  Select(u"Shop");
  Click("Refresh");
  Select(u"Shop\tsrv1");
  EXPECT_TRUE(Messages.Texts.empty());
  ASSERT_EQ(contexts->count(), 3);
  EXPECT_EQ(contexts->itemText(1), QStringLiteral("Night=Night overrides"));
  EXPECT_EQ(contexts->currentIndex(), 0);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("web"));
  input::ChooseComboItem(contexts, 1);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("mail"));
}

// Closing the window while the page is in Change mode asks first: No keeps the window and what
// was typed, Yes closes it and writes nothing. In display mode the window closes unasked.
TEST_F(ChangedFiles, ClosingTheWindowInChangeModeAsksFirst) {
  Open(ServersWithPage());
  Select(u"Shop\tsrv1");
  Change();
  Enter(0, QStringLiteral("proxy"));
  const std::string before = MainText();
  YesAnswers = {false};
  Window->windowHandle()->close();
  ASSERT_EQ(Questions, std::vector<String>{kSCloseInChangeMode});
  EXPECT_TRUE(Window->isVisible());
  EXPECT_TRUE(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtSaveChange"))->isVisible());
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("proxy"));

  Window->windowHandle()->close();
  EXPECT_EQ(Questions.size(), 2u);
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(MainText(), before);

  Make(u"Shop");
  Select(u"Shop\tsrv1");
  Window->windowHandle()->close();
  EXPECT_EQ(Questions.size(), 2u);
  EXPECT_FALSE(Window->isVisible());
}

// A page of hundreds of settings on a file of several megabytes, the window shrunk to its
// least and restored, at the largest font: every row stands below the one before it, clear of
// it, the last is reached and typed into like the first, and Save changes that value alone.
TEST_F(ChangedFiles, AFileOfMegabytesAndAPageOfHundredsOfRows) {
  constexpr int kRows = 250;
  std::string settings;
  std::string limits;
  for (int i = 0; i < kRows; ++i) {
    settings += "<setting type=\"integer\" attributeName=\"a" + std::to_string(i) + "\" caption=\"Limit " +
                std::to_string(i) + "\"/>";
    limits += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  }
  std::string archive;
  for (int i = 0; i < 40000; ++i)
    archive += "    <Entry id=\"" + std::to_string(i) + "\" text=\"" + std::string(60, 'x') + "\"/>\r\n";
  Files.Write("root/Shop/main.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ShopConfig>\r\n  <Limits" + limits +
                                        "/>\r\n  <Archive>\r\n" + archive + "  </Archive>\r\n</ShopConfig>\r\n");
  ASSERT_GT(std::filesystem::file_size(MainFile()), 3u << 20);
  Open(SpecText("<node caption=\"Shop\" configFileID=\"main\" initialstate=\"expanded\"><node caption=\"Limits\">"
                "<configgroup><item xpath=\"Limits\">" + settings + "</item></configgroup></node></node>"));
  Select(u"Shop\tLimits");
  Change();
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  const std::string before = MainText();

  const QSize size = Window->size();
  Window->resize(Window->minimumSize());
  ASSERT_TRUE(input::WaitFor([&] { return Window->size() == Window->minimumSize(); }));
  Window->resize(size);
  ASSERT_TRUE(input::WaitFor([&] { return Window->size() == size; }));
  input::ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().Font1, "14 point");
  Select(u"Shop\tLimits");
  for (int32_t i = 1; i < kRows; ++i) {
    ASSERT_NE(Row(i), nullptr) << i;
    ASSERT_GE(Row(i)->y(), Row(i - 1)->y() + Row(i - 1)->height()) << i;
  }
  EXPECT_EQ(Row(kRows), nullptr);
  Change();
  Enter(kRows - 1, QStringLiteral("7"));
  Enter(0, QStringLiteral("8"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(MainText(), Replaced(Replaced(before, " a0=\"0\"", " a0=\"8\""),
                                 "a" + std::to_string(kRows - 1) + "=\"" + std::to_string(kRows - 1) + "\"",
                                 "a" + std::to_string(kRows - 1) + "=\"7\""));
  EXPECT_EQ(Shown(Row(kRows - 1)), QStringLiteral("7"));
}

// The rules file of a dynamic configuration-file node deleted by another program after the
// node loaded it: Save says the file is missing and keeps what was typed; Cancel shows the
// node as the files are now, the node of the file saying it is not found; once the file is
// back, Refresh loads it again.
TEST_F(WarehousePanel, ADynamicFileDeletedAfterItLoadedIsSaidMissing) {
  const char16_t trigger[] = u"Hall 3\tReplenishment rules\tRefill trigger";
  Select(trigger);
  ASSERT_EQ(Shown(Row(0)), QStringLiteral("25"));
  const std::string rules = ReadFile(Rules());
  std::filesystem::remove(Rules());
  Change();
  Enter(0, QStringLiteral("30"));
  Save();
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_NE(Messages.Texts[0].find(u"replenishment.xml"), String::npos) << Utf16ToUtf8(Messages.Texts[0]);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("30"));
  EXPECT_FALSE(std::filesystem::exists(Rules()));

  ClickOn(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtCancelChange")));
  EXPECT_EQ(Selected(), u"Hall 3\tReplenishment rules");
  EXPECT_EQ(CpsNodeOf(Window->ActiveTreeViewSelectedNode())->ConfigFileStatus, TConfigFileStatus::cfsFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(Rules()));

  std::ofstream(Rules(), std::ios::binary) << rules;
  RefreshAndSelect(trigger);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("25"));
  EXPECT_EQ(Messages.Texts.size(), 1u);
}

}  // namespace
}  // namespace vrd
