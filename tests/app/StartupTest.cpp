// The main routine, the command line and the window's state after start-up.
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "AppTestSupport.h"
#include "DialogAnswers.h"
#include "UserInput.h"
#include "veredav/admin/app/AboutBox.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/Program.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/model/ScreenScaling.h"

using namespace vrd::app_texts;

namespace vrd {
namespace {

// Adds nothing to the window-test fixture; each test reads the fixture's Messages recorder for the
// texts the program reported and Files for the folder it writes into.
struct ProgramTest : TWindowTest {};

TEST_F(ProgramTest, WithTheVariableTheWindowIsShownAndTheLoopRuns) {
  TVERedavProgram program({});
  bool looped = false;
  // Run hands back what the lambda returns (7 here), and the lambda runs where the loop would.
  // Reading isVisible from inside it proves the window was shown before the loop started.
  const int code = program.Run([&] {
    looped = program.GetMainWindow().isVisible();
    return 7;
  });
  EXPECT_TRUE(looped);
  EXPECT_EQ(code, 7);
  // A normal start reports nothing.
  EXPECT_TRUE(Messages.Texts.empty());
  EXPECT_NE(program.GetMainWindow().GetParamsDialog(), nullptr);
}

// The program's about box and parameter dialog are built when they are first shown, through
// the menus as a person reaches them; each is the one made then from there on, and a font
// size chosen before leaves them as they were.
TEST_F(ProgramTest, TheAboutBoxAndTheParameterDialogAreMadeWhenFirstShown) {
  TVERedavProgram program({});
  TfmMain& window = program.GetMainWindow();
  // Before Run neither the about box nor the parameter dialog exists as a child of the window.
  EXPECT_EQ(window.findChild<TfmVERedavAbout*>(), nullptr);
  EXPECT_EQ(window.findChild<TfmParams*>(), nullptr);
  program.Run([&] {
    // Menus are chosen with the mouse, so the window must be shown and active first.
    EXPECT_TRUE(input::ShowActive(&window));
    // Set before the about box exists, so the box can later be checked to keep its own fonts
    // rather than these 14 points.
    input::ChooseFromSubmenu(window.menuBar(), window.MainMenus().View1, window.MainMenus().Font1, "14 point");
    EXPECT_EQ(window.font().pointSize(), 14);

    // Help > About, twice: the box shows its version line and closes with its button.
    std::vector<TfmVERedavAbout*> shown;
    QString version;
    int bigPoints = 0;
    // Set once a box has been handled, so that the timer's next ticks do not click the same box
    // again while it closes. It is cleared after each round.
    bool closing = false;
    // The about box is modal, so choosing the menu item does not return until the box closes. This
    // timer, ticking every 20 ms, acts from inside the box's own loop.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* about = qobject_cast<TfmVERedavAbout*>(QApplication::activeModalWidget());
      // Waits for a modal box of this type that is active and not yet handled in this round.
      if (about == nullptr || closing || !about->isActiveWindow()) return;
      closing = true;
      shown.push_back(about);
      version = about->Label1->text();
      bigPoints = about->Label1->font().pointSize();
      input::Click(about->BitBtn1);
    });
    watch.start(20);
    // Two rounds: time is 1, then 2, matching the count of boxes recorded so far.
    for (size_t time = 1; time <= 2; ++time) {
      input::ChooseFromMenuBar(window.menuBar(), window.MainMenus().Help1, "About");
      // A round ends once its box has been recorded and has hidden itself after the click.
      EXPECT_TRUE(input::WaitFor([&] { return shown.size() == time && !shown.back()->isVisible(); }));
      closing = false;
    }
    watch.stop();
    EXPECT_EQ(shown.size(), 2u);
    if (shown.size() == 2) {
      // The same object both times means the box is made once and then reused.
      EXPECT_EQ(shown[0], shown[1]);
    }
    EXPECT_EQ(window.findChildren<TfmVERedavAbout*>().size(), 1);
    EXPECT_EQ(version, TfmVERedavAbout::VersionLine());
    // Its own fonts, not the window's: 9 points, the version line 4 more.
    EXPECT_EQ(bigPoints, 13);
    EXPECT_EQ(window.findChild<TfmVERedavAbout*>()->font().pointSize(), 9);

    // The central tree's Action menu asks for a branch's name through the parameter dialog.
    TDialogAnswers answers;
    // Queued answers are given to the parameter dialogs in order, one list of lines per dialog
    // shown.
    answers.Watch();
    // Each answer is the dialog's full text, here the single line OrvaneBranch=Sales.
    answers.Answers.push_back(std::vector<String>{u"OrvaneBranch=Sales"});
    answers.Answers.push_back(std::vector<String>{u"OrvaneBranch=Stock"});
    input::ChooseFromMenuBar(window.menuBar(), window.MainMenus().Action1, "Create Orvane Branch");
    input::ChooseFromMenuBar(window.menuBar(), window.MainMenus().Action1, "Create Orvane Branch");
    EXPECT_EQ(answers.Asked.size(), 2u);
    for (const TDialogAnswers::TAsked& asked : answers.Asked) {
      EXPECT_EQ(asked.MainCaption, u"Create");
      // Each time the dialog is offered one empty line, name plus "=", ending in CR LF.
      EXPECT_EQ(asked.Lines, u"OrvaneBranch=\r\n");
    }
    // Each answered name becomes a folder directly under the files root.
    EXPECT_TRUE(std::filesystem::is_directory(Files.Root() + "Sales"));
    EXPECT_TRUE(std::filesystem::is_directory(Files.Root() + "Stock"));
    EXPECT_EQ(window.findChildren<TfmParams*>().size(), 1);
    // The dialog the answers went to is the window's own single parameter dialog.
    EXPECT_EQ(window.GetParamsDialog(), answers.ParamsDialog);
    return 0;
  });
  EXPECT_TRUE(Messages.Texts.empty());
}

