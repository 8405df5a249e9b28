/*
 * Exercises TOrvanix, the map that takes its root folder from the Orvanix variable and loads the
 * branch and local keyboxes. It also tests TOrvanixAdmin's getters, which report whether each
 * keybox exists and loaded, and why not. The default context comes from the local, branch and
 * global context files in that order of precedence, with each file's root element checked. Reset
 * makes the map look at disk again and drops its active keys; setters that move the keyboxes are
 * refused while keys are active. The process tests check program and library paths from
 * /proc/self/exe or from project options, and the default user name from the environment. One test
 * re-runs a copy of this program from another folder and reads its answer back from a file.
 */
#include "veredav/Source/map/Orvanix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pwd.h>

#include <chrono>
#include <thread>

#include "MapFixture.h"
#include "RaisedMessage.h"
#include "veredav/Source/map/OrvaneKey.h"

namespace vrd {
namespace {

using TLocation = TLocalKeyboxLocation;
using TDetail = TErrorDetailAllowed;
using CX = TContextUsage;

// One group "G" whose value key "K" is "v", so a lookup shows which keybox was loaded.
const std::string kGoodKeybox = Keybox("<KeyGroups><KeyGroup name=\"G\"><Keys>"
                                       "<Key2Value name=\"K\" value=\"v\"/></Keys></KeyGroup></KeyGroups>");

// Builds a context file with the given root element and default context. A comment sits ahead of
// the element, and the tests still read the value past it.
std::string ContextFile(const std::string& Root, const std::string& Value) {
  return "<?xml version=\"1.0\"?><" + Root + "><!-- first --><DefaultContext value=\"" + Value + "\"/></" + Root +
         ">";
}

using Scratch = TMapTest;

TEST_F(Scratch, RootFromTheEnvironment) {
  // Set without the trailing slash; the map reports the root with one.
  Env.emplace("Orvanix", Files.Dir().Path("root"));  // without the trailing delimiter
  auto map = MakeMap(u"");
  EXPECT_TRUE(map->GetOrvanixEnvVarExists());
  EXPECT_EQ(map->GetOrvanixRootFolder(), Files.RootW());

  // Both an unset and an empty variable count as absent. Reset makes the map read the variable
  // again.
  for (const auto& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
    Env.emplace("Orvanix", unset);
    map->Reset();
    EXPECT_FALSE(map->GetOrvanixEnvVarExists());
    EXPECT_EQ(map->GetOrvanixRootFolder(), u"");
  }
}

TEST_F(Scratch, BranchIsStoredWithOneTrailingDelimiterAndNoLeadingOne) {
  // A single leading slash is dropped and exactly one trailing slash kept. "//B" loses only one
  // leading slash, giving "/B/", and "/" becomes empty.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"", u""},          {u"B", u"B/"},         {u"/B", u"B/"},       {u"B/", u"B/"},
      {u"/B/", u"B/"},     {u"B/Sub", u"B/Sub/"}, {u"//B", u"/B/"},     {u"/", u""},
  };
  auto map = MakeMap(u"");
  for (const auto& [given, stored] : cases) {
    map->SetOrvaneBranch(given);
    EXPECT_EQ(map->GetOrvaneBranch(), stored) << Utf16ToUtf8(given);
  }
}

// One load-state case: whether the variable is set, the branch, the keybox text, and the expected
// Exists and XmlOK.
struct BranchCase {
  bool Env;
  const char16_t* Branch;
  const char* KeyboxText;  // null: no file
  bool Exists;
  bool XmlOK;
  const char16_t* Reason;  // what the stored warning says after "Reason: "; null: no warning
};

TEST_F(Scratch, BranchKeyboxStates) {
  // The cases run no branch, no variable, no file, a good keybox, an unclosed element and a wrong
  // root element. Only the last two exist without loading, and both give a reason of their own.
  const BranchCase cases[] = {
      {true, u"", kGoodKeybox.c_str(), false, false, u"OrvaneBranch was not specified"},
      {false, u"B", kGoodKeybox.c_str(), false, false, u"Orvanix environment variable not found"},
      {true, u"B", nullptr, false, false, u"File not found"},
      {true, u"B", kGoodKeybox.c_str(), true, true, nullptr},
      {true, u"B", "<OVKeybox><KeyGroups></OVKeybox>", true, false, u""},
      {true, u"B", "<Keybox/>", true, false, u""},
  };
  for (const BranchCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Branch) + (c.KeyboxText != nullptr ? c.KeyboxText : "(no file)"));
    // Each case gets a fresh root and its own variable value, so no load state carries over.
    TScratchRoot files;
    TEnvGuard env("Orvanix", c.Env ? std::optional<std::string>(files.Root()) : std::nullopt);
    if (c.KeyboxText != nullptr) files.Write("root/B/OVKeybox.xml", c.KeyboxText);
    auto map = TOrvanixAdmin::CreateForBranch(c.Branch);
    EXPECT_EQ(map->GetBranchKeyboxExists(), c.Exists);
    EXPECT_EQ(map->GetBranchKeyboxXmlOK(), c.XmlOK);
    EXPECT_EQ(map->GetBranchKeyboxXml() != nullptr, c.XmlOK);
    // Only with both the variable and a branch is there a full keybox name. Otherwise the name is
    // empty, and the warning ends in a single space.
    const bool named = c.Env && c.Branch[0] != u'\0';
    EXPECT_EQ(map->GetBranchKeybox(), named ? files.RootW() + u"B/OVKeybox.xml" : u"");
    const String warnings = map->GetBranchKeyboxWarnings();
    if (c.Reason == nullptr) {
      EXPECT_EQ(warnings, u"");
      continue;
    }
    const String start = String(u"Error loading Orvane Branch Keybox: Reason: ") + c.Reason;
    EXPECT_EQ(warnings.substr(0, start.size()), start);
    const String name = named ? u" \"" + map->GetBranchKeybox() + u"\"" : u" ";
    EXPECT_EQ(warnings.substr(warnings.size() - name.size()), name);
    // An empty expected reason checks only that some text follows "Reason: " before the name.
    if (c.Reason[0] == u'\0') {
      EXPECT_GT(warnings.size(), start.size() + name.size()) << "a reason is given";
    }
  }
}

