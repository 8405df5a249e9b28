#pragma once
// Input as a person gives it: mouse clicks and keys handed to the window system's queue of the
// shown window, so that Qt routes them as it routes real ones (to the open pop-up menu, to the
// widget under the mouse, to the focused widget), synthesises context-menu events from right
// clicks and moves the focus.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace vrd::input {

// Processes events until ACondition holds; false after two seconds.
inline bool WaitFor(const std::function<bool()>& ACondition) {
  QElapsedTimer timer;
  timer.start();
  while (!ACondition()) {
    if (timer.elapsed() > 2000) return false;
    QTest::qWait(5);
  }
  return true;
}

// Shows the window and waits until it is the active one.
inline bool ShowActive(QWidget* AWindow) {
  AWindow->show();
  AWindow->raise();
  AWindow->activateWindow();
  return QTest::qWaitForWindowExposed(AWindow) && WaitFor([AWindow] { return AWindow->isActiveWindow(); });
}

// A click at APos of AWidget (its centre when null), as the window system reports it.
inline void Click(QWidget* AWidget, QPoint APos = {}, Qt::MouseButton AButton = Qt::LeftButton) {
  if (APos.isNull()) APos = AWidget->rect().center();
  QWidget* top = AWidget->window();
  QWindow* window = top->windowHandle();
  ASSERT_NE(window, nullptr);
  const QPoint at = AWidget->mapTo(top, APos);
  QTest::mouseMove(window, at);
  QTest::mouseClick(window, AButton, {}, at);
  QApplication::processEvents();
}

// The mouse moved onto APos of AWidget (its centre when null), no button held.
inline void Hover(QWidget* AWidget, QPoint APos = {}) {
  if (APos.isNull()) APos = AWidget->rect().center();
  QWidget* top = AWidget->window();
  QWindow* window = top->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::mouseMove(window, AWidget->mapTo(top, APos));
  QApplication::processEvents();
}

// The window system's word that the pointer is over APos of AWidget, with no move: X gives it
// to the window below a menu that has just closed, dialog or none.
inline void PointerEnters(QWidget* AWidget, QPoint APos) {
  QWidget* top = AWidget->window();
  QWindow* window = top->windowHandle();
  ASSERT_NE(window, nullptr);
  const QPointF at = AWidget->mapTo(top, APos);
  QEnterEvent enter(at, at, top->mapToGlobal(at));
  QCoreApplication::sendEvent(window, &enter);
  QApplication::processEvents();
}

// A key pressed and released; it goes where the window system sends keys: to the open pop-up
// menu, else to the focused widget of the active window.
// The window that gets the keys: the focused one, else the active window's.
inline QWindow* KeyWindow() {
  QWindow* window = QGuiApplication::focusWindow();
  if (window == nullptr && QApplication::activeWindow() != nullptr) window = QApplication::activeWindow()->windowHandle();
  return window;
}

inline void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = {}) {
  QWindow* window = KeyWindow();
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window, AKey, AModifiers);
  QApplication::processEvents();
}

// Text typed into the focused widget, key by key; a letter beyond ASCII arrives as a key event
// that carries it, as a keyboard layout or an input method delivers it.
inline void Type(const QString& AText) {
  QWindow* window = QGuiApplication::focusWindow();
  ASSERT_NE(window, nullptr);
  for (const QChar c : AText) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(window, c.toLatin1());
      continue;
    }
    QTest::sendKeyEvent(QTest::KeyAction::Press, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::KeyAction::Release, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  QApplication::processEvents();
}

// The Alt key alone, pressed and released: the menu bar takes the keyboard. As on X11 the
// modifier state is the one before the event (Qt flips the key's own modifier).
inline void AltTap() {
  QWindow* window = KeyWindow();
  ASSERT_NE(window, nullptr);
  qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, QString(), false, 1);
  qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, QString(), false, 1);
  QApplication::processEvents();
}

inline QAction* ItemOf(QMenu* AMenu, const std::string& ACaption) {
  for (QAction* action : AMenu->actions())
    if (!action->isSeparator() && action->text().toStdString() == ACaption) return action;
  return nullptr;
}

// Clicks the line ALine of ATree, which selects it and gives the tree the focus.
inline void ClickNode(QTreeView* ATree, const QModelIndex& ALine, Qt::MouseButton AButton = Qt::LeftButton) {
  ASSERT_TRUE(ALine.isValid());
  ATree->scrollTo(ALine);
  const QRect line = ATree->visualRect(ALine);
  ASSERT_TRUE(line.isValid()) << ALine.data().toString().toStdString();
  Click(ATree->viewport(), QPoint(line.left() + std::min(line.width() / 2, 40), line.center().y()), AButton);
}

// Clicks the node's line in its tree, which selects it and gives the tree the focus.
inline void ClickNode(QTreeWidgetItem* ANode, Qt::MouseButton AButton = Qt::LeftButton) {
  ASSERT_NE(ANode, nullptr);
  QTreeWidget* tree = ANode->treeWidget();
  ClickNode(tree, tree->indexFromItem(ANode), AButton);
}

// Opens AMenu of the window's menu bar with a click on its title.
inline void OpenFromMenuBar(QMenuBar* ABar, QMenu* AMenu) {
  Click(ABar, ABar->actionGeometry(AMenu->menuAction()).center());
  ASSERT_TRUE(WaitFor([AMenu] { return AMenu->isVisible(); })) << AMenu->title().toStdString();
}

