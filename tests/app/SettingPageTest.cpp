// The setting page of a custom panel: its rows, edit and save, the context selectors, the
// override commands and the detail panels, on a scratch root with a panel specification.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTreeWidget>
#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

#include <fcntl.h>

#include "../controls/ValueListFixture.h"
#include "AppTestSupport.h"
#include "DialogAnswers.h"
#include "UserInput.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ButtonedMemo.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/ValueListEditor.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/TagListKeyValues.h"

using namespace vrd::app_texts;

namespace vrd {
namespace {

const char kShopConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ShopConfig>
  <Variables><Var name="base" value="/srv"/></Variables>
  <Database host="db1" port="5432"/>
  <Database host="db-test" context="Test"/>
  <Mode value="N"/>
  <Notes text="first"/>
</ShopConfig>
)";

// Node "Shop" (the panel's root) with "Database", whose group has a heading, the host (required),
// the port, the user (never stored), the mode (a select) and notes (a tag list memo).
const char kPanelTree[] = R"(
<node caption="Shop" configFileID="main">
  <node caption="Database">
    <configgroup title="Database settings">
      <item xpath="Database">
        <setting type="heading" caption="Connection"/>
        <setting attributeName="host" caption="Host" use="required"><hint text="Where the database runs"/></setting>
        <setting type="integer" attributeName="port" caption="Port" default="5432"/>
        <setting attributeName="user" caption="User" default="admin" leftMargin="relative"/>
      </item>
      <item xpath="Mode"><setting type="select" attributeName="value" caption="Mode" options="Y=Yes|N=No"/></item>
      <item xpath="Notes"><setting type="readonly" attributeName="text" caption="Notes"/></item>
    </configgroup>
  </node>
</node>)";

struct SettingPage : TWindowTest {
  int32_t PanelIndex = -1;

  std::string MainPath() const { return Files.Root() + "Shop/main.xml"; }
  std::string MainText() const { return ReadFile(MainPath()); }

  std::string KeyboxPath() const { return Files.Root() + "Shop/OVKeybox.xml"; }

  // The window started with the branch Shop, whose keybox names the panel specification;
  // AKeys: further keys of the key group Panel.
  // AConfigFiles: further configuration files of the panel.
  void Load(const std::string& Tree, const std::string& Config = kShopConfig, const std::string& AKeys = "",
            const std::string& ATypes = "", const std::string& AConfigFiles = "") {
    Files.Write("root/Shop/OVKeybox.xml",
                Keybox("<KeyGroups>\n  <KeyGroup name=\"Panel\">\n    <Keys>\n      <Key2File name=\"Main\" filename=\"" +
                       MainPath() + "\"/>\n" + AKeys + "    </Keys>\n  </KeyGroup>\n  <KeyGroup name=\"VERedav\">\n"
                       "    <Keys>\n      <Key2File name=\"VERedavCustomPanel\" filename=\"" + Files.Root() +
                       "panel.xml\"/>\n    </Keys>\n  </KeyGroup>\n</KeyGroups>\n"));
    Files.Write("root/Shop/main.xml", Config);
    Files.Write("root/panel.xml",
                "<Orvane-Extension name=\"Shop Panel\" version=\"1.2\"><configfiles branch=\"Shop/\" keygroup=\"Panel\">"
                "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" contextSupported=\"true\"/>" + AConfigFiles +
                "</configfiles>" +
                ATypes + "<newpanel name=\"Shop\"><treeview>" + Tree + "</treeview></newpanel></Orvane-Extension>");
    Make({"Shop"});
    PanelIndex = Window->Get_OVPanelIndex();
    ASSERT_EQ(PanelIndex, 2);
    ASSERT_TRUE(input::ShowActive(Window.get()));
  }
  // Clicks the node with that caption in the panel's tree.
  void Show(const std::u16string& Caption) {
    // Looked up afresh: a refresh of the panel rebuilds its tree.
    QTreeWidget* tree = Panel(PanelIndex).ovpPanelTreeView;
    const QList<QTreeWidgetItem*> items =
        tree->findItems(ToQString(Caption), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty()) << Utf16ToUtf8(Caption);
    input::ClickNode(items.first());
  }

  QWidget* Row(int32_t I) const { return Window->SettingPage().SettingRowControl(I); }
  int32_t RowCount() const {
    int32_t count = 0;
    while (Row(count) != nullptr) ++count;
    return count;
  }
  // The text a row control shows.
  static QString Shown(QWidget* Control) {
    if (auto* text = dynamic_cast<TOVStaticText*>(Control)) return text->GetSpecialCaption();
    if (auto* edit = dynamic_cast<TOVButtonedEdit*>(Control)) return edit->text();
    if (auto* combo = dynamic_cast<TOVButtonedComboBox*>(Control)) return combo->GetDisplayValueFromIndex(combo->currentIndex());
    if (auto* memo = dynamic_cast<QPlainTextEdit*>(Control)) return memo->toPlainText();
    return {};
  }
  static TColor ShapeColour(QWidget* Control) {
    const TOVEditButton* button = dynamic_cast<TOVTextControlStyle*>(Control)->GetLeftButton();
    return FromQColor(const_cast<TOVEditButton*>(button)->GetGraphicShape().GetBrush().color());
  }
  QStringList Captions() const {
    QStringList captions;
    for (QLabel* label : Window->SettingPage().Get_paPropertyValues()->widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      if (dynamic_cast<TOVStaticText*>(label) == nullptr) captions << label->text();
    return captions;
  }
  // The override command chosen from the menu of the row control's side button.
  void ClickOverrideItem(QMenu* AMenu, int32_t ARow) {
    auto* style = dynamic_cast<TOVTextControlStyle*>(Row(ARow));
    ASSERT_NE(style, nullptr) << ARow;
    input::Click(style->GetLeftButton());
    ASSERT_TRUE(input::WaitFor([AMenu] { return AMenu->isVisible(); }));
    ASSERT_TRUE(input::ClickItem(AMenu, AMenu->actions().first()->text().toStdString()));
    ASSERT_TRUE(input::WaitFor([AMenu] { return !AMenu->isVisible(); }));
  }
  static void ChooseItem(QComboBox* ACombo, int AIndex) { input::ChooseComboItem(ACombo, AIndex); }
  void SelectContext(int AIndex) { ChooseItem(TfmMainInspector::ContextDropDown(*Window), AIndex); }

  // A click on a control; one of the page is scrolled into view first, as a person would.
  void ClickOn(QWidget* AControl) {
    ASSERT_TRUE(AControl->isVisible());
    QScrollArea* page = Window->SettingPage().Get_paPropertyValues();
    if (page->widget()->isAncestorOf(AControl)) page->ensureWidgetVisible(AControl);
    input::Click(AControl);
  }
  // Replaces an edit's text by typing, as a person does.
  void TypeInto(QWidget* AControl, const QString& AText) {
    auto* edit = dynamic_cast<QLineEdit*>(AControl);
    ASSERT_NE(edit, nullptr);
    ClickOn(edit);
    input::Key(Qt::Key_A, Qt::ControlModifier);
    input::Type(AText);
  }
  // A detail panel opened or closed with a click on its title.
  void ClickTitle(QLabel* ATitle) { input::Click(ATitle); }

  // Another process rewrites main.xml, with a time apart from any the test wrote.
  void WriteForeign(const std::string& Text) const {
    Files.Write("root/Shop/main.xml", Text);
    const timespec times[2] = {{1000000000, 5}, {1000000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, MainPath().c_str(), times, 0), 0);
  }
  // Another machine's write of the same size within the second, as a share that shows whole
  // seconds and invents inode numbers shows it: the file is written over and keeps its time.
  void WriteForeignKeepingTime(const std::string& Text) const {
    struct stat before{};
    ASSERT_EQ(::stat(MainPath().c_str(), &before), 0);
    ASSERT_EQ(static_cast<size_t>(before.st_size), Text.size());
    const int fd = ::open(MainPath().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, Text.data(), Text.size(), 0), static_cast<ssize_t>(Text.size()));
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, MainPath().c_str(), times, 0), 0);
  }
};

