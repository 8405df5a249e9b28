// The detail tree apart from the window: its lines for keybox, context and global-settings
// files, and the items each line offers.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTreeView>
#include <memory>

#include "../map/MapFixture.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "TreeTestSupport.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/detail/DetailModel.h"
#include "veredav/admin/app/detail/DetailTree.h"

namespace vrd {
namespace {

// Builds a path under the examples folder that sits beside the test data folder. For example,
// "orvanix/Finance/OVKeybox.xml" becomes VEREDAV_TEST_DATA_DIR followed by
// "/../examples/orvanix/Finance/OVKeybox.xml".
std::string ExampleFile(const std::string& ARelative) {
  return std::string(VEREDAV_TEST_DATA_DIR) + "/../examples/" + ARelative;
}

// Each test fills the model from a loaded document and reads the result back through the view.
// DetailDump, NodeAt and ChildCaptions all see the model's lines through the view.
struct DetailTreeTest : ::testing::Test {
  TScratchRoot Files;
  TImageList Images;
  // Images is declared before Model, so it is constructed first and already exists when the model
  // takes it.
  TDetailTreeModel Model{Images};
  QTreeView Tree;
  // Owns the document that the shown lines were built from; each Load replaces it, and ItemsOf
  // always asks the one loaded last.
  std::unique_ptr<TOrvaneXmlDoc> Doc;

  // Without the model on the view, the helpers that walk Tree would find no lines.
  void SetUp() override { Tree.setModel(&Model); }
  // The lines that AFill gives ADocument, shown.
  void Fill(void (*AFill)(TDetailLines&, TOrvaneXmlDoc&), TOrvaneXmlDoc& ADocument) {
    TDetailLines lines;
    AFill(lines, ADocument);
    // The new lines replace whatever the model showed before, so one test can fill it several
    // times in a row.
    Model.SetLines(std::move(lines));
  }