// Chooses the item captioned ACaption of the open menu with a click; false when there is none.
inline bool ClickItem(QMenu* AMenu, const std::string& ACaption) {
  QAction* action = ItemOf(AMenu, ACaption);
  if (action == nullptr || !AMenu->isVisible()) return false;
  Click(AMenu, AMenu->actionGeometry(action).center());
  return true;
}

// Opens the submenu ASub of the open menu AMenu with a click on its item.
inline void OpenSubmenu(QMenu* AMenu, QMenu* ASub) {
  ASSERT_TRUE(AMenu->isVisible());
  Click(AMenu, AMenu->actionGeometry(ASub->menuAction()).center());
  ASSERT_TRUE(WaitFor([ASub] { return ASub->isVisible(); })) << ASub->title().toStdString();
}

// Chooses the enabled item captioned ACaption of AMenu of the menu bar: the menu opened with a
// click on its title, the item clicked.
inline void ChooseFromMenuBar(QMenuBar* ABar, QMenu* AMenu, const std::string& ACaption) {
  QAction* item = ItemOf(AMenu, ACaption);
  ASSERT_NE(item, nullptr) << "no item " << ACaption;
  ASSERT_TRUE(item->isEnabled()) << ACaption;
  OpenFromMenuBar(ABar, AMenu);
  ASSERT_TRUE(ClickItem(AMenu, ACaption)) << ACaption;
  ASSERT_TRUE(WaitFor([AMenu] { return !AMenu->isVisible(); })) << ACaption;
}

// Chooses the item captioned ACaption of the submenu ASub of AMenu of the menu bar, each opened
// with a click.
inline void ChooseFromSubmenu(QMenuBar* ABar, QMenu* AMenu, QMenu* ASub, const std::string& ACaption) {
  OpenFromMenuBar(ABar, AMenu);
  OpenSubmenu(AMenu, ASub);
  ASSERT_TRUE(ClickItem(ASub, ACaption)) << ACaption;
  ASSERT_TRUE(WaitFor([AMenu] { return !AMenu->isVisible(); })) << ACaption;
}

// Walks the open menu with the Down key to the item captioned ACaption and chooses it with
// Return; false when the walk does not reach it.
inline bool KeyToItem(QMenu* AMenu, const std::string& ACaption) {
  QAction* action = ItemOf(AMenu, ACaption);
  if (action == nullptr) return false;
  for (qsizetype steps = 0; AMenu->activeAction() != action; ++steps) {
    if (steps > AMenu->actions().size() || !AMenu->isVisible()) return false;
    Key(Qt::Key_Down);
  }
  Key(Qt::Key_Return);
  return true;
}

// The item AIndex chosen from a combo box's list with the mouse.
inline void ChooseComboItem(QComboBox* ACombo, int AIndex) {
  Click(ACombo, QPoint(ACombo->width() - 8, ACombo->height() / 2));
  QAbstractItemView* list = ACombo->view();
  ASSERT_TRUE(WaitFor([list] { return list->isVisible(); }));
  const QModelIndex item = list->model()->index(AIndex, ACombo->modelColumn(), ACombo->rootModelIndex());
  list->scrollTo(item);
  Click(list->viewport(), list->visualRect(item).center());
  ASSERT_TRUE(WaitFor([list] { return !list->isVisible(); }));
}

// Tab pressed until AWidget has the focus; false when a walk round the window does not reach it.
inline bool TabTo(QWidget* AWidget) {
  for (int steps = 0; QApplication::focusWidget() != AWidget; ++steps) {
    if (steps > 50) return false;
    Key(Qt::Key_Tab);
  }
  return true;
}

// A field of a page or a dialog filled as a person fills it: an edit clicked (or reached with
// Tab), its text selected with Ctrl+A and AText typed over it (an empty text deletes it, one
// with a control character is pasted); from a combo box's list the item whose text is AText
// chosen with the mouse (or, the box reached with Tab, with Up and Down).
inline void Fill(QWidget* AField, const QString& AText, bool AByKeys = false) {
  ASSERT_NE(AField, nullptr);
  if (AByKeys) {
    ASSERT_TRUE(TabTo(AField)) << AField->metaObject()->className();
  }
  if (auto* combo = qobject_cast<QComboBox*>(AField)) {
    const int index = combo->findText(AText);
    ASSERT_GE(index, 0) << "no item " << AText.toStdString();
    if (!AByKeys) {
      ChooseComboItem(combo, index);
      return;
    }
    for (int steps = 0; combo->currentIndex() != index; ++steps) {
      ASSERT_LE(steps, combo->count()) << AText.toStdString();
      Key(combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    return;
  }
  if (!AByKeys) Click(AField);
  Key(Qt::Key_A, Qt::ControlModifier);
  if (AText.isEmpty()) {
    Key(Qt::Key_Delete);
  } else if (std::any_of(AText.begin(), AText.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
    // No key types a control character: a person pastes a text that holds one.
    QGuiApplication::clipboard()->setText(AText);
    Key(Qt::Key_V, Qt::ControlModifier);
  } else {
    Type(AText);
  }
}

}  // namespace vrd::input