// A folder under a file's name is no file: the keybox is not there, its warning says it is a
// folder, and the context search goes on to the next file.
TEST_F(Scratch, FoldersNamedAsKeyboxOrContextFileAreNotFound) {
  TScratchRoot files;
  TEnvGuard env("Orvanix", files.Root());
  // Writing a file inside "OVKeybox.xml/" and "OVContext.xml/" makes both names folders.
  files.Write("root/B/OVKeybox.xml/x", "");
  files.Write("root/B/OVContext.xml/x", "");
  files.Write("root/OVGlobal.xml", "<OVGlobalSettings><DefaultContext value=\"G\"/></OVGlobalSettings>");
  auto map = TOrvanixAdmin::CreateForBranch(u"B");
  EXPECT_FALSE(map->GetBranchKeyboxExists());
  EXPECT_FALSE(map->GetBranchKeyboxXmlOK());
  EXPECT_EQ(map->GetBranchKeyboxWarnings(), u"Error loading Orvane Branch Keybox: Reason: The name is that of a "
                                             u"folder, not a file \"" + map->GetBranchKeybox() + u"\"");
  // The branch context search passes the folder and reaches the global file, and a Reset changes
  // neither outcome.
  EXPECT_EQ(map->GetDefaultMapContext(), u"G");
  map->Reset();
  EXPECT_FALSE(map->GetBranchKeyboxExists());
  EXPECT_EQ(map->GetDefaultMapContext(), u"G");
}

TEST_F(Scratch, LocalKeyboxThatFailsToLoadExistsButIsNotLoaded) {
  // The keybox is an unclosed element, so it exists but fails to load.
  Files.Write("local/OVKeybox.xml", "<OVKeybox>");
  auto map = MakeMap(u"");
  EXPECT_EQ(map->GetLocalKeybox(), Files.LocalW() + u"OVKeybox.xml");
  EXPECT_TRUE(map->GetLocalKeyboxExists());
  EXPECT_FALSE(map->GetLocalKeyboxXmlOK());
  const String start = u"Error loading Orvane Local Keybox: Reason: ";
  EXPECT_EQ(map->GetLocalKeyboxWarnings().substr(0, start.size()), start);
  // The three extra characters are the space and two quotes around the name. Anything more is the
  // parser's reason.
  EXPECT_GT(map->GetLocalKeyboxWarnings().size(), start.size() + map->GetLocalKeybox().size() + 3);

  Files.Write("local/OVKeybox.xml", kGoodKeybox);
  // After the file is made good, the Reset loads it and clears the warning.
  map->Reset();
  EXPECT_TRUE(map->GetLocalKeyboxXmlOK());
  EXPECT_EQ(map->GetLocalKeyboxWarnings(), u"");
}

// Each Reset looks for the local keybox anew: one made or removed since the last Reset counts.
TEST_F(Scratch, LocalKeyboxMadeOrRemovedBetweenResets) {
  auto map = MakeMap(u"");
  EXPECT_FALSE(map->GetLocalKeyboxExists());
  EXPECT_EQ(map->GetLocalKeyboxWarnings(),
            u"Error loading Orvane Local Keybox: Reason: File not found \"" + map->GetLocalKeybox() + u"\"");
  Files.Write("local/OVKeybox.xml", kGoodKeybox);
  map->Reset();
  EXPECT_TRUE(map->GetLocalKeyboxExists());
  ASSERT_TRUE(map->GetLocalKeyboxXmlOK());
  EXPECT_EQ(map->KeyedValue(u"G", u"K", TContextUsage::cxNone, TUserNameUsage::usrNone, u""), u"v");
  // After the file is removed and the map Reset, the key falls back to the caller's default
  // "none".
  ASSERT_EQ(::unlink(Files.Dir().Path("local/OVKeybox.xml").c_str()), 0);
  map->Reset();
  EXPECT_FALSE(map->GetLocalKeyboxExists());
  EXPECT_FALSE(map->GetLocalKeyboxXmlOK());
  EXPECT_EQ(map->KeyedValue(u"G", u"K", TContextUsage::cxNone, TUserNameUsage::usrNone, u"none"), u"none");
}