TEST_F(SettingPage, RowsOfAGroupInDisplayMode) {
  Load(kPanelTree);
  Show(u"Database");
  EXPECT_FALSE(Window->SettingPage().isHidden());
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("Label1"))->text(), QStringLiteral("Database settings"));
  EXPECT_EQ(Captions(), (QStringList{"Connection", "Host", "Port", "User", "Mode", "Notes"}));
  ASSERT_EQ(RowCount(), 5);  // the heading has no row
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db1"));
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("5432"));
  EXPECT_EQ(Shown(Row(2)), QStringLiteral("(unspecified; defaults to \"admin\")"));
  EXPECT_EQ(Shown(Row(3)), QStringLiteral("No"));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(dynamic_cast<TOVStaticText*>(Row(i)), nullptr) << i;
    EXPECT_EQ(GetControlTag(Row(i)), i);
  }
  // The aligned values start together, the relative one after its own caption.
  EXPECT_EQ(Row(0)->x(), Row(1)->x());
  EXPECT_NE(Row(2)->x(), Row(0)->x());
  EXPECT_GT(Row(1)->y(), Row(0)->y());
  // The last row is read-only, the others are not: "Change" is offered.
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtEdit"))->isHidden());
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isHidden());
  // Contexts are supported: the selectors list them.
  EXPECT_FALSE(TfmMainInspector::ContextDropDown(*Window)->isHidden());
  EXPECT_EQ(TfmMainInspector::ContextDropDown(*Window)->count(), 3);
  EXPECT_EQ(TfmMainInspector::ContextDropDown(*Window)->itemText(1), QStringLiteral("Test=Test overrides"));
  EXPECT_EQ(PartChild<QComboBox>(&Window->SettingPage(), QStringLiteral("cboxContextValues"))->itemText(2), QStringLiteral("Add new context"));
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingsWhenContextIs"))->text(), QStringLiteral("Settings when Context is"));
}

TEST_F(SettingPage, AWritableLastRowShowsTheChangeButtons) {
  std::string tree = kPanelTree;
  tree.replace(tree.find("<item xpath=\"Notes\">"), std::string("<item xpath=\"Notes\"><setting type=\"readonly\" "
                                                                "attributeName=\"text\" caption=\"Notes\"/></item>").size(),
               "<item xpath=\"Notes\"><setting type=\"heading\" caption=\"End\"/></item>");
  Load(tree);
  Show(u"Database");
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtEdit"))->isHidden());
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isHidden());
}

TEST_F(SettingPage, OnlyReadOnlyRowsOfferNoChange) {
  Load(R"(<node caption="Shop" configFileID="main"><node caption="Notes"><configgroup>
            <item xpath="Notes"><setting type="readonly" attributeName="text" caption="Notes"/></item>
          </configgroup></node></node>)");
  Show(u"Notes");
  EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtEdit"))->isHidden());
  EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange"))->isHidden());
}

