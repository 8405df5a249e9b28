#pragma once
// A main window over a copy of the example root, with its questions, messages and shell
// calls answered and recorded by the test instead of dialogs.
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
  // One answer of the parameter dialog: its result and the values entered by name.
  struct TParamAnswer {
    int Result = 1;
    std::vector<std::pair<std::string, std::string>> Values;
  };

  std::optional<TExampleRoot> Example{std::in_place};
  std::unique_ptr<TfmMain> Window;
  std::vector<std::string> Messages;
  std::vector<std::string> Questions;
  // Each question of the parameter dialog as "main caption|title|line=value/width|...".
  std::vector<std::string> Asked;
  std::deque<TParamAnswer> ParamAnswers;
  std::deque<bool> ConfirmAnswers;
  std::optional<String> ChosenFolder;
  std::vector<std::string> Shell;  // "verb target"
  bool ShellOpens = true;          // what the desktop's opener reports
  TShowMessageHandler SavedMessageHandler;
  TShellOpener SavedOpener;

  void SetUp() override {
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
    TTreePrompts prompts;
    prompts.GetParams = [this](const String& ACaption, const String& ATitle, TStringList& AList) {
      std::string asked = Utf16ToUtf8(ACaption) + "|" + Utf16ToUtf8(ATitle);
      for (int i = 0; i < AList.GetCount(); ++i)
        asked += "|" + Utf16ToUtf8(AList.GetStrings(i)) + "/" + std::to_string(AList.GetObjects(i).AsInt());
      Asked.push_back(asked);
      if (ParamAnswers.empty()) return 2;
      const TParamAnswer answer = ParamAnswers.front();
      ParamAnswers.pop_front();
      if (answer.Result == 1)
        for (const auto& [name, value] : answer.Values) AList.SetValues(U(name), U(value));
      return answer.Result;
    };
    prompts.Confirm = [this](const String& AQuestion) {
      Questions.push_back(Utf16ToUtf8(AQuestion));
      if (ConfirmAnswers.empty()) return false;
      const bool yes = ConfirmAnswers.front();
      ConfirmAnswers.pop_front();
      return yes;
    };
    prompts.SelectFolder = [this](const String&) { return ChosenFolder; };
    Window->SetTreePrompts(prompts);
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
  void Answer(std::vector<std::pair<std::string, std::string>> AValues) {
    ParamAnswers.push_back({1, std::move(AValues)});
  }

  // Lines of the detail tree.
  std::string Detail() { return DetailDump(Window->DetailView().tviewDetail); }
  std::string DetailTitle() const { return Window->laDetailTitle->text().toStdString(); }
  std::string CurrentDetailLine() const { return Caption(Window->DetailView().tviewDetail->currentIndex()); }
};

}  // namespace vrd