  TOrvaneXmlDoc& Load(const std::string& AFileName, const char16_t* ARoot) {
    // Each call destroys the previous document. The root element name is passed per call:
    // "OVKeybox", "OVContext" or "OVGlobalSettings".
    Doc = std::make_unique<TOrvaneXmlDoc>(U(AFileName), ARoot, u"", u"context");
    // Uses EXPECT rather than ASSERT, so a failed load is recorded with the document's own error
    // text and the document is still returned.
    EXPECT_TRUE(Doc->LoadFile()) << Utf16ToUtf8(Doc->GetLastError());
    return *Doc;
  }
  TOrvaneXmlDoc& LoadText(const std::string& AText, const char16_t* ARoot) {
    // Every LoadText writes the same scratch file, overwriting the text of the previous call.
    Files.Write("local/Detail.xml", AText);
    return Load(Files.Local() + "Detail.xml", ARoot);
  }
  // The items of the first line captioned ACaption.
  std::vector<std::string> ItemsOf(const std::string& ACaption) {
    // Lines are searched in AllLines order and the first match wins. "Keys" occurs under every
    // KeyGroup, so ItemsOf("Keys") answers for the first group's Keys line.
    for (const QModelIndex& line : AllLines(&Model))
      if (Caption(line) == ACaption) return ItemTexts(DetailTreeActionItems(LineElement(line), *Doc));
    // A missing caption records a failure but returns no items, so a test that expects an empty
    // list still fails through this message.
    ADD_FAILURE() << "no line " << ACaption;
    return {};
  }
};

// The whole Warehouse keybox dumped line by line. A key with a context attribute gets its own line
// captioned with that context, and each key's value sits one level below it.
TEST_F(DetailTreeTest, KeyboxLinesWithTagsAndImages) {
  Fill(FillKeyboxDetailTree, Load(ExampleFile("orvanix/Warehouse/OVKeybox.xml"), u"OVKeybox"));
  EXPECT_EQ(DetailDump(&Tree),
            "OVKeybox [103 1]\n"
            "  KeyGroups [106 9]\n"
            "    Stock [107 6]\n"
            "      Keys [108 9]\n"
            "        Site [113 8]\n"
            "          value=\"Hall 3\" [113 3]\n"
            "        ReorderLevel [113 8]\n"
            "          value=\"20\" [113 3]\n"
            "        ReorderLevel (context=\"Night\") [113 8]\n"
            "          value=\"5\" [113 3]\n"
            "        Labels [111 8]\n"
            "          folder=\"/var/spool/labels/\" [111 3]\n"
            "    Warehouse [107 6]\n"
            "      Keys [108 9]\n"
            "        Stores [109 8]\n"
            "          filename=\"/srv/orvanix/Warehouse/config/stores.xml\" [109 3]\n"
            "        Scanners [109 8]\n"
            "          filename=\"/srv/orvanix/Warehouse/config/scanners.xml\" [109 3]\n"
            "        Rules [111 8]\n"
            "          folder=\"/srv/orvanix/Warehouse/config/rules/\" [111 3]\n"
            "    VERedav [107 6]\n"
            "      Keys [108 9]\n"
            "        VERedavCustomPanel [109 8]\n"
            "          filename=\"/srv/orvanix/../warehouse-panel.xml\" [109 3]\n");
}

// Variables and values are shown as written, not resolved: $(Config) keeps "$(Root)" in its value.
// A username without a context leaves a blank after the parenthesis, as in "Output (
// username=\"cfo\")".
TEST_F(DetailTreeTest, KeyboxVariablesAndSuffixesShowAsWritten) {
  Fill(FillKeyboxDetailTree, Load(ExampleFile("orvanix/Finance/OVKeybox.xml"), u"OVKeybox"));
  const QModelIndex variables = NodeAt(&Tree, {"Variables"});
  ASSERT_TRUE(variables.isValid());
  EXPECT_EQ(ChildCaptions(variables), (std::vector<std::string>{"$(Root) = \"/srv/orvanix/\"",
                                                                "$(Config) = \"$(Root)Finance/config/\"",
                                                                "$(Spool) = \"/var/spool/finance/\""}));
  const std::vector<std::string> reports = ChildCaptions(NodeAt(&Tree, {"KeyGroups", "Reports", "Keys"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"Printer", "Printer (context=\"Production\")",
                                               "Printer (context=\"Production\" username=\"cfo\")", "Output",
                                               "Output ( username=\"cfo\")"}));
  EXPECT_EQ(ChildCaptions(NodeAt(&Tree, {"KeyGroups", "Ledger", "Keys", "Settings"})),
            std::vector<std::string>{"filename=\"$(Config)ledger.xml\""});
}

// The count that decides whether a keybox is shown is the count of the lines it gives.
TEST_F(DetailTreeTest, LineCountIsTheLinesBuilt) {
  // The local files are included too, so the count must match the built lines for every kind of
  // keybox; the streamed file name shows which file disagreed.
  for (const char* file : {"orvanix/Warehouse/OVKeybox.xml", "orvanix/Finance/OVKeybox.xml", "local/OVKeybox.xml",
                           "local/ledgertool.OVKeybox.xml"}) {
    TOrvaneXmlDoc& doc = Load(ExampleFile(file), u"OVKeybox");
    Fill(FillKeyboxDetailTree, doc);
    EXPECT_EQ(KeyboxDetailLineCount(doc), static_cast<int64_t>(AllLines(&Model).size())) << file;
  }
}

// The model answers the view consistently (rows, parents, flags), through a rebuild too; an
// index of lines that are gone reaches nothing, and an element is found at its first line.
TEST_F(DetailTreeTest, TheModelIsConsistentAndKeepsStaleIndexesOut) {
  // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture; the
  // static pointer carries the counter into it.
  int complaints = 0;
  static int* counter = nullptr;
  counter = &complaints;
  // Every message other than debug output counts as a failure, including the warnings the model
  // tester emits. The previous handler is kept so it can be restored afterwards.
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType AType, const QMessageLogContext&, const QString& AText) {
    if (AType != QtDebugMsg) {
      ++*counter;
      ADD_FAILURE() << AText.toStdString();
    }
  });
  {
    // In Warning mode the tester reports through Qt's message log instead of aborting, so the
    // handler above catches each complaint. The block ends the tester before the handler is
    // restored.
    QAbstractItemModelTester tester(&Model, QAbstractItemModelTester::FailureReportingMode::Warning);
    Fill(FillKeyboxDetailTree, Load(ExampleFile("orvanix/Finance/OVKeybox.xml"), u"OVKeybox"));
    const QModelIndex output = NodeAt(&Tree, {"KeyGroups", "Reports", "Keys", "Output"});
    ASSERT_TRUE(output.isValid());
    // The index chain runs Output, then Keys, then Reports.
    EXPECT_EQ(Caption(output.parent().parent()), "Reports");
    // The key's line comes before its value line, which shows the same element.
    const TWideXmlNode* key = LineElement(output);
    // The key and its value line show the same element, and DetailLineOfElement has to return the
    // earlier one, the key's line.
    EXPECT_EQ(Model.IndexOfLine(DetailLineOfElement(Model.Lines(), key)), output);
    EXPECT_EQ(LineElement(Model.index(0, 0, output)), key);
    // The value line is a leaf, while the key line above it can have children.
    EXPECT_TRUE(Model.flags(Model.index(0, 0, output)).testFlag(Qt::ItemNeverHasChildren));
    EXPECT_FALSE(Model.flags(output).testFlag(Qt::ItemNeverHasChildren));

    // Taken before the rebuild. The bare OVContext that follows builds only two lines: OVContext
    // and the "not specified" DefaultContext.
    const QModelIndex last = AllLines(&Model).back();
    Fill(FillContextDetailTree, LoadText("<OVContext/>", u"OVContext"));
    EXPECT_EQ(AllLines(&Model).size(), 2u);
    // The stale index must give no data, no element, no rows and no child index, rather than
    // reaching the new lines.
    EXPECT_FALSE(last.data().isValid());
    EXPECT_EQ(Model.ElementOf(last), nullptr);
    EXPECT_EQ(Model.rowCount(last), 0);
    EXPECT_FALSE(Model.index(0, 0, last).isValid());
  }
  qInstallMessageHandler(previous);
  EXPECT_EQ(complaints, 0);
}