// Save writes the rows the user changed; a select value no option names is shown and kept.
TEST_F(SettingPage, ASaveWritesOnlyTheChangedRows) {
  std::string config = kShopConfig;
  const std::string stored = "<Mode value=\"N\"/>";
  config.replace(config.find(stored), stored.size(), "<Mode value=\"zzz\"/>");
  Load(kPanelTree, config);
  Show(u"Database");
  SelectContext(0);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  auto* mode = dynamic_cast<TOVButtonedComboBox*>(Row(3));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(Shown(mode), QStringLiteral("(invalid value: \"zzz\")"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty());
  // The update rewrote the file in the writer's layout, with the same elements.
  const std::string saved = MainText();
  for (const char* element : {"<Database host=\"db1\" port=\"5432\"/>", "<Database host=\"db-test\" context=\"Test\"/>",
                              "<Mode value=\"zzz\"/>", "<Notes text=\"first\"/>"})
    EXPECT_NE(saved.find(element), std::string::npos) << element << "\n" << saved;
  EXPECT_EQ(saved.find("user"), std::string::npos) << saved;

  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(0), QStringLiteral("db2"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  std::string expected = saved;
  expected.replace(expected.find("db1"), 3, "db2");
  EXPECT_EQ(MainText(), expected);
}

// A key item's row writes its key's entry in the branch keybox, and nothing else.
TEST_F(SettingPage, AKeyItemIsSavedToItsKeyboxEntry) {
  Load(R"(<node caption="Shop" configFileID="main"><node caption="Keys"><configgroup title="Keys">
            <item type="key2value" keygroup="Panel" key="Currency"><setting caption="Currency"/></item>
            <item type="key2folder" keygroup="Panel" key="Exports"><setting caption="Exports"/></item>
          </configgroup></node></node>)",
       kShopConfig,
       "      <Key2Value name=\"Currency\" value=\"EUR\"/>\n      <Key2Folder name=\"Exports\" folder=\"/x/\"/>\n");
  Show(u"Keys");
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("EUR"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(0), QStringLiteral("GBP"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  // The entry's value changed; the top element and the other entries did not, each entry
  // still on a line of its own.
  const std::string keybox = ReadFile(KeyboxPath());
  EXPECT_NE(keybox.find("<OVKeybox>\r\n"), std::string::npos) << keybox;
  EXPECT_NE(keybox.find("\r\n        <Key2Value name=\"Currency\" value=\"GBP\"/>\r\n"), std::string::npos) << keybox;
  EXPECT_NE(keybox.find("<Key2Folder name=\"Exports\" folder=\"/x/\"/>"), std::string::npos) << keybox;
  EXPECT_NE(keybox.find("filename=\"" + MainPath() + "\""), std::string::npos) << keybox;
  EXPECT_EQ(keybox.find("EUR"), std::string::npos) << keybox;
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("GBP"));
  EXPECT_EQ(MainText(), kShopConfig);
}

TEST_F(SettingPage, ValuesAndMarkersFollowTheContext) {
  Load(kPanelTree);
  Show(u"Database");
  EXPECT_EQ(ShapeColour(Row(0)), kContextFreeShape);
  SelectContext(1);  // Test
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingsWhenContextIs"))->text(), QStringLiteral("Overrides when Context is"));
  EXPECT_EQ(PartChild<QComboBox>(&Window->SettingPage(), QStringLiteral("cboxContextValues"))->currentIndex(), 1);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db-test"));
  EXPECT_EQ(ShapeColour(Row(0)), kContextOverrideShape);
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("5432"));
  EXPECT_EQ(ShapeColour(Row(1)), kContextFreeShape);
  SelectContext(0);  // "not specified": the values without context
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db1"));
  EXPECT_EQ(PartChild<QComboBox>(&Window->SettingPage(), QStringLiteral("cboxContextValues"))->currentIndex(), 0);
}

TEST_F(SettingPage, EditThenSaveWritesTheFile) {
  Load(kPanelTree);
  Show(u"Database");
  SelectContext(0);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveEdit"))->isHidden());
  EXPECT_FALSE(Child<>(Window.get(), QStringLiteral("paLHS"))->isEnabled());
  EXPECT_FALSE(TfmMainInspector::ContextDropDown(*Window)->isEnabled());
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("Change"));
  auto* host = dynamic_cast<TOVButtonedEdit*>(Row(0));
  ASSERT_NE(host, nullptr);
  TypeInto(host, QStringLiteral("db2"));
  auto* mode = dynamic_cast<TOVButtonedComboBox*>(Row(3));
  ASSERT_NE(mode, nullptr);
  ChooseItem(mode, mode->findText(QStringLiteral("Y=Yes")));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty());
  const std::string text = MainText();
  EXPECT_NE(text.find("<Database host=\"db2\" port=\"5432\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Mode value=\"Y\"/>"), std::string::npos) << text;
  // Back in display mode, rebuilt from the file.
  EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveEdit"))->isHidden());
  EXPECT_TRUE(Child<>(Window.get(), QStringLiteral("paLHS"))->isEnabled());
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db2"));
  EXPECT_NE(dynamic_cast<TOVStaticText*>(Row(0)), nullptr);
}

// A configuration file with a second name (a hard link) keeps it through a Save: the value
// typed reaches both names, and the file keeps its inode and mode.
TEST_F(SettingPage, ASaveKeepsEveryNameOfTheFile) {
  Load(kPanelTree);
  const std::string other = Files.Dir().Path("main-master.xml");
  ASSERT_EQ(::link(MainPath().c_str(), other.c_str()), 0);
  ::chmod(MainPath().c_str(), 0640);
  struct stat before{};
  ASSERT_EQ(::stat(MainPath().c_str(), &before), 0);
  Show(u"Database");
  SelectContext(0);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(1), QStringLiteral("6543"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty());
  EXPECT_NE(MainText().find("<Database host=\"db1\" port=\"6543\"/>"), std::string::npos) << MainText();
  EXPECT_EQ(ReadFile(other), MainText());
  struct stat after{};
  ASSERT_EQ(::stat(MainPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST_F(SettingPage, ASaveOverAForeignChangeReportsItAndWritesNothing) {
  Load(kPanelTree);
  Show(u"Database");
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(0), QStringLiteral("db2"));
  std::string foreign = kShopConfig;
  foreign.replace(foreign.find("port=\"5432\""), 11, "port=\"6000\"");
  WriteForeign(foreign);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], String(kSConfigFileChanged) + u"\r\n" + kSRefreshIsRequired);
  EXPECT_EQ(MainText(), foreign);
  // The page shows what the file holds now.
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db1"));
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("6000"));
}

// The other machine saves within the second of the tool's own last save, at the same size:
// the tool's next Save is refused and the page shows the other machine's version.
TEST_F(SettingPage, ASaveOverAChangeWithinTheSecondOfTheLastSaveReportsIt) {
  Load(kPanelTree);
  Show(u"Database");
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(0), QStringLiteral("db2"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  ASSERT_TRUE(Messages.Texts.empty());
  std::string foreign = MainText();
  foreign.replace(foreign.find("port=\"5432\""), 11, "port=\"6000\"");
  WriteForeignKeepingTime(foreign);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(0), QStringLiteral("db3"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], String(kSConfigFileChanged) + u"\r\n" + kSRefreshIsRequired);
  EXPECT_EQ(MainText(), foreign);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db2"));
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("6000"));
}