TEST_F(ProgramTest, WithoutTheVariableTheFilledWindowIsNeverShown) {
  // Removes the Orvanix variable for this test's scope, the opposite of the previous test.
  TEnvGuard unset("Orvanix", std::nullopt);
  TVERedavProgram program({});
  TfmMain& window = program.GetMainWindow();
  // Even without the variable the window is built with both built-in panels, the first one open.
  ASSERT_EQ(window.Accordion().Get_OVPanels().size(), 2u);
  EXPECT_TRUE(window.Accordion().Get_OVPanels()[0].ovpPanel->IsOpen());

  bool looped = false;
  // Run returns 1 without ever calling the lambda, so no loop is entered and the window is never
  // shown.
  EXPECT_EQ(program.Run([&] {
    looped = true;
    return 0;
  }),
            1);
  EXPECT_FALSE(looped);
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(Messages.Texts.size(), 1u);
  // The one message reported is the missing-variable text.
  EXPECT_EQ(Messages.Texts[0], String(kSEnvVarMissing));
}

// Which built-in panels a command line shows (visible) and opens.
struct TCommandLineCase {
  // Becomes the generated test's name suffix, so it must stay unique across the cases.
  const char* Name;
  // The words on the command line, one per argument.
  std::vector<std::string> Arguments;
  // The expected state of panel 0 (OV Configuration) and panel 1 (OV Local Keybox).
  bool ConfigurationVisible, ConfigurationOpen, LocalVisible, LocalOpen;
  // How many messages the start-up reports.
  size_t Messages;
  // The panel index the window ends up with as active.
  int32_t ActivePanel;
};

class CommandLineTest : public TWindowTest, public ::testing::WithParamInterface<TCommandLineCase> {};

