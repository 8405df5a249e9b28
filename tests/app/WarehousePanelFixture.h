#pragma once
// The warehouse panel of a copy of the example root in the window, and the ways an
// administrator answers its pages and the key/value data-entry form.
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "CustomPanelWindowFixture.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/KeyValueDataEntry.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/ValueListEditor.h"

namespace vrd {

using namespace input;

// The example root copied, with the paths of the Warehouse keybox naming the copy, as
// TExampleRoot does for Finance.
struct TWarehouseRoot : TExampleRoot {
  TWarehouseRoot() {
    const std::string keybox = Root() + "Warehouse/OVKeybox.xml";
    std::string text = ReadFile(keybox);
    const std::string installed = "\"/srv/orvanix/";
    for (size_t at = text.find(installed); at != std::string::npos; at = text.find(installed, at))
      text.replace(at + 1, installed.size() - 1, Root());
    std::ofstream(keybox, std::ios::binary) << text;
  }
  std::string Config(const std::string& AName) const { return Root() + "Warehouse/config/" + AName; }
};

// The caption paths of the panel's nodes.
constexpr char16_t kRoot[] = u"Hall 3";
constexpr char16_t kSite[] = u"Hall 3\tSite";
constexpr char16_t kPicking[] = u"Hall 3\tPicking and export";
constexpr char16_t kStores[] = u"Hall 3\tStores";
constexpr char16_t kScanners[] = u"Hall 3\tScanners";
constexpr char16_t kKeys[] = u"Hall 3\tKeys";
constexpr char16_t kProfiles[] = u"Hall 3\tScanner profiles";

struct WarehousePanel : ::testing::Test, TWindowHarness {
  TWarehouseRoot Example;

  void SetUp() override {
    Make(u"Warehouse");
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  }
  void TearDown() override { Window.reset(); }

  std::string Stores() const { return Example.Config("stores.xml"); }
  std::string Scanners() const { return Example.Config("scanners.xml"); }
  std::string Rules() const { return Example.Config("rules/replenishment.xml"); }

  // The context chosen from the drop-down, where the page offers contexts.
  void SelectContext(int AIndex) {
    QComboBox* contexts = TfmMainInspector::ContextDropDown(*Window);
    if (contexts->isVisible()) ChooseComboItem(contexts, AIndex);
  }
  // The override command of the row's side button chosen from its menu.
  void ClickOverrideItem(QMenu* AMenu, int32_t ARow) {
    auto* style = dynamic_cast<TOVTextControlStyle*>(Row(ARow));
    ASSERT_NE(style, nullptr) << ARow;
    input::Click(style->GetLeftButton());
    ASSERT_TRUE(WaitFor([AMenu] { return AMenu->isVisible(); }));
    ASSERT_TRUE(ClickItem(AMenu, AMenu->actions().first()->text().toStdString()));
    ASSERT_TRUE(WaitFor([AMenu] { return !AMenu->isVisible(); }));
  }
  // The panel refreshed through the root's Refresh entry, then the node selected again.
  void RefreshAndSelect(const String& APath) {
    Select(kRoot);
    Click("Refresh");
    Select(APath);
  }
  // Every configuration file once saved unchanged, so that later saves differ from it only by
  // what was typed (the writer's layout is the file's own from then on).
  void SaveEveryFileOnce() {
    for (const char16_t* node : {kSite, kScanners, kKeys}) {
      Select(node);
      Change();
      Save();
    }
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  }
};

// Answers the data-entry form that ATrigger opens, as a person does: the key (when given) and
// the value typed into their fields or chosen from their lists, then Accept clicked.
inline void AnswerDataEntry(const std::function<void()>& ATrigger, const QString& AKey, const QString& AValue) {
  bool answered = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TfmKeyValueDataEntry& form = fmKeyValueDataEntry();
    if (answered || !form.isVisible() || !form.isActiveWindow()) return;
    answered = true;
    if (!AKey.isEmpty()) Fill(form.GetKeyControl(), AKey);
    Fill(form.GetValueControl(), AValue);
    input::Click(form.GetAcceptButton());
  });
  watch.start(20);
  ATrigger();
  TfmKeyValueDataEntry& form = fmKeyValueDataEntry();
  EXPECT_TRUE(WaitFor([&] { return answered && !form.isVisible(); }))
      << "answered " << answered << ", action " << static_cast<int>(form.GetKVAction()) << ", said \""
      << form.GetErrorMemo()->toPlainText().toStdString() << "\"";
  if (form.isVisible()) form.GetCancelButton()->click();
}

}  // namespace vrd
