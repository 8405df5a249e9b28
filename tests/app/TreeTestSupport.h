#pragma once
// Helpers of the tree tests: reading tree nodes back as text.
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "veredav/admin/app/BranchTree.h"
#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/Source/xml/WideXml.h"

namespace vrd {

inline std::string Caption(const QTreeWidgetItem* ANode) { return ANode ? ANode->text(0).toStdString() : "<none>"; }

// The child of ANode captioned ACaption, or null.
inline QTreeWidgetItem* ChildNamed(QTreeWidgetItem* ANode, const std::string& ACaption) {
  for (int i = 0; ANode && i < ANode->childCount(); ++i)
    if (Caption(ANode->child(i)) == ACaption) return ANode->child(i);
  return nullptr;
}

// The node reached from the tree's first top-level node through the captions. A folder of a
// branch tree whose entries are unread is expanded on the way, as a person opens it to see
// what it holds (the window reads it then).
inline QTreeWidgetItem* NodeAt(QTreeWidget* ATree, std::initializer_list<std::string> APath) {
  QTreeWidgetItem* node = ATree->topLevelItem(0);
  for (const std::string& caption : APath) {
    if (IsUnreadFolderNode(node)) node->setExpanded(true);
    node = ChildNamed(node, caption);
  }
  return node;
}

inline std::vector<std::string> ChildCaptions(const QTreeWidgetItem* ANode) {
  std::vector<std::string> captions;
  for (int i = 0; ANode && i < ANode->childCount(); ++i) captions.push_back(Caption(ANode->child(i)));
  return captions;
}

// ---- The same through a view's model (the detail tree) -----------------------------------

inline std::string Caption(const QModelIndex& ALine) {
  return ALine.isValid() ? ALine.data().toString().toStdString() : "<none>";
}

inline QModelIndex ChildNamed(const QModelIndex& ALine, const std::string& ACaption) {
  if (!ALine.isValid()) return {};
  const QAbstractItemModel* model = ALine.model();
  for (int i = 0; i < model->rowCount(ALine); ++i)
    if (Caption(model->index(i, 0, ALine)) == ACaption) return model->index(i, 0, ALine);
  return {};
}

// The line reached from the view's first top-level line through the captions; invalid when
// there is none.
inline QModelIndex NodeAt(const QTreeView* ATree, std::initializer_list<std::string> APath) {
  QModelIndex line = ATree->model()->index(0, 0);
  for (const std::string& caption : APath) line = ChildNamed(line, caption);
  return line;
}

inline std::vector<std::string> ChildCaptions(const QModelIndex& ALine) {
  std::vector<std::string> captions;
  for (int i = 0; ALine.isValid() && i < ALine.model()->rowCount(ALine); ++i)
    captions.push_back(Caption(ALine.model()->index(i, 0, ALine)));
  return captions;
}

// Every line of AModel in full order (each line, then the lines below it).
inline std::vector<QModelIndex> AllLines(const QAbstractItemModel* AModel) {
  std::vector<QModelIndex> lines;
  const auto walk = [&](const auto& self, const QModelIndex& AParent) -> void {
    for (int i = 0; i < AModel->rowCount(AParent); ++i) {
      const QModelIndex line = AModel->index(i, 0, AParent);
      lines.push_back(line);
      self(self, line);
    }
  };
  walk(walk, QModelIndex());
  return lines;
}

// The XML element that a line carries (AddTreeChild's nodes and the detail tree's lines alike).
inline TWideXmlNode* LineElement(const QModelIndex& ALine) {
  return reinterpret_cast<TWideXmlNode*>(ALine.data(kXmlNodeRole).value<quintptr>());
}

// One line per node in full order: indent, caption, then "tag image" of the XML element
// shown (detail tree) or "kind image" (branch trees).
inline std::string DetailDump(const QAbstractItemView* ATree) {
  std::string text;
  for (const QModelIndex& line : AllLines(ATree->model())) {
    int depth = 0;
    for (QModelIndex above = line.parent(); above.isValid(); above = above.parent()) ++depth;
    const TWideXmlNode* element = LineElement(line);
    const QVariant image = line.data(kImageIndexRole);
    text += std::string(2 * depth, ' ') + Caption(line) + " [" +
            (element ? std::to_string(element->GetTag()) : std::string("-")) + " " +
            std::to_string(image.isValid() ? image.toInt() : kNoImage) + "]\n";
  }
  return text;
}

// The items as "caption" or "caption (disabled)".
inline std::vector<std::string> ItemTexts(const TTreeActionItems& AItems) {
  std::vector<std::string> texts;
  for (const TTreeActionItem& item : AItems)
    texts.push_back(Utf16ToUtf8(item.Caption) + (item.Enabled ? "" : " (disabled)"));
  return texts;
}

}  // namespace vrd
