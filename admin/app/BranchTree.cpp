#include "admin/app/BranchTree.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVariant>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "admin/app/TreeTexts.h"
#include "admin/controls/PanelRecord.h"
#include "platform/Files.h"
#include "platform/StringList.h"

namespace vrd {

namespace {

constexpr int kNodeKindRole = Qt::UserRole;
// The last twelve characters of a keybox name.
constexpr size_t kKeyboxNameLength = std::char_traits<char16_t>::length(kSKeyboxFileName);

int FileImage(int AKind) {
  switch (AKind) {
    case nkGlobalFile: return 10;
    case nkContextFile: return 2;
    default: return 1;
  }
}

bool FileIn(const String& AFolder, const char16_t* AName) { return FileExists(Utf16ToUtf8(AFolder + AName)); }

}  // namespace

bool EndsWithText(const String& S, std::u16string_view Tail) {
  return S.size() >= Tail.size() && SameText(std::u16string_view(S).substr(S.size() - Tail.size()), Tail);
}

int TreeNodeKind(const QTreeWidgetItem* ANode) {
  if (ANode == nullptr) return -1;
  const QVariant kind = ANode->data(0, kNodeKindRole);
  return kind.isValid() ? kind.toInt() : -1;
}

void SetTreeNodeKind(QTreeWidgetItem* ANode, int AKind) { ANode->setData(0, kNodeKindRole, AKind); }

bool IsFolderKind(int AKind) { return AKind == nkBranch || AKind == nkSubBranch || AKind == nkLocalFolder; }

bool IsKeyboxFileName(const String& AFileName, bool ALocalTree) {
  if (!ALocalTree) return SameText(AFileName, kSKeyboxFileName);
  return EndsWithText(AFileName, kSXmlExtension) && EndsWithText(AFileName, kSKeyboxFileName);
}

int RecognisedFileKind(const String& AFileName, bool ALocalTree) {
  if (SameText(AFileName, kSGlobalFileName)) return nkGlobalFile;
  if (IsKeyboxFileName(AFileName, ALocalTree)) return nkKeyboxFile;
  if (SameText(AFileName, kSContextFileName)) return nkContextFile;
  return -1;
}

namespace {

// The folder walk; AAncestors are the real folders walked above, so that a link back to one
// of them is shown but not walked again.
void AddFolderNodesBelow(QTreeWidgetItem* AParent, const String& AFolder, int ADepth, bool ALocalTree,
                         const TImageList& AImages, std::vector<std::filesystem::path>& AAncestors) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(Utf16ToUtf8(AFolder), error);
  if (error || std::find(AAncestors.begin(), AAncestors.end(), real) != AAncestors.end()) return;
  AAncestors.push_back(std::move(real));
  TStringList entries;
  ListFolderEntries(AFolder, entries);
  for (int i = 0; i < entries.GetCount(); ++i) {
    const String& name = entries.GetStrings(i);
    const bool file = entries.GetObjects(i).AsInt() == 0;
    const int kind = file ? RecognisedFileKind(name, ALocalTree) : -1;
    if (file && kind < 0) continue;
    auto* node = new QTreeWidgetItem(AParent);
    node->setText(0, QString::fromStdU16String(name));
    if (file) {
      SetTreeNodeKind(node, kind);
      SetNodeImage(node, FileImage(kind), AImages);
      continue;
    }
    AddFolderNodesBelow(node, AFolder + u"/" + name, ADepth + 1, ALocalTree, AImages, AAncestors);
    if (ALocalTree) {
      SetTreeNodeKind(node, nkLocalFolder);
      SetNodeImage(node, ADepth == 1 ? 0 : kNoImage, AImages);
    } else {
      SetTreeNodeKind(node, ADepth == 1 ? nkBranch : nkSubBranch);
      SetNodeImage(node, ADepth == 1 ? 7 : 11, AImages);
    }
  }
  AAncestors.pop_back();
}

}  // namespace

void AddFolderNodes(QTreeWidgetItem* AParent, const String& AFolder, int ADepth, bool ALocalTree,
                    const TImageList& AImages) {
  std::vector<std::filesystem::path> ancestors;
  AddFolderNodesBelow(AParent, AFolder, ADepth, ALocalTree, AImages, ancestors);
}

String NodeRelativePath(const QTreeWidgetItem* ANode) {
  String path;
  if (ANode == nullptr) return path;
  const QTreeWidgetItem* folder = IsFolderKind(TreeNodeKind(ANode)) ? ANode : ANode->parent();
  for (; folder != nullptr && folder->parent() != nullptr; folder = folder->parent())
    path = folder->text(0).toStdU16String() + (path.empty() ? String() : u"/" + path);
  return path;
}