// A file system of a few hundred kilobytes mounted over a folder while it lives (which takes
// root), and a file that fills it to the last block.
class TSmallFileSystem {
 public:
  explicit TSmallFileSystem(const std::string& AFolder) : FFolder(AFolder) {
    FMounted = ::geteuid() == 0 && ::mount("tmpfs", AFolder.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~TSmallFileSystem() {
    if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return FMounted; }
  void Fill() const {
    const int fd = ::open((FFolder + "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  void Free() const { ::unlink((FFolder + "filler").c_str()); }

 private:
  std::string FFolder;
  bool FMounted = false;
};

// A save that fails on a full disk keeps the page in Change mode with what was typed; once
// there is room again, Save writes it.
TEST_F(SettingPage, ASaveThatFailsOnAFullDiskKeepsWhatWasTyped) {
  TSmallFileSystem disk(Files.Root());
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root (and a system that allows it)";
  Load(kPanelTree);
  Show(u"Database");
  SelectContext(0);
  const std::string before = MainText();
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(0), QStringLiteral("db2"));
  TypeInto(Row(1), QStringLiteral("6543"));
  disk.Fill();
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  ASSERT_EQ(Messages.Texts.size(), 1u);
  const std::string said = Utf16ToUtf8(Messages.Texts[0]);
  EXPECT_NE(said.find("main.xml"), std::string::npos) << said;
  EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  EXPECT_NE(said.find(Utf16ToUtf8(kSUnsavedRowsKept)), std::string::npos) << said;
  EXPECT_EQ(MainText(), before);
  // Still in Change mode, with what was typed.
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveEdit"))->isHidden());
  EXPECT_FALSE(Child<>(Window.get(), QStringLiteral("paLHS"))->isEnabled());
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db2"));
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("6543"));

  disk.Free();
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_EQ(Messages.Texts.size(), 1u);
  EXPECT_NE(MainText().find("<Database host=\"db2\" port=\"6543\"/>"), std::string::npos) << MainText();
  EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveEdit"))->isHidden());
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("6543"));
}

// The same through the fault layer, over two documents: the first is written and its row shown
// as saved, the second's rename fails; Save again writes only the second. Runs where the
// fault shim is preloaded (ctest's app_save_faults).
TEST_F(SettingPage, AFailedRenameKeepsTheUnsavedRowsAndTheSavedOnesAsSaved) {
  using TArm = void (*)(const char*, int, int, int);
  using TDisarm = void (*)();
  const auto arm = reinterpret_cast<TArm>(dlsym(RTLD_DEFAULT, "vrdfault_arm"));
  const auto disarm = reinterpret_cast<TDisarm>(dlsym(RTLD_DEFAULT, "vrdfault_disarm"));
  if (arm == nullptr || disarm == nullptr) GTEST_SKIP() << "runs with the fault shim preloaded";
  Files.Write("root/Shop/other.xml", "<?xml version=\"1.0\"?>\n<Other><Limit value=\"1\"/></Other>\n");
  Load(R"(<node caption="Shop" configFileID="main"><node caption="Both"><configgroup>
            <item xpath="Mode"><setting attributeName="value" caption="Mode"/></item>
            <item xpath="Limit" configFileID="other"><setting attributeName="value" caption="Limit"/></item>
          </configgroup></node></node>)",
       kShopConfig, "      <Key2File name=\"Other\" filename=\"" + Files.Root() + "Shop/other.xml\"/>\n", "",
       "<configfile id=\"other\" key=\"Other\" root=\"Other\" contextSupported=\"true\"/>");
  Show(u"Both");
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(0), QStringLiteral("Y"));
  TypeInto(Row(1), QStringLiteral("2"));
  // The first save's rename goes through, the second's fails.
  arm("rename", 2, 1, 0);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  disarm();
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_NE(MainText().find("<Mode value=\"Y\"/>"), std::string::npos);
  EXPECT_NE(ReadFile(Files.Root() + "Shop/other.xml").find("<Limit value=\"1\"/>"), std::string::npos);
  EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveEdit"))->isHidden());
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("2"));

  const std::string written = MainText();
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_EQ(Messages.Texts.size(), 1u) << Utf16ToUtf8(Messages.Texts.back());
  EXPECT_NE(ReadFile(Files.Root() + "Shop/other.xml").find("<Limit value=\"2\"/>"), std::string::npos);
  EXPECT_EQ(MainText(), written);
  EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveEdit"))->isHidden());
}

// An integer takes only a whole number inside its range, a masked value only what its mask
// matches as a whole. Anything else is refused at Save with the setting, the value and the
// rule; nothing is written and the page stays in Change mode with what was typed.
TEST_F(SettingPage, ValuesAreCheckedAgainstTheirRulesBeforeTheyAreWritten) {
  Load(R"(<node caption="Shop" configFileID="main"><node caption="Database"><configgroup title="Database">
            <item xpath="Database">
              <setting attributeName="host" caption="Host"/>
              <setting type="integer" attributeName="port" caption="Port" range="1-65535"/>
              <setting type="integer" attributeName="closeDay" caption="Closing day" range="1-28"/>
              <setting type="code" attributeName="code" caption="Code"/>
            </item></configgroup></node></node>)",
       kShopConfig, "", R"(<customtypes><customtype name="code" type="text" regexMask="[A-Z]{3}"/></customtypes>)");
  Show(u"Database");
  SelectContext(0);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  // Letters and signs cannot be typed into an integer field.
  TypeInto(Row(1), QStringLiteral("ab12c-"));
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("12"));

  struct TCase {
    int Row;
    QString Value;
    bool Paste;  // a person's paste passes the key filter
    std::u16string Said;
  };
  const TCase cases[] = {
      {1, QStringLiteral("99999999999999999999"), false,
       u"Port: \"99999999999999999999\" is not a whole number from 1 to 65535"},
      {1, QStringLiteral("0"), false, u"Port: \"0\" is not a whole number from 1 to 65535"},
      {1, QStringLiteral("1.5"), false, u"Port: \"1.5\" is not a whole number from 1 to 65535"},
      {1, QStringLiteral("ab12c"), true, u"Port: \"ab12c\" is not a whole number from 1 to 65535"},
      // First typed over the empty field's hint, then pasted over a value.
      {2, QStringLiteral("29"), false, u"Closing day: \"29\" is not a whole number from 1 to 28"},
      {2, QStringLiteral("-3"), true, u"Closing day: \"-3\" is not a whole number from 1 to 28"},
      {3, QStringLiteral("ABCD"), false, u"Code: \"ABCD\" does not match the pattern \"[A-Z]{3}\""},
      {3, QStringLiteral("ab"), false, u"Code: \"ab\" does not match the pattern \"[A-Z]{3}\""},
  };
  for (const TCase& c : cases) {
    Messages.Texts.clear();
    TypeInto(Row(0), QStringLiteral("db2"));  // a valid change beside it is not written either
    if (c.Paste) {
      QApplication::clipboard()->setText(c.Value);
      ClickOn(Row(c.Row));
      input::Key(Qt::Key_A, Qt::ControlModifier);
      input::Key(Qt::Key_V, Qt::ControlModifier);
    } else {
      TypeInto(Row(c.Row), c.Value);
    }
    ASSERT_EQ(Shown(Row(c.Row)), c.Value);
    ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
    ASSERT_EQ(Messages.Texts.size(), 1u) << c.Value.toStdString();
    EXPECT_EQ(Messages.Texts[0], c.Said + u"\r\n" + kSNothingSaved) << c.Value.toStdString();
    EXPECT_EQ(MainText(), kShopConfig) << c.Value.toStdString();
    EXPECT_FALSE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange"))->isHidden());
    EXPECT_EQ(Shown(Row(c.Row)), c.Value);
    EXPECT_TRUE(Row(c.Row)->hasFocus());
    // Put right for the next case.
    TypeInto(Row(c.Row), c.Row == 3 ? QStringLiteral("XYZ") : QStringLiteral("7"));
  }
  Messages.Texts.clear();
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_NE(MainText().find("<Database host=\"db2\" port=\"7\" closeDay=\"7\" code=\"XYZ\"/>"), std::string::npos)
      << MainText();
}

