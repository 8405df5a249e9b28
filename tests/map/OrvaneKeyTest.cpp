/*
 * Tests how a map turns keybox entries and plain file names into keys and keyed XML documents. The
 * Activation fixture writes kKeybox as the branch keybox of branch B and builds the map from it.
 * Each test therefore starts with no keys. Activate wraps ActivateKey for group App with optional
 * context, no user name and required root Config. Keys sit in indexed slots of the map; a failed
 * activation returns null and leaves its text in GetKeyLastError, which the tests read back with
 * each key's detail and document. Pipes and devices are tried in a forked child through InChild,
 * so a blocking read cannot hang the test run.
 */
#include "veredav/Source/map/OrvaneKey.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "MapFixture.h"
#include "RaisedMessage.h"
#include "veredav/Source/map/Orvanix.h"

namespace vrd {
namespace {

using CX = TContextUsage;
using USR = TUserNameUsage;

// The two Config entries differ only by context, so a lookup with context Test and one without
// reach different files; Relative, Blank and OnlyValue each drive one failure or edge case in
// DefaultsAndFailedResolution.
const std::string kKeybox = Keybox(R"xml(<KeyGroups>
  <KeyGroup name="App"><Keys>
    <Key2File name="Config" filename="/etc/app/config.xml"/>
    <Key2File name="Config" context="Test" filename="/etc/app/test/config.xml"/>
    <Key2File name="Relative" filename="sub/rel.xml"/>
    <Key2File name="Blank" filename=""/>
    <Key2Value name="OnlyValue" value="/etc/app/value.xml"/>
  </Keys></KeyGroup>
</KeyGroups>)xml");

struct Activation : TMapTest {
  void SetUp() override {
    // Written before MakeMap because the map reads its keybox when it is made; the pipe test below
    // rewrites the keybox and rebuilds the map for the same reason.
    Files.Write("root/B/OVKeybox.xml", kKeybox);
    Map = MakeMap(u"B");
  }
  // Default is the file name used when the keybox has no entry for Key;
  // DefaultsAndFailedResolution shows how relative and absolute defaults are completed.
  TOrvaneKey* Activate(const String& Key, const String& Default = u"") {
    return Map->ActivateKey(u"App", Key, CX::cxOptional, USR::usrNone, u"Config", Default);
  }
};

// A key is made even when its file is absent: the name and folders come from the keybox entry
// alone, and GetKeyedFileExists reports the absence.
TEST_F(Activation, KeyForAResolvedFileThatDoesNotExist) {
  TOrvaneKey* key = Activate(u"Config");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetOwner(), Map.get());
  EXPECT_EQ(key->GetKeyIndex(), 0);
  EXPECT_EQ(key->GetKeyedFileName(), u"/etc/app/config.xml");
  // The folder keeps its trailing slash: "/etc/app/config.xml" gives "/etc/app/", and one folder
  // up gives "/etc/".
  EXPECT_EQ(key->GetKeyedFilePath(), u"/etc/app/");
  EXPECT_EQ(key->GetKeyedFilePathParentDir(), u"/etc/");
  EXPECT_EQ(key->GetKeyedFileRootNodeName(), u"Config");
  EXPECT_FALSE(key->GetKeyedFileExists());
  EXPECT_EQ(key->GetKeyedDetail().CallingMethod, u"ActivateKey");
  EXPECT_EQ(key->GetKeyedDetail().KeyBoxUsed, TKeyboxUsed::kuBranchKeybox);
  EXPECT_EQ(Map->GetOrvaneKeys(0), key);
  EXPECT_EQ(Map->GetOrvaneKeyCount(), 1);
  // An activation that succeeds leaves the map's key error empty.
  EXPECT_EQ(Map->GetKeyLastError(), u"");

