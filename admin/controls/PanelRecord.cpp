/*
 * Links tree view nodes to XML nodes by storing each XML node's address in the item's data under
 * kXmlNodeRole and reading it back by the same role. It also lists a folder's entries into a
 * string list, where the object marks files and folders.
 */
#include "veredav/admin/controls/PanelRecord.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include "veredav/Source/xml/WideXml.h"
#include "veredav/platform/FolderListing.h"

namespace vrd {

QTreeWidgetItem* AddTreeChild(QTreeWidget* ATreeView, QTreeWidgetItem* AParentNode, const String& ACaption,
                              TWideXmlNode* AXmlNode, intptr_t ATag) {
  auto* node = AParentNode ? new QTreeWidgetItem(AParentNode) : new QTreeWidgetItem(ATreeView);
  node->setText(0, QString::fromStdU16String(ACaption));
  // Stored as an integer so that TreeChildXmlNode can cast it back; a null AXmlNode reads back as
  // null.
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
  // ListFolder always gets a path with a trailing slash, so an empty path becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  const TFolderListing listing = ListFolder(folder);
  for (const Utf8String& name : listing.Files) AList.AddObject(Utf8ToUtf16(name), 0);
  for (const Utf8String& name : listing.Folders) AList.AddObject(Utf8ToUtf16(name), 1);
}

}  // namespace vrd
