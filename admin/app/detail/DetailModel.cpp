/*
 * Presents a TDetailLines list to a Qt tree view without a node object per line. An index's
 * internal id is the line's position in the flat vector, its row is the offset within the
 * contiguous run of its parent's children, and parent() follows the line's Parent back up.
 * SetLines replaces the whole list inside a model reset. Captions, icons and element pointers are
 * read from the lines only when the view asks for them.
 */
#include "veredav/admin/app/detail/DetailModel.h"

#include <QTreeView>

#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/controls/PanelRecord.h"

namespace vrd {

void SetupDetailTree(QTreeView* ATree, const TImageList& AImages) {
  SetupTreeView(ATree, AImages, false);
  // Row heights taken from the first line: the view then measures no other.
  ATree->setUniformRowHeights(true);
}

TDetailTreeModel::TDetailTreeModel(const TImageList& AImages, QObject* AParent)
    : QAbstractItemModel(AParent), FImages(AImages) {}

// The reset brackets the move so that views drop every index, each of which names a position in
// the old vector, before the vector is replaced.
void TDetailTreeModel::SetLines(TDetailLines ALines) {
  beginResetModel();
  FLines = std::move(ALines);
  endResetModel();
}

// An index's internal id is its line; the model's own check keeps a stale or foreign index
// from reaching past the lines.
const TDetailLine* TDetailTreeModel::LineAt(const QModelIndex& AIndex) const {
  if (!AIndex.isValid() || AIndex.model() != this || AIndex.internalId() >= FLines.Lines.size()) return nullptr;
  return &FLines.Lines[AIndex.internalId()];
}

int32_t TDetailTreeModel::LineOf(const QModelIndex& AIndex) const {
  return LineAt(AIndex) != nullptr ? static_cast<int32_t>(AIndex.internalId()) : -1;
}

QModelIndex TDetailTreeModel::IndexOfLine(int32_t ALine) const {
  if (ALine < 0 || ALine >= static_cast<int32_t>(FLines.Lines.size())) return {};
  const TDetailLine& line = FLines.Lines[static_cast<size_t>(ALine)];
  const int32_t first = line.Parent < 0 ? 0 : FLines.Lines[static_cast<size_t>(line.Parent)].FirstChild;
  return createIndex(ALine - first, 0, static_cast<quintptr>(ALine));
}

TWideXmlNode* TDetailTreeModel::ElementOf(const QModelIndex& AIndex) const {
  const TDetailLine* line = LineAt(AIndex);
  return line != nullptr ? line->Element : nullptr;
}

TDetailLineKind TDetailTreeModel::KindOf(const QModelIndex& AIndex) const {
  const TDetailLine* line = LineAt(AIndex);
  return line != nullptr ? line->Kind : TDetailLineKind::dlError;
}

QModelIndex TDetailTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  // Only column 0 exists; a row past the parent's ChildCount, or a parent index that is not this
  // model's, gives the invalid index.
  if (ARow < 0 || AColumn != 0) return {};
  int32_t first = 0;
  int32_t count = FLines.TopLevelCount();
  if (AParent.isValid()) {
    const TDetailLine* parent = LineAt(AParent);
    if (parent == nullptr) return {};
    first = parent->FirstChild;
    count = parent->ChildCount;
  }
  if (ARow >= count) return {};
  return createIndex(ARow, 0, static_cast<quintptr>(first + ARow));
}

QModelIndex TDetailTreeModel::parent(const QModelIndex& AChild) const {
  const TDetailLine* line = LineAt(AChild);
  // A top-level line's Parent is -1, which IndexOfLine turns into the invalid index that stands
  // for the root.
  return line != nullptr ? IndexOfLine(line->Parent) : QModelIndex();
}

int TDetailTreeModel::rowCount(const QModelIndex& AParent) const {
  if (!AParent.isValid()) return FLines.TopLevelCount();
  const TDetailLine* line = LineAt(AParent);
  return line != nullptr && AParent.column() == 0 ? line->ChildCount : 0;
}

int TDetailTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TDetailTreeModel::hasChildren(const QModelIndex& AParent) const { return rowCount(AParent) > 0; }

QVariant TDetailTreeModel::data(const QModelIndex& AIndex, int ARole) const {
  const TDetailLine* line = LineAt(AIndex);
  if (line == nullptr) return {};
  switch (ARole) {
    case Qt::DisplayRole:
      // Made on each call from the element's current attributes; nothing is cached.
      return QString::fromStdU16String(DetailLineCaption(FLines, static_cast<int32_t>(AIndex.internalId())));
    case Qt::DecorationRole: {
      const int image = DetailLineImage(line->Kind);
      return image == kNoImage ? QVariant() : QVariant(FImages.GetIcon(image));
    }
    case kXmlNodeRole:
      // The element pointer travels as an integer; a reader casts it back.
      return QVariant::fromValue(reinterpret_cast<quintptr>(line->Element));
    case kImageIndexRole:
      return DetailLineImage(line->Kind);
    default:
      return {};
  }
}

Qt::ItemFlags TDetailTreeModel::flags(const QModelIndex& AIndex) const {
  const TDetailLine* line = LineAt(AIndex);
  if (line == nullptr) return {};
  // A line without children says so: the view then keeps no state for it.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (line->ChildCount == 0 ? Qt::ItemNeverHasChildren : Qt::NoItemFlags);
}

}  // namespace vrd