// Variables without begin/end attributes show names in braces, as in {abc}. The XML comment gets
// no line, the unknown element Other gets a 0 in its dump, and the empty KeyGroup gets no Keys
// line.
TEST_F(DetailTreeTest, DefaultDelimitersCommentsAndForeignKeyElements) {
  Fill(FillKeyboxDetailTree,
                       LoadText("<OVKeybox><Variables><Var name=\"abc\" value=\"x y\"/></Variables>"
                                "<KeyGroups><KeyGroup name=\"G\"><Keys><!-- note -->"
                                "<Key2Folder name=\"F\" folder=\"/f/\"/><Other name=\"o\" folder=\"z\"/>"
                                "<Key2Value name=\"U\" username=\"me\" value=\"1\"/></Keys></KeyGroup>"
                                "<KeyGroup name=\"Empty\"/></KeyGroups></OVKeybox>",
                                u"OVKeybox"));
  EXPECT_EQ(DetailDump(&Tree),
            "OVKeybox [103 1]\n"
            "  Variables [104 9]\n"
            "    {abc} = \"x y\" [105 -1]\n"
            "  KeyGroups [106 9]\n"
            "    G [107 6]\n"
            "      Keys [108 9]\n"
            "        F [111 8]\n"
            "          folder=\"/f/\" [111 3]\n"
            "        o [0 8]\n"
            "          folder=\"z\" [0 3]\n"
            "        U ( username=\"me\") [113 8]\n"
            "          value=\"1\" [113 3]\n"
            "    Empty [107 6]\n");
  // A foreign element offers no items and no popup.
  EXPECT_TRUE(ItemsOf("o").empty());
  EXPECT_FALSE(DetailTagHasPopup(LineElement(NodeAt(&Tree, {"KeyGroups", "G", "Keys", "o"}))));
}

TEST_F(DetailTreeTest, GlobalSettingsAndContextFiles) {
  Fill(FillGlobalSettingsDetailTree, Load(ExampleFile("orvanix/OVGlobal.xml"), u"OVGlobalSettings"));
  // The global-settings file gives one root line and its DefaultContext line.
  EXPECT_EQ(DetailDump(&Tree), "GlobalSettings [100 -1]\n  DefaultContext = \"Production\" [102 -1]\n");
  EXPECT_EQ(ItemsOf("GlobalSettings"), std::vector<std::string>{"Edit Global Settings"});
  EXPECT_EQ(ItemsOf("DefaultContext = \"Production\""), std::vector<std::string>{"Edit DefaultContext"});

  Fill(FillContextDetailTree, LoadText("<OVContext><Other/></OVContext>", u"OVContext"));
  EXPECT_EQ(DetailDump(&Tree), "OVContext [101 2]\n  DefaultContext = \"not specified\" [- -1]\n");
  EXPECT_EQ(ItemsOf("OVContext"), std::vector<std::string>{"Edit DefaultContext"});
  // Only the root line offers the edit; the placeholder line offers nothing.
  EXPECT_TRUE(ItemsOf("DefaultContext = \"not specified\"").empty());

  Fill(FillContextDetailTree, LoadText("<OVContext><DefaultContext value=\"\"/></OVContext>", u"OVContext"));
  EXPECT_EQ(DetailDump(&Tree), "OVContext [101 2]\n  DefaultContext = \"not specified\" [102 -1]\n");
}