TEST_P(CommandLineTest, SelectsTheBuiltInPanels) {
  const TCommandLineCase& c = GetParam();
  TfmMain& window = Make(c.Arguments);
  ASSERT_EQ(window.Accordion().Get_OVPanels().size(), 2u);
  // isHidden is used rather than isVisible because the window made here need not be shown.
  EXPECT_EQ(!Panel(0).ovpPanel->isHidden(), c.ConfigurationVisible);
  EXPECT_EQ(Panel(0).ovpPanel->IsOpen(), c.ConfigurationOpen);
  EXPECT_EQ(!Panel(1).ovpPanel->isHidden(), c.LocalVisible);
  EXPECT_EQ(Panel(1).ovpPanel->IsOpen(), c.LocalOpen);
  EXPECT_EQ(Messages.Texts.size(), c.Messages);
  EXPECT_EQ(window.Get_OVPanelIndex(), c.ActivePanel);
  // The lower detail area stays hidden at start for every command line.
  EXPECT_FALSE(PartChild<TPanel>(&window.SettingPage(), QStringLiteral("paLower"))->isVisibleTo(&window));
}

// Names match case-insensitively. In Both, both panels are shown, but only Configuration is open
// and active. Each branch that fails to load adds one message. A failing branch next to a good
// panel name leaves that panel opened and active.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(TCommandLineCase{"None", {}, true, true, false, false, 0, 0},
                      // The panel asked for is opened and active.
                      TCommandLineCase{"LocalKeybox", {"ov local keybox"}, false, false, true, true, 0, 1},
                      TCommandLineCase{"Both", {"OV LOCAL KEYBOX", "oV cOnFiGuRaTiOn"}, true, true, true, false, 0, 0},
                      // Nothing named loads: the window shows what it shows without arguments.
                      TCommandLineCase{"FailingBranches", {"NoSuchBranch", "Other"}, true, true, false, false, 2, 0},
                      TCommandLineCase{"LocalKeyboxAndAFailingBranch", {"OV Local Keybox", "NoSuchBranch"}, false,
                                       false, true, true, 1, 1}),
    [](const ::testing::TestParamInfo<TCommandLineCase>& AInfo) { return std::string(AInfo.param.Name); });

// Plain window-test fixture, with a Window member that tests reset between cases.
struct WindowTest : TWindowTest {};

// Branch Missing has no folder or keybox; Ledger's keybox names a panel file.
TEST_F(WindowTest, BranchArgumentsThatDoNotLoadEachShowTheirReason) {
  // One branch without a keybox, one whose key names a file that is no panel specification.
  Files.Write("root/Ledger/OVKeybox.xml",
              Keybox("<KeyGroups><KeyGroup name=\"VERedav\"><Keys><Key2File name=\"VERedavCustomPanel\" "
                     "filename=\"" + Files.Root() + "Ledger/panel.xml\"/></Keys></KeyGroup></KeyGroups>"));
  // Well-formed XML whose root is not a panel specification.
  Files.Write("root/Ledger/panel.xml", "<?xml version=\"1.0\"?><NotAPanel/>");
  // Makes the window with both branch names on the command line, in this order.
  Make({"Missing", "Ledger"});
  ASSERT_EQ(Messages.Texts.size(), 2u);
  // Messages follow the argument order. The first names the branch and the second does not; both
  // carry a reason after the prefix, as the size checks show.
  EXPECT_TRUE(Messages.Texts[0].starts_with(u"Error loading Custom Panel Spec for branch Missing: "));
  EXPECT_GT(Messages.Texts[0].size(), std::u16string_view(u"Error loading Custom Panel Spec for branch Missing: ").size());
  EXPECT_TRUE(Messages.Texts[1].starts_with(u"Error loading Custom Panel Spec. "));
  EXPECT_GT(Messages.Texts[1].size(), std::u16string_view(u"Error loading Custom Panel Spec. ").size());
  // The built-in panel stands in for the panels that did not load.
  EXPECT_FALSE(Panel(0).ovpPanel->isHidden());
  EXPECT_TRUE(Panel(0).ovpPanel->IsOpen());
  EXPECT_TRUE(Panel(1).ovpPanel->isHidden());
}

