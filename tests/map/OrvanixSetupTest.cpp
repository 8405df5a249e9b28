/*
 * Exercises TOrvanixSetup, which creates and deletes branch folders under the root named by the
 * Orvanix variable, makes and removes the context, global-settings and keybox files, stores the
 * variable itself, and edits key groups, keys and variables inside a keybox. Every test runs in a
 * scratch root from the map fixture. SetupTest gives each test a setup for branch "B" whose local
 * keybox folder is the scratch "local/" folder, and KeySetupTest adds a branch keybox holding an
 * empty KeyGroups element. Outcomes are checked in two ways: through GetLastError, whose text
 * names the operation, the location and the file, and through what stays on disk. Some tests read
 * the result back through a map from MakeMap, showing that the map reads what the setup writes.
 */
#include "veredav/Source/map/OrvanixSetup.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "MapFixture.h"
#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Files.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;

// Turns a UTF-8 fixture path into the UTF-16 String that the setup's methods take.
String W(const std::string& S) { return Utf8ToUtf16(S); }
// Turns setup output back into UTF-8, so it can be compared with std::string expectations and
// printed in gtest messages.
std::string U(const String& S) { return Utf16ToUtf8(S); }

// A scratch root named by "Orvanix", a setup for branch "B" whose local keybox folder is the
// scratch "local/", and a machine environment file of its own.
struct SetupTest : TMapTest {
  // Initialised with the fixture object, so each SetupTest and KeySetupTest body starts with a
  // setup for branch "B" already in place.
  std::unique_ptr<TOrvanixSetup> Setup = MakeSetup(u"B");

  // Points the local keybox at the scratch local folder and the machine environment at a scratch
  // "environment" file. Because of this, OrvanixEnvVarCreate and the local-keybox operations touch
  // only files in the scratch directory.
  std::unique_ptr<TOrvanixSetup> MakeSetup(const String& Branch) const {
    auto setup = TOrvanixSetup::CreateForBranch(Branch);
    setup->SetLocalKeyboxPath(Files.LocalW());
    setup->SetMachineEnvironment(TMachineEnvironment(Files.Dir().Path("environment")));
    return setup;
  }
  // The fixture setup's last error as UTF-8; the tests expect it empty after calls that fail
  // without an error, such as deleting a missing key group.
  std::string Error() const { return U(Setup->GetLastError()); }
};

// ---- Branches ------------------------------------------------------------------------------

TEST_F(SetupTest, BranchIsCreatedTrimmedAndDeletedOneLevelAtATime) {
  // Leading and trailing slashes are trimmed, so the folder made is "Sales/East" under the root
  // and the repeat's message quotes the trimmed name. With true as the second argument an existing
  // branch is an error, while the later call with false accepts it.
  ASSERT_TRUE(Setup->CreateOVBranch(u"/Sales/East/", true)) << Error();
  EXPECT_TRUE(fs::is_directory(Files.Root() + "Sales/East"));
  EXPECT_FALSE(Setup->CreateOVBranch(u"/Sales/East/", true));
  EXPECT_EQ(Error(), "Unable to create OrvaneBranch \"Sales/East\": OrvaneBranch already exists");
  EXPECT_TRUE(Setup->CreateOVBranch(u"Sales/East", false));
  // Sales and Sales/East are both on disk, yet the count is 1, so a nested folder does not add to
  // it.
  EXPECT_EQ(Setup->GetOrvaneBranchCount(), 1);

  // Only the last level, "East", goes; its parent "Sales" stays as a branch of its own.
  ASSERT_TRUE(Setup->DeleteOVBranch(u"Sales/East/")) << Error();
  EXPECT_FALSE(fs::exists(Files.Root() + "Sales/East"));
  EXPECT_TRUE(fs::is_directory(Files.Root() + "Sales"));
  // A second delete finds nothing and reports "not found"; DeleteOVSubBranch gives the same
  // wording as DeleteOVBranch.
  EXPECT_FALSE(Setup->DeleteOVSubBranch(u"Sales/East"));
  EXPECT_EQ(Error(), "Unable to delete OrvaneBranch \"Sales/East\": OrvaneBranch not found");
}

TEST_F(SetupTest, BranchHoldingAFileIsNotDeleted) {
  // The branch folder "B" gets a file, and a branch that is not empty is refused. The message
  // gives the full folder and its entry count, and the file survives.
  Files.Write("root/B/OVKeybox.xml", Keybox(""));
  EXPECT_FALSE(Setup->DeleteOVBranch(u"B"));
  EXPECT_EQ(Error(), "Unable to delete OrvaneBranch \"B\": Folder \"" + Files.Root() +
                         "B\" must be empty but FileAndDirectoryCount = 1");
  EXPECT_TRUE(fs::exists(Files.Root() + "B/OVKeybox.xml"));
}

