#pragma once
// The detail tree's lines as the model of its view. The model holds the lines as small records
// over the document shown and makes a line's caption and picture only when the view asks for
// them, so that a keybox of hundreds of thousands of keys costs a few bytes a line beside its
// document. Each index answers its line's XML element under kXmlNodeRole and its image index
// under kImageIndexRole, as the nodes of the window's other trees do.
#include <QAbstractItemModel>

class QTreeView;

#include "veredav/admin/app/detail/DetailTree.h"

namespace vrd {

class TImageList;

// Sets up ATree as the window's detail tree: a tree view of the window's kind whose lines are
// all one text line high.
void SetupDetailTree(QTreeView* ATree, const TImageList& AImages);

class TDetailTreeModel final : public QAbstractItemModel {
 public:
  // AImages gives the pictures (by image index) and outlives the model.
  explicit TDetailTreeModel(const TImageList& AImages, QObject* AParent = nullptr);

  // The lines shown, in place of the previous ones: every index of the model becomes invalid.
  void SetLines(TDetailLines ALines);
  const TDetailLines& Lines() const { return FLines; }

  // The line of AIndex; -1 for an index that is not one of this model's.
  int32_t LineOf(const QModelIndex& AIndex) const;
  QModelIndex IndexOfLine(int32_t ALine) const;
  // The element that the line of AIndex carries; null when none.
  TWideXmlNode* ElementOf(const QModelIndex& AIndex) const;
  // dlError for an index that is not one of this model's.
  TDetailLineKind KindOf(const QModelIndex& AIndex) const;

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  bool hasChildren(const QModelIndex& AParent = {}) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

 private:
  const TDetailLine* LineAt(const QModelIndex& AIndex) const;

  const TImageList& FImages;
  TDetailLines FLines;
};

}  // namespace vrd