// A panel key that names a folder, a pipe or a device: the window comes up with the reason,
// and nothing waits for the pipe's writer or reads the device. A writer held ready lets a
// window that would wait for one go on, to show what it read instead.
TEST_F(WindowTest, APanelKeyNamingAPipeOrADeviceShowsTheReason) {
  // The FIFO lives inside the Ledger folder that the keybox refers to.
  const std::string fifo = Files.Root() + "Ledger/pipe.xml";
  // A folder whose name looks like an XML file.
  std::filesystem::create_directories(Files.Root() + "Ledger/folder.xml");
  // Creates the named pipe, readable and writable by the owner only; the test stops if this fails.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Each target is paired with a substring its message must contain. /dev/zero is a character
  // device that never reaches end of file.
  const std::pair<std::string, std::string> cases[] = {
      {Files.Root() + "Ledger/folder.xml", "The name is that of a folder, not a file"},
      {fifo, "The name is that of a pipe, a device or a socket, not a file"},
      {"/dev/zero", "The name is that of a pipe, a device or a socket, not a file"},
  };
  // Each case rewrites the same keybox so that its panel key names the next target.
  for (const auto& [target, reason] : cases) {
    SCOPED_TRACE(target);
    Files.Write("root/Ledger/OVKeybox.xml",
                Keybox("<KeyGroups><KeyGroup name=\"VERedav\"><Keys><Key2File name=\"VERedavCustomPanel\" "
                       "filename=\"" + target + "\"/></Keys></KeyGroup></KeyGroups>"));
    // Opening a FIFO for writing blocks until someone opens it for reading.
    std::thread writer;
    if (target == fifo)
      writer = std::thread([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      });
    // Drops the previous case's messages, so the count below is this case's alone.
    Messages.Texts.clear();
    Make({"Ledger"});
    // When the window never opened the pipe, the writer is still blocked. A non-blocking read open
    // succeeds at once and releases it, so join can return.
    if (writer.joinable()) {
      const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      writer.join();
      if (release >= 0) ::close(release);
    }
    ASSERT_EQ(Messages.Texts.size(), 1u);
    EXPECT_TRUE(Messages.Texts[0].starts_with(u"Error loading Custom Panel Spec. ")) << Utf16ToUtf8(Messages.Texts[0]);
    EXPECT_NE(Utf16ToUtf8(Messages.Texts[0]).find(reason), std::string::npos) << Utf16ToUtf8(Messages.Texts[0]);
    EXPECT_FALSE(Panel(0).ovpPanel->isHidden());
    EXPECT_TRUE(Panel(0).ovpPanel->IsOpen());
    // Destroys this case's window, so the next Make starts fresh.
    Window.reset();
  }
}

TEST_F(WindowTest, TitleNamesTheActiveCustomPanel) {
  TfmMain& window = Make();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("VERedav Config Manager"));
  EXPECT_EQ(ApplicationTitle(), u"VERedav Config Manager");

  // Adds a custom panel captioned Ledger and returns its index.
  const int32_t ledger = AddPanel("Ledger", 100);
  // Changing the index alone does not retitle the window; SetApplicationTitle reads the active
  // panel when called.
  TfmMainInspector::SetPanelIndex(window, ledger);
  window.MainMenus().SetApplicationTitle();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("VERedav: Ledger Configuration"));
  EXPECT_EQ(ApplicationTitle(), u"VERedav: Ledger Configuration");

  // Index 1 is the built-in Local Keybox, so the generic title returns.
  TfmMainInspector::SetPanelIndex(window, 1);
  window.MainMenus().SetApplicationTitle();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("VERedav Config Manager"));
}

