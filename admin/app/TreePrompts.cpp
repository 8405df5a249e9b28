/*
 * Wraps the Yes/No message box and the folder dialog, turning their answers into a bool and an
 * optional path.
 */
#include "veredav/admin/app/TreePrompts.h"

#include <QFileDialog>

#include "veredav/admin/app/MessageBox.h"

namespace vrd {

bool ConfirmWithDialog(QWidget* AParent, const String& AQuestion) {
  return AskYesNoMessage(AParent, AQuestion);
}

std::optional<String> SelectFolderWithDialog(QWidget* AParent, const String& AStartFolder) {
  const QString folder = QFileDialog::getExistingDirectory(AParent, QString(), QString::fromStdU16String(AStartFolder));
  // The dialog returns an empty path when it is cancelled.
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdU16String();
}

}  // namespace vrd
