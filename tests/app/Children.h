#pragma once
// How the window's tests find its controls: by object name, below a part of the window. The
// parts keep their controls private; the names are the ones the window's design gives them.
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include "veredav/admin/app/CollapsiblePanel.h"

namespace vrd {

// The child of AParent named AName; the test fails where there is none.
template <class T = QWidget>
T* Child(const QObject* AParent, const QString& AName) {
  T* child = AParent->findChild<T*>(AName);
  EXPECT_NE(child, nullptr) << "no child " << AName.toStdString() << " of " << AParent->objectName().toStdString();
  return child;
}

// The control named AName of a part of the window: the part itself, one below it, or one it
// placed elsewhere in its window (the setting page has controls in the detail title and below
// itself on the side). The test fails where there is none.
template <class T = QWidget>
T* PartChild(const QWidget* APart, const QString& AName) {
  QObject* found = APart->objectName() == AName ? const_cast<QWidget*>(APart) : APart->findChild<QObject*>(AName);
  if (found == nullptr) found = APart->window()->findChild<QObject*>(AName);
  T* child = dynamic_cast<T*>(found);
  EXPECT_NE(child, nullptr) << "no control " << AName.toStdString() << " of " << APart->objectName().toStdString();
  return child;
}

// The parts of a collapsible panel's title bar: its title text, the right arrow (shown while
// closed), the down arrow (shown while open), the resize strip and the title bar itself.
inline QWidget* PanelPart(const QWidget* APanel, const QString& APrefix) {
  const QList<QWidget*> parts = APanel->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^") + APrefix));
  EXPECT_EQ(parts.size(), 1) << APrefix.toStdString() << " of " << APanel->objectName().toStdString();
  return parts.value(0);
}
inline QLabel* TitleOf(const QWidget* APanel) { return qobject_cast<QLabel*>(PanelPart(APanel, QStringLiteral("laTitle"))); }
inline QWidget* ArrowRightOf(const QWidget* APanel) { return PanelPart(APanel, QStringLiteral("imgArrowRight")); }
inline QWidget* ArrowDownOf(const QWidget* APanel) { return PanelPart(APanel, QStringLiteral("imgArrowDown")); }
inline QWidget* ResizeStripOf(const QWidget* APanel) { return PanelPart(APanel, QStringLiteral("laMouseOver")); }
inline QWidget* TitleBarOf(const QWidget* APanel) { return PanelPart(APanel, QStringLiteral("paTitle")); }

}  // namespace vrd