TEST_F(WindowTest, MenusHoldTheFixedItemsInOrder) {
  TfmMain& window = Make();
  QStringList bar;
  for (QAction* item : window.menuBar()->actions()) bar << item->text();
  // Only File has a mnemonic marker.
  EXPECT_EQ(bar, (QStringList{"&File", "Action", "View", "Help"}));
  // MenuPosition 0 to 2 give the menu bar positions of Action, View and Help; 3 and 4 give the
  // positions of the two items inside View.
  const int32_t positions[] = {1, 2, 3, 0, 1};  // Action, View, Help; "Configuration for", "Setting Detail"
  for (int32_t which = 0; which < 5; ++which) EXPECT_EQ(TfmMainInspector::MenuPosition(window, which), positions[which]);

  QStringList view;
  for (QAction* item : window.MainMenus().View1->actions()) view << item->text();
  EXPECT_EQ(view, (QStringList{"Configuration for", "Setting Detail", "Font"}));
  EXPECT_EQ(window.MainMenus().File1->actions().value(0)->text(), QStringLiteral("&Exit"));
  EXPECT_EQ(window.MainMenus().About1->text(), QStringLiteral("About"));
  // The new-version item exists but is disabled.
  EXPECT_FALSE(window.MainMenus().LookForNewVersion1->isEnabled());

  QStringList fonts;
  for (QAction* item : window.MainMenus().Font1->actions())
    if (item->isChecked()) fonts << item->text();
  // Exactly one size is checked at start, 10 points.
  EXPECT_EQ(fonts, QStringList{"10 point"});
  // Seven sizes, 8 to 14 points, with no separator in the menu.
  EXPECT_EQ(window.MainMenus().Font1->actions().size(), 7);
  // The start-up selects the central tree's root, whose items fill both menus.
  EXPECT_EQ(window.MainMenus().Action1->actions().size(), window.MainMenus().PopupMenu1->actions().size());
}

TEST_F(WindowTest, DetailPanelsAfterStartUp) {
  TfmMain& window = Make();
  // The four Setting Detail items, with Tag values 1 to 4 in this order.
  const QAction* items[] = {window.MainMenus().Hints1, window.MainMenus().Variables1, window.MainMenus().ConfigSource1, window.MainMenus().OverridesByContext1};
  // Config Source starts unchecked and its panel hidden.
  const bool shown[] = {true, true, false, true};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i]->isChecked(), shown[i]) << i;
    EXPECT_EQ(items[i]->property("Tag").toInt(), i + 1);
  }
  // The height of a collapsed detail panel.
  const int32_t closed = TfmMainInspector::ClosedHeight(window);
  EXPECT_EQ(PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paErrors"))->isHidden(), true);
  EXPECT_EQ(PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paConfigSource"))->isHidden(), true);
  // The three shown panels start collapsed.
  for (QWidget* panel : {PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paDetail")), PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paVariables")), PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paContextValues"))}) {
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->height(), closed);
  }
  // The lower area is the sum of the shown panels: three closed panels give 3 × closed.
  EXPECT_EQ(PartChild<TPanel>(&window.SettingPage(), QStringLiteral("paLower"))->height(), 3 * closed);
}

TEST_F(WindowTest, SettingDetailItemsHideAndShowTheirPanelsInOrder) {
  TfmMain& window = Make();
  // Showing Config Source also opens it, at 165 pixels scaled for the screen's DPI.
  window.MainMenus().ConfigSource1->trigger();
  EXPECT_TRUE(window.MainMenus().ConfigSource1->isChecked());
  EXPECT_FALSE(PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paConfigSource"))->isHidden());
  const int32_t closed = TfmMainInspector::ClosedHeight(window);
  EXPECT_EQ(PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paConfigSource"))->height(), ScaleForDpi(165));  // shown again, and opened
  // The sum grows by one open panel: 3 × closed + ScaleForDpi(165).
  EXPECT_EQ(PartChild<TPanel>(&window.SettingPage(), QStringLiteral("paLower"))->height(), 3 * closed + ScaleForDpi(165));
  // The re-shown panel returns to its place between Variables and Context Values, not to the end.
  EXPECT_LT(PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paVariables"))->y(), PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paConfigSource"))->y());
  EXPECT_LT(PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paConfigSource"))->y(), PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paContextValues"))->y());

  window.MainMenus().Hints1->trigger();
  EXPECT_FALSE(window.MainMenus().Hints1->isChecked());
  EXPECT_TRUE(PartChild<TCollapsiblePanel>(&window.SettingPage(), QStringLiteral("paDetail"))->isHidden());
  // Hiding Details removes one closed panel: 2 × closed + ScaleForDpi(165).
  EXPECT_EQ(PartChild<TPanel>(&window.SettingPage(), QStringLiteral("paLower"))->height(), 2 * closed + ScaleForDpi(165));
}

