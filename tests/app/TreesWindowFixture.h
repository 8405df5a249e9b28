#pragma once
// A main window over a copy of the example root: its questions answered through the real
// dialogs and recorded, its messages and shell calls recorded by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../map/MapFixture.h"
#include "DialogAnswers.h"
#include "TreeTestSupport.h"
#include "UserInput.h"
#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/app/accordion/Accordion.h"
#include "veredav/admin/app/branches/BranchTrees.h"
#include "veredav/admin/app/custom/CustomPanels.h"
#include "veredav/admin/app/detail/DetailView.h"
#include "veredav/admin/app/menus/MainMenus.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/ShellActions.h"

namespace vrd {

struct TreesWindowTest : ::testing::Test {
  std::optional<TExampleRoot> Example{std::in_place};
  // The parameter dialog cancelled, each question answered by No and the folder dialog
  // cancelled unless a test gives answers.
  TDialogAnswers Dialogs;
  std::unique_ptr<TfmMain> Window;
  std::vector<std::string> Messages;
  std::vector<std::string> Questions;
  // Each question of the parameter dialog as "main caption|title|line=value/width|...".
  std::vector<std::string> Asked;
  std::deque<bool>& ConfirmAnswers = Dialogs.YesAnswers;
  std::optional<String>& ChosenFolder = Dialogs.Folder;
  std::vector<std::string> Shell;  // "verb target"
  bool ShellOpens = true;          // what the desktop's opener reports
  TShowMessageHandler SavedMessageHandler;
  TShellOpener SavedOpener;

  void SetUp() override {
    Dialogs.Yes = false;
    Dialogs.OnAsked = [this](const TDialogAnswers::TAsked& AAsked) {
      std::string asked = Utf16ToUtf8(AAsked.MainCaption) + "|" + Utf16ToUtf8(AAsked.Title);
      const String& lines = AAsked.Lines;
      for (size_t row = 0, from = 0, end; (end = lines.find(u"\r\n", from)) != String::npos; ++row, from = end + 2)
        asked += "|" + Utf16ToUtf8(lines.substr(from, end - from)) + "/" + std::to_string(AAsked.Widths.at(row));
      Asked.push_back(asked);
    };
    Dialogs.OnQuestion = [this](const String& AQuestion) { Questions.push_back(Utf16ToUtf8(AQuestion)); };
    SavedMessageHandler =
        SetShowMessageHandler([this](const String& AText) { Messages.push_back(Utf16ToUtf8(AText)); });
    SavedOpener = SetShellOpener([this](const String& AVerb, const QUrl& AUrl) {
      Shell.push_back(Utf16ToUtf8(AVerb) + " " + AUrl.toLocalFile().toStdString());
      return ShellOpens;
    });
  }
  void TearDown() override {
    Window.reset();
    SetShowMessageHandler(SavedMessageHandler);
    SetShellOpener(SavedOpener);
  }

  // The window for a command line (built-in panel names or branches).
  void MakeWindow(std::vector<String> AArguments = {}) {
    Window = std::make_unique<TfmMain>(std::move(AArguments));
    Dialogs.Attach(*Window);
    ASSERT_TRUE(input::ShowActive(Window.get()));
  }

  std::string Root() const { return Example->Root(); }
  std::string Local() const { return Example->Local(); }

  // Clicks the node reached through the captions below the tree's root.
  QTreeWidgetItem* Select(QTreeWidget* ATree, std::initializer_list<std::string> APath) {
    QTreeWidgetItem* node = NodeAt(ATree, APath);
    EXPECT_NE(node, nullptr);
    if (node != nullptr) input::ClickNode(node);
    return node;
  }
  // The local-keybox panel shown through View > "Configuration for", then its selected node
  // clicked, which gives the tree the focus.
  void EnterLocalTree() {
    if (Window->BranchTrees().tviewOVLocal->height() == 0) {
      input::ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().ConfigurationFor1, "OV Local Keybox");
      ASSERT_TRUE(input::WaitFor([this] { return Window->BranchTrees().tviewOVLocal->height() > 0; }));
    }
    QTreeWidget* local = Window->BranchTrees().tviewOVLocal;
    input::ClickNode(local->currentItem() != nullptr ? local->currentItem() : local->topLevelItem(0));
    ASSERT_EQ(QApplication::focusWidget(), local);
  }
  // The example's local folder chosen for the local tree.
  void OpenLocalFolder() {
    EnterLocalTree();
    ChosenFolder = U(Local());
    Click("Select Folder");
  }
  // Clicks the detail tree's line reached through the captions below its first line.
  QModelIndex SelectDetail(std::initializer_list<std::string> APath) {
    QTreeView* detail = Window->DetailView().tviewDetail;
    const QModelIndex line = NodeAt(detail, APath);
    EXPECT_TRUE(line.isValid());
    if (line.isValid()) input::ClickNode(detail, line);
    return line;
  }

  // The Action menu as "caption" or "caption (disabled)"; separators as "-".
  static std::vector<std::string> MenuTexts(QMenu* AMenu) {
    std::vector<std::string> texts;
    for (QAction* action : AMenu->actions())
      texts.push_back(action->isSeparator() ? "-"
                                            : action->text().toStdString() + (action->isEnabled() ? "" : " (disabled)"));
    return texts;
  }
  std::vector<std::string> ActionItems() const { return MenuTexts(Window->MainMenus().Action1); }

  // Chooses the Action menu item with that caption: the menu opened from the menu bar and
  // the item clicked, with the mouse.
  void Click(const std::string& ACaption) { input::ChooseFromMenuBar(Window->menuBar(), Window->MainMenus().Action1, ACaption); }
  // The next parameter dialog answered with these values by row, then OK.
  void Answer(const std::vector<std::pair<std::string, std::string>>& AValues) {
    std::vector<String> lines;
    for (const auto& [name, value] : AValues) lines.push_back(U(name + "=" + value));
    Dialogs.Answers.push_back(std::move(lines));
  }

  // Lines of the detail tree.
  std::string Detail() { return DetailDump(Window->DetailView().tviewDetail); }
  std::string DetailTitle() const { return Window->laDetailTitle->text().toStdString(); }
  std::string CurrentDetailLine() const { return Caption(Window->DetailView().tviewDetail->currentIndex()); }
};

}  // namespace vrd
