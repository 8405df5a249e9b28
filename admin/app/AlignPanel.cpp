#include "veredav/admin/app/AlignPanel.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace vrd {

namespace {

constexpr const char* kAlignProperty = "vrdAlign";
constexpr const char* kAlignOrderProperty = "vrdAlignOrder";
constexpr const char* kAlignContainerProperty = "vrdAlignContainer";

// Realigns a container when it is resized and when one of its aligned children is shown or
// hidden.
class TAlignWatcher : public QObject {
 public:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    auto* widget = qobject_cast<QWidget*>(AWatched);
    if (widget == nullptr) return false;
    switch (AEvent->type()) {
      case QEvent::Resize:
        if (widget->property(kAlignContainerProperty).toBool()) RealignControls(widget);
        break;
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
        if (GetAlign(widget) != TAlign::alNone && widget->parentWidget() != nullptr)
          RealignControls(widget->parentWidget());
        break;
      default:
        break;
    }
    return false;
  }
};

TAlignWatcher& Watcher() {
  static TAlignWatcher watcher;
  return watcher;
}

int64_t NextAlignOrder() {
  static int64_t order = 0;
  return ++order;
}

}  // namespace

void SetAlign(QWidget* AControl, TAlign AAlign) {
  // A control aligned afresh goes after the others; a change between alignments keeps its place.
  if (GetAlign(AControl) == TAlign::alNone)
    AControl->setProperty(kAlignOrderProperty, QVariant::fromValue<qlonglong>(NextAlignOrder()));
  AControl->setProperty(kAlignProperty, static_cast<int>(AAlign));
  AControl->installEventFilter(&Watcher());
  if (QWidget* parent = AControl->parentWidget()) {
    if (!parent->property(kAlignContainerProperty).toBool()) {
      parent->setProperty(kAlignContainerProperty, true);
      parent->installEventFilter(&Watcher());
    }
    RealignControls(parent);
  }
}

TAlign GetAlign(const QWidget* AControl) {
  const QVariant align = AControl->property(kAlignProperty);
  return align.isValid() ? static_cast<TAlign>(align.toInt()) : TAlign::alNone;
}

void RealignControls(QWidget* AContainer) {
  std::vector<QWidget*> aligned;
  std::vector<QWidget*> containers;
  for (QObject* child : AContainer->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    if (widget->property(kAlignContainerProperty).toBool()) containers.push_back(widget);
    if (GetAlign(widget) != TAlign::alNone && !widget->isHidden()) aligned.push_back(widget);
  }
  std::stable_sort(aligned.begin(), aligned.end(), [](const QWidget* A, const QWidget* B) {
    return A->property(kAlignOrderProperty).toLongLong() < B->property(kAlignOrderProperty).toLongLong();
  });
  QRect rest = AContainer->contentsRect();
  for (TAlign kind : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (QWidget* widget : aligned) {
      if (GetAlign(widget) != kind) continue;
      switch (kind) {
        case TAlign::alTop:
          widget->setGeometry(rest.left(), rest.top(), rest.width(), widget->height());
          rest.setTop(rest.top() + widget->height());
          break;
        case TAlign::alBottom:
          widget->setGeometry(rest.left(), rest.bottom() + 1 - widget->height(), rest.width(), widget->height());
          rest.setBottom(rest.bottom() - widget->height());
          break;
        case TAlign::alLeft:
          widget->setGeometry(rest.left(), rest.top(), widget->width(), rest.height());
          rest.setLeft(rest.left() + widget->width());
          break;
        case TAlign::alRight:
          widget->setGeometry(rest.right() + 1 - widget->width(), rest.top(), widget->width(), rest.height());
          rest.setRight(rest.right() - widget->width());
          break;
        default:
          widget->setGeometry(rest.left(), rest.top(), std::max(0, rest.width()), std::max(0, rest.height()));
          break;
      }
    }
  }
  // Containers that are not shown get no resize events until they are: place their children now.
  for (QWidget* container : containers) RealignControls(container);
}

void SetControlHeight(QWidget* AControl, int32_t AHeight) {
  AControl->resize(AControl->width(), std::max(0, AHeight));
  if (GetAlign(AControl) != TAlign::alNone && AControl->parentWidget() != nullptr)
    RealignControls(AControl->parentWidget());
}

void SetControlWidth(QWidget* AControl, int32_t AWidth) {
  AControl->resize(std::max(0, AWidth), AControl->height());
  if (GetAlign(AControl) != TAlign::alNone && AControl->parentWidget() != nullptr)
    RealignControls(AControl->parentWidget());
}

void SetControlColor(QWidget* AControl, TColor AColor) {
  QPalette palette = AControl->palette();
  const QColor color = ToQColor(AColor, palette);
  // Controls that show text or items have their colour behind those; panels behind themselves.
  const bool content = qobject_cast<QAbstractScrollArea*>(AControl) != nullptr ||
                       qobject_cast<QLineEdit*>(AControl) != nullptr || qobject_cast<QComboBox*>(AControl) != nullptr;
  palette.setColor(content ? QPalette::Base : QPalette::Window, color);
  AControl->setPalette(palette);
  if (!content) AControl->setAutoFillBackground(true);
}

void SetFontColor(QWidget* AControl, TColor AColor) {
  QPalette palette = AControl->palette();
  const QColor color = ToQColor(AColor, palette);
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  palette.setColor(QPalette::ButtonText, color);
  AControl->setPalette(palette);
}

TPanel::TPanel(QWidget* AParent, const QString& AName, TAlign AAlign) : QFrame(AParent) {
  setObjectName(AName);
  if (AAlign != TAlign::alNone) SetAlign(this, AAlign);
}

}  // namespace vrd