String NodeFolder(const String& ARootFolder, const QTreeWidgetItem* ANode) {
  const String relative = NodeRelativePath(ANode);
  return relative.empty() ? ARootFolder : ARootFolder + relative + u"/";
}

QTreeWidgetItem* NodeAtAbsoluteIndex(QTreeWidget* ATree, int AIndex) {
  if (AIndex < 0) return nullptr;
  for (QTreeWidgetItemIterator it(ATree); *it != nullptr; ++it)
    if (AIndex-- == 0) return *it;
  return nullptr;
}

int AbsoluteIndexOf(QTreeWidget* ATree, const QTreeWidgetItem* ANode) {
  int index = 0;
  for (QTreeWidgetItemIterator it(ATree); *it != nullptr; ++it, ++index)
    if (*it == ANode) return index;
  return -1;
}

int AbsoluteNodeCount(QTreeWidget* ATree) {
  int count = 0;
  for (QTreeWidgetItemIterator it(ATree); *it != nullptr; ++it) ++count;
  return count;
}

void ExpandWithDescendants(QTreeWidgetItem* ANode) {
  ANode->setExpanded(true);
  for (int i = 0; i < ANode->childCount(); ++i) ExpandWithDescendants(ANode->child(i));
}

int FileAndDirectoryCount(const String& AFolder) {
  TStringList entries;
  ListFolderEntries(AFolder, entries);
  return entries.GetCount();
}

TTreeActionItems BranchTreeActionItems(int AKind, const String& ANodeFolder,
                                       const std::function<int()>& AOrvaneBranchCount) {
  using enum TTreeAction;
  TTreeActionItems items;
  const auto addCreateFiles = [&] {
    AddItem(items, kSCreateOVKeybox, taCreateOVKeybox, !FileIn(ANodeFolder, kSKeyboxFileName));
    AddSeparator(items);
    AddItem(items, kSCreateOVContext, taCreateOVContext, !FileIn(ANodeFolder, kSContextFileName));
    AddSeparator(items);
  };
  switch (AKind) {
    case nkCentralRoot:
      AddItem(items, kSCreateOrvaneBranch, taCreateOrvaneBranch);
      AddSeparator(items);
      AddItem(items, kSCreateOVGlobal, taCreateOVGlobal, !FileIn(ANodeFolder, kSGlobalFileName));
      break;
    case nkBranch:
    case nkSubBranch:
      AddItem(items, kSCreateSubBranch, taCreateSubBranch);
      AddSeparator(items);
      addCreateFiles();
      AddItem(items, AKind == nkBranch ? kSDeleteBranch : kSDeleteSubBranch,
              AKind == nkBranch ? taDeleteBranch : taDeleteSubBranch, FileAndDirectoryCount(ANodeFolder) == 0);
      break;
    case nkGlobalFile:
      AddItem(items, kSEditGlobalSettings, taEditGlobalSettings);
      AddSeparator(items);
      AddEditViewItems(items, kSEditOVGlobal, taEditSelectedFile, kSViewOVGlobal, taViewSelectedFile);
      AddItem(items, kSDeleteOVGlobal, taDeleteOVGlobal, AOrvaneBranchCount && AOrvaneBranchCount() == 0);
      break;
    case nkContextFile:
      AddItem(items, kSEditDefaultContext, taEditContext);
      AddSeparator(items);
      AddEditViewItems(items, kSEditOVContext, taEditSelectedFile, kSViewOVContext, taViewSelectedFile);
      AddItem(items, kSDeleteOVContext, taDeleteOVContext, FileIn(ANodeFolder, kSContextFileName));
      break;
    case nkKeyboxFile:
      AddEditViewItems(items, kSEditOVKeybox, taEditSelectedFile, kSViewOVKeybox, taViewSelectedFile);
      AddItem(items, kSDeleteOVKeybox, taDeleteOVKeybox);
      break;
    case nkLocalRootUnselected:
      AddItem(items, kSSelectFolder, taSelectLocalFolder);
      break;
    case nkLocalRoot:
    case nkLocalFolder:
      if (AKind == nkLocalRoot) {
        AddItem(items, kSSelectFolder, taSelectLocalFolder);
        AddSeparator(items);
      }
      AddItem(items, kSCreateOVContext, taCreateOVContext, !FileIn(ANodeFolder, kSContextFileName));
      AddSeparator(items);
      AddItem(items, kSCreateLocalKeybox, taCreateLocalKeybox);
      break;
    default:
      break;
  }
  return items;
}

}  // namespace vrd