  // The key's document exists without a file and carries the key's file name, root name, context
  // attribute and the map's default context; its unchanged content equals its own written text.
  TOrvaneXmlDoc* doc = key->GetKeyedFile();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetFileSpec(), key->GetKeyedFileName());
  EXPECT_EQ(doc->GetRequiredRootNodeName(), u"Config");
  EXPECT_EQ(doc->GetContextAttributeID(), u"context");
  EXPECT_EQ(doc->GetContextDefault(), Map->GetDefaultMapContext());
  EXPECT_EQ(doc->GetKeyIndex(), 0);
  EXPECT_EQ(doc->GetContentBeforeChanges(), doc->WriteToString());
  EXPECT_EQ(doc->GetXmlFormat(), TXmlFormatType::xfReadable);
  const String desc = key->GetKeyedDetail().KeyDesc;
  // The missing file is recorded on the key rather than raised, and the text names the key by its
  // KeyDesc.
  EXPECT_EQ(key->GetKeyedFileLastError(), u"Unable to locate keyed file for key " + desc +
                                              u" \nReason: File not found\nFilename: \"/etc/app/config.xml\"");

  // The document raises through the map's detail set.
  Map->SetErrorDetailAllowed({});
  // With no detail allowed only the prefix is certain, so just the first ten characters of the
  // raised text are compared.
  EXPECT_EQ(MessageOf([&] { doc->LoadFromFile(Utf8String("x")); }).substr(0, 10), u"OV Error: ");
}

TEST_F(Activation, Duplicates) {
  ASSERT_NE(Activate(u"Config"), nullptr);
  // The same arguments again give null, and the reason is left in GetKeyLastError.
  EXPECT_EQ(Activate(u"Config"), nullptr);
  EXPECT_EQ(Map->GetKeyLastError(), u"Error adding key: \nMethod \"ActivateKey\" reports: Key already exists");
  // Another context value (or usage, or user name) is another key, whatever the file.
  TOrvaneKey* test = Map->ActivateKeyEx(u"App", u"Config", CX::cxOptional, u"Test", USR::usrNone, u"", u"Config", u"");
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->GetKeyedFileName(), u"/etc/app/test/config.xml");
  EXPECT_NE(Map->ActivateKeyEx(u"App", u"Config", CX::cxRequired, u"Test", USR::usrNone, u"", u"Config", u""),
            nullptr);
  EXPECT_NE(Map->ActivateKeyEx(u"App", u"Config", CX::cxOptional, u"Test", USR::usrOptional, u"", u"Config", u""),
            nullptr);
  // One plain key and three variants of it make 4.
  EXPECT_EQ(Map->GetOrvaneKeyCount(), 4);

  // Temporary keys are the same when their files are, compared exactly.
  const String file = Files.RootW() + u"t.xml";
  TOrvaneKey* temp = Map->ActivateTempKey(file, u"T");
  ASSERT_NE(temp, nullptr);
  // ActivateTempKeyEx with the settings ActivateTempKey uses is the same key, and the message
  // still names ActivateTempKey.
  EXPECT_EQ(Map->ActivateTempKeyEx(file, u"T", CX::cxNone, u"", USR::usrNone, u""), nullptr);
  EXPECT_EQ(Map->GetKeyLastError(), u"Error adding key: \nMethod \"ActivateTempKey\" reports: Key already exists");
  // t.xml and T.xml differ only in case and give two keys.
  EXPECT_NE(Map->ActivateTempKey(Files.RootW() + u"T.xml", u"T"), nullptr);
  // A temporary key for a keyed key's file is a duplicate too.
  EXPECT_EQ(Map->ActivateTempKey(u"/etc/app/config.xml", u"Config"), nullptr);
}

