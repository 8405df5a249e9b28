/*
 * Checks keyed lookups of a map against a branch keybox and a local keybox. The Keyboxes fixture
 * writes both keyboxes into a scratch root and makes a map for branch B. A table drives
 * KeyedFileNameEx, KeyedFolderEx and KeyedValueEx through context and user-name choices. For each
 * case it checks the result, the TKeyedDetail record and the text of GetKeyLastError. Further
 * tests cover the request record and the key description, and how long failure text stays. They
 * also cover which keyboxes a failure names and lookups after in-memory and on-disk changes. The
 * last ones cover KeyedFileNameForBranch as files change, as a root is renamed and across a fork.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "MapFixture.h"
#include "veredav/Source/map/KeptMaps.h"
#include "veredav/Source/map/Orvanix.h"

namespace vrd {
namespace {

using CX = TContextUsage;
using USR = TUserNameUsage;
using KT = TOrvaneKeyType;
using KU = TKeyboxUsed;

// The branch keybox B: plain, context and user-name variants, a user-name variant standing
// before the plain element, a context-only key, empty and missing values, a key group
// without keys.
const std::string kBranchKeybox = Keybox(R"xml(
  <Variables begin="$(" end=")"><Var name="Dir" value="/data"/></Variables>
  <KeyGroups>
    <KeyGroup name="G"><Keys>
      <Key2File name="F" filename="$(Dir)/plain.xml"/>
      <Key2File name="F" context="X" filename="$(Dir)/x.xml"/>
      <Key2File name="F" username="bob" filename="$(Dir)/bob.xml"/>
      <Key2File name="F" context="X" username="bob" filename="$(Dir)/x-bob.xml"/>
      <Key2File name="OnlyX" context="X" filename="/only-x.xml"/>
      <Key2Value name="U" username="Ann" value="ann"/>
      <Key2Value name="U" value="plain-u"/>
      <Key2Value name="Empty" value=""/>
      <Key2Folder name="NoValue"/>
      <Key2Folder name="Dir" folder="/srv/dir/"/>
      <Key2Value name="Both" value="branch"/>
    </Keys></KeyGroup>
    <KeyGroup name="Bare"/>
  </KeyGroups>)xml");

// The local keybox: key group G again, with other keys.
const std::string kLocalKeybox = Keybox(R"xml(
  <KeyGroups><KeyGroup name="G"><Keys>
    <Key2Value name="Both" value="local"/>
    <Key2Value name="LocalOnly" value="$(Dir)"/>
  </Keys></KeyGroup></KeyGroups>)xml");

// SetUp writes both keyboxes, then makes the map for branch B with the scratch "local/" as its
// local keybox folder. It stops the test if either keybox did not load.
struct Keyboxes : TMapTest {
  void SetUp() override {
    Files.Write("root/B/OVKeybox.xml", kBranchKeybox);
    Files.Write("local/OVKeybox.xml", kLocalKeybox);
    Map = MakeMap(u"B");
    ASSERT_TRUE(Map->GetBranchKeyboxXmlOK());
    ASSERT_TRUE(Map->GetLocalKeyboxXmlOK());
  }

  // The switch picks the lookup method from the key type. ktValue breaks out of the switch and
  // reaches KeyedValueEx below it, as any other value would.
  String Resolve(KT Type, const String& Group, const String& Key, CX Context, const String& ContextValue,
                 USR User, const String& UserName, const String& Default) {
    switch (Type) {
      case KT::ktFile:
        return Map->KeyedFileNameEx(Group, Key, Context, ContextValue, User, UserName, Default);
      case KT::ktFolder:
        return Map->KeyedFolderEx(Group, Key, Context, ContextValue, User, UserName, Default);
      case KT::ktValue:
        break;
    }
    return Map->KeyedValueEx(Group, Key, Context, ContextValue, User, UserName, Default);
  }
};

// One table row: the request, then the expected outcome. Result is what the lookup method returns,
// which is the empty string on failure even when Default is set.
struct ResolutionCase {
  const char16_t* Group;
  const char16_t* Key;
  KT Type;
  CX Context;
  const char16_t* ContextValue;
  USR User;
  const char16_t* UserName;
  const char16_t* Default;
  // Outcome.
  const char16_t* Result;
  // Which keybox answered. It is kuNone when the default or nothing answered, even though the
  // default was returned.
  KU Used;
  bool ContextUsed;
  bool UserNameUsed;
  const char16_t* Error;  // the end of KeyLastError; null: no failure
};

TEST_F(Keyboxes, ResolutionTable) {
  // Compared only as the end of the failure text (see the suffix check in the loop). The start of
  // the text holds the key description, which differs from case to case.
  const char16_t* notFound = u" not found; searched LocalKeybox and BranchKeybox (and DefaultKeyedFileName=\"\"";
  // Rows to trace. With cxOptional "Y" there is no Y variant, so the plain element answers and
  // ContextUsed stays false. With cxRequired "Y" nothing matches: an empty default gives "" and a
  // failure, while "$(Dir)/d.xml" comes back as written with no failure. With usrNone, the
  // user-name attribute is passed over: key U answers "ann" from the first element. A context
  // element is still skipped, though, so OnlyX is not found. User name "ANN" matches
  // username="Ann". An empty value is a failure whose result is "" rather than "dflt". An empty
  // group or key name fails even with a default.
  const ResolutionCase cases[] = {
      // Context variants.
      {u"G", u"F", KT::ktFile, CX::cxNone, u"", USR::usrNone, u"", u"", u"/data/plain.xml", KU::kuBranchKeybox, false, false, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxNone, u"X", USR::usrNone, u"", u"", u"/data/plain.xml", KU::kuBranchKeybox, false, false, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxOptional, u"X", USR::usrNone, u"", u"", u"/data/x.xml", KU::kuBranchKeybox, true, false, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxOptional, u"Y", USR::usrNone, u"", u"", u"/data/plain.xml", KU::kuBranchKeybox, false, false, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxRequired, u"X", USR::usrNone, u"", u"", u"/data/x.xml", KU::kuBranchKeybox, true, false, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxRequired, u"Y", USR::usrNone, u"", u"", u"", KU::kuNone, false, false, notFound},
      {u"G", u"F", KT::ktFile, CX::cxRequired, u"Y", USR::usrNone, u"", u"$(Dir)/d.xml", u"$(Dir)/d.xml", KU::kuNone, false, false, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxOptional, u"", USR::usrNone, u"", u"", u"/data/plain.xml", KU::kuBranchKeybox, true, false, nullptr},
      {u"G", u"OnlyX", KT::ktFile, CX::cxNone, u"X", USR::usrNone, u"", u"", u"", KU::kuNone, false, false, notFound},
      {u"G", u"OnlyX", KT::ktFile, CX::cxRequired, u"X", USR::usrNone, u"", u"", u"/only-x.xml", KU::kuBranchKeybox, true, false, nullptr},
      // User-name variants.
      {u"G", u"F", KT::ktFile, CX::cxNone, u"", USR::usrOptional, u"bob", u"", u"/data/bob.xml", KU::kuBranchKeybox, false, true, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxNone, u"", USR::usrOptional, u"carl", u"", u"/data/plain.xml", KU::kuBranchKeybox, false, false, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxNone, u"", USR::usrRequired, u"carl", u"", u"", KU::kuNone, false, false, notFound},
      {u"G", u"F", KT::ktFile, CX::cxNone, u"", USR::usrRequired, u"", u"", u"/data/plain.xml", KU::kuBranchKeybox, false, true, nullptr},
      {u"G", u"U", KT::ktValue, CX::cxNone, u"", USR::usrNone, u"", u"", u"ann", KU::kuBranchKeybox, false, false, nullptr},
      {u"G", u"U", KT::ktValue, CX::cxNone, u"", USR::usrOptional, u"ANN", u"", u"ann", KU::kuBranchKeybox, false, true, nullptr},
      // Both.
      {u"G", u"F", KT::ktFile, CX::cxOptional, u"X", USR::usrOptional, u"bob", u"", u"/data/x-bob.xml", KU::kuBranchKeybox, true, true, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxRequired, u"X", USR::usrOptional, u"carl", u"", u"/data/x.xml", KU::kuBranchKeybox, true, false, nullptr},
      {u"G", u"F", KT::ktFile, CX::cxOptional, u"Y", USR::usrRequired, u"bob", u"", u"/data/bob.xml", KU::kuBranchKeybox, false, true, nullptr},
      // Key types, values and keyboxes.
      {u"G", u"F", KT::ktValue, CX::cxNone, u"", USR::usrNone, u"", u"", u"", KU::kuNone, false, false, notFound},
      {u"G", u"Dir", KT::ktFolder, CX::cxNone, u"", USR::usrNone, u"", u"", u"/srv/dir/", KU::kuBranchKeybox, false, false, nullptr},
      {u"G", u"Empty", KT::ktValue, CX::cxNone, u"", USR::usrNone, u"", u"dflt", u"", KU::kuBranchKeybox, false, false, u"Attribute \"filename\" is empty"},
      {u"G", u"NoValue", KT::ktFolder, CX::cxNone, u"", USR::usrNone, u"", u"", u"", KU::kuBranchKeybox, false, false, u"Attribute \"filename\" is missing"},
      {u"G", u"Both", KT::ktValue, CX::cxNone, u"", USR::usrNone, u"", u"", u"local", KU::kuLocalKeybox, false, false, nullptr},
      // The local keybox defines no variable: its use stays as written.
      {u"G", u"LocalOnly", KT::ktValue, CX::cxNone, u"", USR::usrNone, u"", u"", u"$(Dir)", KU::kuLocalKeybox, false, false, nullptr},
      {u"Bare", u"F", KT::ktFile, CX::cxNone, u"", USR::usrNone, u"", u"", u"", KU::kuNone, false, false, notFound},
      {u"Nope", u"F", KT::ktFile, CX::cxNone, u"", USR::usrNone, u"", u"/d", u"/d", KU::kuNone, false, false, nullptr},
      // Names that cannot address a key.
      {u"", u"F", KT::ktFile, CX::cxNone, u"", USR::usrNone, u"", u"/d", u"", KU::kuNone, false, false, u"Method \"GetKeyedAttribute\" reports: KeyGroup and KeyName are required for method \"KeyedFileNameEx\""},
      {u"G", u"", KT::ktValue, CX::cxNone, u"", USR::usrNone, u"", u"/d", u"", KU::kuNone, false, false, u"Method \"GetKeyedAttribute\" reports: KeyGroup and KeyName are required for method \"KeyedValueEx\""},
      {u"G", u"F\"'", KT::ktFile, CX::cxNone, u"", USR::usrNone, u"", u"/d", u"", KU::kuNone, false, false, u"it contains a double quote and an apostrophe, \"@\" or \"]\""},
  };
  // No Reset is done between rows other than the one below, so every row starts from a map whose
  // failure text is empty.
  for (const ResolutionCase& c : cases) {
    // Labels any failed expectation with the group, key, context value and user name of the row.
    SCOPED_TRACE(Utf16ToUtf8(String(c.Group) + u"/" + c.Key + u" " + c.ContextValue + u" " + c.UserName));
    // Without this Reset, a failure from an earlier row would stay in GetKeyLastError and break
    // the empty-text check of a row that succeeds.
    Map->Reset();
    const String result = Resolve(c.Type, c.Group, c.Key, c.Context, c.ContextValue, c.User, c.UserName, c.Default);
    const TKeyedDetail& d = Map->GetLastKeyedDetail();
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(d.KeyBoxUsed, c.Used);
    EXPECT_EQ(d.ContextUsed, c.ContextUsed);
    EXPECT_EQ(d.UserNameUsed, c.UserNameUsed);
    // The detail record and GetKeyLastError agree: ExceptionOccurred is set exactly when the row
    // expects a failure, and ErrorMessage equals the failure text.
    EXPECT_EQ(d.ExceptionOccurred, c.Error != nullptr);
    EXPECT_EQ(d.ErrorMessage, Map->GetKeyLastError());
    if (c.Error == nullptr) {
      EXPECT_EQ(Map->GetKeyLastError(), u"");
      continue;
    }
    const String& error = Map->GetKeyLastError();
    // Every failure text begins with the quoted KeyDesc of this call and a newline, whatever the
    // cause.
    const String start = u"Error accessing key \"" + d.KeyDesc + u"\"\n";
    EXPECT_EQ(error.substr(0, start.size()), start);
    const String end = c.Error;
    // Guards the subtraction below. A shorter text would make the start position wrap around, and
    // substr would throw instead of reporting a mismatch.
    ASSERT_GE(error.size(), end.size());
    EXPECT_EQ(error.substr(error.size() - end.size()), end) << Utf16ToUtf8(error);
  }
}

// Shows what the detail record keeps of the request itself, apart from the outcome.
TEST_F(Keyboxes, RecordOfTheRequest) {
  Map->SetName(u"Map1");
  Map->KeyedFileNameEx(u"G", u"F", CX::cxOptional, u"X", USR::usrOptional, u"bob", u"dflt");
  const TKeyedDetail& d = Map->GetLastKeyedDetail();
  EXPECT_EQ(d.KeyGroupName, u"G");
  EXPECT_EQ(d.KeyName, u"F");
  EXPECT_EQ(d.KeyType, KT::ktFile);
  // An Ex call with explicit context and user-name values records them as custom. A call to
  // KeyedValue without them records the default types instead, and the user name from
  // GetDefaultUserName.
  EXPECT_EQ(d.ContextType, TContextType::cxCustom);
  EXPECT_EQ(d.ContextUsage, CX::cxOptional);
  EXPECT_EQ(d.ContextValue, u"X");
  EXPECT_EQ(d.UserNameType, TUserNameType::usrCustom);
  EXPECT_EQ(d.UserNameUsage, USR::usrOptional);
  EXPECT_EQ(d.UserNameValue, u"bob");
  EXPECT_EQ(d.DefaultValue, u"dflt");
  EXPECT_EQ(d.CallingMethod, u"KeyedFileNameEx");

  Map->KeyedValue(u"G", u"Both", CX::cxOptional, USR::usrOptional, u"");
  EXPECT_EQ(Map->GetLastKeyedDetail().ContextType, TContextType::cxDefault);
  EXPECT_EQ(Map->GetLastKeyedDetail().UserNameType, TUserNameType::usrDefault);
  EXPECT_EQ(Map->GetLastKeyedDetail().UserNameValue, Map->GetDefaultUserName());
  EXPECT_EQ(Map->GetLastKeyedDetail().CallingMethod, u"KeyedValue");
}

// KeyDesc is the path of the element found plus the variant attributes that matched. A context or
// user name that was requested but not matched is appended as "requested but not used". When
// nothing is found, KeyDesc is the request itself, listing only the context or user name whose
// usage is not None.
TEST_F(Keyboxes, DescriptionOfTheElementFoundAndOfTheRequest) {
  // The trailing space is part of every description built on this path, including the one with
  // nothing appended (first row).
  const String path = u"/OVKeybox/KeyGroups/KeyGroup[@name=\"G\"]/Keys/Key2File[@name=\"F\"] ";
  const struct {
    CX Context;
    const char16_t* ContextValue;
    USR User;
    const char16_t* UserName;
    String Desc;
  } cases[] = {
      {CX::cxNone, u"X", USR::usrNone, u"bob", path},
      {CX::cxOptional, u"X", USR::usrOptional, u"bob", path + u"[@context=\"X\"][@username=bob]"},
      {CX::cxOptional, u"Y", USR::usrOptional, u"carl",
       path + u" (context=\"Y\" requested but not used) (username=carl requested but not used)"},
      // Not found: the request itself.
      {CX::cxRequired, u"Y", USR::usrRequired, u"bob",
       u"(KeyGroupName=\"G\", KeyName=\"F\"(Context=\"Y\" Context Usage=\"Required\")"
       u"(UserName=\"bob\" UserName Usage=\"Required\"))"},
      {CX::cxNone, u"", USR::usrRequired, u"carl",
       u"(KeyGroupName=\"G\", KeyName=\"F\"(UserName=\"carl\" UserName Usage=\"Required\"))"},
      {CX::cxRequired, u"Y", USR::usrNone, u"", u"(KeyGroupName=\"G\", KeyName=\"F\"(Context=\"Y\" Context Usage=\"Required\"))"},
  };
  // No Reset happens between rows. The error checked after the loop is therefore the last failure
  // (row six), which overwrote those of rows four and five.
  for (const auto& c : cases) {
    Map->KeyedFileNameEx(u"G", u"F", c.Context, c.ContextValue, c.User, c.UserName, u"");
    EXPECT_EQ(Map->GetLastKeyedDetail().KeyDesc, c.Desc);
  }
  // This map has no name, so the failure text takes the "Method \"KeyedFileNameEx\" reports:"
  // form. Compare the "Map1.KeyedFolder:" form after SetName in the test without keyboxes.
  EXPECT_EQ(Map->GetKeyLastError(),
            u"Error accessing key \"(KeyGroupName=\"G\", KeyName=\"F\"(Context=\"Y\" Context Usage=\"Required\"))\""
            u"\nMethod \"KeyedFileNameEx\" reports: Node '(KeyGroupName=\"G\", KeyName=\"F\"(Context=\"Y\" Context "
            u"Usage=\"Required\"))' not found; searched LocalKeybox and BranchKeybox (and DefaultKeyedFileName=\"\"");
}

// A successful lookup leaves the earlier failure text in place and sets only its own
// ExceptionOccurred to false. Only Reset empties the text.
TEST_F(Keyboxes, FailureTextStaysUntilTheNextFailure) {
  EXPECT_EQ(Map->KeyedValue(u"G", u"Nope", CX::cxNone, USR::usrNone, u""), u"");
  const String failure = Map->GetKeyLastError();
  EXPECT_NE(failure, u"");
  EXPECT_EQ(Map->KeyedValue(u"G", u"Both", CX::cxNone, USR::usrNone, u""), u"local");
  EXPECT_FALSE(Map->GetLastKeyedDetail().ExceptionOccurred);
  EXPECT_EQ(Map->GetKeyLastError(), failure);
  Map->Reset();
  EXPECT_EQ(Map->GetKeyLastError(), u"");
}

// The failure lists only the keyboxes that were searched. With an empty branch only LocalKeybox is
// named. With the local folder moved to the root, where no OVKeybox.xml lies directly, only
// BranchKeybox is named.
TEST_F(Keyboxes, TheKeyboxesSearchedAreNamedInTheFailure) {
  const auto searched = [&] {
    Map->KeyedValue(u"G", u"Nope", CX::cxNone, USR::usrNone, u"");
    const String& e = Map->GetKeyLastError();
    // The text from "searched " to the end, so that the expectations do not depend on the key
    // description in front of it.
    return e.substr(e.find(u"searched "));
  };
  EXPECT_EQ(searched(), u"searched LocalKeybox and BranchKeybox (and DefaultKeyedFileName=\"\"");
  Map->SetOrvaneBranch(u"");
  EXPECT_EQ(searched(), u"searched LocalKeybox (and DefaultKeyedFileName=\"\"");
  Map->SetOrvaneBranch(u"B");
  Map->SetLocalKeyboxLocation(TLocalKeyboxLocation::klCustom, Files.RootW());
  EXPECT_EQ(searched(), u"searched BranchKeybox (and DefaultKeyedFileName=\"\"");
}

// After the branch keybox's root nodes are cleared, key F there is gone and the default "/d"
// answers. The local keybox still answers "Both".
TEST_F(Keyboxes, AKeyboxWithoutTopElementHasNoKeys) {
  Map->GetBranchKeyboxXml()->GetRootNodeList()->NodesClear();
  EXPECT_EQ(Map->KeyedFileName(u"G", u"F", CX::cxNone, USR::usrNone, u"/d"), u"/d");
  EXPECT_EQ(Map->KeyedValue(u"G", u"Both", CX::cxNone, USR::usrNone, u""), u"local");
}

// No Orvanix variable and an empty local folder, so neither keybox can load. A non-empty default
// is then returned without a failure. An empty default gives a failure that lists the load error
// of each keybox.
TEST(KeyResolution, WithoutKeyboxesOnlyTheDefaultAnswers) {
  TScratchRoot files;
  // The expected description names user "u1", the value USERNAME holds for this test.
  TEnvGuard env("Orvanix", std::nullopt), user("USERNAME", "u1");
  auto map = TOrvanix::CreateForBranch(u"B");
  map->SetLocalKeyboxLocation(TLocalKeyboxLocation::klCustom, files.LocalW());
  EXPECT_EQ(map->KeyedFolder(u"G", u"K", CX::cxOptional, USR::usrOptional, u"/default/"), u"/default/");
  EXPECT_FALSE(map->GetLastKeyedDetail().ExceptionOccurred);
  EXPECT_EQ(map->GetLastKeyedDetail().KeyBoxUsed, KU::kuNone);

  // Once the map has a name, the failure text starts with "Map1.KeyedFolder:".
  map->SetName(u"Map1");
  EXPECT_EQ(map->KeyedFolder(u"G", u"K", CX::cxNone, USR::usrNone, u""), u"");
  EXPECT_EQ(map->GetKeyLastError(),
            u"Error accessing key \"(KeyGroupName=\"G\", KeyName=\"K\"(UserName=\"u1\" UserName Usage=\"None\"))\""
            u"\nMap1.KeyedFolder: Neither a Branch nor "
            u"a Local Orvane Keybox file exists. \nDetails: \nError loading Orvane Branch Keybox: Reason: Orvanix "
            u"environment variable not found  \nError loading Orvane Local Keybox: Reason: File not found \"" +
                files.LocalW() + u"OVKeybox.xml\"");
}

// Runs lookups against the example root copied into a scratch folder, whose keyboxes name the copy
// as Root.
TEST(KeyResolution, ExampleRoot) {
  TExampleRoot example;
  TKeyedDetail detail;
  const String settings =
      KeyedFileNameForBranch(u"Finance", u"Ledger", u"Settings", CX::cxOptional, USR::usrNone, u"", detail);
  EXPECT_EQ(settings, Utf8ToUtf16(example.Root()) + u"Finance/config/ledger.xml");
  EXPECT_EQ(detail.KeyBoxUsed, KU::kuBranchKeybox);
  // KeyedFileNameForBranch records "KeyedFileName" as its calling method.
  EXPECT_EQ(detail.CallingMethod, u"KeyedFileName");

  // The global default context is Production; Payroll's own context file says Test.
  auto finance = TOrvanixAdmin::CreateForBranch(u"Finance");
  EXPECT_EQ(finance->GetDefaultMapContext(), u"Production");
  EXPECT_EQ(finance->KeyedValue(u"Reports", u"Printer", CX::cxOptional, USR::usrNone, u""), u"finance-laser-2");
  // An explicit context "Production" and a required user name "cfo" pick a different printer from
  // the default-context lookup above.
  EXPECT_EQ(finance->KeyedValueEx(u"Reports", u"Printer", CX::cxOptional, u"Production", USR::usrRequired, u"cfo", u""),
            u"boardroom-color");
  EXPECT_EQ(finance->KeyedFolderEx(u"Ledger", u"Exports", CX::cxOptional, u"Test", USR::usrNone, u"", u""),
            u"/tmp/finance/exports/");
  auto payroll = TOrvanix::CreateForBranch(u"Finance/Payroll");
  EXPECT_EQ(payroll->GetDefaultMapContext(), u"Test");
  EXPECT_EQ(payroll->KeyedFolder(u"Payroll", u"Payslips", CX::cxOptional, USR::usrNone, u""),
            u"/srv/payroll/test/payslips/");

  // The local folder: its context file and its keybox come first.
  finance->SetLocalKeyboxLocation(TLocalKeyboxLocation::klCustom, Utf8ToUtf16(example.Local()));
  // With the local folder set, the default context comes from the local context file rather than
  // the branch's.
  EXPECT_EQ(finance->GetDefaultMapContext(), u"Development");
  EXPECT_EQ(finance->KeyedValue(u"Ledger", u"PageSize", CX::cxNone, USR::usrNone, u""), u"100");
  EXPECT_EQ(finance->GetLastKeyedDetail().KeyBoxUsed, KU::kuLocalKeybox);
  EXPECT_EQ(finance->KeyedFileName(u"Logging", u"LogFile", CX::cxOptional, USR::usrNone, u""), u"/tmp/ledger.log");
  finance->SetLocalKeyboxPrefix(u"ledgertool.");
  finance->SetLocalKeyboxPrefixEnabled(true);
  EXPECT_EQ(finance->KeyedValue(u"Logging", u"Level", CX::cxOptional, USR::usrNone, u""), u"info");
}

// Another process's write of a keybox: the time is set apart from any written before.
void WriteKeyboxLater(const TScratchRoot& Files, const std::string& RelativeName, const std::string& Text, long Tick) {
  // A fixed base plus Tick is set as both access time (times[0]) and modification time (times[1]).
  // Tick 1 gives base+1 and Tick 2 gives base+2, so successive writes always differ in time, even
  // within one clock second.
  Files.Write(RelativeName, Text);
  const timespec times[2] = {{1000000000 + Tick, 0}, {1000000000 + Tick, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Files.Dir().Path(RelativeName).c_str(), times, 0), 0);
}

// After each kind of change of the branch keybox, in memory or on disk, the lookup answers
// from the keybox as it is then.
TEST_F(Keyboxes, LookupsFollowEveryChangeOfTheKeybox) {
  // A reference to the map's own branch document: changes made through it reach the next lookup
  // without any save.
  TOrvaneXmlDoc& keybox = *Map->GetBranchKeyboxXml();
  const auto lookup = [&](const String& Key) {
    // The default "none" tells a lookup that found no element apart from any real file name.
    return Map->KeyedFileNameEx(u"G", Key, CX::cxNone, u"", USR::usrNone, u"", u"none");
  };
  const auto keyF = [&] {
    // The first Key2File named F in group G, found on the live document each time it is called.
    return keybox.ONode(nullptr, {u"KeyGroups/KeyGroup", u"@name", u"G", u"/Keys/Key2File", u"@name", u"F"},
                        CX::cxNone, false);
  };
  ASSERT_EQ(lookup(u"F"), u"/data/plain.xml");
  keyF()->SetAttributeByName(u"filename", u"/changed.xml");
  EXPECT_EQ(lookup(u"F"), u"/changed.xml") << "value changed";
  keyF()->SetAttributeByName(u"name", u"F2");
  EXPECT_EQ(lookup(u"F2"), u"/changed.xml") << "key renamed";
  // With usrNone and cxNone, the old name F now falls to the username="bob" element. The
  // context="X" element before it is skipped.
  EXPECT_EQ(lookup(u"F"), u"/data/bob.xml") << "the next plain element of the old name";
  TWideXmlNode* keys = keybox.ONode(nullptr, {u"KeyGroups/KeyGroup", u"@name", u"G", u"/Keys"}, CX::cxNone, false);
  // Inserted at index 0, so it stands before every other F and wins the lookup.
  TWideXmlNode* added = keys->NodeNewAtIndex(0, u"Key2File");
  added->SetAttributeByName(u"name", u"F");
  added->SetAttributeByName(u"filename", u"/added.xml");
  EXPECT_EQ(lookup(u"F"), u"/added.xml") << "key added before the others";
  // Once renamed to Key2Folder, a file lookup no longer sees it, and F falls back to the bob
  // element.
  added->SetName(u"Key2Folder");
  EXPECT_EQ(lookup(u"F"), u"/data/bob.xml") << "element renamed";
  added->Delete();
  EXPECT_EQ(lookup(u"New"), u"none");

  // A transaction: a change cancelled, then one written.
  ASSERT_TRUE(keybox.LoadFile());
  bool reloaded = false;
  // BeginUpdate reports through reloaded whether it had to read the file again.
  ASSERT_TRUE(keybox.BeginUpdate(reloaded));
  keyF()->SetAttributeByName(u"filename", u"/cancelled.xml");
  EXPECT_EQ(lookup(u"F"), u"/cancelled.xml");
  keybox.CancelUpdate();
  EXPECT_EQ(lookup(u"F"), u"/data/plain.xml") << "cancel";
  ASSERT_TRUE(keybox.BeginUpdate(reloaded));
  keyF()->SetAttributeByName(u"filename", u"/updated.xml");
  ASSERT_TRUE(keybox.EndUpdate());
  EXPECT_EQ(lookup(u"F"), u"/updated.xml") << "update";

  // Another process's change, found by BeginUpdate and by a Reset.
  WriteKeyboxLater(Files, "root/B/OVKeybox.xml",
                   Keybox(R"(<KeyGroups><KeyGroup name="G"><Keys><Key2File name="F" filename="/foreign.xml"/>)"
                          R"(</Keys></KeyGroup></KeyGroups>)"),
                   1);
  // The file on disk is newer than the loaded copy, so BeginUpdate reloads it and sets reloaded.
  // The cancel that follows keeps the reloaded content, not the "/updated.xml" edit.
  ASSERT_TRUE(keybox.BeginUpdate(reloaded));
  EXPECT_TRUE(reloaded);
  keybox.CancelUpdate();
  EXPECT_EQ(lookup(u"F"), u"/foreign.xml") << "reload";
  WriteKeyboxLater(Files, "root/B/OVKeybox.xml",
                   Keybox(R"(<KeyGroups><KeyGroup name="G"><Keys><Key2File name="F" filename="/reset.xml"/>)"
                          R"(</Keys></KeyGroup></KeyGroups>)"),
                   2);
  // Reset picks up the second foreign write without an explicit BeginUpdate or LoadFile.
  Map->Reset();
  EXPECT_EQ(lookup(u"F"), u"/reset.xml") << "Reset";
  ASSERT_TRUE(Map->GetBranchKeyboxXml()->LoadFile()) << "the keybox Reset loaded anew";
  EXPECT_EQ(lookup(u"F"), u"/reset.xml") << "load";
}

// KeyedFileNameForBranch answers as a map made now would: a keybox or context file changed
// on disk, or a root named anew, counts at once.
TEST_F(Keyboxes, KeyedFileNameForBranchFollowsTheFiles) {
  // The optional context means the default context from OVGlobal.xml and OVContext.xml decides
  // which variant of F answers.
  TKeyedDetail detail;
  const auto lookup = [&] { return KeyedFileNameForBranch(u"B", u"G", u"F", CX::cxOptional, USR::usrNone, u"", detail); };
  EXPECT_EQ(lookup(), u"/data/plain.xml");
  // A global DefaultContext of X selects the context="X" element.
  WriteKeyboxLater(Files, "root/OVGlobal.xml",
                   "<?xml version=\"1.0\"?><OVGlobalSettings><DefaultContext value=\"X\"/></OVGlobalSettings>", 1);
  EXPECT_EQ(lookup(), u"/data/x.xml") << "default context from the new global settings";
  // The branch context file overrides the global one. Its Y has no variant, so the plain element
  // answers.
  WriteKeyboxLater(Files, "root/B/OVContext.xml",
                   "<?xml version=\"1.0\"?><OVContext><DefaultContext value=\"Y\"/></OVContext>", 2);
  EXPECT_EQ(lookup(), u"/data/plain.xml") << "the new context file comes first";
  WriteKeyboxLater(Files, "root/B/OVContext.xml",
                   "<?xml version=\"1.0\"?><OVContext><DefaultContext value=\"X\"/></OVContext>", 3);
  EXPECT_EQ(lookup(), u"/data/x.xml") << "context file rewritten";
  WriteKeyboxLater(Files, "root/B/OVKeybox.xml",
                   Keybox(R"(<KeyGroups><KeyGroup name="G"><Keys><Key2File name="F" filename="/new.xml"/>)"
                          R"(</Keys></KeyGroup></KeyGroups>)"),
                   4);
  EXPECT_EQ(lookup(), u"/new.xml") << "keybox rewritten";
  TScratchRoot other;
  other.Write("root/B/OVKeybox.xml",
              Keybox(R"(<KeyGroups><KeyGroup name="G"><Keys><Key2File name="F" filename="/other.xml"/>)"
                     R"(</Keys></KeyGroup></KeyGroups>)"));
  // Pointing Orvanix at another scratch root changes the answer on the next call.
  const TEnvGuard root("Orvanix", other.Root());
  EXPECT_EQ(lookup(), u"/other.xml") << "another root";
}

// A process made by fork keeps maps of its own: the change it sees is not taken from the
// process it was made from, whose next answer follows the change too.
TEST_F(Keyboxes, KeyedFileNameForBranchAfterAFork) {
  TKeyedDetail detail;
  const auto lookup = [&] { return KeyedFileNameForBranch(u"B", u"G", u"F", CX::cxOptional, USR::usrNone, u"", detail); };
  EXPECT_EQ(lookup(), u"/data/plain.xml");
  // ask carries one byte from parent to child, and answered carries the child's y or n back.
  int ask[2], answered[2];
  ASSERT_EQ(::pipe(ask), 0);
  ASSERT_EQ(::pipe(answered), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child blocks on ask until the parent has rewritten the keybox, so its lookup runs only
  // after the change. _exit leaves without running the test framework's exit handlers in the
  // child.
  if (child == 0) {
    char c = 0;
    const bool ok = ::read(ask[0], &c, 1) == 1 && lookup() == u"/new.xml";
    (void)!::write(answered[1], ok ? "y" : "n", 1);
    ::_exit(0);
  }
  // The ages are compared at this call, and not again before kAgeCheckMs have passed: within
  // that time only the folder watch tells of the change.
  std::this_thread::sleep_for(std::chrono::milliseconds(kAgeCheckMs + 10));
  // Must still give the old value: the keybox is rewritten only after this call.
  EXPECT_EQ(lookup(), u"/data/plain.xml");
  WriteKeyboxLater(Files, "root/B/OVKeybox.xml",
                   Keybox(R"(<KeyGroups><KeyGroup name="G"><Keys><Key2File name="F" filename="/new.xml"/>)"
                          R"(</Keys></KeyGroup></KeyGroups>)"),
                   1);
  char answer = 0;
  // Releases the child, then waits for its answer before the parent looks up itself.
  ASSERT_EQ(::write(ask[1], "x", 1), 1);
  ASSERT_EQ(::read(answered[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y') << "the child's answer";
  EXPECT_EQ(lookup(), u"/new.xml") << "the parent's answer";
  int status = 0;
  // Reaps the child so no zombie remains after the test.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int fd : {ask[0], ask[1], answered[0], answered[1]}) ::close(fd);
}

}  // namespace
}  // namespace vrd
