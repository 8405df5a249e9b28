// Hostile branch names and paths: whichever way a name enters the map or the setup, nothing is
// read or written outside the root.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "veredav/Source/map/OrvanixSetup.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;
using CX = TContextUsage;
using USR = TUserNameUsage;
// The branch keybox location, used by nearly every setup call below.
constexpr auto kBranch = TKeyboxLocation::klBranch;

// Converts to UTF-8 for messages and comparisons with std::string.
std::string U(const String& S) { return Utf16ToUtf8(S); }

// Every file below Folder but outside Root, with its content.
std::map<std::string, std::string> FilesOutside(const std::string& Folder, const std::string& Root) {
  // Maps each path to its content. Folders map to "(folder)", so even a new empty folder shows up
  // as a difference.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(Folder)) {
    const std::string path = entry.path().string();
    // A prefix test. Root ends in a delimiter, as Root() + "B" shows, so the root's contents are
    // skipped while the root folder itself is still recorded.
    if (path.rfind(Root, 0) == 0) continue;
    files[path] = entry.is_regular_file() ? ReadFile(path) : "(folder)";
  }
  return files;
}

// Beside the root lie "outside/" with a keybox and a context file, as another application's
// configuration could; the root holds a good branch "B".
struct HostileInput : TMapTest {
  // The outside keybox maps G/K to "/escaped.xml" and the outside context names "Escaped". Either
  // value showing up in a result means something was read outside the root.
  void SetUp() override {
    Files.Write("outside/OVKeybox.xml",
                Keybox(R"(<KeyGroups><KeyGroup name="G"><Keys><Key2File name="K" filename="/escaped.xml"/>)"
                       R"(</Keys></KeyGroup></KeyGroups>)"));
    Files.Write("outside/OVContext.xml", "<OVContext><DefaultContext value=\"Escaped\"/></OVContext>");
    Files.Write("root/B/OVKeybox.xml", Keybox("<KeyGroups/>"));
    fs::create_directories(Files.Root() + "B/sub");
    // The snapshot is taken after everything is written, so TearDown's comparison catches anything
    // a test writes, changes or deletes outside the root.
    Before = FilesOutside(Files.Dir().Path(), Files.Root());
  }
  // Runs after every test of the fixture, so each test also proves nothing outside was touched.
  void TearDown() override { EXPECT_EQ(FilesOutside(Files.Dir().Path(), Files.Root()), Before); }

  std::unique_ptr<TOrvanixSetup> MakeSetup(const String& Branch) const {
    auto setup = TOrvanixSetup::CreateForBranch(Branch);
    // The local keybox path is set inside the scratch folder for every setup the tests make.
    setup->SetLocalKeyboxPath(Files.LocalW());
    return setup;
  }

  std::map<std::string, std::string> Before;
};

// Names that lead out of the root (to "outside/" or "decoy/" beside it) or that name the root.
const String kEscapingBranches[] = {u"../outside",      u"../outside/",  u"B/../../outside/", u"./../outside/",
                                    u"/../outside/",    u"../decoy",     u"B/sub/../../../outside",
                                    u"..",              u".",            u"B/..",
                                    u"B//../../outside", u"B\\..\\..\\outside"};