TEST_F(SettingPage, CancelLeavesTheFileUntouched) {
  Load(kPanelTree);
  Show(u"Database");
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  TypeInto(Row(0), QStringLiteral("db2"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
  EXPECT_EQ(MainText(), kShopConfig);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db1"));
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("View"));
  EXPECT_TRUE(TfmMainInspector::ContextDropDown(*Window)->isEnabled());
}

TEST_F(SettingPage, OverridesAddedAndRemoved) {
  Load(kPanelTree);
  Show(u"Database");
  SelectContext(1);  // Test
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  // The host has an override: its edit is shown; the port has none: its context-free value.
  auto* hostOverride = dynamic_cast<TOVButtonedEdit*>(Row(0));
  ASSERT_NE(hostOverride, nullptr);
  EXPECT_EQ(hostOverride->text(), QStringLiteral("db-test"));
  EXPECT_NE(dynamic_cast<TOVStaticText*>(Row(1)), nullptr);
  ClickOverrideItem(PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupAddOverride")), 1);
  auto* portOverride = dynamic_cast<TOVButtonedEdit*>(Row(1));
  ASSERT_NE(portOverride, nullptr);
  EXPECT_FALSE(portOverride->isHidden());
  TypeInto(portOverride, QStringLiteral("7000"));
  ClickOverrideItem(PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupRemoveOverride")), 0);
  EXPECT_NE(dynamic_cast<TOVStaticText*>(Row(0)), nullptr);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty());
  const std::string text = MainText();
  // The host's removal took the override element out; the port's override made a new one.
  EXPECT_NE(text.find("<Database context=\"Test\" port=\"7000\"/>"), std::string::npos) << text;
  EXPECT_EQ(text.find("db-test"), std::string::npos) << text;
  EXPECT_NE(text.find("<Database host=\"db1\" port=\"5432\"/>"), std::string::npos) << text;
}

TEST_F(SettingPage, RemovingAnOverrideThatWasNeverStoredSavesNothing) {
  Load(kPanelTree);
  Show(u"Database");
  SelectContext(1);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  ClickOverrideItem(PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupAddOverride")), 1);
  ClickOverrideItem(PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupRemoveOverride")), 1);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  // The update still ran and rewrote the file, with the same content.
  const std::string text = MainText();
  EXPECT_NE(text.find("<Database host=\"db1\" port=\"5432\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Database host=\"db-test\" context=\"Test\"/>"), std::string::npos) << text;
}

TEST_F(SettingPage, AddingANewContext) {
  Load(kPanelTree);
  Show(u"Database");
  TDialogAnswers answers;
  answers.Attach(*Window);
  // A blank context is refused and asked again; the blanks around the next one are dropped.
  answers.Answers = {std::vector<String>{u"New Context=  "}, std::vector<String>{u"New Context= Prod "}};
  SelectContext(2);  // "Add new context"
  ASSERT_EQ(answers.Asked.size(), 2u);
  for (const TDialogAnswers::TAsked& asked : answers.Asked) {
    EXPECT_EQ(asked.MainCaption, u"Add");
    EXPECT_EQ(asked.Title, u"Add New Context");
  }
  EXPECT_EQ(answers.Asked[0].Lines, u"New Context=\r\n");
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], u"New context cannot be blank");
  QStringList items;
  for (int i = 0; i < TfmMainInspector::ContextDropDown(*Window)->count(); ++i) items << TfmMainInspector::ContextDropDown(*Window)->itemText(i);
  EXPECT_EQ(items, (QStringList{"not specified=values without context", "Prod=Prod overrides", "Test=Test overrides",
                                "Add=Add new context"}));
  EXPECT_EQ(TfmMainInspector::ContextDropDown(*Window)->currentIndex(), 1);
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingsWhenContextIs"))->text(), QStringLiteral("Overrides when Context is"));
}

// A refused new context brings the dialog back with the text typed, ready to be put right.
TEST_F(SettingPage, ARefusedNewContextIsAskedAgainWithWhatWasTyped) {
  Load(kPanelTree);
  Show(u"Database");
  auto* dialog = new TfmParams(Window.get());
  Window->SetParamsDialog(dialog);
  // Each time the dialog shows: the edit it offers and its text, then the keys typed into it.
  struct TShown {
    bool EditShown = false;
    QString Text;
  };
  std::vector<TShown> shown;
  const std::vector<std::function<void()>> keys = {
      [] { input::Type(QStringLiteral("a=b")); input::Key(Qt::Key_Return); },
      [] { input::Key(Qt::Key_End); input::Key(Qt::Key_Backspace); input::Key(Qt::Key_Backspace);
           input::Type(QStringLiteral("b")); input::Key(Qt::Key_Return); },
      [] { input::Key(Qt::Key_Escape); }};
  bool handled = false;
  QObject::connect(dialog, &QDialog::finished, dialog, [&handled] { handled = false; });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
    if (handled || !dialog->isVisible() || !dialog->isActiveWindow()) return;
    handled = true;
    TShown now;
    for (auto* edit : dialog->findChildren<TOVButtonedEdit*>())
      if (edit->isVisible() && edit->width() > 20 && edit->hasFocus()) {
        now.EditShown = true;
        now.Text = edit->text();
      }
    shown.push_back(now);
    keys.at(std::min(shown.size(), keys.size()) - 1)();
  });
  poll.start(10);
  SelectContext(2);  // "Add new context"
  poll.stop();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].EditShown);
  EXPECT_EQ(shown[0].Text, QString());
  EXPECT_TRUE(shown[1].EditShown);
  EXPECT_EQ(shown[1].Text, QStringLiteral("a=b"));
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], kSNewContextInvalid);
  EXPECT_EQ(TfmMainInspector::ContextDropDown(*Window)->currentText(), QStringLiteral("ab=ab overrides"));
}