TEST_F(SetupTest, BlankBranchMissingVariableAndShortRootAreRefused) {
  // "/" trims to nothing and counts as blank, yet the message quotes the name as it was given.
  EXPECT_FALSE(Setup->CreateOVBranch(u"/", true));
  EXPECT_EQ(Error(), "Unable to create OrvaneBranch \"/\": OrvaneBranch cannot be blank");
  EXPECT_FALSE(Setup->DeleteOVBranch(u""));
  EXPECT_EQ(Error(), "Unable to delete OrvaneBranch \"\": OrvaneBranch cannot be blank");
  {
    // With the root set to "/", every branch path is refused as too short before anything is made
    // or removed, including "tmp", which really exists under "/".
    TEnvGuard root("Orvanix", "/");
    EXPECT_FALSE(Setup->CreateOVBranch(u"X", true));
    EXPECT_EQ(Error(), "Unable to create OrvaneBranch \"X\": OrvaneBranch path too short");
    EXPECT_FALSE(Setup->DeleteOVBranch(u"tmp"));
    EXPECT_EQ(Error(), "Unable to delete OrvaneBranch \"tmp\": OrvaneBranch path too short");
  }
  // Once the variable is gone, creation fails naming it, and the branch count is -1, which marks
  // an unknown root, not an empty one.
  TEnvGuard none("Orvanix", std::nullopt);
  EXPECT_FALSE(Setup->CreateOVBranch(u"X", true));
  EXPECT_EQ(Error(), "Unable to create OrvaneBranch \"X\": Orvanix environment variable not found");
  EXPECT_EQ(Setup->GetOrvaneBranchCount(), -1);
}

TEST_F(SetupTest, BranchNamesThatLeaveTheRootAreRefused) {
  Files.Write("outside/keep.txt", "x");
  fs::create_directories(Files.Root() + "a/b");
  // Each name either climbs out of the root, doubles or dots a separator, uses a backslash, or
  // holds an embedded NUL (built from three characters, because a literal would stop at the NUL).
  const String cases[] = {u"//outside", u"../outside", u"a/../../outside", u"a/./b", u"a//b",
                          u"a\\b", String(u"a\0b", 3), u".", u".."};
  for (const String& branch : cases) {
    SCOPED_TRACE(U(branch));
    EXPECT_FALSE(Setup->CreateOVBranch(branch, false));
    // Only the start of each message is fixed: it names the refused operation whatever the reason.
    EXPECT_EQ(Error().rfind("Unable to create OrvaneBranch \"", 0), 0u) << Error();
    EXPECT_FALSE(Setup->DeleteOVBranch(branch));
    EXPECT_EQ(Error().rfind("Unable to delete OrvaneBranch \"", 0), 0u) << Error();
  }
  // The sibling file and the existing a/b folder are untouched, and no folder whose name holds a
  // literal backslash was made.
  EXPECT_TRUE(fs::exists(Files.Dir().Path("outside/keep.txt")));
  EXPECT_TRUE(fs::is_directory(Files.Root() + "a/b"));
  EXPECT_FALSE(fs::exists(Files.Root() + "a\\b"));
}