// Each escaping name enters three ways: through a new map, through the setter of a map whose
// branch was good, and through KeyedFileNameForBranch.
TEST_F(HostileInput, BranchesThatLeaveTheRootReadNothing) {
  for (const String& branch : kEscapingBranches) {
    SCOPED_TRACE(U(branch));
    auto map = MakeMap(branch);
    EXPECT_FALSE(map->GetBranchKeyboxXmlOK());
    EXPECT_EQ(U(map->GetBranchKeybox()), "");
    EXPECT_NE(U(map->GetBranchKeyboxWarnings()).find("Error loading Orvane Branch Keybox: Reason: OrvaneBranch must "
                                                     "name folders below the Orvanix root folder"),
              std::string::npos)
        << U(map->GetBranchKeyboxWarnings());
    EXPECT_NE(U(map->GetDefaultMapContext()), "Escaped");
    // Had the outside keybox been read, G/K would give "/escaped.xml". Instead the lookup gives ""
    // and records an exception.
    EXPECT_EQ(U(map->KeyedFileName(u"G", u"K", CX::cxNone, USR::usrNone, u"")), "");
    EXPECT_TRUE(map->GetLastKeyedDetail().ExceptionOccurred);

    // The same through the setter of a map that had a good branch.
    auto moved = MakeMap(u"B");
    // Asserting the good branch first means a failure after the setter can only come from the
    // setter.
    ASSERT_TRUE(moved->GetBranchKeyboxXmlOK());
    moved->SetOrvaneBranch(branch);
    EXPECT_FALSE(moved->GetBranchKeyboxXmlOK());
    EXPECT_EQ(U(moved->KeyedFileName(u"G", u"K", CX::cxNone, USR::usrNone, u"")), "");

    TKeyedDetail detail;
    EXPECT_EQ(U(KeyedFileNameForBranch(branch, u"G", u"K", CX::cxNone, USR::usrNone, u"", detail)), "");
    EXPECT_TRUE(detail.ExceptionOccurred);
  }
}

// Every change is refused. The rfind(..., 0) checks below test that each message starts with the
// expected text.
TEST_F(HostileInput, SetupRefusesBranchesThatLeaveTheRoot) {
  for (const String& branch : kEscapingBranches) {
    SCOPED_TRACE(U(branch));
    auto setup = MakeSetup(branch);
    const auto error = [&] { return U(setup->GetLastError()); };
    // The expected message joins "OVKeybox.xml" straight onto the branch as the setup reports it,
    // quoted.
    const std::string named = "\"" + U(setup->GetOrvaneBranch());
    EXPECT_FALSE(setup->CreateOVKeybox(kBranch, false));
    EXPECT_EQ(error().rfind("Unable to create BranchKeybox " + named + "OVKeybox.xml\": OrvaneBranch must", 0), 0u)
        << error();
    EXPECT_FALSE(setup->DeleteOVKeybox(kBranch));
    EXPECT_EQ(error().rfind("Unable to delete BranchKeybox " + named + "OVKeybox.xml\": OrvaneBranch must", 0), 0u)
        << error();
    EXPECT_FALSE(setup->CreateOVContextFile(TContextLocation::clBranch, u"C"));
    EXPECT_EQ(error().rfind("Unable to create Branch-Context-File " + named, 0), 0u) << error();
    EXPECT_FALSE(setup->DeleteOVContextFile(TContextLocation::clBranch));
    EXPECT_EQ(error().rfind("Unable to delete Branch-Context-File " + named, 0), 0u) << error();
    EXPECT_FALSE(setup->SaveKey(kBranch, u"G", TOrvaneKeyType::ktFile, u"K", u"/rewritten.xml"));
    EXPECT_EQ(error().rfind("BranchKeybox SaveKey error: Error loading Orvane Branch Keybox: Reason: OrvaneBranch must",
                            0),
              0u)
        << error();
    EXPECT_FALSE(setup->SaveKeyGroup(kBranch, u"H"));
    // -1 rather than 0: the keybox couldn't be read, which is not the same as having no groups.
    EXPECT_EQ(setup->GetBranchKeyboxKeyGroupCount(), -1);
    EXPECT_FALSE(setup->GetBranchKeyboxExists());

    // The same refusals through SetOrvaneBranch on a setup built for the good branch.
    auto good = MakeSetup(u"B");
    good->SetOrvaneBranch(branch);
    EXPECT_FALSE(good->CreateOVKeybox(kBranch, false));
    EXPECT_FALSE(good->SaveKeyGroup(kBranch, u"H"));

    // Here the escaping name is the branch to create or delete, not the setup's own branch.
    EXPECT_FALSE(setup->CreateOVBranch(branch, false));
    EXPECT_FALSE(setup->DeleteOVSubBranch(branch));
  }
  // Names such as ".", "B/.." and "B//../../outside" lead to the root or beyond it. Through any of
  // them, B's keybox and its "sub" folder must survive unchanged.
  EXPECT_EQ(ReadFile(Files.Root() + "B/OVKeybox.xml"), Keybox("<KeyGroups/>"));
  EXPECT_TRUE(fs::is_directory(Files.Root() + "B/sub"));
}