TEST_F(SettingPage, CancellingANewContextKeepsTheContextOfTheGroup) {
  Load(kPanelTree);
  Show(u"Database");
  SelectContext(1);
  TDialogAnswers answers;  // no answer: Cancel
  answers.Attach(*Window);
  SelectContext(2);  // "Add new context"
  ASSERT_EQ(answers.Asked.size(), 1u);
  // Cancel chooses no context: the selectors and the page show the values without one.
  EXPECT_EQ(PartChild<QComboBox>(&Window->SettingPage(), QStringLiteral("cboxContextValues"))->currentIndex(), 0);
  EXPECT_EQ(TfmMainInspector::ContextDropDown(*Window)->currentIndex(), 0);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("db1"));
}

TEST_F(SettingPage, DetailPanelsShowTheFocusedSetting) {
  Load(kPanelTree);
  Show(u"Database");
  // A window tall enough for the page's rows beside three open detail panels.
  Window->resize(Window->width(), 1000);
  ASSERT_TRUE(input::WaitFor([this] { return Window->height() == 1000; }));
  // Hints and Overrides by Context opened with a click on their titles; Config Source shown
  // through View > "Setting Detail", which opens it.
  ClickTitle(TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpHints)));
  input::ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().SettingDetail1, "Config Source");
  ASSERT_TRUE(input::WaitFor([this] { return TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpConfigSource))->isVisible(); }));
  ClickTitle(TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpOverrides)));
  SelectContext(1);
  // The first row is shown in the detail panels when they open.
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingName_Hint"))->text(), QStringLiteral("Host"));
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingUse"))->text(), QStringLiteral("Required"));
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingDefault"))->text(), QStringLiteral("(blank)"));
  EXPECT_EQ(PartChild<QPlainTextEdit>(&Window->SettingPage(), QStringLiteral("meSettingDetail"))->toPlainText(), QStringLiteral("Where the database runs"));
  EXPECT_EQ(PartChild<QLineEdit>(&Window->SettingPage(), QStringLiteral("edFile"))->text(), ToQString(Utf8ToUtf16(MainPath())));
  EXPECT_EQ(PartChild<QLineEdit>(&Window->SettingPage(), QStringLiteral("edAttribute"))->text(), QStringLiteral("host"));
  TOVValueListEditor& grid = *TfmMainInspector::OverridesEditor(*Window);
  ASSERT_EQ(grid.GetStrings().GetCount(), 2);
  EXPECT_EQ(grid.GetStringsKeyName(0), u"(no context)");
  EXPECT_EQ(grid.GetStringsKeyName(1), u"Test");
  EXPECT_EQ(grid.GetStringsValue(1), u"db-test");
  EXPECT_EQ(grid.GetRow(), 2);  // the group's context
  EXPECT_EQ(grid.GetValueTitle(), u"(no context) value and overrides");
  EXPECT_EQ(grid.GetHighlightColorKey(), kContextOverrideBack);

  ClickOn(Row(2));
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingName_Hint"))->text(), QStringLiteral("User"));
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingDefault"))->text(), QStringLiteral("admin"));
  // Neither element has a user: the one without context shows it empty, the Test one, which
  // overrides nothing of it, not at all.
  ASSERT_EQ(grid.GetStrings().GetCount(), 1);
  EXPECT_EQ(grid.GetStringsKeyName(0), u"(no context)");
  EXPECT_EQ(grid.GetStringsValue(0), u"");
  // The variables of the group's file.
  QTreeWidget& variables = *PartChild<QTreeWidget>(&Window->SettingPage(), QStringLiteral("tviewVariables"));
  ASSERT_EQ(variables.topLevelItemCount(), 3);  // one file node per item
  EXPECT_EQ(variables.topLevelItem(0)->text(0), QStringLiteral("ShopConfig"));
  EXPECT_EQ(variables.topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("{base} = \"/srv\""));
}

