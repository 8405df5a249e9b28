/*
 * Diagnostic probes that print to standard output and assert nothing. The first presses Tab 30
 * times in a Finance trees window, printing the focused widget's class, name, parent and focus
 * policy, then prints the active tree's state. The second resizes a window with two panels to four
 * sizes and prints the accordion's panel states.
 */
#include "TreesWindowFixture.h"
#include <iostream>
namespace vrd {
TEST_F(TreesWindowTest, ZzProbeTab) {
  MakeWindow({u"Finance"});
  for (int i = 0; i < 30; ++i) {
    QWidget* f = QApplication::focusWidget();
    std::cout << i << " " << (f ? f->metaObject()->className() : "null") << " " << (f ? f->objectName().toStdString() : "")
              << " parent=" << (f && f->parentWidget() ? f->parentWidget()->objectName().toStdString() : "") << " policy=" << (f? (int)f->focusPolicy():-1) << "\n";
    input::Key(Qt::Key_Tab);
  }
  QTreeWidget* t = Window->ActiveTreeView();
  std::cout << "tree policy " << (int)t->focusPolicy() << " enabled " << t->isEnabled() << " visible " << t->isVisible() << "\n";
}
}
namespace vrd {
TEST_F(TreesWindowTest, ZzProbeSmall) {
  MakeWindow({u"OV Configuration", u"OV Local Keybox"});
  EnterLocalTree();
  for (QSize sz : {QSize(400, 300), QSize(300, 500), QSize(700, 300), QSize(1140, 724)}) {
    Window->resize(sz);
    // Waits so the resize and layout settle before the geometry is read.
    QTest::qWait(100);
    auto& ps = Window->Accordion().Get_OVPanels();
    std::cout << sz.width() << "x" << sz.height() << " got " << Window->width() << "x" << Window->height() << " lhs h=" << Window->Accordion().paLHS->height() << " idx " << Window->Get_OVPanelIndex() << "\n";
    for (auto& p : ps) std::cout << "  open " << p.ovpOpen << " vis " << p.ovpVisible << " h " << p.ovpHeight << " main geo y " << p.ovpPanelMain->y() << " h " << p.ovpPanelMain->height() << " shown " << p.ovpPanelMain->isVisible() << "\n";
  }
}
}