// The same where the local folder has not changed for a while, so that Resets know the
// files there are missing without looking: files made there count at the next Reset.
TEST_F(Scratch, FilesMadeInALocalFolderKnownToLackThemAreFoundByTheNextReset) {
  // Waits 0.1 s longer than kSettledNs before the map is made, so the local folder's last change
  // is older than that span.
  std::this_thread::sleep_for(std::chrono::nanoseconds(TMissingFileRound::kSettledNs + 100000000));
  auto map = MakeMap(u"");
  // Several Resets in a row while the files are still missing, before any of them is written.
  for (int round = 0; round < 3; ++round) map->Reset();
  EXPECT_FALSE(map->GetLocalKeyboxExists());
  Files.Write("local/OVKeybox.xml", kGoodKeybox);
  Files.Write("local/OVContext.xml", ContextFile("OVContext", "local"));
  map->Reset();
  EXPECT_TRUE(map->GetLocalKeyboxXmlOK());
  EXPECT_EQ(map->GetDefaultMapContext(), u"local");
}

TEST_F(Scratch, WarningsNameTheKeyboxAsTheDetailSetAllows) {
  // Both keybox names in full, as the widest detail sets show them.
  const String local = u" \"" + Files.LocalW() + u"OVKeybox.xml\"";
  const String branch = u" \"" + Files.RootW() + u"B/OVKeybox.xml\"";
  // Each set of allowed details with the name it should produce: the full path, only
  // "OVKeybox.xml", or nothing, leaving a single space.
  const struct {
    TErrorDetailAllowedSet Set;
    String Local, Branch;
  } cases[] = {
      {AllErrorDetails, local, branch},
      {{TDetail::edFilePathsAndNames}, local, branch},
      {{TDetail::edFileNames, TDetail::edMethodNames}, u" \"OVKeybox.xml\"", u" \"OVKeybox.xml\""},
      {{TDetail::edComponentNames, TDetail::edMethodNames}, u" ", u" "},
  };
  // One map serves all cases. Changing the set alters the warnings already stored, with no Reset.
  auto map = MakeMap(u"B");
  for (const auto& c : cases) {
    map->SetErrorDetailAllowed(c.Set);
    EXPECT_EQ(map->GetLocalKeyboxWarnings(), u"Error loading Orvane Local Keybox: Reason: File not found" + c.Local);
    EXPECT_EQ(map->GetBranchKeyboxWarnings(), u"Error loading Orvane Branch Keybox: Reason: File not found" + c.Branch);
  }
}

// One precedence case: whether the variable is set, the branch, each file's root element, and the
// context expected.
struct ContextCase {
  bool Env;
  const char* Branch;
  const char* LocalRoot;  // root element of each context file; null: no file; "!": unreadable
  const char* BranchRoot;
  const char* GlobalRoot;
  // The default context the map should report; empty when no file gives one.
  const char16_t* Expected;
};

