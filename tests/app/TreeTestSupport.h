#pragma once
// Helpers of the tree tests: reading tree nodes back as text.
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

// One line per node in full order: indent, caption, then "tag image" of the XML element
// shown (detail tree) or "kind image" (branch trees).
inline std::string DetailDump(QTreeWidget* ATree) {
  std::string text;
  const auto dump = [&](const auto& self, QTreeWidgetItem* ANode, int ADepth) -> void {
    const TWideXmlNode* element = TreeChildXmlNode(ANode);
    text += std::string(2 * ADepth, ' ') + Caption(ANode) + " [" +
            (element ? std::to_string(element->GetTag()) : std::string("-")) + " " + std::to_string(NodeImage(ANode)) +
            "]\n";
    for (int i = 0; i < ANode->childCount(); ++i) self(self, ANode->child(i), ADepth + 1);
  };
  for (int i = 0; i < ATree->topLevelItemCount(); ++i) dump(dump, ATree->topLevelItem(i), 0);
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
