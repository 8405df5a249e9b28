#pragma once
// A window's parameter dialog and Yes/No questions answered through the real dialogs, with the
// mouse and the keys.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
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

namespace vrd {

// A window's dialogs answered as a person answers them. The real parameter dialog and the real
// Yes/No question open; a timer waits until one is the active window, reads what it asks and
// answers it with the mouse and the keys.
struct TDialogAnswers {
  TfmParams* ParamsDialog = nullptr;  // a child of the window
  // Each question of the parameter dialog: its caption, title and lines as the dialog shows
  // them ("name=value" per row, a drop-down as "<select>" items "</select>", a read-only row
  // as "<readonly>" text "</readonly>").
  struct TAsked {
    String MainCaption, Title, Lines;
  };
  std::vector<TAsked> Asked;
  // The answer: "name=value" lines, each typed into the edit of the row captioned name or
  // chosen from its drop-down (the item that yields value), rows not named left as they are,
  // then OK; none cancels. With AnswerByKeys the rows are reached with Tab, a drop-down's item
  // with Up and Down, OK is Return and Cancel Escape; else each is clicked.
  std::optional<std::vector<String>> Answer;
  // The answers of the next questions in turn, taken before Answer while any is left.
  std::deque<std::optional<std::vector<String>>> Answers;
  bool AnswerByKeys = false;
  // The Yes/No questions asked, each answered by a click on Yes (or No).
  std::vector<String> Questions;
  bool Yes = true;

  // Gives AWindow a parameter dialog of its own and answers it from now on.
  void Attach(TfmMain& AWindow) {
    ParamsDialog = new TfmParams(&AWindow);
    AWindow.SetParamsDialog(ParamsDialog);
    QObject::connect(ParamsDialog, &QDialog::finished, &FDialogWatch, [this] { FAnswering = nullptr; });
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

  void AnswerDialogs() {
    // The data-entry form and other dialogs are answered by the tests that open them.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == FAnswering ||
        (modal != ParamsDialog && qobject_cast<QMessageBox*>(modal) == nullptr))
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
    if (modal == ParamsDialog) AnswerParams();
    else AnswerQuestion(*qobject_cast<QMessageBox*>(modal));
  }

  void AnswerParams() {
    TAsked asked{ParamsDialog->windowTitle().toStdU16String(), {}, {}};
    // The title: the topmost label, above the rows.
    int top = std::numeric_limits<int>::max();
    for (QLabel* label : ParamsDialog->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      if (dynamic_cast<TOVStaticText*>(label) == nullptr && label->isVisible() && label->y() < top) {
        top = label->y();
        asked.Title = label->text().toStdU16String();
      }
    const std::vector<std::pair<QLabel*, QWidget*>> rows = ParamRows(*ParamsDialog);
    for (const auto& [label, control] : rows) asked.Lines += ParamLine(label, control) + u"\r\n";
    Asked.push_back(asked);
    std::optional<std::vector<String>> answer = Answer;
    if (!Answers.empty()) {
      answer = Answers.front();
      Answers.pop_front();
    }
    if (answer) {
      for (const String& line : *answer) {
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
    }
    if (AnswerByKeys) {
      input::Key(answer ? Qt::Key_Return : Qt::Key_Escape);
    } else {
      for (QPushButton* button : ParamsDialog->findChildren<QPushButton*>())
        if (button->text().toStdU16String() == (answer ? controls_texts::kParamsOk : controls_texts::kParamsCancel))
          input::Click(button);
    }
  }

  void AnswerQuestion(QMessageBox& ABox) {
    Questions.push_back(ABox.text().toStdU16String());
    QAbstractButton* button = ABox.button(Yes ? QMessageBox::Yes : QMessageBox::No);
    if (button == nullptr) {
      ADD_FAILURE() << "the question has no Yes and No: " << ABox.text().toStdString();
      ABox.reject();
      return;
    }
    input::Click(button);
  }
};

}  // namespace vrd