TEST_F(WindowTest, ActionMenuAndPopUpMirrorEachOther) {
  TfmMain& window = Make();
  std::vector<QAction*> clicked;
  const TMainMenus::TMenuClickEvent record = [&](QAction* ASender) { clicked.push_back(ASender); };
  // Start-up fills both menus from the tree's root, so they are emptied first.
  window.MainMenus().ClearActionMenuItems();
  window.MainMenus().AddActionMenuItem(u"Create Branch", record, true);
  // "-" adds a separator, which needs no handler.
  window.MainMenus().AddActionMenuItem(u"-", nullptr, true);
  window.MainMenus().AddActionMenuItem(u"Delete Branch", record, false);
  // Both menus receive the same three items.
  for (QMenu* menu : {window.MainMenus().Action1, window.MainMenus().PopupMenu1}) {
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Create Branch"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_FALSE(items[2]->isEnabled());
    items[0]->trigger();
    // The handler receives the action that was triggered in the menu at hand.
    EXPECT_EQ(clicked.back(), items[0]);
  }
  // One trigger per menu gives two calls in all.
  EXPECT_EQ(clicked.size(), 2u);
  // Clearing empties both menus together.
  window.MainMenus().ClearActionMenuItems();
  EXPECT_TRUE(window.MainMenus().Action1->actions().isEmpty());
  EXPECT_TRUE(window.MainMenus().PopupMenu1->actions().isEmpty());
}

TEST_F(WindowTest, ConfigurationForItemsOpenAndHideTheirPanels) {
  TfmMain& window = Make();
  // Only the two built-in panels are listed; Configuration is the checked one at start.
  const QList<QAction*> items = window.MainMenus().ConfigurationFor1->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("OV Configuration"));
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_EQ(items[1]->text(), QStringLiteral("OV Local Keybox"));
  EXPECT_FALSE(items[1]->isChecked());

  items[1]->trigger();
  EXPECT_TRUE(Panel(1).ovpPanel->IsOpen());
  // Setting Detail is disabled while only a built-in panel is active.
  EXPECT_FALSE(window.MainMenus().SettingDetail1->isEnabled());  // no custom panel is open

  window.MainMenus().ClearActionMenuItems();
  window.MainMenus().AddActionMenuItem(u"Refresh", nullptr, true);
  // Triggering the checked Configuration item again hides its panel instead of opening it.
  items[0]->trigger();
  EXPECT_TRUE(Panel(0).ovpPanel->isHidden());
  // The items were those of the active panel's selection, which went with the panel.
  EXPECT_TRUE(window.MainMenus().Action1->actions().isEmpty());
  window.MainMenus().AddActionMenuItem(u"Refresh", nullptr, true);
  // The same holds for Local Keybox, and hiding it clears both menus again.
  items[1]->trigger();
  EXPECT_TRUE(Panel(1).ovpPanel->isHidden());
  EXPECT_TRUE(window.MainMenus().Action1->actions().isEmpty());
  EXPECT_TRUE(window.MainMenus().PopupMenu1->actions().isEmpty());
}

