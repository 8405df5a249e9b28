#include "admin/controls/PanelRecord.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "Source/xml/WideXml.h"

namespace vrd {

namespace {

constexpr int kXmlNodeRole = Qt::UserRole;

// One pass over the folder: the files (anything that is not a folder) in the order read, then
// the folders (links to folders included). The entry's type comes with its name where the file
// system gives it.
void AppendEntries(const Utf8String& AFolder, TStringList& AList) {
  DIR* dir = ::opendir(AFolder.c_str());
  if (dir == nullptr) return;
  std::vector<String> folders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    bool folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat status{};
      folder = ::fstatat(::dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
    }
    if (folder)
      folders.push_back(Utf8ToUtf16(name));
    else
      AList.AddObject(Utf8ToUtf16(name), 0);
  }
  ::closedir(dir);
  for (const String& name : folders) AList.AddObject(name, 1);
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
  AppendEntries(folder, AList);
}

}  // namespace vrd