// The focus moved from a memo into a key/value grid, onto the row the grid has selected
// already: the detail panels show that row's setting.
TEST_F(SettingPage, EnteringAGridOnItsCurrentRowShowsItsSetting) {
  Load(R"(<node caption="Shop" configFileID="main"><node caption="Names"><configgroup title="Names">
            <item xpath="Aliases"><setting type="taglist" tagListTagName="Alias" tagListSettingLocation="tag"
              location="itemtag" caption="Aliases"/></item>
            <item xpath="Lists"><setting type="taglistkeyvalue" tagListTagName="Item" caption="Items"/></item>
          </configgroup></node></node>)",
       "<ShopConfig><Aliases><Alias>a1</Alias></Aliases>"
       "<Lists><Item name=\"a\" value=\"1\"/><Item name=\"b\" value=\"2\"/></Lists></ShopConfig>");
  Show(u"Names");
  // Tall enough for both detail panels open beside the rows.
  Window->resize(Window->width(), 1000);
  ASSERT_TRUE(input::WaitFor([this] { return Window->height() == 1000; }));
  ClickTitle(TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpHints)));
  ClickTitle(TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpOverrides)));
  ASSERT_TRUE(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingName_Hint"))->isVisible());
  ASSERT_TRUE(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingName_Overrides"))->isVisible());
  auto* grid = dynamic_cast<TOVValueListEditor*>(Row(1));
  ASSERT_NE(grid, nullptr);
  const QLabel* hint = PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingName_Hint"));
  const QLabel* overrides = PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laSettingName_Overrides"));
  // Twice: the first entry selects the grid's first row, the second finds it selected.
  for (int round = 0; round < 2; ++round) {
    ClickOn(Row(0));
    ASSERT_EQ(hint->text(), QStringLiteral("Aliases")) << round;
    ASSERT_EQ(overrides->text(), QStringLiteral("Aliases")) << round;
    Window->SettingPage().Get_paPropertyValues()->ensureWidgetVisible(grid);
    input::Click(grid->viewport(), grid->CellRect(0, 1).center());
    EXPECT_EQ(grid->GetRow(), 1) << round;
    EXPECT_EQ(hint->text(), QStringLiteral("item: a")) << round;
    EXPECT_EQ(overrides->text(), QStringLiteral("item: a")) << round;
  }
  // A move to another row follows it.
  input::Click(grid->viewport(), grid->CellRect(0, 2).center());
  EXPECT_EQ(hint->text(), QStringLiteral("item: b"));
  ClickOn(Row(0));
  input::Click(grid->viewport(), grid->CellRect(0, 2).center());
  EXPECT_EQ(hint->text(), QStringLiteral("item: b"));
}

TEST_F(SettingPage, WithTheDetailPanelsClosedAndTheTreeFocusedARowStaysUnhighlighted) {
  Load(kPanelTree);
  Show(u"Database");
  ASSERT_TRUE(Panel(PanelIndex).ovpPanelTreeView->hasFocus());
  // The page build asked for its first row's detail while the tree keeps the focus.
  EXPECT_EQ(FromQColor(Row(0)->palette().color(QPalette::Window)), kPageWhite);
  // A detail panel opened shows that row's detail, and the row is highlighted.
  ClickTitle(TitleOf(&Window->SettingPage().DetailPanel(TDetailPanel::dpHints)));
  EXPECT_EQ(FromQColor(Row(0)->palette().color(QPalette::Window)), kRowHighlight);
}

TEST_F(SettingPage, ErrorAndInformationPages) {
  Load(kPanelTree);
  Show(u"Shop");
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("Label1"))->text(), QStringLiteral("Shop"));
  EXPECT_TRUE(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtEdit"))->isHidden());
  EXPECT_TRUE(PartChild<TPanel>(&Window->SettingPage(), QStringLiteral("paLower"))->isHidden());

  Load("<node caption=\"Shop\" configFileID=\"nosuch\"/>");
  TcpsNode* root = Panel(PanelIndex).ovpCustomPanelSpec->GetRootNode();
  ASSERT_EQ(root->NodeType, TcpsNodeType::ntError);
  Show(root->Caption);
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("Label1"))->text(), QStringLiteral("Why the Shop Panel has been disabled"));
  const auto memos = Window->SettingPage().Get_paPropertyValues()->widget()->findChildren<QPlainTextEdit*>();
  ASSERT_EQ(memos.size(), 1);
  EXPECT_TRUE(memos[0]->toPlainText().startsWith(QStringLiteral("  \n  The Shop Panel has been disabled for "
                                                                "the following reason:\n  \n  ")))
      << memos[0]->toPlainText().toStdString();
}

TEST_F(SettingPage, TwoConfigurationFilesOfOneKeyDisableThePanelWithTheMapsReason) {
  Load("<node caption=\"Shop\" configFileID=\"main\"/>", kShopConfig, "", "",
       "<configfile id=\"again\" key=\"Main\" root=\"ShopConfig\"/>");
  TcpsNode* root = Panel(PanelIndex).ovpCustomPanelSpec->GetRootNode();
  ASSERT_EQ(root->NodeType, TcpsNodeType::ntError);
  Show(root->Caption);
  const auto memos = Window->SettingPage().Get_paPropertyValues()->widget()->findChildren<QPlainTextEdit*>();
  ASSERT_EQ(memos.size(), 1);
  EXPECT_TRUE(memos[0]->toPlainText().contains(QStringLiteral("Method \"ActivateKeyEx\" reports: Key already exists")))
      << memos[0]->toPlainText().toStdString();
}

TEST_F(SettingPage, CancellingAnAddTakesTheAddedNodeOut) {
  Load(kPanelTree);
  Show(u"Database");
  TcpsNode& cps = *Panel(PanelIndex).ovpCustomPanelSpec->GetRootNode()->Nodes.at(0);
  TOrvaneXmlDoc& doc = *cps.ConfigGroup->GroupConfigFileDoc;
  auto add = [&] {
    bool reloaded = false;
    ASSERT_TRUE(doc.BeginUpdate(reloaded));
    cps.NodeConfigFileNode = doc.GetRoot()->NodeNew(u"Added");
    ASSERT_TRUE(doc.EndUpdate());
    cps.NodeConfigFileDoc = &doc;
  };
  add();
  Window->SettingPage().StartAddMode();
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("Add"));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
  EXPECT_TRUE(Messages.Texts.empty());
  EXPECT_EQ(MainText().find("<Added"), std::string::npos);
  EXPECT_EQ(PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("View"));

  add();
  Show(u"Database");
  Window->SettingPage().StartAddMode();
  const std::string changed = MainText() + "\n";
  WriteForeign(changed);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtCancelChange")));
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], kSUnableToCancelAdd);
  EXPECT_EQ(MainText(), changed);
}

