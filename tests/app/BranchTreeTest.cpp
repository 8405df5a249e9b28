// The folder trees apart from the window: which files they show, the folder walk over the
// example root, the paths of a node and the items of each node kind.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "../map/MapFixture.h"
#include "TreeTestSupport.h"
#include "veredav/admin/app/BranchTree.h"

namespace vrd {
namespace {

// Each case gives a file name with the kind it must get in the central tree and in the local tree,
// where -1 means the file is not shown. The names are matched without regard to case. A prefixed
// keybox name is kept only in the local tree. A prefixed context name, a ".bak" suffix and a
// missing ".xml" are refused in both trees.
TEST(BranchTreeFiles, RecognisedKindsOfBothTrees) {
  struct Case {
    const char* Name;
    int Central;
    int Local;
  };
  const Case cases[] = {
      {"OVGlobal.xml", nkGlobalFile, nkGlobalFile},
      {"ovglobal.XML", nkGlobalFile, nkGlobalFile},
      {"OVContext.xml", nkContextFile, nkContextFile},
      {"OVKeybox.xml", nkKeyboxFile, nkKeyboxFile},
      {"ovkeybox.xml", nkKeyboxFile, nkKeyboxFile},
      {"AppOVKeybox.xml", -1, nkKeyboxFile},
      {"ledgertool.OVKeybox.xml", -1, nkKeyboxFile},
      {"OVKeybox.xml.bak", -1, -1},
      {"AppOVContext.xml", -1, -1},
      {"ledger.xml", -1, -1},
      {"OVKeybox", -1, -1},
  };
  for (const Case& c : cases) {
    // The second argument picks the tree (false for central, true for local), as Walk passes
    // ALocal.
    EXPECT_EQ(RecognisedFileKind(U(c.Name), false), c.Central) << c.Name;
    EXPECT_EQ(RecognisedFileKind(U(c.Name), true), c.Local) << c.Name;
  }
}

// The root item is built with the tree as its parent, so it becomes a top-level item that the
// QTreeWidget owns and deletes.
struct BranchTreeWalk : ::testing::Test {
  QTreeWidget Tree;
  QTreeWidgetItem* Root = new QTreeWidgetItem(&Tree);