// Temporary keys have no keybox group. Their detail records the file as DefaultValue, and KeyDesc
// numbers them by slot: with the keyed Config in slot 0, the first temporary key is TempKey[1].
TEST_F(Activation, TemporaryKeys) {
  ASSERT_NE(Activate(u"Config"), nullptr);
  TOrvaneKey* temp = Map->ActivateTempKey(Files.RootW() + u"t.xml", u"T");
  ASSERT_NE(temp, nullptr);
  const TKeyedDetail& d = temp->GetKeyedDetail();
  EXPECT_EQ(d.KeyDesc, u"TempKey[1]");
  EXPECT_EQ(d.KeyBoxUsed, TKeyboxUsed::kuTemp);
  EXPECT_EQ(d.KeyGroupName, u"");
  EXPECT_EQ(d.ContextUsage, CX::cxOptional);
  EXPECT_EQ(d.ContextType, TContextType::cxDefault);
  EXPECT_EQ(d.UserNameUsage, USR::usrNone);
  EXPECT_EQ(d.UserNameValue, u"");
  EXPECT_EQ(d.DefaultValue, Files.RootW() + u"t.xml");
  EXPECT_EQ(d.CallingMethod, u"ActivateTempKey");
  // GetLastKeyedDetail follows the most recent activation.
  EXPECT_EQ(Map->GetLastKeyedDetail().KeyDesc, u"TempKey[1]");

  // A relative name is completed inside the local keybox folder. A context value makes the context
  // type custom and becomes the document's context default.
  TOrvaneKey* custom = Map->ActivateTempKeyEx(u"rel.xml", u"T", CX::cxRequired, u"Test", USR::usrOptional, u"ann");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->GetKeyedFileName(), Files.LocalW() + u"rel.xml");
  EXPECT_EQ(custom->GetKeyedDetail().ContextType, TContextType::cxCustom);
  EXPECT_EQ(custom->GetKeyedDetail().ContextValue, u"Test");
  EXPECT_EQ(custom->GetKeyedFile()->GetContextDefault(), u"Test");
  EXPECT_EQ(custom->GetKeyedDetail().UserNameValue, u"ann");
  EXPECT_EQ(custom->GetKeyedDetail().CallingMethod, u"ActivateTempKey");

  // An empty file name is refused; the message reports AddKeyInternal as the method and names
  // ActivateTempKey as the caller.
  EXPECT_EQ(Map->ActivateTempKey(u"", u"T"), nullptr);
  EXPECT_EQ(Map->GetKeyLastError(),
            u"Error adding key: \nMethod \"AddKeyInternal\" reports: KeyedFileName is required for method "
            u"\"ActivateTempKey\"");
}

TEST_F(Activation, DefaultsAndFailedResolution) {
  // A relative default is taken inside the local keybox folder; an absolute one as it is.
  TOrvaneKey* relative = Activate(u"Missing", u"cfg/app.xml");
  ASSERT_NE(relative, nullptr);
  // The completed name is also stored back as the detail's DefaultValue.
  EXPECT_EQ(relative->GetKeyedFileName(), Files.LocalW() + u"cfg/app.xml");
  EXPECT_EQ(relative->GetKeyedDetail().DefaultValue, Files.LocalW() + u"cfg/app.xml");
  TOrvaneKey* absolute = Activate(u"Missing2", u"/abs/app.xml");
  ASSERT_NE(absolute, nullptr);
  EXPECT_EQ(absolute->GetKeyedFileName(), u"/abs/app.xml");
  // A resolved relative name is not completed.
  TOrvaneKey* resolved = Activate(u"Relative", u"ignored.xml");
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(resolved->GetKeyedFileName(), u"sub/rel.xml");

  // Activation looks for "Key2File" only.
  EXPECT_EQ(Activate(u"OnlyValue"), nullptr);
  const String& error = Map->GetKeyLastError();
  const String start = u"Error adding key: \nMethod \"ActivateKey\" reports: Error accessing key \"";
  EXPECT_EQ(error.substr(0, start.size()), start);
  // Only the start of the text and the note that the branch keybox was searched are checked.
  EXPECT_NE(error.find(u"not found; searched BranchKeybox"), String::npos);

  // An entry with an empty filename attribute is a failure, and so is an empty key name.
  EXPECT_EQ(Activate(u"Blank"), nullptr);
  EXPECT_NE(Map->GetKeyLastError().find(u"Attribute \"filename\" is empty"), String::npos);
  EXPECT_EQ(Activate(u""), nullptr);
  EXPECT_NE(Map->GetKeyLastError().find(u"KeyGroup and KeyName are required for method \"ActivateKey\""),
            String::npos);
  // Only Missing, Missing2 and Relative became keys; the four failed activations added none.
  EXPECT_EQ(Map->GetOrvaneKeyCount(), 3);
}