// A folder named like one of the scheme's files would keep that file from ever being made in
// the folder above it: such a branch or sub-branch is refused, naming the name. A folder made
// by hand can still be deleted.
TEST_F(SetupTest, BranchNamesThatBlockTheSchemesFilesAreRefused) {
  // One refused name: the branch as given, as the message quotes it once trimmed, and the part
  // that clashes with a file of the scheme.
  struct Case {
    const char16_t* Branch;
    const char* Named;  // the branch as the message names it
    const char* Name;
  };
  // Each case has one level that matches a scheme file name, compared without regard to case
  // ("ovkeybox.xml"), whether that level is the last one or not ("OVKeybox.xml/Sub").
  const Case cases[] = {
      {u"OVGlobal.xml", "OVGlobal.xml", "OVGlobal.xml"},
      {u"B/OVKeybox.xml", "B/OVKeybox.xml", "OVKeybox.xml"},
      {u"/B/OVContext.xml/", "B/OVContext.xml", "OVContext.xml"},
      {u"B/C/OVKeybox.xml", "B/C/OVKeybox.xml", "OVKeybox.xml"},
      {u"B/ovkeybox.xml", "B/ovkeybox.xml", "ovkeybox.xml"},
      {u"OVKeybox.xml/Sub", "OVKeybox.xml/Sub", "OVKeybox.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U(c.Branch));
    EXPECT_FALSE(Setup->CreateOVBranch(c.Branch, false));
    EXPECT_EQ(Error(), std::string("Unable to create OrvaneBranch \"") + c.Named + "\": \"" + c.Name +
                           "\" is the name of a file of the scheme (OVKeybox.xml, OVContext.xml, OVGlobal.xml): a "
                           "folder of that name would keep the file from being made");
  }
  // Refusal comes before anything is made, so no clashing folder exists at any level afterwards.
  EXPECT_FALSE(fs::exists(Files.Root() + "OVGlobal.xml"));
  EXPECT_FALSE(fs::exists(Files.Root() + "B/OVKeybox.xml"));
  EXPECT_FALSE(fs::exists(Files.Root() + "OVKeybox.xml"));
  // Names that only hold them stay branches.
  for (const char16_t* branch : {u"B/OVKeybox.xml.d", u"B/Old-OVContext.xml", u"OVGlobal"})
    EXPECT_TRUE(Setup->CreateOVBranch(branch, true)) << U(branch) << ": " << Error();
  // A clashing folder made outside the setup can still be removed, which the create refusal would
  // otherwise leave no way to do.
  fs::create_directories(Files.Root() + "B/OVKeybox.xml");
  EXPECT_TRUE(Setup->DeleteOVSubBranch(u"B/OVKeybox.xml")) << Error();
}

TEST_F(SetupTest, BranchDeletionDoesNotFollowALinkOutOfTheRoot) {
  fs::create_directories(Files.Dir().Path("elsewhere"));
  // A directory symlink inside the root points to a folder outside it. The refused delete must
  // leave that target in place.
  fs::create_directory_symlink(Files.Dir().Path("elsewhere"), Files.Root() + "link");
  EXPECT_FALSE(Setup->DeleteOVBranch(u"link"));
  EXPECT_EQ(Error().rfind("Unable to delete OrvaneBranch \"link\": ", 0), 0u) << Error();
  EXPECT_TRUE(fs::is_directory(Files.Dir().Path("elsewhere")));
}

// ---- Context, global-settings and keybox files --------------------------------------------

TEST_F(SetupTest, ContextFileKeepsADefaultContextThatXmlMustEscape) {
  // The value holds a quote, an ampersand, both angle brackets and an apostrophe. The map reading
  // it back unchanged shows the written XML escaped each of them.
  const String context = u"Q\"&<>'x 1.";
  ASSERT_TRUE(Setup->CreateOVContextFile(TContextLocation::clLocal, context)) << Error();
  // The file already exists, so a second create is refused with the full local path, and the first
  // value stays.
  EXPECT_FALSE(Setup->CreateOVContextFile(TContextLocation::clLocal, u"other"));
  EXPECT_EQ(Error(), "Unable to create Local-Context-File \"" + Files.Local() + "OVContext.xml\": File already exists");
  const std::string text = ReadFile(Files.Local() + "OVContext.xml");
  // The written file names its stylesheet and schema, matched here as fragments of the text.
  EXPECT_NE(text.find("/ovdesign/css/Orvanix.xsl"), std::string::npos);
  EXPECT_NE(text.find("/ovdesign/xsd/OVContext200605.xsd\">"), std::string::npos);

  // A map for the same branch reads the default context from the file that the setup just wrote in
  // the local folder.
  auto map = MakeMap(u"B");
  EXPECT_EQ(map->GetDefaultMapContext(), context);

  ASSERT_TRUE(Setup->DeleteOVContextFile(TContextLocation::clLocal)) << Error();
  // A second delete finds no file and says so.
  EXPECT_FALSE(Setup->DeleteOVContextFile(TContextLocation::clLocal));
  EXPECT_EQ(Error(), "Unable to delete Local-Context-File \"" + Files.Local() + "OVContext.xml\": File not found");
}

TEST_F(SetupTest, BranchContextAndKeyboxNeedABranchAndTheVariable) {
  // A setup with an empty branch cannot place branch files. Its messages quote only the bare file
  // name, since no folder is known.
  auto unbranched = MakeSetup(u"");
  EXPECT_FALSE(unbranched->CreateOVContextFile(TContextLocation::clBranch, u"c"));
  EXPECT_EQ(U(unbranched->GetLastError()),
            "Unable to create Branch-Context-File \"OVContext.xml\": OrvaneBranch was not specified");
  EXPECT_FALSE(unbranched->DeleteOVKeybox(TKeyboxLocation::klBranch));
  EXPECT_EQ(U(unbranched->GetLastError()),
            "Unable to delete BranchKeybox \"OVKeybox.xml\": OrvaneBranch was not specified");
  // A setup made without SetLocalKeyboxPath has no local path, so the message quotes an empty
  // name.
  auto noPath = TOrvanixSetup::CreateForBranch(u"B");
  EXPECT_FALSE(noPath->CreateOVKeybox(TKeyboxLocation::klLocal, false));
  EXPECT_EQ(U(noPath->GetLastError()), "Unable to create LocalKeybox \"\": LocalKeyboxPath must be specified");

  ASSERT_TRUE(Setup->CreateOVContextFile(TContextLocation::clBranch, u"Test")) << Error();
  EXPECT_TRUE(fs::exists(Files.Root() + "B/OVContext.xml"));
  // From here on the variable is unset. Branch and global messages then quote paths relative to
  // the root, such as "B/OVKeybox.xml", because the root is unknown.
  TEnvGuard none("Orvanix", std::nullopt);
  EXPECT_FALSE(Setup->CreateOVKeybox(TKeyboxLocation::klBranch, false));
  EXPECT_EQ(Error(), "Unable to create BranchKeybox \"B/OVKeybox.xml\": Orvanix environment variable not found");
  EXPECT_FALSE(Setup->DeleteOVGlobalFile());
  EXPECT_EQ(Error(), "Unable to delete Global-Settings-File \"OVGlobal.xml\": Orvanix environment variable not found");
}

TEST_F(SetupTest, KeyboxIsCreatedCountedAndDeletedOnlyWithoutKeyGroups) {
  // true makes an existing file an error; the repeat with false is accepted and the repeat with
  // true is refused.
  ASSERT_TRUE(Setup->CreateOVKeybox(TKeyboxLocation::klBranch, true)) << Error();
  const std::string keybox = Files.Root() + "B/OVKeybox.xml";
  EXPECT_NE(ReadFile(keybox).find("/ovdesign/xsd/OVKeybox200606.xsd"), std::string::npos);
  EXPECT_TRUE(Setup->GetBranchKeyboxExists());
  // A fresh keybox has an empty KeyGroups element, so it counts 0 groups.
  EXPECT_EQ(Setup->GetBranchKeyboxKeyGroupCount(), 0) << Error();
  EXPECT_TRUE(Setup->CreateOVKeybox(TKeyboxLocation::klBranch, false));
  EXPECT_FALSE(Setup->CreateOVKeybox(TKeyboxLocation::klBranch, true));
  EXPECT_EQ(Error(), "Unable to create BranchKeybox \"" + keybox + "\": File already exists");

  // The file is rewritten by hand with one group. The setup counts it at once and refuses to
  // delete a keybox that still holds groups.
  Files.Write("root/B/OVKeybox.xml", Keybox("<KeyGroups><KeyGroup name=\"G\"/></KeyGroups>"));
  EXPECT_EQ(Setup->GetBranchKeyboxKeyGroupCount(), 1);
  EXPECT_FALSE(Setup->DeleteOVKeybox(TKeyboxLocation::klBranch));
  EXPECT_EQ(Error(), "Unable to delete BranchKeybox \"" + keybox + "\": at least 1 KeyGroup exists");

  // With no KeyGroups element, the count is -1 and no error is set, and the keybox may be deleted.
  Files.Write("root/B/OVKeybox.xml", Keybox(""));
  EXPECT_EQ(Setup->GetBranchKeyboxKeyGroupCount(), -1);
  EXPECT_EQ(Error(), "");
  ASSERT_TRUE(Setup->DeleteOVKeybox(TKeyboxLocation::klBranch)) << Error();
  EXPECT_FALSE(fs::exists(keybox));
  EXPECT_FALSE(Setup->DeleteOVKeybox(TKeyboxLocation::klBranch));
  EXPECT_EQ(Error(), "Unable to delete BranchKeybox \"" + keybox + "\": File not found");
}

// A keybox at the longest path the system takes is created as any other.
TEST_F(SetupTest, LocalKeyboxIsCreatedAtTheLongestPath) {
  // The trailing slash is dropped, so each new level can be joined with its own "/".
  std::string folder = Files.Local();
  folder.pop_back();
  const size_t fileName = std::string("OVKeybox.xml").size();
  // Adds 200-character levels while a further level, the file name and a 40-character margin still
  // fit under PATH_MAX - 1. On Linux, where PATH_MAX is 4096, this leaves a last level of 39 to
  // 239 characters, within the usual 255-byte name limit.
  while (folder.size() + 201 + fileName + 40 < PATH_MAX - 1) {
    folder += "/" + std::string(200, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  }
  // The last level is sized so the folder ends at PATH_MAX - 14. One slash plus the 12-character
  // file name then brings the full name to PATH_MAX - 1, which is 4095.
  folder += "/" + std::string(PATH_MAX - 1 - folder.size() - 2 - fileName, 'e');
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  Setup->SetLocalKeyboxPath(W(folder + "/"));
  // The setup's full name must reach exactly the longest path before the create is tried, or the
  // test would prove nothing.
  ASSERT_EQ(U(Setup->GetLocalKeyboxPathAndFileName()).size(), 4095u);
  ASSERT_TRUE(Setup->CreateOVKeybox(TKeyboxLocation::klLocal, true)) << Error();
  EXPECT_NE(ReadFile(folder + "/OVKeybox.xml").find("<OVKeybox"), std::string::npos);
}

TEST_F(SetupTest, KeyboxThatDoesNotLoadIsNotDeleted) {
  // The prefix goes straight in front of the file name, with no separator added.
  Setup->SetLocalKeyboxPrefix(u"svc_");
  EXPECT_EQ(U(Setup->GetLocalKeyboxPathAndFileName()), Files.Local() + "svc_OVKeybox.xml");
  // The keybox is cut off mid-element, so it does not parse. The count is -1 and, unlike a keybox
  // with no KeyGroups element, an error is set.
  Files.Write("local/svc_OVKeybox.xml", "<OVKeybox><KeyGroups><KeyGroup name=\"G\">");
  EXPECT_EQ(Setup->GetLocalKeyboxKeyGroupCount(), -1);
  EXPECT_EQ(Error().rfind("LocalKeyboxKeyGroupCount error: ", 0), 0u) << Error();
  // Since the groups cannot be counted, the delete is refused and the file stays.
  EXPECT_FALSE(Setup->DeleteOVKeybox(TKeyboxLocation::klLocal));
  EXPECT_EQ(Error().rfind("Unable to delete LocalKeybox \"" + Files.Local() +
                              "svc_OVKeybox.xml\": the keybox does not load, so its KeyGroups are unknown: ",
                          0),
            0u)
      << Error();
  EXPECT_TRUE(Setup->GetLocalKeyboxExists());
}

TEST_F(SetupTest, GlobalFileIsKeptWhileAnyBranchFolderExists) {
  // "Prod" is passed as the single argument that CreateOVGlobalFile takes, and a second create on
  // the existing file is refused.
  ASSERT_TRUE(Setup->CreateOVGlobalFile(u"Prod")) << Error();
  const std::string global = Files.Root() + "OVGlobal.xml";
  EXPECT_FALSE(Setup->CreateOVGlobalFile(u"Prod"));
  EXPECT_EQ(Error(), "Unable to create Global-Settings-File \"" + global + "\": File already exists");
  // Even an empty folder under the root blocks deletion of the global file; once it is removed,
  // deletion succeeds.
  fs::create_directories(Files.Root() + "empty");
  EXPECT_FALSE(Setup->DeleteOVGlobalFile());
  EXPECT_EQ(Error(), "Unable to delete Global-Settings-File \"" + global +
                         "\": Orvane Branch folders exist (folder count = 1)");
  fs::remove(Files.Root() + "empty");
  ASSERT_TRUE(Setup->DeleteOVGlobalFile()) << Error();
  EXPECT_FALSE(fs::exists(global));
}

TEST_F(SetupTest, LocalKeyboxPathMayNotLieInsideTheRoot) {
  // Tries the root with its trailing slash, a folder inside it, and the root without the slash.
  // Each must throw.
  for (const std::string& path : {Files.Root(), Files.Root() + "B", Files.Root().substr(0, Files.Root().size() - 1)}) {
    SCOPED_TRACE(path);
    try {
      Setup->SetLocalKeyboxPath(W(path));
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      EXPECT_EQ(U(E.Message()), "OrvanixRootFolder is not allowed to be part of LocalKeyboxPath");
    }
    // After the exception the previous local path is kept.
    EXPECT_EQ(U(Setup->GetLocalKeyboxPath()), Files.Local());
  }
  // An empty path is accepted. It gives an empty full name, and the keybox is never reported as
  // existing.
  Setup->SetLocalKeyboxPath(u"");
  EXPECT_EQ(Setup->GetLocalKeyboxPathAndFileName(), u"");
  EXPECT_FALSE(Setup->GetLocalKeyboxExists());
}

// ---- Environment variable ------------------------------------------------------------------

TEST_F(SetupTest, EnvVarIsNotCreatedOverAProcessValue) {
  // The fixture's process already has a value for the variable, so creation is refused before the
  // machine environment file is written.
  EXPECT_FALSE(Setup->OrvanixEnvVarCreate(u"/srv/other"));
  EXPECT_EQ(Error(), "Cannot create Orvanex environment variable because it already exists");
  EXPECT_FALSE(fs::exists(Files.Dir().Path("environment")));
}

TEST_F(SetupTest, EnvVarCreationSetsTheProcessAndResetsTheMapEvenWhenAlreadyStored) {
  const std::string store = Files.Dir().Path("environment");
  // The store already holds the very line that creation would write.
  RewriteFile(store, "Orvanix=\"" + Files.Root() + "\"\n");
  // The fixture's own variable handling is dropped and the variable is unset, so the store has a
  // value and the process has none.
  Env.reset();
  TEnvGuard none("Orvanix", std::nullopt);
  EXPECT_FALSE(Setup->GetOrvanixEnvVarExists());
  // Creation succeeds even though the store holds the value. It leaves the store's one line
  // unchanged, sets the process variable, and makes the setup see the new root.
  ASSERT_TRUE(Setup->OrvanixEnvVarCreate(W(Files.Root()))) << Error();
  EXPECT_EQ(ReadFile(store), "Orvanix=\"" + Files.Root() + "\"\n");
  ASSERT_NE(getenv("Orvanix"), nullptr);
  EXPECT_EQ(std::string(getenv("Orvanix")), Files.Root());
  EXPECT_TRUE(Setup->GetOrvanixEnvVarExists());
  EXPECT_EQ(U(Setup->GetOrvanixRootFolder()), Files.Root());
}

TEST_F(SetupTest, EnvVarCreationStoresTheRootAsGivenOrReportsTheStoreFailure) {
  Env.reset();
  TEnvGuard none("Orvanix", std::nullopt);
  // The root is given without its trailing slash. The store keeps it as given, but
  // GetOrvanixRootFolder reports it with the slash added.
  const std::string root = Files.Root().substr(0, Files.Root().size() - 1);
  ASSERT_TRUE(Setup->OrvanixEnvVarCreate(W(root))) << Error();
  EXPECT_NE(ReadFile(Files.Dir().Path("environment")).find("Orvanix=\"" + root + "\""), std::string::npos);
  EXPECT_EQ(U(Setup->GetOrvanixRootFolder()), root + "/");

  unsetenv("Orvanix");
  // The store now lies in a folder that does not exist, so writing it fails with an error and the
  // process variable is not set either.
  Setup->SetMachineEnvironment(TMachineEnvironment(Files.Dir().Path("missing/environment")));
  EXPECT_FALSE(Setup->OrvanixEnvVarCreate(u"/srv/x"));
  EXPECT_NE(Error(), "");
  EXPECT_EQ(getenv("Orvanix"), nullptr);
}

// ---- Key groups, keys and variables --------------------------------------------------------

struct KeySetupTest : SetupTest {
  // Absolute path of the branch keybox that each KeySetupTest edits.
  const std::string KeyboxFile = Files.Root() + "B/OVKeybox.xml";
  // Runs after the fixture members are built. It gives each test a parsable branch keybox with no
  // groups, whose text the refusal tests compare against.
  void SetUp() override { Files.Write("root/B/OVKeybox.xml", Keybox("<KeyGroups/>")); }
  // The keybox is read from disk on each call, so a check always sees the latest save.
  std::string Text() const { return ReadFile(KeyboxFile); }
};

// Every test of this group edits the branch keybox.
constexpr auto kBranch = TKeyboxLocation::klBranch;

TEST_F(KeySetupTest, SaveKeyExBuildsTheWholePathAndKeepsVariantsApart) {
  // SaveKeyEx with a context and a user name writes its own Key2File variant, and builds the group
  // and Keys elements on the way.
  ASSERT_TRUE(Setup->SaveKeyEx(kBranch, u"G", TOrvaneKeyType::ktFile, u"K", u"Test", u"ann", u"/t.xml")) << Error();
  // The saved text is indented and uses CRLF line ends, matched here exactly.
  EXPECT_NE(Text().find("<KeyGroup name=\"G\">\r\n      <Keys>\r\n        <Key2File name=\"K\" context=\"Test\" "
                        "username=\"ann\" filename=\"/t.xml\"/>"),
            std::string::npos)
      << Text();
  // SaveKey writes the variant with no context or user. Saving it twice replaces that variant in
  // place and leaves the SaveKeyEx variant alone.
  ASSERT_TRUE(Setup->SaveKey(kBranch, u"G", TOrvaneKeyType::ktFile, u"K", u"/plain.xml")) << Error();
  ASSERT_TRUE(Setup->SaveKey(kBranch, u"G", TOrvaneKeyType::ktFile, u"K", u"/plain2.xml")) << Error();
  const std::string text = Text();
  EXPECT_NE(text.find("filename=\"/t.xml\""), std::string::npos);
  EXPECT_NE(text.find("<Key2File name=\"K\" filename=\"/plain2.xml\""), std::string::npos) << text;
  EXPECT_EQ(text.find("/plain.xml\""), std::string::npos);

  auto map = MakeMap(u"B");
  // A map that asks with no context and no user gets the plain variant's latest file name.
  EXPECT_EQ(U(map->KeyedFileName(u"G", u"K", TContextUsage::cxNone, TUserNameUsage::usrNone, u"")), "/plain2.xml");
}

// A keybox with a second name (a hard link) keeps it: the key saved reaches both names.
TEST_F(KeySetupTest, SaveKeyKeepsEveryNameOfTheKeybox) {
  const std::string other = Files.Dir().Path("keybox-master.xml");
  // A hard link gives the keybox a second name outside the root. After the save both names hold
  // the same text, so the file was rewritten in place, not replaced.
  ASSERT_EQ(::link(KeyboxFile.c_str(), other.c_str()), 0);
  ASSERT_TRUE(Setup->SaveKey(kBranch, u"G", TOrvaneKeyType::ktFile, u"K", u"/linked.xml")) << Error();
  EXPECT_NE(Text().find("filename=\"/linked.xml\""), std::string::npos) << Text();
  EXPECT_EQ(ReadFile(other), Text());
}

TEST_F(KeySetupTest, KeysAndGroupsAreDeleted) {
  ASSERT_TRUE(Setup->SaveKey(kBranch, u"G", TOrvaneKeyType::ktValue, u"K", u"v")) << Error();
  // The context "Nope" matches no variant, so the delete succeeds but the plain Key2Value stays.
  EXPECT_TRUE(Setup->DeleteKeyEx(kBranch, u"G", TOrvaneKeyType::ktValue, u"K", u"Nope", u"")) << Error();
  EXPECT_NE(Text().find("Key2Value"), std::string::npos);

  // With true, a group that still holds keys is refused, and the message gives the node path
  // searched.
  EXPECT_FALSE(Setup->DeleteKeyGroup(kBranch, u"G", true));
  EXPECT_EQ(Error(), "BranchKeybox DeleteKeyGroup error: Cannot delete KeyGroup \"G\" at node "
                     "\"/OVKeybox/KeyGroups/KeyGroup\" because keys exist.");
  // A group that is not there yields false with no error text.
  EXPECT_FALSE(Setup->DeleteKeyGroup(kBranch, u"Missing", false));
  EXPECT_EQ(Error(), "");

  ASSERT_TRUE(Setup->DeleteKey(kBranch, u"G", TOrvaneKeyType::ktValue, u"K")) << Error();
  EXPECT_EQ(Text().find("Key2Value"), std::string::npos);
  // A folder key is added, and the delete with false then removes the group along with that key.
  ASSERT_TRUE(Setup->SaveKey(kBranch, u"G", TOrvaneKeyType::ktFolder, u"F", u"/f/")) << Error();
  ASSERT_TRUE(Setup->DeleteKeyGroup(kBranch, u"G", false)) << Error();
  EXPECT_EQ(Text().find("KeyGroup "), std::string::npos) << Text();
}

TEST_F(KeySetupTest, RefusalsCarryTheLocationAndOperation) {
  // Each refusal message starts with the keybox location and the method name, then gives the
  // reason.
  EXPECT_FALSE(Setup->SaveKeyGroup(kBranch, u""));
  EXPECT_EQ(Error(), "BranchKeybox SaveKeyGroup error: The KeyGroup name is empty");
  EXPECT_FALSE(Setup->SaveKeyEx(kBranch, u"G", TOrvaneKeyType::ktFile, u"", u"", u"", u"x"));
  EXPECT_EQ(Error(), "BranchKeybox SaveKeyEx error: The key name is empty");
  EXPECT_FALSE(Setup->DeleteKeyboxVar(TKeyboxLocation::klLocal, u""));
  EXPECT_EQ(Error(), "LocalKeybox DeleteKeyboxVar error: The variable name is empty");
  // The fixture's local folder holds no keybox, so local edits fail at load.
  EXPECT_FALSE(Setup->SaveKeyGroup(TKeyboxLocation::klLocal, u"G"));
  EXPECT_EQ(Error().rfind("LocalKeybox SaveKeyGroup error: ", 0), 0u) << Error();
  auto noPath = TOrvanixSetup::CreateForBranch(u"B");
  EXPECT_FALSE(noPath->SaveKeyGroup(TKeyboxLocation::klLocal, u"G"));
  EXPECT_EQ(U(noPath->GetLastError()), "LocalKeybox SaveKeyGroup error: LocalKeyboxPath must be specified");
  // None of the refusals above changed the branch keybox.
  EXPECT_EQ(Text(), Keybox("<KeyGroups/>"));
}

TEST_F(KeySetupTest, AFailedOperationLeavesTheKeyboxUnlocked) {
  // Both kinds of quote cannot stand in a path: the node access raises inside the update.
  EXPECT_FALSE(Setup->SaveKey(kBranch, u"G\"'", TOrvaneKeyType::ktFile, u"K", u"x"));
  // The failure raised inside the update is caught and reported as an error.
  EXPECT_EQ(Error().rfind("BranchKeybox SaveKey error: ", 0), 0u) << Error();
  // The update handle can be taken, so the failed save released its hold on the file. The save
  // that follows works again.
  EXPECT_NO_THROW(TFileUpdateHandle held(KeyboxFile));
  EXPECT_TRUE(Setup->SaveKeyGroup(kBranch, u"G")) << Error();

  // While this handle holds the file, the setup's own update cannot begin and the save fails.
  TFileUpdateHandle other(KeyboxFile);
  EXPECT_FALSE(Setup->SaveKeyGroup(kBranch, u"H"));
  EXPECT_EQ(Error().rfind("BranchKeybox SaveKeyGroup error: ", 0), 0u) << Error();
}

TEST_F(KeySetupTest, VariablesNeedDelimitersAndAreReadBack) {
  // A group variable cannot be saved before delimiters exist. The refusal leaves the file as it
  // was.
  EXPECT_FALSE(Setup->SaveKeyGroupVar(kBranch, u"G", u"v", u"1"));
  EXPECT_NE(Error().find("BranchKeybox SaveKeyGroupVar error: Error Saving Variable \"v\""), std::string::npos);
  EXPECT_EQ(Text(), Keybox("<KeyGroups/>"));

  ASSERT_TRUE(Setup->SaveKeyboxVarDelimiters(kBranch, u"{", u"}")) << Error();
  {
    // Refused before any update begins, so another holder of the file does not matter.
    TFileUpdateHandle other(KeyboxFile);
    // Delimiters can be set only once. The check runs before any update, so the held handle does
    // not cause the failure.
    EXPECT_FALSE(Setup->SaveKeyboxVarDelimiters(kBranch, u"<", u">"));
    EXPECT_EQ(Error(), "BranchKeybox SaveKeyboxVarDelimiters error: Variable delimiters tag already exists and can "
                       "only be changed by manual editing");
  }
  ASSERT_TRUE(Setup->SaveKeyboxVar(kBranch, u"top", u"/srv")) << Error();
  ASSERT_TRUE(Setup->SaveKeyGroupVar(kBranch, u"G", u"v", u"1")) << Error();

  String value, b, e;
  EXPECT_TRUE(Setup->GetKeyboxVarByName(kBranch, u"top", value));
  EXPECT_EQ(value, u"/srv");
  // A variable that is absent still reads successfully, as an empty value.
  EXPECT_TRUE(Setup->GetKeyboxVarByName(kBranch, u"none", value));
  EXPECT_EQ(value, u"");
  EXPECT_TRUE(Setup->GetKeyboxGroupVarByName(kBranch, u"G", u"v", value));
  EXPECT_EQ(value, u"1");
  EXPECT_TRUE(Setup->GetKeyboxVarDelimiters(kBranch, b, e));
  EXPECT_EQ(b + e, u"{}");

  ASSERT_TRUE(Setup->DeleteKeyGroupVar(kBranch, u"G", u"v")) << Error();
  // A missing group yields false with no error text, as with DeleteKeyGroup.
  EXPECT_FALSE(Setup->DeleteKeyGroupVar(kBranch, u"Missing", u"v"));
  EXPECT_EQ(Error(), "");
  // Once deleted, the variable reads back as empty, as if it had never been set.
  ASSERT_TRUE(Setup->DeleteKeyboxVar(kBranch, u"top")) << Error();
  EXPECT_TRUE(Setup->GetKeyboxVarByName(kBranch, u"top", value));
  EXPECT_EQ(value, u"");
}

TEST_F(KeySetupTest, EachOperationReadsTheFileAfresh) {
  ASSERT_TRUE(Setup->SaveKeyGroup(kBranch, u"G")) << Error();
  // The file is replaced by hand between two saves. The next save loads it fresh, keeps the
  // hand-written group, and drops "G", which only the replaced text held.
  Files.Write("root/B/OVKeybox.xml", Keybox("<KeyGroups><KeyGroup name=\"Other\"/></KeyGroups>"));
  ASSERT_TRUE(Setup->SaveKeyGroup(kBranch, u"H")) << Error();
  const std::string text = Text();
  EXPECT_NE(text.find("name=\"Other\""), std::string::npos);
  EXPECT_NE(text.find("name=\"H\""), std::string::npos);
  EXPECT_EQ(text.find("name=\"G\""), std::string::npos);
}

}  // namespace
}  // namespace vrd