TEST_F(WindowTest, FontSizeFollowsTheMenusWithinEightToFourteenPoints) {
  TfmMain& window = Make();
  // Real mouse input needs a shown, active window.
  ASSERT_TRUE(input::ShowActive(&window));
  // View > Font > the size, with the mouse.
  const auto choose = [&window](const std::string& ACaption) {
    input::ChooseFromSubmenu(window.menuBar(), window.MainMenus().View1, window.MainMenus().Font1, ACaption);
  };
  // The font-size pop-up of the tree, opened on its empty space.
  const auto fromPopup = [&window](const std::string& ACaption) {
    QWidget* area = window.BranchTrees().tviewOVBranch->viewport();
    // Right-clicks near the bottom left of the tree's viewport, in the empty space below the
    // nodes.
    input::Click(area, QPoint(5, area->height() - 2), Qt::RightButton);
    // The pop-up opens asynchronously, so the helper waits for it both before and after choosing.
    ASSERT_TRUE(input::WaitFor([&window] { return window.MainMenus().PopupMenu2->isVisible(); }));
    ASSERT_TRUE(input::ClickItem(window.MainMenus().PopupMenu2, ACaption));
    ASSERT_TRUE(input::WaitFor([&window] { return !window.MainMenus().PopupMenu2->isVisible(); }));
  };
  choose("12 point");
  EXPECT_EQ(window.font().pointSize(), 12);
  // The side keeps its panels whole: the menu bar's height does not follow the window's font.
  const QWidget* tree = window.BranchTrees().tviewOVBranch;
  // The tree's bottom edge, mapped into the left-hand panel, must not pass that panel's height at
  // 12 points.
  EXPECT_LE(tree->mapTo(Child<>(&window, QStringLiteral("paLHS")), QPoint(0, tree->height())).y(), Child<>(&window, QStringLiteral("paLHS"))->height());
  int checked = 0;
  for (QAction* item : window.MainMenus().FontSizeItems) checked += item->isChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
  // Index 4 in the 8 to 14 list is 12 points: 8, 9, 10, 11, 12.
  EXPECT_TRUE(window.MainMenus().FontSizeItems[4]->isChecked());

  choose("14 point");
  // Increasing at 14 points leaves the size at 14, the top of the range.
  fromPopup("Increase Font Size");
  EXPECT_EQ(window.font().pointSize(), 14);
  // From 14, six steps reach 8 and the last two leave it there.
  for (int i = 0; i < 8; ++i) fromPopup("Decrease Font Size");
  EXPECT_EQ(window.font().pointSize(), 8);
  EXPECT_TRUE(window.MainMenus().FontSizeItems[0]->isChecked());  // the pop-up moves the mark too
}

}  // namespace
}  // namespace vrd

namespace vrd {
namespace {

// The window started for branch Finance of the example root and shown.
struct StartPageTest : ::testing::Test {
  // The example root on disk; tests remove files from it before starting.
  TExampleRoot Example;
  TMessageRecorder Messages;
  std::unique_ptr<TfmMain> Window;

