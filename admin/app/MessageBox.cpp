#include "veredav/admin/app/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/QtText.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

TShowMessageHandler& Handler() {
  static TShowMessageHandler handler;
  return handler;
}

String& Title() {
  static String title = kSApplicationTitle;
  return title;
}

// A window frame's icon and its three buttons (minimise, maximise, close) beside the title,
// each about a square of the frame's height, which is about two lines of its font.
constexpr int kFrameSquares = 4;
constexpr int kFrameLinesHigh = 2;

}  // namespace

int32_t WidthForWindowTitle(const QString& ATitle) {
  // Frames draw their titles in a bold face of a size near the application's.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(ATitle) + kFrameSquares * kFrameLinesHigh * metrics.height();
}

void FitMessageBoxToTitle(QMessageBox& ABox) {
  // The box fixes its size to what its layout needs when it shows: a spacer as wide as the title
  // asks is part of that need.
  auto* grid = qobject_cast<QGridLayout*>(ABox.layout());
  if (grid == nullptr) return;
  const int32_t width = WidthForWindowTitle(ABox.windowTitle()) - grid->contentsMargins().left() -
                        grid->contentsMargins().right();
  grid->addItem(new QSpacerItem(std::max(0, width), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                0, 1, grid->columnCount());
}

const String& ApplicationTitle() { return Title(); }
void SetApplicationTitleText(const String& ATitle) { Title() = ATitle; }

void ShowMessage(const String& AText) {
  if (Handler()) {
    Handler()(AText);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, ToQString(ApplicationTitle()), ToQString(AText), QMessageBox::Ok,
                  QApplication::activeWindow());
  FitMessageBoxToTitle(box);
  box.exec();
}

bool AskYesNoMessage(QWidget* AParent, const String& AQuestion) {
  QMessageBox box(QMessageBox::Question, ToQString(ApplicationTitle()), ToQString(AQuestion),
                  QMessageBox::Yes | QMessageBox::No, AParent);
  FitMessageBoxToTitle(box);
  return box.exec() == QMessageBox::Yes;
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler AHandler) {
  TShowMessageHandler previous = std::move(Handler());
  Handler() = std::move(AHandler);
  return previous;
}

}  // namespace vrd