// Names with control characters: refused as branches wherever they enter, and as key-group,
// key and variable names by the setup.
TEST_F(HostileInput, ControlCharactersAreRefusedInNames) {
  // Carriage return with line feed, line feed, tab, NUL (kept by the length-3 constructor),
  // escape, delete, and the C1 character U+0085.
  const String bad[] = {u"B\r\nx", u"B\nx", u"B\tx", String(u"B\0x", 3), u"B\x1bx", u"B\x7fx", u"B\x85x"};
  for (const String& name : bad) {
    SCOPED_TRACE(U(name));
    auto setup = MakeSetup(u"B");
    const auto error = [&] { return U(setup->GetLastError()); };
    EXPECT_FALSE(setup->CreateOVBranch(name, false));
    EXPECT_NE(error().find("OrvaneBranch must not hold control characters"), std::string::npos) << error();
    // The "/sub" suffix puts the control character in the middle of the path rather than at its
    // end.
    auto map = MakeMap(name + u"/sub");
    EXPECT_FALSE(map->GetBranchKeyboxXmlOK());
    EXPECT_NE(U(map->GetBranchKeyboxWarnings()).find("OrvaneBranch must not hold control characters"),
              std::string::npos);
    auto named = MakeSetup(name);
    EXPECT_FALSE(named->CreateOVKeybox(kBranch, false));
    EXPECT_NE(U(named->GetLastError()).find("OrvaneBranch must not hold control characters"), std::string::npos);

    // As key-group, key and variable names, the refusals come with exact messages.
    EXPECT_FALSE(setup->SaveKeyGroup(kBranch, name));
    EXPECT_EQ(error(), "BranchKeybox SaveKeyGroup error: The KeyGroup name holds a control character");
    EXPECT_FALSE(setup->SaveKeyEx(kBranch, u"G", TOrvaneKeyType::ktValue, name, u"", u"", u"v"));
    EXPECT_EQ(error(), "BranchKeybox SaveKeyEx error: The key name holds a control character");
    // DeleteKey's second argument is the group, hence the KeyGroup message.
    EXPECT_FALSE(setup->DeleteKey(kBranch, name, TOrvaneKeyType::ktValue, u"K"));
    EXPECT_EQ(error(), "BranchKeybox DeleteKey error: The KeyGroup name holds a control character");
    EXPECT_FALSE(setup->SaveKeyboxVar(kBranch, name, u"v"));
    EXPECT_EQ(error(), "BranchKeybox SaveKeyboxVar error: The variable name holds a control character");
    EXPECT_FALSE(setup->SaveKeyGroupVar(kBranch, u"G", name, u"v"));
    EXPECT_EQ(error(), "BranchKeybox SaveKeyGroupVar error: The variable name holds a control character");
  }
  EXPECT_EQ(ReadFile(Files.Root() + "B/OVKeybox.xml"), Keybox("<KeyGroups/>"));
  // Only "B" remains in the root, so no branch holding a control character was created.
  for (const auto& entry : fs::directory_iterator(Files.Root())) EXPECT_EQ(entry.path().filename(), "B");
}

