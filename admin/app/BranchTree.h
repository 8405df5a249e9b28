#pragma once
// The folder trees of the two built-in panels, apart from the window: the central tree of
// the root folder with its branches and sub-branches, and the local-keybox tree of a folder
// the administrator selects. Besides folders both show only global-settings, context and
// keybox files. Each node keeps its kind (below) in its data. A folder's entries are read
// when its node is first expanded.
#include <QStringList>
#include <functional>

#include "veredav/admin/app/TreeActionItems.h"
#include "veredav/platform/Strings.h"

class QTreeWidgetItem;

namespace vrd {

// Node kinds of the two trees.
inline constexpr int nkCentralRoot = 0;        // "Orvanyx", image 0
inline constexpr int nkBranch = 1;             // folder directly below the root, image 7
inline constexpr int nkSubBranch = 2;          // deeper folder of the central tree, image 11
inline constexpr int nkGlobalFile = 3;         // image 10
inline constexpr int nkContextFile = 4;        // image 2
inline constexpr int nkKeyboxFile = 5;         // image 1
inline constexpr int nkLocalRootUnselected = 6;  // "(Select a local folder)", image 0
inline constexpr int nkLocalRoot = 7;          // the selected folder, image 0
inline constexpr int nkLocalFolder = 8;        // image 0 at depth 1, none deeper

// The built-in panels by index.
inline constexpr int kCentralPanel = 0;
inline constexpr int kLocalPanel = 1;

int TreeNodeKind(const QTreeWidgetItem* ANode);  // -1 for null or a node without a kind
void SetTreeNodeKind(QTreeWidgetItem* ANode, int AKind);
bool IsFolderKind(int AKind);  // 1, 2 and 8

// Whether S ends with Tail, ignoring case.
bool EndsWithText(const String& S, std::u16string_view Tail);

// The keybox test of a tree: the central tree takes only "OVKeybox.xml", the local tree any
// ".xml" name ending in "OVKeybox.xml" (names compared ignoring case).
bool IsKeyboxFileName(const String& AFileName, bool ALocalTree);
// The kind of a file the tree shows (3, 4 or 5), or -1 for one it leaves out.
int RecognisedFileKind(const String& AFileName, bool ALocalTree);

// Adds the shown files of AFolder, then its sub-folders, below AParent, in the order of
// ListFolderEntries. ADepth is 1 for the folders directly below the root. The sub-folders
// are not walked: each node is read when it is first expanded (ReadFolderNode) and offers
// its expand arrow until then; below the first level only a folder that holds a sub-folder
// or a shown file offers it.
void AddFolderNodes(QTreeWidgetItem* AParent, const String& AFolder, int ADepth, bool ALocalTree,
                    const TImageList& AImages);

// Whether ANode is a folder node whose entries have not been read yet.
bool IsUnreadFolderNode(const QTreeWidgetItem* ANode);
// Adds the entries of an unread folder node (ARootFolder is the tree root's folder, with its
// trailing "/"); a folder that is one of those above it, reached again through a link, is
// shown without entries. False, and nothing done, for any other node.
bool ReadFolderNode(QTreeWidgetItem* ANode, const String& ARootFolder, bool ALocalTree, const TImageList& AImages);
// Reads ANode and every folder below it: the whole walk of its folder.
void ReadFolderNodesBelow(QTreeWidgetItem* ANode, const String& ARootFolder, bool ALocalTree,
                          const TImageList& AImages);

// The captions of the folder nodes from below the root down to the node, joined by "/": a
// folder node ends with its own caption, a file node with its folder, a root is empty.
String NodeRelativePath(const QTreeWidgetItem* ANode);
// ARootFolder (with its trailing "/") joined with the node's relative path, with a
// trailing "/".
String NodeFolder(const String& ARootFolder, const QTreeWidgetItem* ANode);

// The captions from below the tree's root down to ANode (empty for the root), and the node
// they lead to from ARoot: the deepest one found when the path ends early. ARead, when given,
// is called on each node before its children are searched.
QStringList NodeCaptions(const QTreeWidgetItem* ANode);
QTreeWidgetItem* NodeAtCaptions(QTreeWidgetItem* ARoot, const QStringList& APath,
                                const std::function<void(QTreeWidgetItem*)>& ARead);
void ExpandWithDescendants(QTreeWidgetItem* ANode);

// Entries of a folder that the tree may not show, "." and ".." not counted.
int FileAndDirectoryCount(const String& AFolder);

// The items a node of AKind offers. ANodeFolder is the node's folder; branch count is asked
// only for a global-settings file.
TTreeActionItems BranchTreeActionItems(int AKind, const String& ANodeFolder,
                                       const std::function<int()>& AOrvaneBranchCount);

}  // namespace vrd