  // Replaces any earlier window (assigning to the unique_ptr destroys it), then shows the new one
  // and waits until it is exposed.
  TfmMain& Start(std::vector<String> AArguments = {u"Finance"}) {
    Window = std::make_unique<TfmMain>(std::move(AArguments));
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    return *Window;
  }
  // What the right-hand side shows, one line per part that may be shown or not.
  std::string DetailShown() const {
    // Uses isVisible, so a part counts as shown only when it and every parent are shown.
    std::string shown;
    for (QWidget* part : {static_cast<QWidget*>(Window->paDetailTitle), static_cast<QWidget*>(PartChild<TSpeedButton>(&Window->SettingPage(), QStringLiteral("sbtEdit"))),
                          static_cast<QWidget*>(PartChild<TPanel>(&Window->SettingPage(), QStringLiteral("paContext"))),
                          static_cast<QWidget*>(Window->DetailView().tviewDetail),
                          static_cast<QWidget*>((&Window->SettingPage())), static_cast<QWidget*>(PartChild<TPanel>(&Window->SettingPage(), QStringLiteral("paLower")))})
      shown += part->objectName().toStdString() + (part->isVisible() ? " shown\n" : " hidden\n");
    // The detail title and page caption are appended, so equal dumps also mean equal texts.
    return shown + "title \"" + Window->laDetailTitle->text().toStdString() + "\"\npage \"" + PageCaption() + "\"\n";
  }
  std::string PageCaption() const { return PartChild<QLabel>(&Window->SettingPage(), QStringLiteral("Label1"))->text().toStdString(); }
  // The first plain-text editor inside the page's scroll area, or null when the page holds none.
  QPlainTextEdit* ErrorMemo() const { return Window->SettingPage().Get_paPropertyValues()->widget()->findChild<QPlainTextEdit*>(); }
};

TEST_F(StartPageTest, TheSelectedNodeShowsItsPageAtStart) {
  TfmMain& window = Start();
  EXPECT_FALSE(window.SettingPage().isHidden());
  // Starting on Finance selects the Ledger group's node, whose page lists its keys.
  EXPECT_EQ(PageCaption(), "Keys of the Ledger group");
  EXPECT_FALSE(window.SettingPage().Get_paPropertyValues()->widget()->findChildren<QLabel*>().isEmpty());
}

TEST_F(StartPageTest, TheStartPageIsWhatAClickOnTheSelectedNodeShows) {
  // No argument, a built-in panel and a branch, each in a fresh window.
  for (const std::vector<String>& arguments :
       {std::vector<String>{}, std::vector<String>{u"OV Local Keybox"}, std::vector<String>{u"Finance"}}) {
    const std::string named = arguments.empty() ? "no argument" : Utf16ToUtf8(arguments[0]);
    Start(arguments);
    QTreeWidgetItem* node = Window->ActiveTreeViewSelectedNode();
    ASSERT_NE(node, nullptr) << named;
    // The page as the window first shows it, before anything has the focus.
    const std::string atStart = DetailShown();
    ASSERT_TRUE(input::ShowActive(Window.get())) << named;
    // Clicks the node that is already selected.
    input::ClickNode(node);
    // The click is done once the tree has the focus.
    ASSERT_TRUE(input::WaitFor([this] { return Window->ActiveTreeView()->hasFocus(); })) << named;
    EXPECT_EQ(Window->ActiveTreeViewSelectedNode(), node) << named;
    // Clicking the selected node changes nothing the dump shows.
    EXPECT_EQ(DetailShown(), atStart) << named;
  }
}

TEST_F(StartPageTest, ADisabledPanelShowsWhyAtStartOverTheWholePage) {
  // Without this file the Ledger panel is disabled at start.
  std::filesystem::remove(Example.Root() + "Finance/config/ledger.xml");
  TfmMain& window = Start();
  EXPECT_FALSE(window.SettingPage().isHidden());
  EXPECT_EQ(PageCaption(), "Why the Ledger Panel has been disabled");
  QPlainTextEdit* memo = ErrorMemo();
  ASSERT_NE(memo, nullptr);
  // Lets pending layout run before sizes are read.
  QApplication::processEvents();
  const QSize view = window.SettingPage().Get_paPropertyValues()->viewport()->size();
  // The memo fills the whole visible area of the page, and that area is more than 300 pixels wide.
  EXPECT_EQ(memo->size(), view);
  EXPECT_GT(view.width(), 300);
  // The text starts with a two-space line, then the indented reason heading.
  EXPECT_TRUE(memo->toPlainText().startsWith("  \n  The Ledger Panel has been disabled for the following reason:"))
      << memo->toPlainText().toStdString();

  // The node of the file that failed names the reason too.
  QTreeWidgetItem* root = window.ActiveTreeView()->topLevelItem(0);
  // The root has one child, the node of the file that failed.
  ASSERT_EQ(root->childCount(), 1);
  window.ActiveTreeView()->setCurrentItem(root->child(0));
  // Fetched again after the selection changes, since the page now shows that node.
  memo = ErrorMemo();
  ASSERT_NE(memo, nullptr);
  const QStringList lines = memo->toPlainText().split('\n');
  ASSERT_GT(lines.size(), 3) << memo->toPlainText().toStdString();
  // The second line names the file; the fourth must hold the reason itself.
  EXPECT_EQ(lines[1].toStdString(), "  Error in file \"Settings\"");
  EXPECT_FALSE(lines[3].trimmed().isEmpty()) << memo->toPlainText().toStdString();
}

}  // namespace
}  // namespace vrd