TEST(DefaultContext, PrecedenceOfTheContextFiles) {
  // Local beats branch, and branch beats global. The case of a root element is ignored, but a root
  // of the wrong kind, such as OVGlobalSettings in a local file, makes the file count as absent.
  // Without the variable only the local file counts.
  const ContextCase cases[] = {
      {true, "B", "OVContext", "OVContext", "OVGlobalSettings", u"local"},
      {true, "B", nullptr, "OVContext", "OVGlobalSettings", u"branch"},
      {true, "B", nullptr, nullptr, "OVGlobalSettings", u"global"},
      {true, "B", "ovcontext", "OVContext", "OVGlobalSettings", u"local"},
      {true, "B", "OVGlobalSettings", "OVCONTEXT", "OVGlobalSettings", u"branch"},
      {true, "B", "!", "!", "ovglobalsettings", u"global"},
      {true, "B", nullptr, "Other", "OVContext", u""},
      {false, "B", nullptr, "OVContext", "OVGlobalSettings", u""},
      {false, "B", "OVContext", "OVContext", "OVGlobalSettings", u"local"},
      {true, "", nullptr, "OVContext", "OVGlobalSettings", u"branch"},  // root + "OVContext.xml"
  };
  for (const ContextCase& c : cases) {
    SCOPED_TRACE(std::string(c.Branch) + " " + (c.LocalRoot ? c.LocalRoot : "-") + " " +
                 (c.BranchRoot ? c.BranchRoot : "-") + " " + (c.GlobalRoot ? c.GlobalRoot : "-"));
    TScratchRoot files;
    TEnvGuard env("Orvanix", c.Env ? std::optional<std::string>(files.Root()) : std::nullopt);
    // A null root writes no file. "!" writes a file cut off mid-element, which cannot be read.
    const auto write = [&](const std::string& Name, const char* Root, const std::string& Value) {
      if (Root == nullptr) return;
      files.Write(Name, std::string(Root) == "!" ? "<OVContext><DefaultContext" : ContextFile(Root, Value));
    };
    write("local/OVContext.xml", c.LocalRoot, "local");
    // With no branch, the branch context file is written at the root itself.
    write("root/" + std::string(c.Branch) + (c.Branch[0] ? "/" : "") + "OVContext.xml", c.BranchRoot, "branch");
    write("root/OVGlobal.xml", c.GlobalRoot, "global");
    files.Write("root/B/OVKeybox.xml", kGoodKeybox);
    files.Write("local/OVKeybox.xml", kGoodKeybox);
    auto map = TOrvanixAdmin::CreateForBranch(Utf8ToUtf16(c.Branch));
    // The local context file is found in the custom local folder.
    map->SetLocalKeyboxLocation(TLocation::klCustom, files.LocalW());
    EXPECT_EQ(map->GetDefaultMapContext(), c.Expected);
    // Both keyboxes are read with the context found.
    ASSERT_TRUE(map->GetLocalKeyboxXmlOK());
    // Only a map with the variable and a branch has a branch keybox to check.
    if (c.Env && c.Branch[0]) {
      EXPECT_EQ(map->GetBranchKeyboxXml()->GetContextDefault(), c.Expected);
    }
  }
}

TEST(DefaultContext, AContextFileWithoutDefaultContextGivesNone) {
  TScratchRoot files;
  TEnvGuard env("Orvanix", files.Root());
  // The local file has the right root but no DefaultContext element, so the search goes on to the
  // global file.
  files.Write("local/OVContext.xml", "<OVContext><Other value=\"x\"/></OVContext>");
  files.Write("root/OVGlobal.xml", ContextFile("OVGlobalSettings", "global"));
  auto map = TOrvanix::CreateForBranch(u"");
  map->SetLocalKeyboxLocation(TLocation::klCustom, files.LocalW());
  EXPECT_EQ(map->GetDefaultMapContext(), u"global");
}

// A new map reads the context files as they are when it starts, whatever a map before it read.
TEST(DefaultContext, EveryNewMapSeesTheContextFilesAsTheyAreThen) {
  TScratchRoot files;
  TEnvGuard env("Orvanix", files.Root());
  files.Write("root/OVGlobal.xml", ContextFile("OVGlobalSettings", "global"));
  // Each call makes and discards a map, so each result shows what a fresh map reads from disk.
  const auto contextOfNewMap = [] { return TOrvanix::CreateForBranch(u"B")->GetDefaultMapContext(); };
  EXPECT_EQ(contextOfNewMap(), u"global");
  files.Write("root/B/OVContext.xml", ContextFile("OVContext", "one"));
  EXPECT_EQ(contextOfNewMap(), u"one") << "context file made";
  files.Write("root/B/OVContext.xml", ContextFile("OVContext", "second"));
  EXPECT_EQ(contextOfNewMap(), u"second") << "context file rewritten";
  files.Write("root/B/OVContext.xml", ContextFile("Other", "second"));
  // A branch file whose root is not OVContext is skipped, which brings back the global value.
  EXPECT_EQ(contextOfNewMap(), u"global") << "root element renamed";
  files.Write("root/OVGlobal.xml", ContextFile("OVGlobalSettings", "global2"));
  EXPECT_EQ(contextOfNewMap(), u"global2") << "global settings rewritten";
  ASSERT_EQ(::unlink(files.Dir().Path("root/OVGlobal.xml").c_str()), 0);
  // With no context file left, the default context is empty.
  EXPECT_EQ(contextOfNewMap(), u"") << "global settings removed";
}

// ---- Setters ---------------------------------------------------------------------------