// Deactivation empties a slot without shifting the others, and the next activation fills the
// lowest empty slot before appending.
TEST_F(Activation, SlotsAreReused) {
  Map->SetName(u"Map1");
  TOrvaneKey* first = Activate(u"Config");
  TOrvaneKey* second = Map->ActivateTempKey(u"/b.xml", u"B");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Slot 0 holds the keyed Config, so the temporary key takes slot 1.
  EXPECT_EQ(second->GetKeyIndex(), 1);

  // After slot 0 is emptied, both the key count and the component count drop to one, yet the other
  // key keeps index 1.
  Map->DeactivateKey(0);
  EXPECT_EQ(Map->GetOrvaneKeyCount(), 1);
  EXPECT_EQ(Map->GetComponentCount(), 1);
  // Reading an emptied slot raises, and the message starts with the map's name and the method.
  EXPECT_EQ(MessageOf([&] { Map->GetOrvaneKeys(0); }),
            u"Map1.GetOrvaneKey: Key is not accessable as it has has been deactivated: OrvaneKeys[0]\"");
  Map->DeactivateKey(0);  // an empty slot stays empty
  // Index 2 lies past the two slots, so it is out of range rather than deactivated.
  EXPECT_EQ(MessageOf([&] { Map->GetOrvaneKeys(2); }),
            u"Map1.GetOrvaneKey: Index value '2' for OrvaneKeys[I] is out of range");
  EXPECT_EQ(MessageOf([&] { Map->DeactivateKey(-1); }),
            u"Map1.DeactivateKey: Index value '-1' for OrvaneKeys[I] is out of range");
  // With no map name, the message falls back to the "Method ... reports" form.
  Map->SetName(u"");
  EXPECT_EQ(MessageOf([&] { Map->DeactivateKey(5); }),
            u"Method \"DeactivateKey\" reports: Index value '5' for OrvaneKeys[I] is out of range");

  // The new key takes the emptied slot 0, and its KeyDesc follows the slot: TempKey[0].
  TOrvaneKey* third = Map->ActivateTempKey(u"/c.xml", u"C");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetKeyIndex(), 0);
  EXPECT_EQ(third->GetKeyedDetail().KeyDesc, u"TempKey[0]");
  EXPECT_EQ(Map->GetOrvaneKeys(0), third);
  // No empty slot is left, so this key is appended at 2.
  TOrvaneKey* fourth = Map->ActivateTempKey(u"/d.xml", u"D");
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(fourth->GetKeyIndex(), 2);

  // DeactivateAllKeys removes the slots themselves, so afterwards index 0 is out of range rather
  // than deactivated.
  Map->DeactivateAllKeys();
  EXPECT_EQ(Map->GetOrvaneKeyCount(), 0);
  EXPECT_EQ(Map->GetComponentCount(), 0);
  EXPECT_EQ(MessageOf([&] { Map->GetOrvaneKeys(0); }),
            u"Method \"GetOrvaneKey\" reports: Index value '0' for OrvaneKeys[I] is out of range");
}

// The Doc forms activate a key and load its file in one call, returning the loaded document or
// null.
TEST_F(Activation, DocumentForms) {
  Files.Write("root/cfg/app.xml", "<Config><Port>80</Port><Port context=\"Test\">8080</Port></Config>");
  TOrvaneXmlDoc* doc = Map->ActivateTempKeyDocEx(Files.RootW() + u"cfg/app.xml", u"Config", CX::cxOptional,
                                                 u"Test", USR::usrNone, u"");
  ASSERT_NE(doc, nullptr) << Utf16ToUtf8(Map->GetKeyLastError());
  // The optional context Test picks the Port variant marked Test, giving 8080 rather than 80.
  EXPECT_EQ(doc->ONodeValue(nullptr, {u"Port"}, CX::cxOptional, TVariant(0)).AsInt64(), 8080);
  EXPECT_EQ(doc->GetKeyIndex(), 0);

  // A missing file: no document, no key, the document's failure kept.
  EXPECT_EQ(Map->ActivateKeyDoc(u"App", u"Config", CX::cxNone, USR::usrNone, u"Config", u""), nullptr);
  EXPECT_EQ(Map->GetOrvaneKeyCount(), 1);
  EXPECT_EQ(Map->GetKeyLastError(), u"Unable to load keyed file for key " + Map->GetLastKeyedDetail().KeyDesc +
                                        u" \nReason: File not found\nFilename: \"/etc/app/config.xml\"");
  // A failed activation keeps the activation's text.
  EXPECT_EQ(Map->ActivateTempKeyDoc(Files.RootW() + u"cfg/app.xml", u"Config"), nullptr);
  EXPECT_EQ(Map->GetKeyLastError(), u"Error adding key: \nMethod \"ActivateTempKey\" reports: Key already exists");

  // A file with another root element does not load.
  Files.Write("root/cfg/other.xml", "<Other/>");
  // A root element other than Config is a load failure, and again no key is kept.
  EXPECT_EQ(Map->ActivateTempKeyDoc(Files.RootW() + u"cfg/other.xml", u"Config"), nullptr);
  EXPECT_NE(Map->GetKeyLastError().find(u"Root node name is \"Other\" but should be \"Config\""), String::npos);
  EXPECT_EQ(Map->GetOrvaneKeyCount(), 1);
}