// Characters that XML cannot hold are refused before anything is written.
TEST_F(HostileInput, CharactersXmlCannotHoldAreNotSaved) {
  // The keybox's bytes before the loop. Every refusal must leave them identical.
  const std::string keybox = ReadFile(Files.Root() + "B/OVKeybox.xml");
  // NUL, U+0001, U+001F, U+FFFE and U+FFFF all lie outside the characters XML 1.0 allows.
  const String bad[] = {String(u"a\0b", 3), u"a\x01" u"b", u"a\x1f", u"\xFFFE", u"x\xFFFF"};
  for (const String& text : bad) {
    SCOPED_TRACE(U(text));
    auto setup = MakeSetup(u"B");
    const auto error = [&] { return U(setup->GetLastError()); };
    // The message names the code point in U+ form. Only its start and its ending phrase are
    // checked.
    EXPECT_FALSE(setup->SaveKey(kBranch, u"G", TOrvaneKeyType::ktValue, u"K", text));
    EXPECT_EQ(error().rfind("BranchKeybox SaveKey error: The key value holds the character U+", 0), 0u) << error();
    EXPECT_NE(error().find(", which XML cannot hold"), std::string::npos) << error();
    EXPECT_FALSE(setup->SaveKeyEx(kBranch, u"G", TOrvaneKeyType::ktFile, u"K", text, u"", u"/f.xml"));
    EXPECT_EQ(error().rfind("BranchKeybox SaveKeyEx error: The context holds the character U+", 0), 0u) << error();
    EXPECT_FALSE(setup->SaveKeyEx(kBranch, u"G", TOrvaneKeyType::ktFile, u"K", u"", text, u"/f.xml"));
    EXPECT_EQ(error().rfind("BranchKeybox SaveKeyEx error: The user name holds the character U+", 0), 0u) << error();
    EXPECT_FALSE(setup->SaveKeyGroup(kBranch, text));
    EXPECT_FALSE(setup->SaveKeyboxVar(kBranch, u"V", text));
    EXPECT_EQ(error().rfind("BranchKeybox SaveKeyboxVar error: The variable value holds the character U+", 0), 0u)
        << error();
    EXPECT_FALSE(setup->SaveKeyGroupVar(kBranch, u"G", u"V", text));
    EXPECT_FALSE(setup->SaveKeyboxVarDelimiters(kBranch, text, u")"));
    // A refused context file must not be created at all, not even left empty.
    EXPECT_FALSE(setup->CreateOVContextFile(TContextLocation::clBranch, text));
    EXPECT_FALSE(fs::exists(Files.Root() + "B/OVContext.xml"));

    // Past the setup, a keyed document refuses to write the character too.
    auto map = MakeMap(u"B");
    // The document is taken directly, past the setup's checks. Saving the attribute succeeds in
    // memory, but EndUpdate refuses to write it and names the attribute and the node's path.
    TOrvaneXmlDoc* doc = map->ActivateTempKeyDoc(Files.RootW() + u"B/OVKeybox.xml", u"OVKeybox");
    ASSERT_NE(doc, nullptr);
    bool reloaded = false;
    // BeginUpdate sets reloaded as an out flag. The test doesn't use it.
    ASSERT_TRUE(doc->BeginUpdate(reloaded));
    ASSERT_TRUE(doc->ONodeAttrSave(nullptr, {u"KeyGroups"}, CX::cxNone, TVariant(text), u"note", true));
    EXPECT_FALSE(doc->EndUpdate());
    EXPECT_NE(U(doc->GetLastError()).find("cannot be saved in XML: it stands in attribute \"note\" of node "
                                          "\"/OVKeybox/KeyGroups\""),
              std::string::npos)
        << U(doc->GetLastError());
  }
  // After every round, the file is byte for byte what it was.
  EXPECT_EQ(ReadFile(Files.Root() + "B/OVKeybox.xml"), keybox);
  // Tab, line feed and carriage return are characters XML holds.
  auto setup = MakeSetup(u"B");
  // A positive control: tab must be accepted, so the refusals above are not a blanket ban on
  // control characters.
  EXPECT_TRUE(setup->SaveKey(kBranch, u"G", TOrvaneKeyType::ktValue, u"K", u"a\tb")) << U(setup->GetLastError());
}


