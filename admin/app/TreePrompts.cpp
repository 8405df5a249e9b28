#include "admin/app/TreePrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace vrd {

TTreePrompts DialogTreePrompts(QWidget* AParent) {
  TTreePrompts prompts;
  prompts.Confirm = [AParent](const String& AQuestion) {
    return QMessageBox::question(AParent, QApplication::applicationDisplayName(), QString::fromStdU16String(AQuestion),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  prompts.ShowMessage = [AParent](const String& AMessage) {
    QMessageBox::information(AParent, QApplication::applicationDisplayName(), QString::fromStdU16String(AMessage));
  };
  prompts.SelectFolder = [AParent](const String& AStartFolder) -> std::optional<String> {
    const QString folder = QFileDialog::getExistingDirectory(AParent, QString(), QString::fromStdU16String(AStartFolder));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdU16String();
  };
  return prompts;
}

}  // namespace vrd