TEST_F(Scratch, SettersAreRefusedWhileKeysAreActive) {
  Files.Write("root/B/OVKeybox.xml", kGoodKeybox);
  auto map = MakeMap(u"B");
  map->SetName(u"Map1");
  map->SetLocalKeyboxPrefix(u"p");
  // A temporary key makes the map's keys active, so changes to where keys come from are refused
  // from here on.
  ASSERT_NE(map->ActivateTempKey(Files.RootW() + u"x.xml", u"X"), nullptr);

  // The same value changes nothing and is not refused.
  map->SetOrvaneBranch(u"/B");
  map->SetLocalKeyboxPrefix(u"p");
  map->SetLocalKeyboxPrefixEnabled(false);
  EXPECT_EQ(map->GetOrvaneKeyCount(), 1);

  // A refusal message is the map's name, a dot, the method, then the property refused.
  const auto refused = [](const char16_t* Method, const char16_t* Property) {
    return String(u"Map1.") + Method + u": Property \"" + Property +
           u"\" cannot be changed as Orvane Keys have already been added";
  };
  EXPECT_EQ(MessageOf([&] { map->SetOrvaneBranch(u"C"); }), refused(u"SetOrvaneBranch", u"OrvaneBranch"));
  EXPECT_EQ(MessageOf([&] { map->SetLocalKeyboxPrefix(u"q"); }),
            refused(u"SetLocalKeyboxPrefix", u"LocalKeyboxPrefix"));
  EXPECT_EQ(MessageOf([&] { map->SetLocalKeyboxPrefixEnabled(true); }),
            refused(u"SetLocalKeyboxPrefixEnabled", u"LocalKeyboxPrefixEnabled"));
  EXPECT_EQ(MessageOf([&] { map->SetLocalKeyboxLocation(TLocation::klCustom, Files.LocalW()); }),
            refused(u"SetLocalKeyboxLocation", u"LocalKeyboxLocation"));
  // The refused calls left the branch and the key count as they were.
  EXPECT_EQ(map->GetOrvaneBranch(), u"B/");
  EXPECT_EQ(map->GetOrvaneKeyCount(), 1);

  // Without the method and component details the text stands alone.
  map->SetErrorDetailAllowed({});
  EXPECT_EQ(MessageOf([&] { map->SetOrvaneBranch(u"C"); }),
            u"OV Error: Property \"OrvaneBranch\" cannot be changed as Orvane Keys have already been added");

  // Reset drops the active key, after which the branch can change again.
  map->Reset();
  EXPECT_EQ(map->GetOrvaneKeyCount(), 0);
  map->SetOrvaneBranch(u"C");
  EXPECT_EQ(map->GetOrvaneBranch(), u"C/");
}

TEST_F(Scratch, LocalKeyboxLocation) {
  auto map = MakeMap(u"");
  map->SetName(u"Map1");
  // klLibraryPath is refused in a program that is not a library, and klCustom is refused with an
  // empty path. Both refusals leave the fixture's custom location in place.
  EXPECT_EQ(MessageOf([&] { map->SetLocalKeyboxLocation(TLocation::klLibraryPath, u""); }),
            u"Map1.SetLocalKeyboxLocation: Invalid LocalKeyboxLocation - Setting to \"klLibraryPath\" is only "
            u"valid inside a DLL or SO");
  EXPECT_EQ(MessageOf([&] { map->SetLocalKeyboxLocation(TLocation::klCustom, u""); }),
            u"Map1.SetLocalKeyboxLocation: A CustomPath must be specified when setting LocalKeyboxLocation to "
            u"\"klCustom\"");
  EXPECT_EQ(map->GetLocalKeyboxLocation(), TLocation::klCustom);
  EXPECT_EQ(map->GetLocalKeyboxPath(), Files.LocalW());

  // A custom folder is taken as given: no delimiter is added.
  const String noDelimiter = Files.LocalW().substr(0, Files.LocalW().size() - 1);
  // The custom path is used as given, so the file name is joined with no slash between.
  map->SetLocalKeyboxLocation(TLocation::klCustom, noDelimiter);
  EXPECT_EQ(map->GetLocalKeybox(), noDelimiter + u"OVKeybox.xml");

  // The path argument is not used for klExecutablePath; the location comes from the program.
  map->SetLocalKeyboxLocation(TLocation::klExecutablePath, u"ignored");
  EXPECT_EQ(map->GetLocalKeyboxPath(), map->GetExecutablePath());
}

TEST_F(Scratch, CustomLocalFolderHoldsTheKeyboxAndTheContextFile) {
  Files.Write("local/OVKeybox.xml", kGoodKeybox);
  Files.Write("local/OVContext.xml", ContextFile("OVContext", "Dev"));
  auto map = MakeMap(u"");
  EXPECT_TRUE(map->GetLocalKeyboxXmlOK());
  EXPECT_EQ(map->GetDefaultMapContext(), u"Dev");
  EXPECT_EQ(map->KeyedValue(u"G", u"K", TContextUsage::cxNone, TUserNameUsage::usrNone, u""), u"v");
}

