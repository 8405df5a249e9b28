#pragma once
// The main window over a custom panel: messages and shell calls recorded, the parameter dialog
// and the Yes/No question answered through the real dialogs.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "CustomPanelFixture.h"
#include "DialogAnswers.h"
#include "UserInput.h"
#include "veredav/admin/app/CustomPanelTree.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/StaticText.h"

namespace vrd {

// The captions of a tree, one line per node, indented two blanks a level.
inline void AppendTree(const QTreeWidgetItem* Node, int Depth, std::string& Text) {
  Text += std::string(2 * static_cast<size_t>(Depth), ' ') + Node->text(0).toStdString() + "\n";
  for (int i = 0; i < Node->childCount(); ++i) AppendTree(Node->child(i), Depth + 1, Text);
}
inline std::string TreeText(const QTreeWidget* Tree) {
  std::string text;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) AppendTree(Tree->topLevelItem(i), 0, text);
  return text;
}

// The window's side of a test: messages and shell calls recorded, the dialogs answered as a
// person answers them (TDialogAnswers).
struct TWindowHarness : TDialogAnswers {
  TMessageRecorder Messages;
  TShellRecorder Shell;
  std::unique_ptr<TfmMain> Window;

  TfmMain& Make(const String& ABranch) {
    Window = std::make_unique<TfmMain>(std::vector<String>{ABranch});
    Attach(*Window);
    EXPECT_TRUE(input::ShowActive(Window.get()));
    return *Window;
  }

  QTreeWidget* Tree() const { return Window->ActiveTreeView(); }
  String Selected() const { return NodeCaptionPath(Window->ActiveTreeViewSelectedNode()); }
  std::string TreeText() const { return vrd::TreeText(Tree()); }
  static std::string TreeText(const QTreeWidget* ATree) { return vrd::TreeText(ATree); }

  TSettingPage& Page() const { return Window->SettingPage(); }
  QWidget* Row(int32_t I) const { return Page().SettingRowControl(I); }
  // The text a row's control shows.
  static QString Shown(QWidget* AControl) {
    if (auto* text = dynamic_cast<TOVStaticText*>(AControl)) return text->GetSpecialCaption();
    if (auto* edit = dynamic_cast<TOVButtonedEdit*>(AControl)) return edit->text();
    if (auto* combo = dynamic_cast<TOVButtonedComboBox*>(AControl))
      return combo->GetDisplayValueFromIndex(combo->currentIndex());
    if (auto* memo = dynamic_cast<QPlainTextEdit*>(AControl)) return memo->toPlainText();
    return {};
  }
  // The row's value entered as a person does: typed over an edit's text, or the item with that
  // text chosen from a drop-down's list.
  void Enter(int32_t ARow, const QString& AValue) {
    QWidget* control = Row(ARow);
    ASSERT_TRUE(dynamic_cast<QComboBox*>(control) != nullptr || dynamic_cast<QLineEdit*>(control) != nullptr) << ARow;
    Page().Get_paPropertyValues()->ensureWidgetVisible(control);
    input::Fill(control, AValue);
  }

  // A click on a control of the page, scrolled into view first as a person would.
  void ClickOn(QWidget* AControl) {
    ASSERT_NE(AControl, nullptr);
    QScrollArea* page = Page().Get_paPropertyValues();
    if (page->widget()->isAncestorOf(AControl)) page->ensureWidgetVisible(AControl);
    ASSERT_TRUE(AControl->isVisible());
    input::Click(AControl);
  }
  // Change, then Save, clicked on the page.
  void Change() {
    ClickOn(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtChange")));
    ASSERT_TRUE(input::WaitFor([this] { return PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtSaveChange"))->isVisible(); }));
  }
  void Save() { ClickOn(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtSaveChange"))); }

  // Clicks the node of a caption path, which selects it and builds its menu.
  QTreeWidgetItem* Select(const String& APath) {
    bool all = false;
    // Nodes of files not loaded yet get their children on the way, as the selection does.
    QTreeWidgetItem* node = FindNodeByCaptionXPath(Tree(), APath, all, [this](TcpsNode* ACps, QTreeWidgetItem* ANode) {
      Window->CustomPanels().LoadDynamicConfig(ACps, ANode);
    });
    EXPECT_TRUE(all || APath.find(u'\t') == String::npos) << Utf16ToUtf8(APath);
    EXPECT_NE(node, nullptr) << Utf16ToUtf8(APath);
    if (node != nullptr) input::ClickNode(node);
    return node;
  }
  // The Action menu as "caption" or "caption (off)" lines; separators as "-".
  std::string Menu() const {
    std::string text;
    for (QAction* item : Window->MainMenus().Action1->actions())
      text += item->isSeparator() ? "-\n" : item->text().toStdString() + (item->isEnabled() ? "" : " (off)") + "\n";
    return text;
  }
  // Chooses the Action menu item with that caption with the mouse, from the menu bar.
  void Click(const std::string& ACaption) {
    SCOPED_TRACE("Action menu:\n" + Menu());
    input::ChooseFromMenuBar(Window->menuBar(), Window->MainMenus().Action1, ACaption);
  }
};

// AText with the first AFrom replaced by ATo; a failure when there is none.
inline std::string Replaced(std::string AText, const std::string& AFrom, const std::string& ATo) {
  const size_t at = AText.find(AFrom);
  EXPECT_NE(at, std::string::npos) << AFrom << "\n" << AText;
  if (at != std::string::npos) AText.replace(at, AFrom.size(), ATo);
  return AText;
}

// The Shop panel in the window, started with the argument Shop.
struct CustomPanelWindow : CustomPanelTest, TWindowHarness {
  TfmMain& Open(const std::string& ASpecText) {
    Files.Write("root/Shop/OVKeybox.xml",
                Keybox("<KeyGroups><KeyGroup name=\"Panel\"><Keys><Key2File name=\"Main\" filename=\"" + MainFile() +
                       "\"/></Keys></KeyGroup><KeyGroup name=\"VERedav\"><Keys><Key2File name=\"VERedavCustomPanel\" "
                       "filename=\"" + Files.Root() + "panel.xml\"/></Keys></KeyGroup></KeyGroups>"));
    Files.Write("root/panel.xml", ASpecText);
    return Make(u"Shop");
  }
  TfmMain& OpenServers(const std::string& ARootMenu = DefaultRootMenu(), const std::string& ARowMenu = DefaultRowMenu(),
                       const std::string& AListAttributes = "tagName=\"Server\"") {
    return Open(SpecText(ServersPanelNode(ARootMenu, ARowMenu, AListAttributes)));
  }
  // Rewrites a file with a later age, as another program would.
  void Rewrite(const std::string& AFile, const std::string& AText) {
    const bool existed = std::filesystem::exists(AFile);
    const auto age = existed ? std::filesystem::last_write_time(AFile) : std::filesystem::file_time_type::clock::now();
    std::ofstream(AFile, std::ios::binary) << AText;
    std::filesystem::last_write_time(AFile, age + std::chrono::seconds(10));
  }
};

}  // namespace vrd