// Runs AWork in a child process, which an alarm ends should it hang, and gives the text the
// work handed back, or says that it never ended.
std::string InChild(const std::function<std::string()>& AWork) {
  // The child writes its result into the pipe, and the parent reads until end of file, which comes
  // once the child exits and its write end closes.
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(60);
    // The alarm set above ends the child with a signal if the work blocks, and the parent reports
    // that instead of a result.
    const std::string text = AWork();
    // write may take only part of the text, so the loop continues from what was written; a failed
    // write ends it with whatever was sent.
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  // read returns 0 only after every write end is closed, which is why the parent closed its own
  // copy first.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by any signal gives the never-ended text instead of a partial result.
  if (WIFSIGNALED(status)) return "never ended (signal " + std::to_string(WTERMSIG(status)) + ")";
  return text;
}

// Appended to the open failure text in the expected reasons; the test also uses it to tell the
// pipe and device cases from the empty file.
constexpr char kNoFile[] = "The name is that of a pipe, a device or a socket, not a file";

// Only files are read: a key naming a pipe without a writer or a device that hands out bytes
// without end is refused at once with the reason, as is an update of it; an empty file says so.
TEST_F(Activation, KeysNamingPipesDevicesOrEmptyFilesAreRefusedWithTheReason) {
  // Opening a FIFO that has no writer blocks a reader, which is why each attempt runs in a child.
  const std::string fifo = Files.Root() + "B/pipe.xml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Files.Write("root/B/empty.xml", "");
  // The keybox is rewritten and the map rebuilt so that the three new keys are known.
  Files.Write("root/B/OVKeybox.xml",
              Keybox("<KeyGroups><KeyGroup name=\"App\"><Keys><Key2File name=\"Pipe\" filename=\"" + fifo +
                     "\"/><Key2File name=\"Zero\" filename=\"/dev/zero\"/><Key2File name=\"Empty\" filename=\"" +
                     Files.Root() + "B/empty.xml\"/></Keys></KeyGroup></KeyGroups>"));
  Map = MakeMap(u"B");
  // Each case pairs a key with the text expected after "Reason: ".
  const std::pair<const char16_t*, std::string> cases[] = {
      {u"Pipe", "Cannot open file \"" + fifo + "\". " + kNoFile},
      {u"Zero", std::string("Cannot open file \"/dev/zero\". ") + kNoFile},
      {u"Empty", "The input is empty: there is no XML to read"},
  };
  for (const auto& [key, reason] : cases) {
    SCOPED_TRACE(Utf16ToUtf8(key));
    // The child's changes to the map vanish when it exits, so each case, and the update attempt
    // below, activates against a map that has no keys.
    const std::string said = InChild([&] {
      if (Map->ActivateKeyDoc(u"App", key, CX::cxNone, USR::usrNone, u"Config", u"") != nullptr)
        return std::string("loaded");
      return Utf16ToUtf8(Map->GetKeyLastError());
    });
    EXPECT_NE(said.find("Unable to load keyed file for key"), std::string::npos) << said;
    EXPECT_NE(said.find("Reason: " + reason), std::string::npos) << said;

    // Nor is a pipe or a device held for an update, which would write into it.
    if (reason.find(kNoFile) == std::string::npos) continue;
    // ActivateKey makes the key without loading; LoadFile and BeginUpdate are then expected to
    // fail, and the reason comes from the document's last error.
    const std::string update = InChild([&] {
      TOrvaneKey* k = Map->ActivateKey(u"App", key, CX::cxNone, USR::usrNone, u"Config", u"");
      if (k == nullptr) return std::string("not activated");
      TOrvaneXmlDoc& doc = *k->GetKeyedFile();
      doc.LoadFile();
      bool reloaded = false;
      if (doc.BeginUpdate(reloaded)) return std::string("update begun");
      return Utf16ToUtf8(doc.GetLastError());
    });
    EXPECT_NE(update.find(reason), std::string::npos) << update;
  }
}

