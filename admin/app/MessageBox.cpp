#include "veredav/admin/app/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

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

}  // namespace

const String& ApplicationTitle() { return Title(); }
void SetApplicationTitleText(const String& ATitle) { Title() = ATitle; }

void ShowMessage(const String& AText) {
  if (Handler()) {
    Handler()(AText);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, ToQString(ApplicationTitle()), ToQString(AText), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler AHandler) {
  TShowMessageHandler previous = std::move(Handler());
  Handler() = std::move(AHandler);
  return previous;
}

}  // namespace vrd
