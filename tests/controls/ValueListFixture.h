#pragma once
// A shown value-list editor over its own model, and a way to answer the data-entry form the
// editor opens modally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "veredav/admin/controls/KeyValueDataEntry.h"
#include "veredav/admin/controls/ValueListEditor.h"
#include "veredav/admin/model/TagListKeyValues.h"

namespace vrd {

struct TKeyEntry {
  TKeyEntry(String AName, String AValue, String AOverride = String())
      : Name(std::move(AName)), Value(std::move(AValue)), Override(std::move(AOverride)) {}
  String Name;
  String Value;
  // Override of the context "ctx", none when empty.
  String Override;
};

inline constexpr char16_t kTestContext[] = u"ctx";

class ValueListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Editor = std::make_unique<TOVValueListEditor>(nullptr);
    Editor->setGeometry(100, 100, 300, 110);
    Editor->show();
    Editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
  }

  void TearDown() override {
    Editor.reset();
    QCoreApplication::processEvents();
  }

  // Fills the model and binds it to the editor.
  void Bind(const std::vector<TKeyEntry>& AKeys, TKeyListType AType = TKeyListType::klVariable) {
    String error;
    Model.SetKeyListType(AType);
    for (const TKeyEntry& key : AKeys) {
      Model.AddKey(-1, key.Name, error);
      Model.SetKeyValue(key.Name, key.Value, error);
      if (!key.Override.empty()) Model.SetOverrideValue(key.Name, kTestContext, key.Override, error);
    }
    Editor->SetTagListKeyValues(&Model);
    QCoreApplication::processEvents();
  }

  // Edit mode with the focus on the editor.
  void Edit(int32_t ASelectedRow) {
    Editor->SetEditModeActive(true);
    Editor->setFocus();
    Editor->SetSelectionRow(ASelectedRow);
  }

  void ActivateContext() {
    Editor->SetContextUsed(true);
    Editor->SetActiveContext(kTestContext);
    Editor->RefreshValueLists();
  }

  // The key names and values of the model, as "a=1,b=2".
  String ModelText() const {
    String text;
    for (int32_t i = 0; i < Model.GetKeyCount(); ++i) {
      String name, raw, display, context;
      TKeyValueDataEntryParams params;
      Model.GetKey(i, String(), name, raw, display, context, params);
      text += (i > 0 ? u"," : u"") + name + u"=" + raw;
    }
    return text;
  }

  TTagListKeyValues Model{u"item", true};
  std::unique_ptr<TOVValueListEditor> Editor;
};

// Runs ATrigger; when it opens the shared form, AAnswer gets it and whatever the answer
// leaves open is cancelled. False when no form opened.
inline bool RunWithForm(const std::function<void()>& ATrigger,
                        const std::function<void(TfmKeyValueDataEntry&)>& AAnswer) {
  bool opened = false;
  QTimer::singleShot(0, [&] {
    TfmKeyValueDataEntry& form = fmKeyValueDataEntry();
    if (!form.isVisible()) return;
    opened = true;
    AAnswer(form);
    if (form.isVisible()) form.GetCancelButton()->click();
  });
  ATrigger();
  QCoreApplication::processEvents();
  return opened;
}

// The action of the form ATrigger opens (cancelled at once), kvNone when none opens.
inline TKeyValueAction ActionOpenedBy(const std::function<void()>& ATrigger) {
  TKeyValueAction action = TKeyValueAction::kvNone;
  RunWithForm(ATrigger, [&](TfmKeyValueDataEntry& AForm) { action = AForm.GetKVAction(); });
  return action;
}

}  // namespace vrd
