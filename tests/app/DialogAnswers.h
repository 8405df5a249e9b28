#pragma once
// A window's parameter dialog, Yes/No questions and folder choice answered through the real
// dialogs, with the mouse and the keys.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "UserInput.h"
#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/controls/ParamsDialogTexts.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

// A window's dialogs answered as a person answers them. The real parameter dialog, the real
// Yes/No question and the real folder dialog open; a timer waits until one is the active
// window, reads what it asks and answers it with the mouse and the keys.
struct TDialogAnswers {
  TfmParams* ParamsDialog = nullptr;  // a child of the window
  // Each question of the parameter dialog: its caption, title and lines as the dialog shows
  // them ("name=value" per row, a drop-down as "<select>" items "</select>", a read-only row
  // as "<readonly>" text "</readonly>"), and each row's width in characters.
  struct TAsked {
    String MainCaption, Title, Lines;
    std::vector<int32_t> Widths;
  };
  std::vector<TAsked> Asked;
  // The answer: "name=value" lines, each typed into the edit of the row captioned name or
  // chosen from its drop-down (the item that yields value), rows not named left as they are,
  // then OK; none cancels. With AnswerByKeys the rows are reached with Tab, a drop-down's item
  // with Up and Down, OK is Return and Cancel Escape; else each is clicked.
  std::optional<std::vector<String>> Answer;
  // One answer of the queue: its lines entered, then OK, or Cancel for the Result mrCancel.
  struct TAnswer {
    TAnswer(std::nullopt_t) : Result(TfmParams::mrCancel) {}
    TAnswer(std::vector<String> ALines, int32_t AResult = TfmParams::mrOk)
        : Lines(std::move(ALines)), Result(AResult) {}
    std::vector<String> Lines;
    int32_t Result;
  };
  // The answers of the next questions in turn, taken before Answer while any is left.
  std::deque<TAnswer> Answers;
  bool AnswerByKeys = false;
  // The Yes/No questions asked, each answered by a click on Yes (or No): the next ones from
  // YesAnswers in turn, then by Yes.
  std::vector<String> Questions;
  std::deque<bool> YesAnswers;
  bool Yes = true;
  // The messages shown in the plain message box (the one button OK) while no test handler
  // takes them, each closed with a click on OK.
  std::vector<String> MessagesShown;
  // The folder dialogs shown, each by the folder it opened at. Folder is typed into the
  // dialog's name field and taken with Return; without one Escape cancels the dialog.
  std::vector<String> FolderDialogs;
  std::optional<String> Folder;
  // What a test records or does as each question comes: OnAsked and OnQuestion as it is read,
  // WhileUp once a dialog is active, before it is answered.
  std::function<void(const TAsked&)> OnAsked;
  std::function<void(const String&)> OnQuestion;
  std::function<void()> WhileUp;

  // Gives AWindow a parameter dialog of its own and answers it from now on.
  void Attach(TfmMain& AWindow) {
    Adopt(new TfmParams(&AWindow));
    AWindow.SetParamsDialog(ParamsDialog);
    Watch();
  }
  // Answers from now on the parameter dialog the window makes itself, once it has shown.
  void Watch() {
    if (FDialogWatch.isActive()) return;
    QObject::connect(&FDialogWatch, &QTimer::timeout, [this] { AnswerDialogs(); });
    FDialogWatch.start(20);
  }

 private:
  QTimer FDialogWatch;
  QPointer<QWidget> FAnswering;  // the dialog being answered, until it closes
  QElapsedTimer FInactiveFor;    // how long a modal dialog has shown without becoming active