TEST_F(Scratch, ServicePrefixCountsOnceEnabled) {
  Files.Write("local/svc.OVKeybox.xml", kGoodKeybox);
  // A service map is given a prefix, but the prefix stays disabled, so the plain file name is used
  // at first.
  auto map = TOrvanix::CreateForService(u"B", u"svc.");
  map->SetLocalKeyboxLocation(TLocation::klCustom, Files.LocalW());
  EXPECT_EQ(map->GetLocalKeyboxPrefix(), u"svc.");
  EXPECT_FALSE(map->GetLocalKeyboxPrefixEnabled());
  EXPECT_EQ(map->GetLocalKeybox(), Files.LocalW() + u"OVKeybox.xml");
  EXPECT_FALSE(map->GetLocalKeyboxExists());

  // Enabling the prefix switches to the prefixed keybox, which exists and loads. A different
  // prefix then names a file that is not there.
  map->SetLocalKeyboxPrefixEnabled(true);
  EXPECT_EQ(map->GetLocalKeybox(), Files.LocalW() + u"svc.OVKeybox.xml");
  EXPECT_TRUE(map->GetLocalKeyboxXmlOK());
  map->SetLocalKeyboxPrefix(u"other.");
  EXPECT_FALSE(map->GetLocalKeyboxExists());
}

// ---- Construction and the process ---------------------------------------------------------

TEST(OrvanixProcess, ProgramPathsComeFromTheSystemNotFromTheCommandLine) {
  auto map = TOrvanix::CreateForBranch(u"");
  // readlink does not add a terminating NUL, so one byte is left spare and exactly n bytes are
  // used.
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  const String program = Utf8ToUtf16(std::string(exe, n));
  // The test program has no extension, so the path and the name without extension join into the
  // full program path.
  EXPECT_EQ(map->GetExecutablePath() + map->GetExecutableNameNoExt(), program);
  EXPECT_EQ(map->GetExecutablePath().back(), u'/');
  // The map library is linked into the test program: no library paths.
  EXPECT_EQ(map->GetLibraryPath(), u"");
  EXPECT_EQ(map->GetLibraryNameNoExt(), u"");
  EXPECT_EQ(map->GetLocalKeyboxLocation(), TLocation::klExecutablePath);
  EXPECT_EQ(map->GetLocalKeyboxPath(), map->GetExecutablePath());
  EXPECT_EQ(map->GetLocalKeyboxPrefix(), map->GetExecutableNameNoExt());
  EXPECT_FALSE(map->GetLocalKeyboxPrefixEnabled());
  // A new map allows every error detail.
  EXPECT_EQ(map->GetErrorDetailAllowed(), AllErrorDetails);
}

TEST(OrvanixProcess, DefaultUserName) {
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  struct Case {
    std::optional<std::string> UserName, User, LogName;
    String Expected;
  };
  // The name comes from USERNAME, then USER, then LOGNAME, and an empty value is skipped like a
  // missing one. With none set, the account of the effective user is used.
  const Case cases[] = {
      {"ann", "bob", "carl", u"ann"},
      {std::nullopt, "bob", "carl", u"bob"},
      {"", "", "carl", u"carl"},
      {std::nullopt, std::nullopt, std::nullopt, Utf8ToUtf16(account->pw_name)},
  };
  for (const Case& c : cases) {
    TEnvGuard a("USERNAME", c.UserName), b("USER", c.User), l("LOGNAME", c.LogName);
    // Constructed with no owner on each pass, so each case reads the environment as its guards set
    // it.
    EXPECT_EQ(TOrvanix(nullptr).GetDefaultUserName(), c.Expected);
  }
}

class TLibraryProject : public IOrvaneProjectOptions {
 public:
  explicit TLibraryProject(const TComponent* AExpectedOwner, String ATarget = u"libplugin.so", bool ALibrary = true)
      : FExpectedOwner(AExpectedOwner), FTarget(std::move(ATarget)), FLibrary(ALibrary) {}
  bool BuildsLibrary(const TComponent* ATopOwner) const override {
    EXPECT_EQ(ATopOwner, FExpectedOwner);
    return FLibrary;
  }
  String OutputFolder(const TComponent*) const override { return u"/build/out/"; }
  String TargetFileName(const TComponent*) const override { return FTarget; }

 private:
  const TComponent* FExpectedOwner;
  String FTarget;
  bool FLibrary;
};

TEST(OrvanixProcess, ProjectOptionsOfTheTopLevelOwnerGiveTheLibraryPaths) {
  TComponent form(nullptr);
  // The frame is owned by the form, so the form is the map's top-level owner, and the project
  // options must be asked with the form.
  TComponent& frame = *new TComponent(&form);
  TOrvanix& map = TOrvanix::CreateForBranch(frame, u"");
  map.SetProjectOptions(std::make_shared<TLibraryProject>(&form));
  // For a library, the executable path and name are empty, and the library's folder and name come
  // from the options.
  EXPECT_EQ(map.GetExecutablePath(), u"");
  EXPECT_EQ(map.GetExecutableNameNoExt(), u"");
  EXPECT_EQ(map.GetLibraryPath(), u"/build/out/");
  EXPECT_EQ(map.GetLibraryNameNoExt(), u"libplugin");
  EXPECT_EQ(map.GetLocalKeyboxLocation(), TLocation::klLibraryPath);
  EXPECT_EQ(map.GetLocalKeyboxPrefix(), u"libplugin");
  EXPECT_EQ(map.GetLocalKeybox(), u"/build/out/OVKeybox.xml");
  // klLibraryPath is accepted here because the options say the project builds a library. It takes
  // the output folder.
  map.SetLocalKeyboxLocation(TLocation::klLibraryPath, u"");
  EXPECT_EQ(map.GetLocalKeyboxPath(), u"/build/out/");
}