// The scheme's own files alike: a branch keybox, a local keybox or a context file that is a
// pipe, and global settings that lead to a device, are said to be no files.
TEST_F(Activation, SchemeFilesThatArePipesOrDevicesAreRefused) {
  // Branch P gets a FIFO as its keybox and as its context file, the local keybox is a FIFO too,
  // and OVGlobal.xml at the root is a link to /dev/zero.
  std::filesystem::create_directories(Files.Root() + "P");
  for (const std::string& fifo : {Files.Root() + "P/OVKeybox.xml", Files.Root() + "P/OVContext.xml",
                                  Files.Local() + "OVKeybox.xml"})
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", Files.Root() + "OVGlobal.xml");
  // The map is built inside the child because building it opens these files.
  const std::string said = InChild([&] {
    auto map = MakeMap(u"P");
    // The four results are joined with "|": branch warnings, local warnings, default context, and
    // whether the branch keybox XML was read.
    return Utf16ToUtf8(map->GetBranchKeyboxWarnings()) + "|" + Utf16ToUtf8(map->GetLocalKeyboxWarnings()) + "|" +
           Utf16ToUtf8(map->GetDefaultMapContext()) + "|" + (map->GetBranchKeyboxXmlOK() ? "ok" : "not ok");
  });
  EXPECT_NE(said.find("Cannot open file \"" + Files.Root() + "P/OVKeybox.xml\". " + kNoFile), std::string::npos)
      << said;
  EXPECT_NE(said.find("Cannot open file \"" + Files.Local() + "OVKeybox.xml\". " + kNoFile), std::string::npos)
      << said;
  // "||not ok" means the default context came out empty and the branch keybox was not read.
  EXPECT_NE(said.find("||not ok"), std::string::npos) << "no default context: " << said;
}

// When BeginUpdate finds the file changed on disk, it reloads it, reports that through reloaded
// and calls the map's OnKeyedFileReloaded handler with the document's key.
TEST_F(Activation, ReloadedFileCallsTheMapWithTheKey) {
  Files.Write("root/cfg/app.xml", "<Config><Port>80</Port></Config>");
  TOrvaneXmlDoc* doc = Map->ActivateTempKeyDoc(Files.RootW() + u"cfg/app.xml", u"Config");
  ASSERT_NE(doc, nullptr);
  // The document came from the only activation, so its key is in slot 0.
  TOrvaneKey* key = Map->GetOrvaneKeys(0);
  std::vector<TOrvaneKey*> senders;
  Map->SetOnKeyedFileReloaded([&](TOrvaneKey* Sender) { senders.push_back(Sender); });

  Files.Write("root/cfg/app.xml", "<Config><Port>8080</Port></Config>");  // another process
  bool reloaded = false;
  ASSERT_TRUE(doc->BeginUpdate(reloaded)) << Utf16ToUtf8(doc->GetLastError());
  EXPECT_TRUE(reloaded);
  EXPECT_EQ(senders, std::vector<TOrvaneKey*>{key});
  EXPECT_EQ(doc->ONodeValue(nullptr, {u"Port"}, CX::cxNone, TVariant(0)).AsInt64(), 8080);

  // A new file is not written from a text while the document holds its file.
  String error;
  // While an update is open, CreateKeyedFileFromString raises instead of returning false.
  EXPECT_EQ(MessageOf([&] { key->CreateKeyedFileFromString(u"<Config/>", error); }),
            u"Method \"CreateKeyedFileFromString\" reports: Invalid use of CreateKeyedFileFromString - because "
            u"BeginUpdate has been called and EndUpdate or CancelUpdate has not.");
  // CancelUpdate ends the update, after which the file can be written from text again.
  doc->CancelUpdate();
  EXPECT_TRUE(key->CreateKeyedFileFromString(u"<Config/>", error)) << Utf16ToUtf8(error);
}

