#include "veredav/admin/app/BranchTree.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "veredav/admin/app/TreeTexts.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/FolderListing.h"
#include "veredav/platform/StringList.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

constexpr int kNodeKindRole = Qt::UserRole;
// Set on a folder node whose entries have not been read yet; apart from the roles that the
// other trees of the window use.
constexpr int kUnreadRole = Qt::UserRole + 3;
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

// The depth of a node: 0 for the root, 1 for the folders directly below it.
int NodeDepth(const QTreeWidgetItem* ANode) {
  int depth = 0;
  for (const QTreeWidgetItem* node = ANode->parent(); node != nullptr; node = node->parent()) ++depth;
  return depth;
}

void MarkUnread(QTreeWidgetItem* ANode, bool AUnread) {
  ANode->setData(0, kUnreadRole, AUnread ? QVariant(true) : QVariant());
  // An unread folder may hold entries: it offers its expand arrow until it is read.
  ANode->setChildIndicatorPolicy(AUnread ? QTreeWidgetItem::ShowIndicator
                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Whether a folder's node would have children: any sub-folder or a file the tree shows.
bool HoldsShownEntry(const String& AFolder, bool ALocalTree) {
  TStringList entries;
  ListFolderEntries(AFolder, entries);
  for (int i = 0; i < entries.GetCount(); ++i)
    if (entries.GetObjects(i).AsInt() != 0 || RecognisedFileKind(entries.GetStrings(i), ALocalTree) >= 0) return true;
  return false;
}

std::filesystem::path RealFolder(const String& AFolder) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(Utf16ToUtf8(AFolder), error);
  return error ? std::filesystem::path() : real;
}

// The nodes of one folder differ mostly in their captions. Each is copied from a node made once
// for its kind, picture and unread mark: the copy shares the pattern's roles, where setting them
// one by one on every node costs an allocation each.
class TFolderNodeMaker {
 public:
  explicit TFolderNodeMaker(const TImageList& AImages) : FImages(AImages) {}

  // AUnread: a folder's mark; a file's node carries none.
  QTreeWidgetItem* Make(const QString& ACaption, int AKind, int AImage, std::optional<bool> AUnread) {
    auto pattern = std::find_if(FPatterns.begin(), FPatterns.end(), [&](const TPattern& P) {
      return P.Kind == AKind && P.Image == AImage && P.Unread == AUnread;
    });
    if (pattern == FPatterns.end()) {
      auto node = std::make_unique<QTreeWidgetItem>();
      SetTreeNodeKind(node.get(), AKind);
      SetNodeImage(node.get(), AImage, FImages);
      if (AUnread) MarkUnread(node.get(), *AUnread);
      FPatterns.push_back({AKind, AImage, AUnread, std::move(node)});
      pattern = std::prev(FPatterns.end());
    }
    auto* node = new QTreeWidgetItem(*pattern->Node);
    // A copied node keeps its pattern's roles and flags, not its indicator policy.
    node->setChildIndicatorPolicy(pattern->Node->childIndicatorPolicy());
    node->setText(0, ACaption);
    return node;
  }

 private:
  struct TPattern {
    int Kind;
    int Image;
    std::optional<bool> Unread;
    std::unique_ptr<QTreeWidgetItem> Node;
  };
  const TImageList& FImages;
  std::vector<TPattern> FPatterns;
};

}  // namespace

namespace {

// The caption of an entry the listing named: its name as text, taken byte for byte when it is
// ASCII (most names are, and a folder may hold thousands).
QString EntryCaption(const Utf8String& AName) {
  if (std::all_of(AName.begin(), AName.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; }))
    return QString::fromLatin1(AName.data(), static_cast<qsizetype>(AName.size()));
  return QString::fromStdU16String(Utf8ToUtf16(AName));
}

}  // namespace

void AddFolderNodes(QTreeWidgetItem* AParent, const String& AFolder, int ADepth, bool ALocalTree,
                    const TImageList& AImages) {
  // The entries as ListFolderEntries gives them: the files, then the folders.
  Utf8String folder = Utf16ToUtf8(AFolder);
  if (folder.empty() || folder.back() != '/') folder += '/';
  const TFolderListing listing = ListFolder(folder);
  // Made apart from the tree and added at once: one insertion for the whole folder.
  QList<QTreeWidgetItem*> nodes;
  nodes.reserve(static_cast<qsizetype>(listing.Files.size() + listing.Folders.size()));
  TFolderNodeMaker maker(AImages);
  for (const Utf8String& name : listing.Files) {
    const int kind = RecognisedFileKind(Utf8ToUtf16(name), ALocalTree);
    if (kind >= 0) nodes.append(maker.Make(EntryCaption(name), kind, FileImage(kind), std::nullopt));
  }
  const bool top = ADepth == 1;
  const int kind = ALocalTree ? nkLocalFolder : top ? nkBranch : nkSubBranch;
  const int image = ALocalTree ? (top ? 0 : kNoImage) : (top ? 7 : 11);
  for (const Utf8String& name : listing.Folders) {
    // Below the first level a look inside tells whether the folder has anything to show, so
    // that only those offer the arrow; the first level is shown without one look per branch,
    // and each of its folders offers the arrow until it is read.
    const bool unread = top || HoldsShownEntry(AFolder + u"/" + Utf8ToUtf16(name), ALocalTree);
    nodes.append(maker.Make(EntryCaption(name), kind, image, unread));
  }
  AParent->addChildren(nodes);
}

bool IsUnreadFolderNode(const QTreeWidgetItem* ANode) {
  return ANode != nullptr && ANode->data(0, kUnreadRole).isValid();
}

bool ReadFolderNode(QTreeWidgetItem* ANode, const String& ARootFolder, bool ALocalTree, const TImageList& AImages) {
  if (!IsUnreadFolderNode(ANode)) return false;
  MarkUnread(ANode, false);
  // A link back to a folder above is shown but not read: the same folder would follow
  // again and again.
  const String folder = NodeFolder(ARootFolder, ANode);
  const std::filesystem::path real = RealFolder(folder);
  if (real.empty()) return true;
  for (const QTreeWidgetItem* above = ANode->parent(); above != nullptr; above = above->parent())
    if (RealFolder(NodeFolder(ARootFolder, above)) == real) return true;
  AddFolderNodes(ANode, folder.substr(0, folder.size() - 1), NodeDepth(ANode) + 1, ALocalTree, AImages);
  return true;
}

void ReadFolderNodesBelow(QTreeWidgetItem* ANode, const String& ARootFolder, bool ALocalTree,
                          const TImageList& AImages) {
  ReadFolderNode(ANode, ARootFolder, ALocalTree, AImages);
  for (int i = 0; i < ANode->childCount(); ++i)
    ReadFolderNodesBelow(ANode->child(i), ARootFolder, ALocalTree, AImages);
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

QStringList NodeCaptions(const QTreeWidgetItem* ANode) {
  QStringList path;
  for (; ANode != nullptr && ANode->parent() != nullptr; ANode = ANode->parent()) path.prepend(ANode->text(0));
  return path;
}

QTreeWidgetItem* NodeAtCaptions(QTreeWidgetItem* ARoot, const QStringList& APath,
                                const std::function<void(QTreeWidgetItem*)>& ARead) {
  QTreeWidgetItem* node = ARoot;
  for (const QString& caption : APath) {
    if (ARead) ARead(node);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; next == nullptr && i < node->childCount(); ++i)
      if (node->child(i)->text(0) == caption) next = node->child(i);
    if (next == nullptr) break;
    node = next;
  }
  return node;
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