// A shared library's name ends in ".so", often followed by its version: neither is part of the
// module's name, which prefixes its local keybox.
TEST(OrvanixProcess, ModuleNameLeavesOutTheExtensionAndTheVersion) {
  struct Case {
    // A target name, whether it builds a library, and the module name expected from it.
    const char16_t* Target;
    bool Library;
    const char16_t* Name;
  } cases[] = {
      {u"libplugin.so", true, u"libplugin"},      {u"libplugin.so.1", true, u"libplugin"},
      {u"libplugin.so.1.2.3", true, u"libplugin"}, {u"libfoo-2.0.so", true, u"libfoo-2.0"},
      {u"my.plugin.so.4", true, u"my.plugin"},     {u"report.tool", false, u"report"},
      {u"tool", false, u"tool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Target));
    TComponent owner(nullptr);
    TOrvanix& map = TOrvanix::CreateForBranch(owner, u"");
    map.SetProjectOptions(std::make_shared<TLibraryProject>(&owner, c.Target, c.Library));
    EXPECT_EQ(c.Library ? map.GetLibraryNameNoExt() : map.GetExecutableNameNoExt(), c.Name);
    EXPECT_EQ(map.GetLocalKeyboxPrefix(), c.Name);
    map.SetLocalKeyboxPrefixEnabled(true);
    // With the prefix enabled, the module name is joined straight onto the keybox file name.
    EXPECT_EQ(map.GetLocalKeybox(), u"/build/out/" + String(c.Name) + u"OVKeybox.xml");
  }
}

// Run in a copy of this program (below): what its map finds beside it, written to the file
// VEREDAV_PROBE_ANSWER names.
TEST(OrvanixProcess, DISABLED_AnswersFromBesideTheProgram) {
  // Runs only in the child started below, where the parent sets the variable that names the answer
  // file.
  const char* answerFile = getenv("VEREDAV_PROBE_ANSWER");
  ASSERT_NE(answerFile, nullptr);
  auto map = TOrvanix::CreateForBranch(u"");
  std::string answer = map->GetLocalKeyboxXmlOK() ? "keybox loaded" : "no keybox";
  answer += ", value " + Utf16ToUtf8(map->KeyedValue(u"G", u"K", CX::cxNone, TUserNameUsage::usrNone, u"(none)"));
  answer += ", context " + Utf16ToUtf8(map->GetDefaultMapContext());
  // data.xml is named relative to the keybox folder, and the parent checks that it was saved
  // beside the program.
  TOrvaneXmlDoc* doc = map->ActivateKeyDoc(u"G", u"Data", CX::cxNone, TUserNameUsage::usrNone, u"Data", u"data.xml");
  bool reloaded = false;
  if (doc == nullptr) {
    answer += ", data not loaded";
  } else if (doc->BeginUpdate(reloaded)) {
    doc->GetRoot()->SetAttributeByName(u"saved", u"yes");
    answer += doc->EndUpdate() ? ", data saved" : ", data not saved";
  }
  std::ofstream(answerFile) << answer;
}

// A program in a folder whose name is not UTF-8 finds its local keybox, the context file and
// the files named relative to them, and saves there.
TEST(OrvanixProcess, LocalKeyboxInAFolderNotNamedInUtf8) {
  TempDir dir;
  const std::string folder = dir.Path("caf\xe9 \xff\xfe");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string program = folder + "/probe";
  // The running test program is copied into the folder and made executable. Beside it go the
  // keybox, context and data files it should find.
  std::filesystem::copy_file("/proc/self/exe", program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  std::ofstream(folder + "/OVKeybox.xml") << Keybox("<KeyGroups><KeyGroup name=\"G\"><Keys>"
                                                    "<Key2Value name=\"K\" value=\"beside\"/></Keys></KeyGroup></KeyGroups>");
  std::ofstream(folder + "/OVContext.xml") << ContextFile("OVContext", "Near");
  std::ofstream(folder + "/data.xml") << "<Data/>";
  const std::string answerFile = dir.Path("answer");
  // The child removes Orvanix, so only files beside the program can count. It silences stdout and
  // runs the copy with only the disabled test selected, exiting with 127 if exec fails.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    unsetenv("Orvanix");
    setenv("VEREDAV_PROBE_ANSWER", answerFile.c_str(), 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    execl(program.c_str(), program.c_str(), "--gtest_also_run_disabled_tests",
          "--gtest_filter=OrvanixProcess.DISABLED_AnswersFromBesideTheProgram", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // The parent waits for the child, requires a clean exit, then reads the answer the child wrote.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(answerFile), "keybox loaded, value beside, context Near, data saved");
  // The data file beside the program now carries the attribute the child saved.
  EXPECT_NE(ReadFile(folder + "/data.xml").find("saved=\"yes\""), std::string::npos);
}

TEST(OrvanixLifecycle, AnOwnerFreesTheMapWithItsKeys) {
  TScratchRoot files;
  std::vector<std::string> log;
  {
    TComponent owner(nullptr);
    TOrvanix& map = TOrvanix::CreateForBranch(owner, u"B");
    // The handler runs while the owner is destroyed at the end of the block. It records how many
    // keys the map still had then.
    map.SetOnDestroy([&](TComponent* Sender) {
      EXPECT_EQ(Sender, &map);
      log.push_back(std::to_string(map.GetOrvaneKeyCount()) + " keys");
    });
    ASSERT_NE(map.ActivateTempKey(files.RootW() + u"a.xml", u"A"), nullptr);
    ASSERT_NE(map.ActivateTempKey(files.RootW() + u"b.xml", u"B"), nullptr);
    // The keys are components of the map, not of the owner, which holds only the map.
    EXPECT_EQ(map.GetComponentCount(), 2);  // the keys are the map's components
    EXPECT_EQ(owner.GetComponentCount(), 1);
  }
  // The owner freed the map with both its keys still present, and the handler ran exactly once.
  EXPECT_EQ(log, std::vector<std::string>{"2 keys"});
}

// ---- The property list -------------------------------------------------------------------

TEST_F(Scratch, PropertyListShowsEveryListedPropertyInOrder) {
  Files.Write("root/B/OVKeybox.xml", kGoodKeybox);
  auto map = MakeMap(u"B");
  map->SetName(u"Map1");
  map->SetTag(7);
  map->SetOnKeyedFileReloaded([](TOrvaneKey*) {});
  // The list comes out as Name=Value lines in a fixed order, one line per listed property. Event
  // properties show "(assigned)" when set and are empty when not.
  const TStringList& list = map->GetPropertyList();
  const String local = Files.LocalW();
  const String lines[] = {
      u"Name=Map1",
      u"Tag=7",
      u"BranchKeybox=" + Files.RootW() + u"B/OVKeybox.xml",
      u"BranchKeyboxExists=True",
      u"BranchKeyboxXmlOK=True",
      u"BranchKeyboxWarnings=",
      u"DefaultMapContext=",
      u"DefaultUserName=" + map->GetDefaultUserName(),
      u"ErrorDetailAllowed=[edFileNames,edFilePathsAndNames,edComponentNames,edMethodNames]",
      u"ExecutableNameNoExt=" + map->GetExecutableNameNoExt(),
      u"ExecutablePath=" + map->GetExecutablePath(),
      u"KeyLastError=",
      u"LibraryNameNoExt=",
      u"LibraryPath=",
      u"LocalKeybox=" + local + u"OVKeybox.xml",
      u"LocalKeyboxExists=False",
      u"LocalKeyboxLocation=klCustom",
      u"LocalKeyboxPath=" + local,
      u"LocalKeyboxPrefix=" + map->GetExecutableNameNoExt(),
      u"LocalKeyboxPrefixEnabled=False",
      u"LocalKeyboxWarnings=Error loading Orvane Local Keybox: Reason: File not found \"" + local + u"OVKeybox.xml\"",
      u"LocalKeyboxXmlOK=False",
      u"PropertyList=",
      u"OrvaneBranch=B/",
      u"OrvaneKeyCount=0",
      u"OrvanixEnvVarExists=True",
      u"OrvanixRootFolder=" + Files.RootW(),
      u"OnDestroy=",
      u"OnKeyedFileReloaded=(assigned)",
  };
  // The line count is checked first, so that a missing or extra property fails here, not as a row
  // of shifted mismatches.
  ASSERT_EQ(list.GetCount(), static_cast<int>(std::size(lines)));
  for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetStrings(i), lines[i]) << i;

  // The detail set is shown as a bracketed, comma-separated list of the allowed details, or "[]"
  // when none are allowed.
  map->SetErrorDetailAllowed({TDetail::edFileNames, TDetail::edMethodNames});
  EXPECT_EQ(map->GetPropertyList().GetValues(u"ErrorDetailAllowed"), u"[edFileNames,edMethodNames]");
  map->SetErrorDetailAllowed({});
  EXPECT_EQ(map->GetPropertyList().GetValues(u"ErrorDetailAllowed"), u"[]");
}

}  // namespace
}  // namespace vrd
