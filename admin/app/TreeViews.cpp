#include "veredav/admin/app/TreeViews.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

namespace {

// Draws the nodes as usual; a node whose caption is cut for want of room shows it whole in a
// tooltip. A node's own font colour is for a tree that takes input: a disabled tree draws all
// its nodes greyed.
class TWholeCaptionTips : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override {
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    if (AOption->state.testFlag(QStyle::State_Enabled)) return;
    const QPalette& own = AOption->widget != nullptr ? AOption->widget->palette() : QApplication::palette();
    AOption->palette.setBrush(QPalette::Text, own.brush(QPalette::Disabled, QPalette::Text));
  }

 public:
  bool helpEvent(QHelpEvent* AEvent, QAbstractItemView* AView, const QStyleOptionViewItem& AOption,
                 const QModelIndex& AIndex) override {
    if (AEvent->type() == QEvent::ToolTip && AIndex.isValid()) {
      QStyleOptionViewItem option = AOption;
      initStyleOption(&option, AIndex);
      const QStyle* style = option.widget != nullptr ? option.widget->style() : AView->style();
      // The style draws the text inside a margin on either side of its rectangle.
      const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
      const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
      if (option.fontMetrics.horizontalAdvance(option.text) > room.width() - 2 * margin) {
        QToolTip::showText(AEvent->globalPos(), option.text, AView->viewport(), AOption.rect);
        return true;
      }
    }
    return QStyledItemDelegate::helpEvent(AEvent, AView, AOption, AIndex);
  }
};

// A frame in the highlight colour around a tree while it is the window's focused control, as a
// platform tree shows where the keys go, a tree without a selection too. A menu that opens
// leaves the focus where it is, and the frame with it.
class TFocusFrame : public QWidget {
 public:
  explicit TFocusFrame(QTreeView* ATree) : QWidget(ATree), FTree(ATree) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(ATree->rect());
    setVisible(ATree->hasFocus());
    ATree->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ANow) {
      if (ANow == FTree) raise();
      setVisible(ANow == FTree);
    });
  }

  bool eventFilter(QObject*, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Resize) setGeometry(FTree->rect());
    return false;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  QTreeView* FTree;
};

}  // namespace

void SetupTreeView(QTreeView* ATree, const TImageList& AImages, bool AKeepSelectionVisible) {
  ATree->setHeaderHidden(true);
  if (auto* widget = qobject_cast<QTreeWidget*>(ATree)) widget->setColumnCount(1);
  ATree->setFrameShape(QFrame::NoFrame);
  ATree->setIconSize(QSize(AImages.GetWidth(), AImages.GetHeight()));
  ATree->setIndentation(ScaleForDpi(21));
  ATree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ATree->setContextMenuPolicy(Qt::CustomContextMenu);
  ATree->setItemDelegate(new TWholeCaptionTips(ATree));
  if (AKeepSelectionVisible) {
    QPalette palette = ATree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ATree->setPalette(palette);
  }
  new TFocusFrame(ATree);
  // A node hidden by the collapse of a folder above it cannot stay selected: the selection
  // moves to the collapsed node, and the tree's selection handlers show that one.
  QObject::connect(ATree, &QTreeView::collapsed, ATree, [ATree](const QModelIndex& ANode) {
    for (QModelIndex above = ATree->currentIndex().parent(); above.isValid(); above = above.parent())
      if (above == ANode) {
        ATree->setCurrentIndex(ANode);
        return;
      }
  });
  // The tree has one current node, and it is the one selected. A click beside the nodes (or a
  // Ctrl+click on the selected one) takes the highlight off the current node, which stays the
  // node the menus act on: it is selected again, as a platform tree keeps its selection. The
  // mouse dragged from one node to another selects the second before making it current: the
  // selection then stands as it is, and the current node joins it.
  QItemSelectionModel* selection = ATree->selectionModel();
  const auto selectCurrent = [selection] {
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && !selection->isSelected(current))
      selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, ATree, [selection, selectCurrent] {
    if (!selection->hasSelection()) selectCurrent();
  });
  QObject::connect(selection, &QItemSelectionModel::currentChanged, ATree, selectCurrent);
  TControlEvents::Of(ATree->viewport()).OnMouseDown = [ATree](QWidget*, const TMouseArgs& AArgs) {
    if (AArgs.Button != Qt::RightButton) return;
    const QModelIndex node = ATree->indexAt(AArgs.Pos);
    if (node.isValid()) ATree->setCurrentIndex(node);
  };
}

}  // namespace vrd
