/*
 * Tests how a panel specification file is loaded into Spec: the defaults taken when elements are
 * left out, header logo, links, node visages and shared hints, the error panels shown when
 * required elements or config files fail, and the per-file context lists. Each test builds the
 * spec text and calls the fixture's Load, then reads Spec getters and the Root node. Config file
 * entry 0 is always the branch keybox, so declared files start at index 1. Further tests cover
 * lists deferred for FillDeferredContextValues, dynamic file slots that are added, removed and
 * reused, and reloading all files.
 */
#include <gtest/gtest.h>

#include "PanelSpecFixture.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {
namespace {

using Loader = PanelSpecTest;

// One tree node bound to config file "main" with no config group, used where a test needs only the
// header or the files.
const char kPlainNode[] = "<node caption=\"Shop\" configFileID=\"main\"/>";

TEST_F(Loader, MinimalSpecificationTakesTheDefaults) {
  // The pixels-per-inch override is set to 144 while the spec loads, and the minimum height still
  // comes out as 300.
  TPixelsPerInchOverride dpi(144);
  ASSERT_TRUE(Load("<Orvane-Extension name=\"Shop Panel\" version=\"1.2\">"
                   "<configfiles branch=\"Shop/\" keygroup=\"Panel\"/>"
                   "<newpanel><treeview><node caption=\"Shop\"/></treeview></newpanel></Orvane-Extension>"))
      << LastError();
  EXPECT_TRUE(Spec->GetInitOK());
  EXPECT_TRUE(Spec->GetRefreshOk());
  EXPECT_EQ(Spec->GetConfigManagerTitle(), u"Shop Panel");
  EXPECT_EQ(Spec->GetConfigManagerVersion(), u"1.2");
  // The title is "Unknown" for this spec, while the next test's spec gives "Shop".
  EXPECT_EQ(Spec->GetPanelTitle(), u"Unknown");
  EXPECT_EQ(Spec->GetMinHeight(), 300);
  EXPECT_EQ(Spec->GetConfigManagerLogoFileName(), u"");
  EXPECT_EQ(Spec->GetConfigManagerLinks().GetCount(), 0);
  EXPECT_TRUE(Spec->GetCustomTypeSpecs().empty());
  EXPECT_TRUE(Spec->GetSharedHints().empty());
  ASSERT_EQ(Spec->GetNodeVisageSpecs().size(), 1u);
  // A "default" visage with colour 0 exists even when the spec declares none.
  EXPECT_EQ(Spec->GetNodeVisageSpecs()[0].nvsName, u"default");
  EXPECT_EQ(Spec->GetNodeVisageSpecs()[0].nvsFontColor, 0u);
  EXPECT_EQ(Spec->GetXmlSpecFolder(), U(Files.Root()));
  // Entry 0 is the branch keybox.
  ASSERT_EQ(Spec->GetConfigFileSpecs().size(), 1u);
  const TConfigFileSpec& keybox = Spec->GetConfigFileSpecs()[0];
  EXPECT_EQ(keybox.cfid, u"BranchKeybox");
  // The keybox entry carries a fixed placeholder as its key and is built from the branch, "Shop/"
  // plus OVKeybox.xml.
  EXPECT_EQ(keybox.cfkey, u"See Config Setting");
  EXPECT_EQ(keybox.cfFileSpec, U(Files.Root() + "Shop/OVKeybox.xml"));
  EXPECT_NE(keybox.cfConfigFileDoc, nullptr);
  EXPECT_EQ(Root().Caption, u"Shop");
}

TEST_F(Loader, HeaderLinksVisagesAndHints) {
  ASSERT_TRUE(Load(SpecText(kPlainNode,
                            "<Logo filename=\"logo.png\"/><Links title=\"Help\"><Link visiblePhrase=\"Manual\" "
                            "url=\"http://x/m\"/><Link visiblePhrase=\"Site\" url=\"http://x\"/></Links>"
                            "<NodeVisages><NodeVisage id=\"green\" image=\"3\" fontcolor=\"#00FF00\" "
                            "fontstyle=\"Bold Italic\"/><NodeVisage id=\"DEFAULT\" image=\"2\" fontcolor=\" 0000ff \"/>"
                            "<NodeVisage id=\"short\" fontcolor=\"0F0\" image=\"x\"/></NodeVisages>"
                            "<SharedHints><SharedHint id=\"h1\" text=\"Shared text\"/></SharedHints>")))
      << LastError();
  EXPECT_EQ(Spec->GetConfigManagerLogoFileName(), u"logo.png");
  EXPECT_EQ(Spec->GetConfigManagerLinksTitle(), u"Help");
  EXPECT_EQ(Spec->GetConfigManagerLinks().GetText(), u"Manual=http://x/m\r\nSite=http://x\r\n");
  EXPECT_EQ(Spec->GetPanelTitle(), u"Shop");

  const TNodeVisageSpecArray& visages = Spec->GetNodeVisageSpecs();
  ASSERT_EQ(visages.size(), 3u);  // "DEFAULT" changes entry 0 and is no visage of its own
  EXPECT_EQ(visages[0].nvsImageIndex, 2);
  EXPECT_EQ(visages[0].nvsFontColor, 0x00FF0000u);  // blue, stored blue-green-red
  // "#00FF00" is green, which sits in the middle byte in either byte order. " 0000ff " without '#'
  // and with spaces was still read as blue above.
  EXPECT_EQ(visages[1].nvsFontColor, 0x0000FF00u);
  EXPECT_TRUE(visages[1].nvsFontStyles.Contains(TFontStyle::fsBold));
  EXPECT_TRUE(visages[1].nvsFontStyles.Contains(TFontStyle::fsItalic));
  // A three-digit colour and a non-numeric image both give 0.
  EXPECT_EQ(visages[2].nvsFontColor, 0u);
  EXPECT_EQ(visages[2].nvsImageIndex, 0);
  // Visage lookup ignores case, and an unknown name, like "default", gives index 0.
  EXPECT_EQ(Spec->IndexOfNodeVisage(u"GREEN"), 1);
  EXPECT_EQ(Spec->IndexOfNodeVisage(u"nothing"), 0);
  EXPECT_EQ(Spec->IndexOfNodeVisage(u"default"), 0);

  TWideOvXml hints;
  // A literal backslash-n in hint text becomes CRLF, a shared hint ID matches regardless of case,
  // and an unknown shared ID gives an empty text.
  hints.ReadFromString(u"<h><hint text=\"a\\nb\"/><hint sharedHintID=\"H1\"/><hint sharedHintID=\"none\"/></h>");
  EXPECT_EQ(Spec->HintText(hints.GetRoot()->GetNodesW(0)), u"a\r\nb");
  EXPECT_EQ(Spec->HintText(hints.GetRoot()->GetNodesW(1)), u"Shared text");
  EXPECT_EQ(Spec->HintText(hints.GetRoot()->GetNodesW(2)), u"");
}

TEST_F(Loader, MissingRequiredElements) {
  EXPECT_FALSE(Load("<Orvane-Extension/>"));
  // The first missing required element stops the load with its own message.
  EXPECT_EQ(LastError(), "Required node is missing: <configfiles...");
  EXPECT_FALSE(Load("<Orvane-Extension><configfiles branch=\"Shop/\"/><newpanel/></Orvane-Extension>"));
  EXPECT_EQ(LastError(), "Required node \"newpanel/treeview\" not found.");
  // After a failed load the root becomes the disabled-panel error node, whose only menu item
  // refreshes the panel.
  EXPECT_EQ(Root().NodeType, TcpsNodeType::ntError);
  EXPECT_EQ(Root().Caption, u"Error - Panel Disabled");
  ASSERT_EQ(Root().MenuItems.size(), 1u);
  EXPECT_EQ(Root().MenuItems[0].miAction, TmiAction::miaRefreshAfterError);
}

TEST_F(Loader, UnresolvedKeyShowsTheErrorPanel) {
  EXPECT_FALSE(Load(SpecText(kPlainNode, "", "<configfile id=\"main\" key=\"Missing\" root=\"ShopConfig\"/>")));
  EXPECT_FALSE(Spec->GetInitOK());
  EXPECT_FALSE(LastError().empty());
  // The spec's error is the key resolver's error, passed on unchanged.
  EXPECT_EQ(Spec->GetLastError(), Spec->GetOrvanix()->GetKeyLastError());
  ASSERT_EQ(Root().Nodes.size(), 1u);
  const TcpsNode& file = *Root().Nodes[0];
  EXPECT_EQ(file.NodeType, TcpsNodeType::ntFileError);
  EXPECT_EQ(file.Caption, u"Error in file \"Missing\"");
  // The file error node is a child of the root and points at file entry 1.
  EXPECT_EQ(file.NodeConfigFileSpecsIndex, 1);
  // The key names no file: there is none to edit, view or open the folder of.
  EXPECT_TRUE(file.MenuItems.empty());
}

TEST_F(Loader, AFileThatDoesNotLoadKeepsItsPathForItsErrorNode) {
  Files.Write("root/Shop/main.xml", "<ShopConfig><Servers>");
  EXPECT_FALSE(Load(SpecText(kPlainNode)));
  // Malformed XML still leaves the resolved path in the entry. With a path known, the error node
  // gets three menu items, the third opening the file's folder.
  EXPECT_EQ(Spec->GetConfigFileSpecs()[1].cfFileSpec, Utf8ToUtf16(Files.Root() + "Shop/main.xml"));
  const TcpsNode& file = *Root().Nodes.at(0);
  ASSERT_EQ(file.MenuItems.size(), 3u);
  EXPECT_EQ(file.MenuItems[2].miCaption, u"Open file's folder");
  EXPECT_EQ(file.MenuItems[2].miAction, TmiAction::miaOpenConfigFileSpecsIndexFileFolder);
}

TEST_F(Loader, ValidationFailureNamesTheKey) {
  EXPECT_FALSE(Load(SpecText(kPlainNode, "", "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" xsd=\"urn:shop\"/>")));
  // The message lists branch, group and key on their own indented lines, then the validator's
  // detail. Only this prefix is compared.
  const std::string expected = "Error reading configuration file for the following key:\r\n Branch=\"Shop/\"\r\n"
                               " Group=\"Panel\"\r\n Key=\"Main\"\r\nDetail:\r\nValidation failed";
  EXPECT_EQ(LastError().substr(0, expected.size()), expected);
  EXPECT_FALSE(Spec->GetConfigFileSpecs()[1].cfFileOK);
  // A file that failed validation gets no context list.
  EXPECT_FALSE(Spec->GetConfigFileSpecs()[1].cfContextValues.has_value());
}

TEST_F(Loader, ContextsOfAFileAndSharedSummaries) {
  ASSERT_TRUE(Load(SpecText(kPlainNode,
                            "<ConfigFilesXsdSummaries><XsdSummaries><xsdsummary id=\"s\" contextSupported=\"true\" deleteEmptyNodes=\"false\">"
                            "<Other><Setting/></Other></xsdsummary></XsdSummaries></ConfigFilesXsdSummaries>",
                            "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" contextSupported=\"true\"/>"
                            "<configfile id=\"o1\" key=\"Other\" xsdSummaryId=\"s\"/>"
                            "<configfile id=\"third\" key=\"Third\" root=\"Third\"/>")))
      << LastError();
  const TConfigFileSpecArray& entries = Spec->GetConfigFileSpecs();
  // Four entries: the keybox plus the three declared files in order.
  ASSERT_EQ(entries.size(), 4u);
  // Test and test count once, in the form met first.
  ASSERT_TRUE(entries[1].cfContextValues.has_value());
  EXPECT_EQ(entries[1].cfContextValues->GetText(), u"Test\r\n");
  ASSERT_TRUE(entries[2].cfContextValues.has_value());
  // o1 declares no contextSupported of its own, yet it gets contexts, through the summary "s".
  EXPECT_EQ(entries[2].cfContextValues->GetText(), u"Dev\r\n");
  EXPECT_NE(entries[2].cfConfigFileDoc->GetXsdSummary(), nullptr);
  // A file without contextSupported gets no list at all, not an empty one.
  EXPECT_FALSE(entries[3].cfContextValues.has_value());
  int32_t index = -2;
  // ID lookup ignores case and reports the index. An unknown ID gives null and -1, and the spec
  // lookup then gives an entry with an empty ID.
  EXPECT_EQ(Spec->GetConfigFileDoc(u"O1", index), entries[2].cfConfigFileDoc);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Spec->GetConfigFileDoc(u"nothing", index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(Spec->GetConfigfileSpec(u"nothing", index).cfid, u"");
}

// A comment in front of the summaries, inline or before the copy of an external file, is no
// summary: the summaries after it are read. Nor does a comment in front of a summary's
// description of the file's root name the root.
TEST_F(Loader, ACommentBeforeTheSummariesIsPassedOver) {
  Files.Write("root/summaries.xml", "<XsdSummaries><xsdsummary id=\"s\" contextSupported=\"true\" "
                                    "deleteEmptyNodes=\"false\"><Other><Setting/></Other></xsdsummary></XsdSummaries>");
  // Three holders: an inline comment before XsdSummaries, an external summaries file with only a
  // comment inline, and a comment before the summary's root description.
  for (const std::string& holder :
       {std::string("<ConfigFilesXsdSummaries><!-- the other file --><XsdSummaries><xsdsummary id=\"s\" "
                    "contextSupported=\"true\" deleteEmptyNodes=\"false\"><Other><Setting/></Other></xsdsummary>"
                    "</XsdSummaries></ConfigFilesXsdSummaries>"),
        std::string("<ConfigFilesXsdSummaries location=\"externalfile\" filename=\"summaries.xml\">"
                    "<!-- in a file of their own --></ConfigFilesXsdSummaries>"),
        std::string("<ConfigFilesXsdSummaries><XsdSummaries><xsdsummary id=\"s\" contextSupported=\"true\" "
                    "deleteEmptyNodes=\"false\"><!-- the other file --><Other><Setting/></Other></xsdsummary>"
                    "</XsdSummaries></ConfigFilesXsdSummaries>")}) {
    SCOPED_TRACE(holder);
    ASSERT_TRUE(Load(SpecText(kPlainNode, holder,
                              "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\"/>"
                              "<configfile id=\"o1\" key=\"Other\" xsdSummaryId=\"s\"/>")))
        << LastError();
    // Entry 2 is o1, which takes the summary "s" in every holder.
    EXPECT_NE(Spec->GetConfigFileSpecs()[2].cfConfigFileDoc->GetXsdSummary(), nullptr);
  }
}

// The lists left for later, made on another thread while the window builds its controls, are
// the lists Init makes itself; a file that failed gets none either way.
TEST_F(Loader, ContextListsLeftForLaterAreTheListsInitMakes) {
  const std::string files = "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" contextSupported=\"true\"/>"
                            "<configfile id=\"o1\" key=\"Other\" root=\"Other\" contextSupported=\"true\"/>"
                            "<configfile id=\"bad\" key=\"Main\" root=\"ShopConfig\" xsd=\"urn:shop\"/>";
  // The result is ignored because "bad" fails validation. The lists are recorded anyway and serve
  // as the expected values.
  Load(SpecText(kPlainNode, "", files));
  std::vector<std::optional<String>> made;
  for (const TConfigFileSpec& entry : Spec->GetConfigFileSpecs())
    made.push_back(entry.cfContextValues ? std::optional<String>(entry.cfContextValues->GetText()) : std::nullopt);
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(made[1], u"Test\r\n");
  EXPECT_EQ(made[2], u"Dev\r\n");
  EXPECT_EQ(made[3], std::nullopt);

  // The second argument defers the context lists, so every entry starts without one.
  Load(SpecText(kPlainNode, "", files), true);
  for (const TConfigFileSpec& entry : Spec->GetConfigFileSpecs()) EXPECT_FALSE(entry.cfContextValues.has_value());
  // The fill runs twice to show that a second call keeps the same lists and the same number of
  // entries.
  for (int time = 0; time < 2; ++time) {
    Spec->FillDeferredContextValues();
    const TConfigFileSpecArray& entries = Spec->GetConfigFileSpecs();
    ASSERT_EQ(entries.size(), made.size());
    for (size_t i = 0; i < entries.size(); ++i)
      EXPECT_EQ(entries[i].cfContextValues ? std::optional<String>(entries[i].cfContextValues->GetText()) : std::nullopt,
                made[i])
          << i;
  }
}

TEST_F(Loader, DynamicFileSlots) {
  ASSERT_TRUE(Load(SpecText(kPlainNode))) << LastError();
  String error;
  // Adding an ID that already exists is refused, and "MAIN" clashes with "main" regardless of
  // case.
  EXPECT_FALSE(Spec->AddDynamicConfigFile(u"MAIN", U(Files.Root() + "Shop/other.xml"), u"Other", u"", false, error));
  EXPECT_EQ(error, u"Attempt to add existing ConfigFileID \"MAIN\"");
  // The keybox and the declared files are fixed and cannot be removed, while an unknown ID is
  // refused with its own message.
  EXPECT_FALSE(Spec->RemoveDynamicConfigFile(u"BranchKeybox", error));
  EXPECT_EQ(error, u"Attempt to remove fixed ConfigFileID \"BranchKeybox\"");
  EXPECT_FALSE(Spec->RemoveDynamicConfigFile(u"dyn", error));
  EXPECT_EQ(error, u"Attempt to remove Invalid ConfigFileID \"dyn\"");

  error.clear();
  // The fifth argument asks for context support, so dyn1 gets the Dev context list from other.xml.
  ASSERT_TRUE(Spec->AddDynamicConfigFile(u"dyn1", U(Files.Root() + "Shop/other.xml"), u"Other", u"", true, error))
      << Utf16ToUtf8(error);
  ASSERT_TRUE(Spec->AddDynamicConfigFile(u"dyn2", U(Files.Root() + "Shop/third.xml"), u"Third", u"", false, error));
  EXPECT_EQ(Spec->IndexOfConfigFileID(u"dyn1"), 2);
  EXPECT_EQ(Spec->GetConfigFileSpecs()[2].cfContextValues->GetText(), u"Dev\r\n");
  ASSERT_TRUE(Spec->RemoveDynamicConfigFile(u"dyn1", error));
  // Removing a dynamic file marks its slot unused instead of erasing it, so later indexes stay
  // where they are.
  EXPECT_EQ(Spec->GetConfigFileSpecs()[2].cfConfigFileType, TConfigFileType::cftUnused);
  // The same file under another ID takes the free slot; its first key is gone.
  ASSERT_TRUE(Spec->AddDynamicConfigFile(u"dyn3", U(Files.Root() + "Shop/other.xml"), u"Other", u"", false, error))
      << Utf16ToUtf8(error);
  // dyn3 reuses the free slot 2, so the entries stay at four: keybox, main, dyn3 and dyn2.
  EXPECT_EQ(Spec->IndexOfConfigFileID(u"dyn3"), 2);
  EXPECT_EQ(Spec->GetConfigFileSpecs().size(), 4u);

  // A file that does not load stays registered until it is removed.
  EXPECT_FALSE(Spec->AddDynamicConfigFile(u"bad", U(Files.Root() + "Shop/third.xml"), u"Wrong", u"", false, error));
  EXPECT_FALSE(error.empty());
  EXPECT_GE(Spec->IndexOfConfigFileID(u"bad"), 0);
  EXPECT_TRUE(Spec->RemoveAllDynamicConfigFiles(error));
  EXPECT_EQ(Spec->IndexOfConfigFileID(u"dyn2"), -1);
  EXPECT_EQ(Spec->IndexOfConfigFileID(u"bad"), -1);
}

TEST_F(Loader, ReloadReportsEveryBrokenFile) {
  ASSERT_TRUE(Load(SpecText(kPlainNode, "",
                            "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" contextSupported=\"true\"/>"
                            "<configfile id=\"o\" key=\"Other\" root=\"Other\"/>"
                            "<configfile id=\"t\" key=\"Third\" root=\"Third\"/>")))
      << LastError();
  Files.Write("root/Shop/other.xml", "<Other><broken></Other>");
  Files.Write("root/Shop/main.xml", "<ShopConfig><Database context=\"Prod\"/></ShopConfig>");
  String error;
  // Reloading does not stop at the broken file. Its reason is appended after a fixed first line,
  // and the files after it load too.
  EXPECT_FALSE(Spec->ReloadConfigFiles(error));
  const String reason = Spec->GetConfigFileSpecs()[2].cfConfigFileDoc->GetLastError();
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(error, u"Error re-loading config file(s)\r\n" + reason);
  // The files after the broken one are reloaded too; the first has its new contexts.
  EXPECT_EQ(Spec->GetConfigFileSpecs()[1].cfContextValues->GetText(), u"Prod\r\n");

  // The refresh fails on the broken file: the root turns into an error node, with one child naming
  // the failing key.
  EXPECT_FALSE(Spec->RefreshPanelSpec(true));
  EXPECT_EQ(Root().NodeType, TcpsNodeType::ntError);
  ASSERT_EQ(Root().Nodes.size(), 1u);
  EXPECT_EQ(Root().Nodes[0]->Caption, u"Error in file \"Other\"");
}

}  // namespace
}  // namespace vrd
