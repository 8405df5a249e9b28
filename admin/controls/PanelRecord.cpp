#include "admin/controls/PanelRecord.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <filesystem>
#include <system_error>

#include "Source/xml/WideXml.h"

namespace vrd {

namespace {

constexpr int kXmlNodeRole = Qt::UserRole;

// One pass over the folder: the entries that are folders, or those that are not.
void AppendEntries(const Utf8String& AFolder, bool AFolders, TStringList& AList) {
  std::error_code error;
  std::filesystem::directory_iterator entry(AFolder, error);
  for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    if (entry->is_directory(ignored) != AFolders) continue;
    AList.AddObject(Utf8ToUtf16(entry->path().filename().native()), AFolders ? 1 : 0);
  }
}

}  // namespace

QTreeWidgetItem* AddTreeChild(QTreeWidget* ATreeView, QTreeWidgetItem* AParentNode, const String& ACaption,
                              TWideXmlNode* AXmlNode, intptr_t ATag) {
  auto* node = AParentNode ? new QTreeWidgetItem(AParentNode) : new QTreeWidgetItem(ATreeView);
  node->setText(0, QString::fromStdU16String(ACaption));
  node->setData(0, kXmlNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(AXmlNode)));
  if (AXmlNode) AXmlNode->SetTag(ATag);
  return node;
}

TWideXmlNode* TreeChildXmlNode(const QTreeWidgetItem* ANode) {
  return reinterpret_cast<TWideXmlNode*>(ANode->data(0, kXmlNodeRole).value<quintptr>());
}

void ListFolderEntries(const String& AFolder, TStringList& AList) {
  AList.Clear();
  Utf8String folder = Utf16ToUtf8(AFolder);
  // The system would see only the part before a NUL: a different folder.
  if (folder.find('\0') != Utf8String::npos) return;
  if (folder.empty() || folder.back() != '/') folder += '/';
  AppendEntries(folder, false, AList);
  AppendEntries(folder, true, AList);
}

}  // namespace vrd
