/*
 * Tests two groups of panel-record helpers against real folders and a real tree widget.
 * ListFolderEntries fills a string list with a folder's entries, with object 0 for a file and 1
 * for a folder. AddTreeChild puts items into a QTreeWidget, links each to an XML node that
 * TreeChildXmlNode gives back, and writes the given tag onto that node. The folder fixture makes
 * three files and two subfolders in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "veredav/Source/xml/WideXml.h"
#include "veredav/admin/controls/PanelRecord.h"

namespace vrd {
namespace {

using TLines = std::vector<std::pair<std::string, intptr_t>>;

// Pairs each string with its object as an int, so a test compares names and kinds together.
TLines LinesOf(const TStringList& AList) {
  TLines lines;
  for (int i = 0; i < AList.GetCount(); ++i)
    lines.emplace_back(Utf16ToUtf8(AList.GetStrings(i)), AList.GetObjects(i).AsInt());
  return lines;
}

class ListFolderEntriesTest : public ::testing::Test {
 protected:
  ListFolderEntriesTest() {
    // ".hidden" is listed like any other file.
    for (const char* name : {"b.xml", "a.xml", ".hidden"}) std::ofstream(Folder.Path(name)) << "x";
    std::filesystem::create_directory(Folder.Path("Sub"));
    std::filesystem::create_directory(Folder.Path("Empty"));
  }

  TempDir Folder;
};

// Files, then folders, each sorted by name ignoring case, whatever order the system reads them in.
TEST_F(ListFolderEntriesTest, FilesThenFoldersEachByName) {
  std::ofstream(Folder.Path("A.xml")) << "x";
  // A.xml and a.xml are equal when case is ignored; the expected order puts A.xml first.
  const TLines expected = {{".hidden", 0}, {"A.xml", 0}, {"a.xml", 0}, {"b.xml", 0}, {"Empty", 1}, {"Sub", 1}};
  // The folder is given with and without a trailing slash, and both must list the same.
  for (const std::string& folder : {Folder.Path(), Folder.Path() + "/"}) {
    TStringList list;
    ListFolderEntries(Utf8ToUtf16(folder), list);
    EXPECT_EQ(LinesOf(list), expected) << folder;
  }
}

TEST_F(ListFolderEntriesTest, NothingToListLeavesTheListEmpty) {
  // Each case starts the list with a stale item, so the check proves the list is cleared even when
  // there is nothing to list.
  const std::string cases[] = {
      Folder.Path("Empty"), Folder.Path("Missing"),
      Folder.Path("a.xml"),                               // a file, not a folder
      Folder.Path() + std::string(1, '\0') + "/Missing",  // the system would read only the part before NUL
  };
  for (const std::string& folder : cases) {
    TStringList list;
    list.AddObject(u"stale", 1);
    ListFolderEntries(Utf8ToUtf16(folder), list);
    EXPECT_EQ(list.GetCount(), 0) << folder;
  }
}

// A null parent makes a top-level item, and children follow in the order they were added. The tag
// argument replaces the node's tag of 3. An item made with a null node gives back null.
TEST(AddTreeChild, AddsNodesWithTheirXmlNodeAndTag) {
  QTreeWidget tree;
  TWideOvXml doc(u"config");
  TWideXmlNode* element = doc.GetRoot()->NodeNew(u"key");
  element->SetTag(3);

  QTreeWidgetItem* top = AddTreeChild(&tree, nullptr, u"Top", doc.GetRoot(), 101);
  QTreeWidgetItem* child = AddTreeChild(&tree, top, u"Key", element, 107);
  QTreeWidgetItem* plain = AddTreeChild(&tree, top, u"Plain", nullptr, 110);

  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0), top);
  ASSERT_EQ(top->childCount(), 2);
  EXPECT_EQ(top->child(0), child);
  EXPECT_EQ(top->child(1), plain);
  EXPECT_EQ(child->text(0), QStringLiteral("Key"));
  EXPECT_EQ(plain->text(0), QStringLiteral("Plain"));

  EXPECT_EQ(TreeChildXmlNode(top), doc.GetRoot());
  EXPECT_EQ(TreeChildXmlNode(child), element);
  EXPECT_EQ(TreeChildXmlNode(plain), nullptr);
  EXPECT_EQ(doc.GetRoot()->GetTag(), 101);
  EXPECT_EQ(element->GetTag(), 107);
}

}  // namespace
}  // namespace vrd