// Reads TExampleRoot's files for branch Finance. With the optional context Test, the Host read
// gives the Test variant, and without a context it gives the plain one.
TEST(ActivationExample, KeyedConfigurationFileOfTheExampleRoot) {
  TExampleRoot example;
  auto map = TOrvanixAdmin::CreateForBranch(u"Finance");
  TOrvaneXmlDoc* ledger =
      map->ActivateKeyDocEx(u"Ledger", u"Settings", CX::cxOptional, u"Test", USR::usrNone, u"", u"LedgerSettings", u"");
  ASSERT_NE(ledger, nullptr) << Utf16ToUtf8(map->GetKeyLastError());
  EXPECT_EQ(ledger->ONodeValue(nullptr, {u"Database/Host"}, CX::cxOptional, TVariant(u"")).ToString(), u"localhost");
  EXPECT_EQ(ledger->ONodeValue(nullptr, {u"Database/Host"}, CX::cxNone, TVariant(u"")).ToString(),
            u"db1.finance.internal");
  EXPECT_EQ(ledger->ONodeAttr(nullptr, {u"Posting"}, CX::cxOptional, TVariant(0), u"closeDay").AsInt64(), 1);

  // The archive is named but not made yet: the key exists, its document does not load.
  TOrvaneKey* archive = map->ActivateKey(u"Ledger", u"Archive", CX::cxOptional, USR::usrNone, u"LedgerArchive", u"");
  ASSERT_NE(archive, nullptr);
  EXPECT_FALSE(archive->GetKeyedFileExists());
  // The archive's folder is the config folder of the branch under the example root, known even
  // though the file is not made.
  EXPECT_EQ(archive->GetKeyedFilePath(), Utf8ToUtf16(example.Root()) + u"Finance/config/");
}

// CreateKeyedFileFromString parses the text and writes it to the key's file, making missing
// folders, without loading it into the key's document.
TEST_F(Activation, CreateKeyedFileFromString) {
  TOrvaneKey* key = Map->ActivateTempKey(Files.RootW() + u"new/deeper/app.xml", u"Config");
  ASSERT_NE(key, nullptr);
  const String before = key->GetKeyedFile()->WriteToString();
  String error;
  EXPECT_TRUE(key->CreateKeyedFileFromString(u"<Config><Port>80</Port></Config>", error));
  EXPECT_EQ(error, u"");
  const std::string written = ReadFile(Files.Root() + "new/deeper/app.xml");
  EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(written.find("<Port>80</Port>"), std::string::npos);
  EXPECT_NE(written.find("\n"), std::string::npos) << "written readable";
  EXPECT_TRUE(key->GetKeyedFileExists());
  EXPECT_EQ(key->GetKeyedFile()->WriteToString(), before);  // the key's document is not touched

  // A failed parse gives a message naming the key and the full file name, followed by the parser's
  // reason.
  const String reasonStart = u"Unable to create keyed file for key TempKey[0] \nReason: \"" + Files.RootW() +
                             u"new/deeper/app.xml\": ";
  EXPECT_FALSE(key->CreateKeyedFileFromString(u"<Config><Port>", error));
  EXPECT_EQ(error.substr(0, reasonStart.size()), reasonStart);
  EXPECT_GT(error.size(), reasonStart.size());
  // The file written before stays as it was when the new text does not parse.
  EXPECT_NE(ReadFile(Files.Root() + "new/deeper/app.xml").find("<Port>80</Port>"), std::string::npos);

  // A folder that cannot be made: a file stands where it would go.
  Files.Write("root/blocker", "");
  // blocker is a file, so the folder blocker/sub cannot be made.
  TOrvaneKey* blocked = Map->ActivateTempKey(Files.RootW() + u"blocker/sub/app.xml", u"Config");
  ASSERT_NE(blocked, nullptr);
  // With detail limited to edFileNames, the reason names the file as app.xml instead of its full
  // path.
  Map->SetErrorDetailAllowed({TErrorDetailAllowed::edFileNames});
  EXPECT_FALSE(blocked->CreateKeyedFileFromString(u"<Config/>", error));
  const String folders = u"Unable to create keyed file for key TempKey[1] \nReason: \"app.xml\": unable to create "
                         u"folders in path - ";
  EXPECT_EQ(error.substr(0, folders.size()), folders);
  EXPECT_GT(error.size(), folders.size());
}

}  // namespace
}  // namespace vrd