  // The root's entries, then every folder below read as its node would be when expanded.
  void Walk(const std::string& AFolder, bool ALocal) {
    // The root gets its kind before any node is added below it, which the hand-built walk in
    // FoldersAreReadWhenTheirNodeIsReadAndOnlyOnce also does.
    SetTreeNodeKind(Root, ALocal ? nkLocalRoot : nkCentralRoot);
    AddFolderNodes(Root, U(AFolder), 1, ALocal, {});
    // The folder goes to AddFolderNodes without a trailing slash and to ReadFolderNodesBelow with
    // one.
    ReadFolderNodesBelow(Root, U(AFolder) + u"/", ALocal, {});
  }
  // Joins kind and image as "kind/image", so that one comparison checks both. For example "3/10"
  // is OVGlobal.xml at the root, and "8/-1" is a local folder below depth one.
  static std::string KindAndImage(const QTreeWidgetItem* ANode) {
    return std::to_string(TreeNodeKind(ANode)) + "/" + std::to_string(NodeImage(ANode));
  }
};

TEST_F(BranchTreeWalk, ExampleRootShowsFilesBeforeFoldersWithKindsAndImages) {
  TExampleRoot example;
  // The example root path ends in a separator; substr drops that last character before the walk.
  Walk(example.Root().substr(0, example.Root().size() - 1), false);

  // The three children are OVGlobal.xml, Finance and Warehouse. Because files come before folders,
  // child 0 is the file.
  ASSERT_EQ(Root->childCount(), 3);
  EXPECT_EQ(Caption(Root->child(0)), "OVGlobal.xml");
  EXPECT_EQ(KindAndImage(Root->child(0)), "3/10");
  QTreeWidgetItem* finance = ChildNamed(Root, "Finance");
  ASSERT_NE(finance, nullptr);
  EXPECT_EQ(KindAndImage(finance), "1/7");
  EXPECT_EQ(KindAndImage(ChildNamed(Root, "Warehouse")), "1/7");

  // Files first; a folder holding nothing the scheme defines is still shown.
  EXPECT_EQ(Caption(finance->child(0)), "OVKeybox.xml");
  EXPECT_EQ(KindAndImage(finance->child(0)), "5/1");
  QTreeWidgetItem* config = ChildNamed(finance, "config");
  ASSERT_NE(config, nullptr);
  // Folders one level below Finance read "2/11", while the first-level folders above read "1/7".
  // The kind changes with depth.
  EXPECT_EQ(KindAndImage(config), "2/11");
  EXPECT_EQ(config->childCount(), 0);
  QTreeWidgetItem* payroll = ChildNamed(finance, "Payroll");
  EXPECT_EQ(KindAndImage(payroll), "2/11");
  EXPECT_EQ(KindAndImage(ChildNamed(payroll, "OVContext.xml")), "4/2");

  // The root and a file directly under it both give an empty path. A file gives the path of the
  // folder that holds it, which is why the keybox under Payroll gives "Finance/Payroll".
  EXPECT_EQ(NodeRelativePath(Root), u"");
  EXPECT_EQ(NodeRelativePath(Root->child(0)), u"");
  EXPECT_EQ(NodeRelativePath(finance), u"Finance");
  EXPECT_EQ(NodeRelativePath(payroll), u"Finance/Payroll");
  EXPECT_EQ(NodeRelativePath(ChildNamed(payroll, "OVKeybox.xml")), u"Finance/Payroll");
  // NodeFolder puts the given root in front and ends with a slash: "/r/" + "Finance/Payroll" +
  // "/". A file at the root gives "/r/" with no doubled slash.
  EXPECT_EQ(NodeFolder(u"/r/", ChildNamed(payroll, "OVKeybox.xml")), u"/r/Finance/Payroll/");
  EXPECT_EQ(NodeFolder(u"/r/", Root->child(0)), u"/r/");
}

TEST_F(BranchTreeWalk, FoldersAreReadWhenTheirNodeIsReadAndOnlyOnce) {
  TScratchRoot files;
  files.Write("root/Sales/OVKeybox.xml", "<OVKeybox/>");
  files.Write("root/Sales/Europe/OVContext.xml", "<OVContext/>");
  files.Write("root/Sales/Void/notes.txt", "");
  std::filesystem::create_directories(files.Dir().Path("root/Empty"));
  SetTreeNodeKind(Root, nkCentralRoot);
  // Only AddFolderNodes runs here, without ReadFolderNodesBelow, so every folder below the root
  // stays unread.
  AddFolderNodes(Root, files.RootW().substr(0, files.RootW().size() - 1), 1, false, {});

  // Below the root only names: each folder offers its arrow until it is read.
  QTreeWidgetItem* sales = ChildNamed(Root, "Sales");
  QTreeWidgetItem* empty = ChildNamed(Root, "Empty");
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(sales->childCount(), 0);
  EXPECT_TRUE(IsUnreadFolderNode(sales));
  EXPECT_EQ(sales->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

  // Returns true because it read the folder. The three children are OVKeybox.xml, Europe and Void.
  // notes.txt is not a recognised file, so it is left out.
  EXPECT_TRUE(ReadFolderNode(sales, files.RootW(), false, {}));
  EXPECT_EQ(ChildCaptions(sales)[0], "OVKeybox.xml");
  EXPECT_EQ(sales->childCount(), 3);
  EXPECT_EQ(KindAndImage(ChildNamed(sales, "Europe")), "2/11");
  EXPECT_TRUE(IsUnreadFolderNode(ChildNamed(sales, "Europe")));
  EXPECT_EQ(ChildNamed(sales, "Europe")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  // Below the first level a folder with nothing to show offers no arrow.
  QTreeWidgetItem* nothing = ChildNamed(sales, "Void");
  ASSERT_NE(nothing, nullptr);
  // Void holds only notes.txt, so it is already read and childless once Sales is read. Europe
  // holds a recognised file, so it stays unread with its arrow.
  EXPECT_FALSE(IsUnreadFolderNode(nothing));
  EXPECT_EQ(nothing->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // Read once: a second read adds nothing.
  EXPECT_FALSE(ReadFolderNode(sales, files.RootW(), false, {}));
  EXPECT_EQ(sales->childCount(), 3);

  // An empty folder loses its arrow once read; files and roots are never read.
  EXPECT_TRUE(ReadFolderNode(empty, files.RootW(), false, {}));
  EXPECT_EQ(empty->childCount(), 0);
  EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // A file node and the root both return false and gain nothing.
  EXPECT_FALSE(ReadFolderNode(ChildNamed(sales, "OVKeybox.xml"), files.RootW(), false, {}));
  EXPECT_FALSE(ReadFolderNode(Root, files.RootW(), false, {}));
}

TEST_F(BranchTreeWalk, ANodeIsFoundAgainByItsCaptions) {
  TExampleRoot example;
  Walk(example.Root().substr(0, example.Root().size() - 1), false);
  QTreeWidgetItem* payroll = NodeAt(&Tree, {"Finance", "Payroll"});
  const QStringList path = NodeCaptions(payroll);
  EXPECT_EQ(path, (QStringList{"Finance", "Payroll"}));
  // NodeCaptions counts the captions from below the root, so feeding them back to NodeAtCaptions
  // finds the same node.
  EXPECT_EQ(NodeAtCaptions(Root, path, {}), payroll);
  EXPECT_EQ(NodeAtCaptions(Root, {}, {}), Root);
  EXPECT_TRUE(NodeCaptions(Root).isEmpty());
  // A path that ends early leads to the nearest node above.
  EXPECT_EQ(NodeAtCaptions(Root, {"Finance", "Gone", "OVKeybox.xml"}, {}), NodeAt(&Tree, {"Finance"}));
  std::vector<std::string> read;
  // The callback sees each node the walk passes through before its target: the root (caption "")
  // and then Finance, but not Payroll.
  NodeAtCaptions(Root, path, [&](QTreeWidgetItem* ANode) { read.push_back(Caption(ANode)); });
  EXPECT_EQ(read, (std::vector<std::string>{"", "Finance"}));
}

TEST_F(BranchTreeWalk, LocalTreeTakesPrefixedKeyboxesAndImagesOnlyAtDepthOne) {
  TScratchRoot files;
  files.Write("local/AppOVKeybox.xml", "<OVKeybox/>");
  files.Write("local/notes.xml", "<x/>");
  files.Write("local/Sub/Deeper/OVContext.xml", "<OVContext/>");
  Walk(files.Local().substr(0, files.Local().size() - 1), true);

  // notes.xml is not a recognised name, so only the prefixed keybox and the folder are listed.
  EXPECT_EQ(ChildCaptions(Root), (std::vector<std::string>{"AppOVKeybox.xml", "Sub"}));
  EXPECT_EQ(KindAndImage(Root->child(0)), "5/1");
  QTreeWidgetItem* sub = ChildNamed(Root, "Sub");
  // Local folders keep kind 8 at every depth. Only the first level has image 0; Deeper has -1.
  EXPECT_EQ(KindAndImage(sub), "8/0");
  EXPECT_EQ(KindAndImage(ChildNamed(sub, "Deeper")), "8/-1");
  // Walk reads every folder, so the context file two levels down is found and its path is its
  // folder's path.
  EXPECT_EQ(NodeRelativePath(NodeAt(&Tree, {"Sub", "Deeper", "OVContext.xml"})), u"Sub/Deeper");
}

TEST_F(BranchTreeWalk, CentralTreeLeavesPrefixedKeyboxesOut) {
  TScratchRoot files;
  files.Write("root/Sales/AppOVKeybox.xml", "<OVKeybox/>");
  files.Write("root/Sales/OVKeybox.xml", "<OVKeybox/>");
  Walk(files.Root().substr(0, files.Root().size() - 1), false);
  // Only the unprefixed keybox is listed, which matches the central column of the name table.
  EXPECT_EQ(ChildCaptions(ChildNamed(Root, "Sales")), std::vector<std::string>{"OVKeybox.xml"});
}

TEST_F(BranchTreeWalk, ALinkBackToAFolderAboveIsShownButNotWalked) {
  TScratchRoot files;
  files.Write("root/Sales/OVKeybox.xml", "<OVKeybox/>");
  // Up links back to the root folder, so walking it would reach Sales again and again without end.
  std::filesystem::create_directory_symlink("..", files.Dir().Path("root/Sales/Up"));
  Walk(files.Root().substr(0, files.Root().size() - 1), false);
  EXPECT_EQ(ChildCaptions(ChildNamed(Root, "Sales")), (std::vector<std::string>{"OVKeybox.xml", "Up"}));
  // The link is listed as a folder but nothing is read below it.
  EXPECT_EQ(NodeAt(&Tree, {"Sales", "Up"})->childCount(), 0);
}

// Each item is compared as its text. "-" is a separator, and "(disabled)" marks an item that is
// shown but cannot be chosen.
TEST(BranchTreeItems, ItemsOfEachKindWithTheirConditions) {
  TScratchRoot files;
  const String empty = files.RootW() + u"Empty/";
  const String full = files.RootW() + u"Full/";
  std::filesystem::create_directories(files.Dir().Path("root/Empty"));
  files.Write("root/Full/OVKeybox.xml", "<OVKeybox/>");
  files.Write("root/Full/OVContext.xml", "<OVContext/>");
  files.Write("root/OVGlobal.xml", "<OVGlobalSettings/>");
  // Wraps a fixed count in std::function<int()>; the other calls pass an empty function.
  const auto branches = [](int ACount) { return std::function<int()>([=] { return ACount; }); };

  using V = std::vector<std::string>;
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkCentralRoot, files.RootW(), {})),
            (V{"Create Orvane Branch", "-", "Create OVGlobal.xml (disabled)"}));
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkCentralRoot, empty, {})),
            (V{"Create Orvane Branch", "-", "Create OVGlobal.xml"}));
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkBranch, empty, {})),
            (V{"Create SubBranch", "-", "Create OVKeybox.xml", "-", "Create OVContext.xml", "-", "Delete Branch"}));
  // Full holds both files, so both creates are disabled. Delete is disabled too, because the
  // folder is not empty.
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkSubBranch, full, {})),
            (V{"Create SubBranch", "-", "Create OVKeybox.xml (disabled)", "-", "Create OVContext.xml (disabled)", "-",
               "Delete SubBranch (disabled)"}));
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkGlobalFile, files.RootW(), branches(0))),
            (V{"Edit Global Settings", "-", "Edit OVGlobal.xml", "View OVGlobal.xml", "-", "Delete OVGlobal.xml"}));
  // With a count of 2, deleting OVGlobal.xml is disabled; with 0 it was enabled.
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkGlobalFile, files.RootW(), branches(2))).back(),
            "Delete OVGlobal.xml (disabled)");
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkContextFile, full, {})),
            (V{"Edit DefaultContext", "-", "Edit OVContext.xml", "View OVContext.xml", "-", "Delete OVContext.xml"}));
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkKeyboxFile, full, {})),
            (V{"Edit OVKeybox.xml", "View OVKeybox.xml", "-", "Delete OVKeybox.xml"}));
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkLocalRootUnselected, u"", {})), V{"Select Folder"});
  // The OVContext.xml in Full disables its create, but Create Local Keybox stays enabled.
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkLocalRoot, full, {})),
            (V{"Select Folder", "-", "Create OVContext.xml (disabled)", "-", "Create Local Keybox"}));
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkLocalFolder, empty, {})),
            (V{"Create OVContext.xml", "-", "Create Local Keybox"}));
}

TEST(BranchTreeItems, AHiddenEntryKeepsABranchFromBeingDeleted) {
  TScratchRoot files;
  files.Write("root/Sales/.hidden", "");
  // A dot-file is the only entry, yet it still counts as content and blocks the delete.
  EXPECT_EQ(ItemTexts(BranchTreeActionItems(nkBranch, files.RootW() + u"Sales/", {})).back(),
            "Delete Branch (disabled)");
}

}  // namespace
}  // namespace vrd