  // The rows of the parameter dialog in order: each label with the control beside it.
  static std::vector<std::pair<QLabel*, QWidget*>> ParamRows(const TfmParams& ADialog) {
    std::vector<QWidget*> controls;
    for (QWidget* child : ADialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (child->isVisible() && (dynamic_cast<TOVButtonedEdit*>(child) != nullptr ||
                                 dynamic_cast<TOVButtonedComboBox*>(child) != nullptr ||
                                 dynamic_cast<TOVStaticText*>(child) != nullptr))
        controls.push_back(child);
    std::sort(controls.begin(), controls.end(),
              [](QWidget* A, QWidget* B) { return GetControlTag(A) < GetControlTag(B); });
    std::vector<std::pair<QLabel*, QWidget*>> rows;
    for (QWidget* control : controls) {
      QLabel* label = nullptr;
      for (QLabel* candidate : ADialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (dynamic_cast<TOVStaticText*>(candidate) == nullptr && candidate->isVisible() &&
            candidate->y() == control->y())
          label = candidate;
      rows.emplace_back(label, control);
    }
    return rows;
  }
  // A row's line as the dialog shows it.
  static String ParamLine(const QLabel* ALabel, QWidget* AControl) {
    QString value;
    if (auto* edit = dynamic_cast<TOVButtonedEdit*>(AControl)) {
      value = edit->text();
    } else if (auto* combo = dynamic_cast<TOVButtonedComboBox*>(AControl)) {
      QStringList items;
      for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
      value = "<select>" + items.join('|') + "</select>";
    } else if (auto* text = dynamic_cast<TOVStaticText*>(AControl)) {
      value = "<readonly>" + text->GetSpecialCaption() + "</readonly>";
    }
    return ((ALabel != nullptr ? ALabel->text() : QString()) + '=' + value).toStdU16String();
  }

  void Adopt(TfmParams* ADialog) {
    ParamsDialog = ADialog;
    QObject::connect(ParamsDialog, &QDialog::finished, &FDialogWatch, [this] { FAnswering = nullptr; });
  }

  void AnswerDialogs() {
    // The data-entry form and other dialogs are answered by the tests that open them.
    QWidget* modal = QApplication::activeModalWidget();
    if (ParamsDialog == nullptr)
      if (auto* made = qobject_cast<TfmParams*>(modal)) Adopt(made);
    if (modal == nullptr || !modal->isVisible() || modal == FAnswering ||
        (modal != ParamsDialog && qobject_cast<QMessageBox*>(modal) == nullptr &&
         qobject_cast<QFileDialog*>(modal) == nullptr))
      return;
    if (!modal->isActiveWindow()) {
      // A dialog the window system never activates would hold the test for ever.
      if (!FInactiveFor.isValid()) FInactiveFor.start();
      if (FInactiveFor.elapsed() < 3000) return;
      ADD_FAILURE() << "the dialog \"" << modal->windowTitle().toStdString() << "\" never became active";
      FAnswering = modal;
      modal->close();
      return;
    }
    FInactiveFor.invalidate();
    FAnswering = modal;
    if (WhileUp) WhileUp();
    if (modal == ParamsDialog) AnswerParams();
    else if (auto* box = qobject_cast<QMessageBox*>(modal)) AnswerQuestion(*box);
    else AnswerFolder(*qobject_cast<QFileDialog*>(modal));
  }

  void AnswerParams() {
    TAsked asked{ParamsDialog->windowTitle().toStdU16String(), {}, {}, {}};
    // The title: the topmost label, above the rows.
    int top = std::numeric_limits<int>::max();
    for (QLabel* label : ParamsDialog->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      if (dynamic_cast<TOVStaticText*>(label) == nullptr && label->isVisible() && label->y() < top) {
        top = label->y();
        asked.Title = label->text().toStdU16String();
      }
    const std::vector<std::pair<QLabel*, QWidget*>> rows = ParamRows(*ParamsDialog);
    for (const auto& [label, control] : rows) {
      asked.Lines += ParamLine(label, control) + u"\r\n";
      const auto* style = dynamic_cast<const TOVTextControlStyle*>(control);
      asked.Widths.push_back(style != nullptr ? style->GetStyleWidth() / ScaleForDpi(6) : 0);
    }
    Asked.push_back(asked);
    if (OnAsked) OnAsked(asked);
    TAnswer answer = Answer ? TAnswer(*Answer) : TAnswer(std::nullopt);
    if (!Answers.empty()) {
      answer = Answers.front();
      Answers.pop_front();
    }
    const bool ok = answer.Result == TfmParams::mrOk;
    for (const String& line : answer.Lines) {
      const size_t equals = line.find(u'=');
      const QString name = QString::fromStdU16String(line.substr(0, equals));
      const QString value = QString::fromStdU16String(equals == String::npos ? String() : line.substr(equals + 1));
      QWidget* field = nullptr;
      for (const auto& [label, control] : rows)
        if (label != nullptr && label->text() == name) field = control;
      if (field == nullptr) {
        ADD_FAILURE() << "the dialog has no row " << name.toStdString();
        continue;
      }
      // A drop-down's item is chosen by what it yields.
      QString text = value;
      if (auto* combo = dynamic_cast<TOVButtonedComboBox*>(field))
        for (int i = 0; i < combo->count(); ++i)
          if (combo->GetOptionValueFromIndex(i) == value) text = combo->itemText(i);
      input::Fill(field, text, AnswerByKeys);
    }
    if (AnswerByKeys) {
      input::Key(ok ? Qt::Key_Return : Qt::Key_Escape);
    } else {
      for (QPushButton* button : ParamsDialog->findChildren<QPushButton*>())
        if (button->text().toStdU16String() == (ok ? controls_texts::kParamsOk : controls_texts::kParamsCancel))
          input::Click(button);
    }
  }

  void AnswerQuestion(QMessageBox& ABox) {
    if (QAbstractButton* ok = ABox.button(QMessageBox::Ok); ok != nullptr && ABox.button(QMessageBox::Yes) == nullptr) {
      MessagesShown.push_back(ABox.text().toStdU16String());
      input::Click(ok);
      return;
    }
    Questions.push_back(ABox.text().toStdU16String());
    if (OnQuestion) OnQuestion(Questions.back());
    bool yes = Yes;
    if (!YesAnswers.empty()) {
      yes = YesAnswers.front();
      YesAnswers.pop_front();
    }
    QAbstractButton* button = ABox.button(yes ? QMessageBox::Yes : QMessageBox::No);
    if (button == nullptr) {
      ADD_FAILURE() << "the question has no Yes and No: " << ABox.text().toStdString();
      ABox.reject();
      return;
    }
    input::Click(button);
  }

  void AnswerFolder(QFileDialog& ADialog) {
    FolderDialogs.push_back(ADialog.directory().absolutePath().toStdU16String());
    if (!Folder) {
      input::Key(Qt::Key_Escape);
      return;
    }
    auto* name = ADialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr || !name->isVisible()) {
      ADD_FAILURE() << "the folder dialog has no name field";
      ADialog.reject();
      return;
    }
    input::Fill(name, QString::fromStdU16String(*Folder));
    // The list of completions open below the field takes the first Return: a person presses it
    // again.
    QPointer<QFileDialog> dialog(&ADialog);
    for (int presses = 0; dialog && dialog->isVisible() && presses < 3; ++presses) input::Key(Qt::Key_Return);
    if (dialog && dialog->isVisible()) {
      ADD_FAILURE() << "the folder dialog did not take " << QString::fromStdU16String(*Folder).toStdString();
      dialog->reject();
    }
  }
};

}  // namespace vrd
