#include "veredav/admin/app/AlignPanel.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vrd {

namespace {

// What alignment knows of a widget: its alignment, its place in the order of aligned controls
// and whether it holds aligned children. Kept beside the widgets rather than in properties,
// which are looked up by name: the window's construction reads them a great many times.
struct TAlignState {
  TAlign Align = TAlign::alNone;
  int64_t Order = 0;
  bool Container = false;
};

// Never freed: widgets may still go after the static objects have been destroyed.
std::unordered_map<const QObject*, TAlignState>& AlignStates() {
  static auto* states = new std::unordered_map<const QObject*, TAlignState>;
  return *states;
}

const TAlignState* FindAlignState(const QObject* AObject) {
  const auto& states = AlignStates();
  const auto found = states.find(AObject);
  return found != states.end() ? &found->second : nullptr;
}

// The state of AWidget, made on first use and dropped when the widget goes.
TAlignState& AlignStateOf(QWidget* AWidget) {
  const auto [entry, made] = AlignStates().try_emplace(AWidget);
  if (made) QObject::connect(AWidget, &QObject::destroyed, [](QObject* AGone) { AlignStates().erase(AGone); });
  return entry->second;
}

bool IsAlignContainer(const QWidget* AWidget) {
  const TAlignState* state = FindAlignState(AWidget);
  return state != nullptr && state->Container;
}

// Realigns a container when it is resized and when one of its aligned children is shown or
// hidden.
class TAlignWatcher : public QObject {
 public:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    auto* widget = qobject_cast<QWidget*>(AWatched);
    if (widget == nullptr) return false;
    switch (AEvent->type()) {
      case QEvent::Resize:
        if (IsAlignContainer(widget)) RealignControls(widget);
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
  TAlignState& state = AlignStateOf(AControl);
  // A control aligned afresh goes after the others; a change between alignments keeps its place.
  if (state.Align == TAlign::alNone) state.Order = NextAlignOrder();
  state.Align = AAlign;
  AControl->installEventFilter(&Watcher());
  if (QWidget* parent = AControl->parentWidget()) {
    TAlignState& container = AlignStateOf(parent);
    if (!container.Container) {
      container.Container = true;
      parent->installEventFilter(&Watcher());
    }
    RealignControls(parent);
  }
}

TAlign GetAlign(const QWidget* AControl) {
  const TAlignState* state = FindAlignState(AControl);
  return state != nullptr ? state->Align : TAlign::alNone;
}

void RealignControls(QWidget* AContainer) {
  struct TAligned {
    QWidget* Widget;
    TAlign Align;
    int64_t Order;
  };
  std::vector<TAligned> aligned;
  std::vector<QWidget*> containers;
  for (QObject* child : AContainer->children()) {
    if (!child->isWidgetType()) continue;
    auto* widget = static_cast<QWidget*>(child);
    if (widget->isWindow()) continue;
    const TAlignState* state = FindAlignState(widget);
    if (state == nullptr) continue;
    if (state->Container) containers.push_back(widget);
    if (state->Align != TAlign::alNone && !widget->isHidden()) aligned.push_back({widget, state->Align, state->Order});
  }
  std::stable_sort(aligned.begin(), aligned.end(),
                   [](const TAligned& A, const TAligned& B) { return A.Order < B.Order; });
  QRect rest = AContainer->contentsRect();
  for (TAlign kind : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (const TAligned& entry : aligned) {
      if (entry.Align != kind) continue;
      QWidget* widget = entry.Widget;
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
  // The text on it takes a colour that reads there, unless it was given one that does.
  SetFixedBackground(AControl, content ? QPalette::Base : QPalette::Window, color);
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

void SetReadableFontColor(QWidget* AControl, TColor AColor, const QColor& ABehind) {
  const QColor text = ReadableOn(ToQColor(AColor, AControl->palette()), ABehind);
  QPalette palette = AControl->palette();
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, text);
  AControl->setPalette(palette);
}

TPanel::TPanel(QWidget* AParent, const QString& AName, TAlign AAlign) : QFrame(AParent) {
  setObjectName(AName);
  if (AAlign != TAlign::alNone) SetAlign(this, AAlign);
}

}  // namespace vrd