// Which items are enabled depends on the document. Add items are disabled for children that
// already exist, and Delete is disabled while something still depends on the element.
TEST_F(DetailTreeTest, ItemsOfKeyboxLinesFollowTheDocument) {
  using V = std::vector<std::string>;
  Fill(FillKeyboxDetailTree, Load(ExampleFile("orvanix/Finance/OVKeybox.xml"), u"OVKeybox"));
  EXPECT_EQ(ItemsOf("OVKeybox"), (V{"Add Variables Node (disabled)", "-", "Add KeyGroups Node (disabled)"}));
  EXPECT_EQ(ItemsOf("Variables"), (V{"Add Var Node", "-", "Properties", "-", "Delete (disabled)"}));
  // Root is used by Config, Spool by two keys, Config by the file keys.
  EXPECT_EQ(ItemsOf("$(Root) = \"/srv/orvanix/\""), (V{"Properties", "-", "Delete (disabled)"}));
  // The KeyGroups line offers only adding a group, with no Properties or Delete.
  EXPECT_EQ(ItemsOf("KeyGroups"), V{"Add KeyGroup"});
  EXPECT_EQ(ItemsOf("Ledger"), (V{"Add Key2File", "Add Key2Folder", "Add Key2Value", "-", "Properties", "-",
                                  "Delete KeyGroup"}));
  EXPECT_EQ(ItemsOf("Keys"), (V{"Add Key2File", "Add Key2Folder", "Add Key2Value"}));
  EXPECT_EQ(ItemsOf("Settings"), (V{"Edit Keyed File", "View Keyed File", "-", "Properties", "-", "Delete"}));
  EXPECT_EQ(ItemsOf("folder=\"$(Spool)exports/\""), (V{"Properties", "-", "Delete"}));
  EXPECT_EQ(ItemsOf("Currency"), (V{"Properties", "-", "Delete"}));

  Fill(FillKeyboxDetailTree, LoadText("<OVKeybox><Variables begin=\"$(\" end=\")\"><Var name=\"free\" value=\"1\"/>"
                                       "</Variables></OVKeybox>",
                                       u"OVKeybox"));
  EXPECT_EQ(ItemsOf("OVKeybox"), (V{"Add Variables Node (disabled)", "-", "Add KeyGroups Node"}));
  // The variable "free" is used nowhere, so unlike $(Root) it can be deleted.
  EXPECT_EQ(ItemsOf("$(free) = \"1\""), (V{"Properties", "-", "Delete"}));
  EXPECT_EQ(ItemsOf("Variables").back(), "Delete (disabled)");  // it still holds a Var

  Fill(FillKeyboxDetailTree, LoadText("<OVKeybox><Variables begin=\"$(\" end=\")\"/></OVKeybox>", u"OVKeybox"));
  // Empty Variables with no delimiter text used anywhere can be deleted.
  EXPECT_EQ(ItemsOf("Variables").back(), "Delete");
  Fill(FillKeyboxDetailTree,
                       LoadText("<OVKeybox><Variables begin=\"$(\" end=\")\"/><KeyGroups><KeyGroup name=\"$(x)\"/>"
                                "</KeyGroups></OVKeybox>",
                                u"OVKeybox"));
  // A KeyGroup name written as "$(x)" uses the delimiters, which blocks deleting Variables even
  // though it holds no Var.
  EXPECT_EQ(ItemsOf("Variables").back(), "Delete (disabled)");  // the delimiters are in use
}

// The table has 15 specs. Tags 0, 110 and 115 have no spec. The Key2Folder spec has four
// attributes, with folder last, and the Variables spec's first attribute has length 4.
TEST(DetailNodeSpecs, SlotsOfTheTags) {
  const TNodeSpecArray specs = DetailNodeSpecs();
  ASSERT_EQ(specs.size(), 15u);
  EXPECT_EQ(NodeSpecOfTag(specs, 0), nullptr);
  EXPECT_EQ(NodeSpecOfTag(specs, 110), nullptr);
  EXPECT_EQ(NodeSpecOfTag(specs, 115), nullptr);
  const TNodeSpec* key = NodeSpecOfTag(specs, dtKey2Folder);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->nsCaption, u"Key2Folder");
  ASSERT_EQ(key->nsAttributes.size(), 4u);
  EXPECT_EQ(key->nsAttributes[3].nasName, u"folder");
  EXPECT_EQ(NodeSpecOfTag(specs, dtVariables)->nsAttributes[0].nasLength, 4);
}

// Tag names are matched without regard to case, so "KEY2FILE" gives ktFile.
TEST(DetailKeyTypes, KeyTypeFromTagNameIgnoresCase) {
  EXPECT_EQ(KeyTypeFromTagName(u"KEY2FILE"), TOrvaneKeyType::ktFile);
  EXPECT_EQ(KeyTypeFromTagName(u"Key2Folder"), TOrvaneKeyType::ktFolder);
  EXPECT_EQ(KeyTypeFromTagName(u"Key2Value"), TOrvaneKeyType::ktValue);
  // An unknown tag name falls back to ktValue instead of failing.
  EXPECT_EQ(KeyTypeFromTagName(u"Other"), TOrvaneKeyType::ktValue);
}

}  // namespace
}  // namespace vrd