// A tag list is stored as the entries named by its tag name, in the element of the context
// the row edits; what is saved reads back as it was typed, and a list left as it was shown is
// not written.
TEST_F(SettingPage, ATagListIsSavedAsItsEntries) {
  const char config[] =
      "<ShopConfig>\n  <Aliases>\n    <Alias>a1</Alias>\n    <Alias>a2</Alias>\n  </Aliases>\n"
      "  <Database host=\"db-test\" context=\"Test\"/>\n</ShopConfig>\n";
  Load(R"(<node caption="Shop" configFileID="main"><node caption="Names"><configgroup title="Names">
            <item xpath="Aliases"><setting type="taglist" tagListTagName="Alias" tagListSettingLocation="tag"
              location="itemtag" caption="Aliases"/></item>
          </configgroup></node></node>)",
       config);
  Show(u"Names");
  SelectContext(0);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("a1\na2"));
  // Saved unchanged: the file in the writer's layout, the list as it was.
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  const std::string saved = MainText();
  ASSERT_NE(saved.find("<Alias>a1</Alias>"), std::string::npos) << saved;
  auto replaced = [](std::string AText, const std::string& AOld, const std::string& ANew) {
    const size_t at = AText.find(AOld);
    EXPECT_NE(at, std::string::npos) << AOld;
    if (at != std::string::npos) AText.replace(at, AOld.size(), ANew);
    return AText;
  };
  // a2 edited into a2x, a3 added on a line of its own.
  auto typeLines = [this](const QStringList& ALines) {
    ClickOn(Row(0));
    input::Key(Qt::Key_A, Qt::ControlModifier);
    for (qsizetype i = 0; i < ALines.size(); ++i) {
      if (i > 0) input::Key(Qt::Key_Return);
      input::Type(ALines[i]);
    }
  };
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  typeLines({"a1", "a2x", "a3"});
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  const std::string edited = replaced(saved, "<Alias>a2</Alias>", "<Alias>a2x</Alias>\r\n    <Alias>a3</Alias>");
  EXPECT_EQ(MainText(), edited);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("a1\na2x\na3"));

  // The override for Test: the Test element holds its own entries.
  SelectContext(1);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  ClickOverrideItem(PartChild<QMenu>(&Window->SettingPage(), QStringLiteral("popupAddOverride")), 0);
  typeLines({"a1", "b1"});
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  std::string text = MainText();
  const std::string overrideElement =
      "  <Aliases context=\"Test\">\r\n    <Alias>a1</Alias>\r\n    <Alias>b1</Alias>\r\n  </Aliases>\r\n";
  const size_t at = text.find(overrideElement);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.erase(at, overrideElement.size()), edited);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("a1\nb1"));
  EXPECT_EQ(ShapeColour(Row(0)), kContextOverrideShape);
  SelectContext(0);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("a1\na2x\na3"));
  // Removing entries takes out only those.
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  typeLines({"a3"});
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("a3"));
  const std::string removed = MainText();
  EXPECT_EQ(removed.find("a2x"), std::string::npos) << removed;
  EXPECT_NE(removed.find("<Alias>b1</Alias>"), std::string::npos) << removed;
  // Saved unchanged, the file stays as it was.
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_EQ(MainText(), removed);
}

TEST_F(SettingPage, AKeyValueGridIsShownAndSaved) {
  Load(R"(<node caption="Shop" configFileID="main"><node caption="Lists"><configgroup title="Lists">
            <item xpath="Lists"><setting type="taglistkeyvalue" tagListTagName="Item" caption="Items" cols="30"/></item>
          </configgroup></node></node>)",
       "<ShopConfig><Lists><Item name=\"a\" value=\"1\"/><Item name=\"b\" value=\"2\"/></Lists></ShopConfig>");
  Show(u"Lists");
  auto* grid = dynamic_cast<TOVValueListEditor*>(Row(0));
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->GetEditModeActive());
  EXPECT_EQ(grid->GetStrings().GetCount(), 2);
  EXPECT_EQ(grid->GetBaseWidth(), TfmMainInspector::ApproxCharWidth(*Window, FontSizeOf(Window->SettingPage().Get_paPropertyValues()->font())) * 30);
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  grid = dynamic_cast<TOVValueListEditor*>(Row(0));
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->GetEditModeActive());
  String error;
  ASSERT_TRUE(grid->GetTagListKeyValues()->SetKeyValue(u"b", u"7", error));
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtSaveChange")));
  EXPECT_TRUE(Messages.Texts.empty());
  EXPECT_NE(MainText().find("<Item name=\"b\" value=\"7\"/>"), std::string::npos) << MainText();
}

TEST_F(SettingPage, TheDataEntryFormOfAKeyValueGridOffersPleaseSelectFirst) {
  Load(R"(<node caption="Shop" configFileID="main"><node caption="Lists"><configgroup title="Lists">
            <item xpath="Lists"><setting type="taglistkeyvalue" tagListTagName="Item" caption="Items" cols="30">
              <KeyValueParams keyListType="fixedselectfromlist" keyListNames="a,b,c" valueType="select"
                              valueOptions="1=One|2=Two"/></setting></item>
          </configgroup></node></node>)",
       "<ShopConfig><Lists><Item name=\"a\" value=\"1\"/><Item name=\"b\" value=\"2\"/></Lists></ShopConfig>");
  Show(u"Lists");
  ClickOn(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtChange")));
  auto* grid = dynamic_cast<TOVValueListEditor*>(Row(0));
  ASSERT_NE(grid, nullptr);
  // The last row clicked, then Down past it: the form for a new key opens.
  input::Click(grid, grid->CellRect(1, 2).center());
  ASSERT_EQ(grid->GetRow(), 2);
  std::vector<QString> keys, values;
  ASSERT_TRUE(RunWithForm([] { input::Key(Qt::Key_Down); }, [&](TfmKeyValueDataEntry& F) {
    for (QWidget* field : {F.GetKeyControl(), F.GetValueControl()}) {
      auto* pick = qobject_cast<TOVButtonedComboBox*>(field);
      ASSERT_NE(pick, nullptr);
      std::vector<QString>& items = field == F.GetKeyControl() ? keys : values;
      for (int i = 0; i < pick->count(); ++i) items.push_back(pick->GetDisplayValueFromIndex(i));
      EXPECT_EQ(pick->currentIndex(), 0);
    }
  }));
  EXPECT_EQ(keys, (std::vector<QString>{"Please Select", "c"}));
  EXPECT_EQ(values, (std::vector<QString>{"Please Select", "One", "Two"}));
}

}  // namespace
}  // namespace vrd