// The key groups and keys of a keybox, one line each: a group by its attributes, a key as its
// element reads, behind its group's name.
std::vector<std::string> KeyboxEntries(const std::string& FileName) {
  // Reads the file afresh for each call, so the lines show what was written to disk, not what a
  // setup holds in memory.
  TWideOvXml doc;
  doc.LoadFromFile(FileName);
  std::vector<std::string> lines;
  TWideXmlNode* groups = doc.GetRoot()->NodeByName(u"KeyGroups");
  // The null checks make a keybox without KeyGroups, or a group without Keys, give fewer lines
  // rather than crash.
  for (int g = 0; groups != nullptr && g < groups->GetNodeCount(); ++g) {
    TWideXmlNode* group = groups->GetNodesW(g);
    std::string line = "KeyGroup";
    // A group's line lists each attribute pair in order, for example: KeyGroup name="Ledger".
    for (int a = 0; a < group->GetAttributeCount(); ++a) line += " " + U(group->GetAttributePair(a));
    lines.push_back(line);
    TWideXmlNode* keys = group->NodeByName(u"Keys");
    for (int k = 0; keys != nullptr && k < keys->GetNodeCount(); ++k)
      lines.push_back(U(group->GetAttributeByName(u"name")) + ": " + U(keys->GetNodesW(k)->WriteToString()));
  }
  return lines;
}

// The lines of From that In lacks.
std::vector<std::string> Missing(const std::vector<std::string>& From, const std::vector<std::string>& In) {
  // Order doesn't matter, and each line of From lacking in In is kept. If both are empty, the
  // result is empty.
  std::vector<std::string> missing;
  for (const std::string& line : From)
    if (std::find(In.begin(), In.end(), line) == In.end()) missing.push_back(line);
  return missing;
}

// Names, contexts and user names are values, whatever they look like: one beginning with "@"
// reaches (or makes) the entry of that name and never another one.
TEST_F(HostileInput, NamesThatLookLikePathSyntaxStayValues) {
  // PageSize appears twice, the second time for user "auditor". Key "a@b" has a user name that
  // also holds "@". These entries let the tests check that an "@" name reaches only its own entry.
  const std::string ledger = Keybox(
      R"(<KeyGroups><KeyGroup name="Ledger"><Keys>)"
      R"(<Key2Value name="Currency" value="EUR"/><Key2Value name="PageSize" value="50"/>)"
      R"(<Key2Value name="PageSize" username="auditor" value="500"/>)"
      R"(<Key2Value name="a@b" username="admin@example.com" value="mail"/>)"
      R"(</Keys></KeyGroup></KeyGroups>)");
  constexpr auto V = TOrvaneKeyType::ktValue;
  // Result is the expected return. Added and Removed are the keybox lines expected to appear and
  // disappear. Error is the exact expected GetLastError, and its empty default demands no message.
  struct Case {
    const char* What;
    std::function<bool(TOrvanixSetup&)> Change;
    bool Result;
    std::vector<std::string> Added, Removed;
    std::string Error = "";
  };
  // Saving "@x" as a key, context, user or group must add a new entry of that name. Deleting the
  // missing group "@x" must fail. Deleting key "@x", context "@x" or user "@auditor" reports
  // success yet removes nothing, and in particular not the auditor's PageSize. A name holding both
  // kinds of quote can't go into an XPath, so it is refused when added.
  const Case cases[] = {
      {"key @x", [](TOrvanixSetup& S) { return S.SaveKeyEx(kBranch, u"Ledger", V, u"@x", u"", u"", u"tmp"); }, true,
       {"Ledger: <Key2Value name=\"@x\" value=\"tmp\"/>"}, {}},
      {"context @x", [](TOrvanixSetup& S) { return S.SaveKeyEx(kBranch, u"Ledger", V, u"PageSize", u"@x", u"", u"7"); },
       true, {"Ledger: <Key2Value name=\"PageSize\" context=\"@x\" value=\"7\"/>"}, {}},
      {"user @x", [](TOrvanixSetup& S) { return S.SaveKeyEx(kBranch, u"Ledger", V, u"PageSize", u"", u"@x", u"7"); },
       true, {"Ledger: <Key2Value name=\"PageSize\" username=\"@x\" value=\"7\"/>"}, {}},
      {"group @x", [](TOrvanixSetup& S) { return S.SaveKeyEx(kBranch, u"@x", V, u"K", u"", u"", u"v"); }, true,
       {"KeyGroup name=\"@x\"", "@x: <Key2Value name=\"K\" value=\"v\"/>"}, {}},
      {"group @@ saved", [](TOrvanixSetup& S) { return S.SaveKeyGroup(kBranch, u"@@"); }, true,
       {"KeyGroup name=\"@@\""}, {}},
      {"delete group @x", [](TOrvanixSetup& S) { return S.DeleteKeyGroup(kBranch, u"@x", false); }, false, {}, {}},
      {"delete key @x", [](TOrvanixSetup& S) { return S.DeleteKeyEx(kBranch, u"Ledger", V, u"@x", u"", u""); }, true,
       {}, {}},
      {"delete context @x",
       [](TOrvanixSetup& S) { return S.DeleteKeyEx(kBranch, u"Ledger", V, u"PageSize", u"@x", u""); }, true, {}, {}},
      {"delete user @x",
       [](TOrvanixSetup& S) { return S.DeleteKeyEx(kBranch, u"Ledger", V, u"PageSize", u"", u"@auditor"); }, true,
       {}, {}},
      {"a@b saved",
       [](TOrvanixSetup& S) { return S.SaveKeyEx(kBranch, u"Ledger", V, u"a@b", u"", u"admin@example.com", u"new"); },
       true, {"Ledger: <Key2Value name=\"a@b\" username=\"admin@example.com\" value=\"new\"/>"},
       {"Ledger: <Key2Value name=\"a@b\" username=\"admin@example.com\" value=\"mail\"/>"}},
      // A name that no path can hold is refused, named, where it would be added, as it could
      // not be changed or deleted afterwards.
      {"added, no path holds it",
       [](TOrvanixSetup& S) { return S.AddKeyEx(kBranch, u"Ledger", V, u"a\"']", u"", u"", u"v"); }, false, {}, {},
       "BranchKeybox AddKeyEx error: Method \"XPathFromConstArray\" reports: The value \"a\"']\" of attribute "
       "\"name\" cannot be used in an XPath: it contains a double quote and an apostrophe, \"@\" or \"]\""},
      {"a@b deleted",
       [](TOrvanixSetup& S) { return S.DeleteKeyEx(kBranch, u"Ledger", V, u"a@b", u"", u"admin@example.com"); },
       true, {}, {"Ledger: <Key2Value name=\"a@b\" username=\"admin@example.com\" value=\"mail\"/>"}},
  };
  const std::string file = Files.Root() + "B/OVKeybox.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The ledger is rewritten before each case, so every case starts from the same file and the
    // cases don't depend on each other.
    Files.Write("root/B/OVKeybox.xml", ledger);
    const std::vector<std::string> before = KeyboxEntries(file);
    auto setup = MakeSetup(u"B");
    EXPECT_EQ(c.Change(*setup), c.Result) << U(setup->GetLastError());
    // Compared exactly, so a successful change must leave the error empty.
    EXPECT_EQ(U(setup->GetLastError()), c.Error);
    const std::vector<std::string> after = KeyboxEntries(file);
    // Missing(after, before) gives the added lines and the reverse gives the removed ones. An
    // entry changed in place shows as one of each, as in the "a@b saved" case.
    EXPECT_EQ(Missing(after, before), c.Added);
    EXPECT_EQ(Missing(before, after), c.Removed);
  }
}

}  // namespace
}  // namespace vrd
