/*
 * Exercises TOrvaneXmlDoc's file transaction. LoadFile reads and validates the keyed file.
 * BeginUpdate locks the file, reloading it first when it has changed on disk since it was read.
 * EndUpdate writes the changes back and releases the lock, while CancelUpdate restores the text
 * from before the changes and releases it. SaveFile writes outside a transaction but is refused
 * while another holder has the lock, and calls made out of this order raise EOrvaneException.
 * Forked children hold locks from another process, run concurrent writers, or cap file size and
 * address space; the KeyedFile fixture writes a three-element R.xml before each test.
 */
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <limits.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "../platform/TempDir.h"
#include "../platform/Unprivileged.h"
#include "RaisedMessage.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/platform/NumberText.h"

namespace vrd {
namespace {

using CX = TContextUsage;

// The first line of every file that the fixture writes and that EndUpdate writes back.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Raw bytes, truncating, written past any document so they stand for another writer.
void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Bytes;
}

std::string ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Another process's write: the time is set apart from any the test wrote before.
void WriteForeign(const std::string& Path, const std::string& Bytes, long Tick) {
  WriteBytes(Path, Bytes);
  // A fixed time offset by Tick is set as both access and modification time, so the file's age
  // differs from the one recorded at load even when the size is the same; each Tick gives a
  // distinct age.
  const timespec times[2] = {{1000000000 + Tick, 5}, {1000000000 + Tick, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), times, 0), 0);
}

// A byte order mark comes first, then each UTF-16 code unit in the chosen order; for example 'R'
// (0x0052) becomes 52 00 little-endian and 00 52 big-endian.
std::string Utf16Bytes(const std::string& Utf8, bool BigEndian) {
  std::string bytes = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : Utf8ToUtf16(Utf8)) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    bytes += BigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

// A keyed file R.xml in a fresh folder.
struct KeyedFile : ::testing::Test {
  // Fields start in declaration order: Path needs Dir, and Doc needs Path through NewDoc.
  TempDir Dir;
  std::string Path = Dir.Path("R.xml");
  std::string Original = std::string(kDeclaration) + "\n<R><A v=\"1\"/><A v=\"2\"/><A v=\"3\"/></R>\n";
  // Doc is built before SetUp writes the file, so each test calls LoadFile itself.
  std::unique_ptr<TOrvaneXmlDoc> Doc = NewDoc();

  std::unique_ptr<TOrvaneXmlDoc> NewDoc() {
    // "R" is the root name that validation demands, as the failures for root "Q" show.
    return std::make_unique<TOrvaneXmlDoc>(Utf8ToUtf16(Path), u"R", u"", u"context");
  }
  void SetUp() override { WriteBytes(Path, Original); }
  bool Begin(TOrvaneXmlDoc& D) {
    // reloaded is set true first, so the check proves BeginUpdate wrote false, meaning the file
    // had not changed since it was read.
    bool reloaded = true;
    const bool ok = D.BeginUpdate(reloaded);
    EXPECT_FALSE(reloaded);
    return ok;
  }
  String Text() { return Doc->WriteToString(); }
  // Compares the current serialization with the text recorded at the last load, reload or write.
  bool ChangedInMemory() { return Doc->WriteToString() != Doc->GetContentBeforeChanges(); }
  // The exact refusal text when another document or process holds the file.
  String LockedText() {
    return u"Unable to BeginUpdate file: \nReason: Cannot open file \"" + Utf8ToUtf16(Path) +
           u"\". The file is locked by another process";
  }
};

// A forked child holds the file in an update of its own while the parent runs WhileHeld;
// then it adds an element named Change, when given, and ends its update.
template <typename F>
void WithChildUpdating(const std::string& Path, F WhileHeld, const char16_t* Change = nullptr) {
  // The child writes one byte to ready once it holds the update. The parent then closes the write
  // end of release, which ends the child's blocking read.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    TOrvaneXmlDoc doc(Utf8ToUtf16(Path), u"R", u"", u"context");
    bool reloaded = false;
    // c is 1 only when both LoadFile and BeginUpdate succeed; the parent checks it before going
    // on.
    const char c = doc.LoadFile() && doc.BeginUpdate(reloaded) ? 1 : 0;
    (void)!::write(ready[1], &c, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    // _exit ends the child without running the parent's destructors, and its status reports
    // whether EndUpdate succeeded.
    if (Change) {
      doc.GetRoot()->NodeNew(Change);
      ::_exit(doc.EndUpdate() ? 0 : 1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  // Blocks until the child holds its lock or has failed, so WhileHeld runs only while the file is
  // held.
  EXPECT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 1) << "the child could not begin its update";
  WhileHeld();
  ::close(release[1]);
  ::close(ready[0]);
  // Waiting means the child's EndUpdate, and so its change, is complete before the caller goes on.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's update failed";
}

TEST_F(KeyedFile, MisuseRaises) {
  // Each case brings a fresh document to the state given by Load, Begin and ChangeFirst, then
  // expects Call to raise with its message after the "OV Error: " prefix.
  struct Case {
    const char* What;
    bool Load, Begin, ChangeFirst;
    std::function<void(TOrvaneXmlDoc&)> Call;
    const char16_t* Message;
  } cases[] = {
      {"LoadFile in an update", true, true, false, [](TOrvaneXmlDoc& D) { D.LoadFile(); },
       u"Invalid use of LoadFile - because BeginUpdate has been called and EndUpdate or CancelUpdate has not."},
      {"SaveFile in an update", true, true, false, [](TOrvaneXmlDoc& D) { D.SaveFile(); },
       u"Invalid use of SaveFile - because BeginUpdate has been called and EndUpdate or CancelUpdate has not."},
      {"SaveFile without a load", false, false, false, [](TOrvaneXmlDoc& D) { D.SaveFile(); },
       u"SaveFile not allowed unless LoadFile used first"},
      {"BeginUpdate twice", true, true, false, [](TOrvaneXmlDoc& D) {
         bool r;
         D.BeginUpdate(r);
       },
       u"Invalid use of BeginUpdate - BeginUpdate has already been called."},
      {"changes before BeginUpdate", true, false, true, [](TOrvaneXmlDoc& D) {
         bool r;
         D.BeginUpdate(r);
       },
       u"Changes to document content are not allowed before calling BeginUpdate"},
      {"EndUpdate alone", true, false, false, [](TOrvaneXmlDoc& D) { D.EndUpdate(); },
       u"Invalid use of EndUpdate - BeginUpdate must be called first."},
      {"CancelUpdate alone", true, false, false, [](TOrvaneXmlDoc& D) { D.CancelUpdate(); },
       u"Invalid use of CancelUpdate - BeginUpdate must be called first."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto doc = NewDoc();
    if (c.Load) {
      ASSERT_TRUE(doc->LoadFile());
    }
    if (c.Begin) {
      ASSERT_TRUE(Begin(*doc));
    }
    // An element added before BeginUpdate makes the later BeginUpdate raise.
    if (c.ChangeFirst) doc->GetRoot()->NodeNew(u"B");
    EXPECT_EQ(MessageOf([&] { c.Call(*doc); }), u"OV Error: " + String(c.Message));
  }
  // Once method names are allowed in error detail, the prefix names the method instead of "OV
  // Error: ".
  Doc->SetErrorDetailAllowed({TErrorDetailAllowed::edMethodNames});
  EXPECT_EQ(MessageOf([&] { Doc->CancelUpdate(); }),
            u"Method \"CancelUpdate\" reports: Invalid use of CancelUpdate - BeginUpdate must be called first.");
}

TEST_F(KeyedFile, LoadFailures) {
  // With no file, the load fails and the recorded content is the empty document's text. The age
  // reports no file, and HasChangedOnDisk is true.
  std::filesystem::remove(Path);
  EXPECT_FALSE(Doc->LoadFile());
  EXPECT_EQ(Doc->GetLastError(), u"Unable to load file: \nReason: File not found");
  EXPECT_EQ(Doc->GetContentBeforeChanges(), Text());
  EXPECT_FALSE(Doc->GetFileAgeBeforeChanges().Exists);
  EXPECT_TRUE(Doc->HasChangedOnDisk());
  bool reloaded = true;
  // BeginUpdate has to open the file, so the reason carries the system error, and reloaded is set
  // false.
  EXPECT_FALSE(Doc->BeginUpdate(reloaded));
  EXPECT_EQ(Doc->GetLastError(), u"Unable to BeginUpdate file: \nReason: Cannot open file \"" + Utf8ToUtf16(Path) +
                                     u"\". 2: No such file or directory");
  EXPECT_FALSE(reloaded);

  // A folder at the path gives a reason of its own.
  std::filesystem::create_directory(Path);
  EXPECT_FALSE(Doc->LoadFile());
  EXPECT_EQ(Doc->GetLastError(), u"Unable to load file: \nReason: The name is that of a folder, not a file");
  std::filesystem::remove(Path);

  WriteBytes(Path, "<Q/>");
  EXPECT_TRUE(Doc->HasChangedOnDisk()) << "until it is loaded";
  // A wrong root is read but fails validation. The document keeps what it read, and the disk no
  // longer counts as changed, since its content is what was read.
  EXPECT_FALSE(Doc->LoadFile());
  EXPECT_EQ(Doc->GetLastError(),
            u"Unable to load file: \nReason: Validation failed\nInvalid root node found. Root node name is \"Q\" "
            u"but should be \"R\".");
  EXPECT_FALSE(Doc->GetXmlOK());
  EXPECT_FALSE(Doc->HasChangedOnDisk());
  EXPECT_EQ(Doc->GetRoot()->GetName(), u"Q") << "the document holds what was read";

  // Malformed XML: only the prefix is compared, because the parser's own reason follows it.
  WriteBytes(Path, "<R><A></R>");
  EXPECT_FALSE(Doc->LoadFile());
  EXPECT_EQ(Doc->GetLastError().substr(0, 30), u"Unable to load file: \nReason: ");
  EXPECT_GT(Doc->GetLastError().size(), 31u);

  WriteBytes(Path, Original);
  EXPECT_TRUE(Doc->LoadFile());
  EXPECT_TRUE(Doc->GetXmlOK());
  EXPECT_EQ(Doc->GetLastError(), u"");
  // A successful load records the file's current age as reported by FileAgeOf.
  EXPECT_EQ(Doc->GetFileAgeBeforeChanges(), FileAgeOf(Path));
}

// A file with another name beside it (a hard link) keeps both through an update and a save,
// each with the new content, its inode, mode and owner.
TEST_F(KeyedFile, EverySaveKeepsEveryNameOfTheFile) {
  // A hard link gives the same inode a second name.
  const std::string other = Dir.Path("R-master.xml");
  ASSERT_EQ(::link(Path.c_str(), other.c_str()), 0);
  ::chmod(Path.c_str(), 0604);
  // Only root can give the file another owner; otherwise the owner stays the caller, and the check
  // compares against the owner seen before.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(Path.c_str(), 65534, 65534), 0);
  }
  struct stat before{};
  ASSERT_EQ(::stat(Path.c_str(), &before), 0);
  ASSERT_TRUE(Doc->LoadFile());
  // First a change ended by EndUpdate, then a change written by SaveFile, both on the same loaded
  // document.
  for (const bool update : {true, false}) {
    SCOPED_TRACE(update ? "EndUpdate" : "SaveFile");
    if (update) {
      ASSERT_TRUE(Begin(*Doc));
    }
    Doc->GetRoot()->NodeNew(update ? u"Updated" : u"Saved");
    ASSERT_TRUE(update ? Doc->EndUpdate() : Doc->SaveFile()) << Utf16ToUtf8(Doc->GetLastError());
    for (const std::string& name : {Path, other}) {
      struct stat st{};
      ASSERT_EQ(::stat(name.c_str(), &st), 0);
      // The same inode under both names shows the file was written in place, so the other name
      // sees the new content.
      EXPECT_EQ(st.st_ino, before.st_ino);
      EXPECT_EQ(st.st_mode & 07777, 0604u);
      EXPECT_EQ(st.st_uid, before.st_uid);
      EXPECT_NE(ReadBytes(name).find(update ? "<Updated/>" : "<Saved/>"), std::string::npos) << name;
    }
    EXPECT_FALSE(Doc->HasChangedOnDisk());
  }
  // Only the two names remain in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 2);
}

// A hard-linked file saved in place keeps its inode, so only its time and size tell a change:
// a change of the same size made through its other name is seen before an update, refused at
// its end, and the other name is held with it.
TEST_F(KeyedFile, ChangesThroughAnotherNameAreSeen) {
  const std::string other = Dir.Path("R-master.xml");
  ASSERT_EQ(::link(Path.c_str(), other.c_str()), 0);
  ASSERT_TRUE(Doc->LoadFile());
  ASSERT_TRUE(Begin(*Doc));
  Doc->GetRoot()->NodeNew(u"B");
  ASSERT_TRUE(Doc->EndUpdate()) << Utf16ToUtf8(Doc->GetLastError());
  EXPECT_FALSE(Doc->HasChangedOnDisk());
  const std::string saved = ReadBytes(other);
  // Swaps one character for another, keeping the size, so only the time can show the change.
  const auto sameSize = [&](char From, char To) {
    std::string text = ReadBytes(other);
    text[text.find(From)] = To;
    // In place, as an editor that keeps the file's names writes it.
    const int fd = ::open(other.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    ::close(fd);
  };
  sameSize('B', 'C');
  // The time set through the other name is the shared inode's time, so it is seen through Path as
  // well.
  const timespec later[2] = {{2000000000, 7}, {2000000000, 7}};
  ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), later, 0), 0);
  EXPECT_TRUE(Doc->HasChangedOnDisk());
  bool reloaded = false;
  // BeginUpdate reads the changed file again and reports it, so the <C/> written through the other
  // name is now in memory.
  ASSERT_TRUE(Doc->BeginUpdate(reloaded));
  EXPECT_TRUE(reloaded);
  EXPECT_NE(Text().find(u"<C/>"), String::npos);

  // Held: the other name is the same file, held too.
  auto second = std::make_unique<TOrvaneXmlDoc>(Utf8ToUtf16(other), u"R", u"", u"context");
  ASSERT_TRUE(second->LoadFile());
  // The lock is on the file, not the name, so a document opened through the other name is refused.
  EXPECT_FALSE(second->BeginUpdate(reloaded));
  EXPECT_NE(second->GetLastError().find(u"The file is locked by another process"), String::npos);

  // A writer that ignores the lock changes it through the other name.
  Doc->GetRoot()->NodeNew(u"D");
  sameSize('C', 'E');
  const timespec latest[2] = {{2000000001, 7}, {2000000001, 7}};
  ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), latest, 0), 0);
  // Refused: the file keeps E, and the document reads it again, so D is dropped and E appears in
  // memory.
  EXPECT_FALSE(Doc->EndUpdate());
  EXPECT_EQ(Doc->GetLastError(),
            u"Unable to EndUpdate for file: \nReason: The file has been changed by another process");
  EXPECT_NE(ReadBytes(Path).find("<E/>"), std::string::npos);
  EXPECT_EQ(ReadBytes(Path), ReadBytes(other));
  EXPECT_NE(Text().find(u"<E/>"), String::npos);
  // Every write kept the size, so the age alone told each change apart.
  EXPECT_EQ(saved.size(), ReadBytes(Path).size());
}

// A file at the longest path the system takes loads and saves through an update.
TEST_F(KeyedFile, UpdatesAFileAtTheLongestPath) {
  std::string folder = Dir.Path();
  // 200-character folders, 201 bytes each with the slash, are added while room remains; the extra
  // 40 keeps space for the file name.
  while (folder.size() + 201 + 40 < PATH_MAX - 1) {
    folder += "/" + std::string(200, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  }
  // folder + "/" + n f's + ".xml" totals PATH_MAX - 1 when n = PATH_MAX - 1 - folder.size() - 1 -
  // 4.
  Path = folder + "/" + std::string(PATH_MAX - 1 - folder.size() - 1 - 4, 'f') + ".xml";
  // With PATH_MAX at 4096 the whole path is 4095 bytes.
  ASSERT_EQ(Path.size(), 4095u);
  WriteBytes(Path, Original);
  Doc = NewDoc();
  ASSERT_TRUE(Doc->LoadFile()) << Utf16ToUtf8(Doc->GetLastError());
  ASSERT_TRUE(Begin(*Doc));
  Doc->GetRoot()->NodeNew(u"Long");
  EXPECT_TRUE(Doc->EndUpdate()) << Utf16ToUtf8(Doc->GetLastError());
  EXPECT_NE(ReadBytes(Path).find("<Long/>"), std::string::npos);
}

TEST_F(KeyedFile, UpdateWritesBackWithoutTail) {
  ASSERT_TRUE(Doc->LoadFile());
  ASSERT_TRUE(Begin(*Doc));
  // The third A goes first; deleting index 1 first would shift the third A to index 1.
  Doc->GetRoot()->NodeDelete(2);
  Doc->GetRoot()->NodeDelete(1);
  EXPECT_TRUE(Doc->EndUpdate()) << Utf16ToUtf8(Doc->GetLastError());
  // The file is cut to the new, shorter text, and no bytes of the longer old text remain after it.
  EXPECT_EQ(ReadBytes(Path), std::string(kDeclaration) + "\n<R><A v=\"1\"/></R>\n");
  EXPECT_EQ(Doc->GetContentBeforeChanges(), Text());
  EXPECT_EQ(Doc->GetFileAgeBeforeChanges(), FileAgeOf(Path));
  EXPECT_FALSE(Doc->HasChangedOnDisk());
  // BeginUpdate succeeds again, so EndUpdate released the lock.
  EXPECT_TRUE(Begin(*Doc)) << "the file is released";
  Doc->CancelUpdate();
}

TEST_F(KeyedFile, AHeldFileRefusesOtherWriters) {
  ASSERT_TRUE(Doc->LoadFile());
  WithChildUpdating(Path, [&] {
    auto reader = NewDoc();
    // Loading takes no lock, so reading succeeds while the child holds the file.
    EXPECT_TRUE(reader->LoadFile()) << "readers are not blocked";
    bool reloaded = true;
    EXPECT_FALSE(Doc->BeginUpdate(reloaded));
    EXPECT_EQ(Doc->GetLastError(), LockedText());
    reader->GetRoot()->NodeNew(u"A");
    // SaveFile is refused too while another process holds the file.
    EXPECT_FALSE(reader->SaveFile());
    EXPECT_EQ(reader->GetLastError(), u"Unable to save file: \nReason: Cannot write file \"" + Utf8ToUtf16(Path) +
                                          u"\". The file is locked by another process");
  });
  // The child ended its update without a change, so the file is untouched.
  EXPECT_EQ(ReadBytes(Path), Original);
  EXPECT_TRUE(Begin(*Doc)) << "nothing was left held";

  // Within the process too, and until the document that holds it is gone.
  auto other = NewDoc();
  // A second document in the same process is refused as well; the lock lasts until its holder is
  // destroyed.
  ASSERT_TRUE(other->LoadFile());
  bool reloaded;
  EXPECT_FALSE(other->BeginUpdate(reloaded));
  EXPECT_EQ(other->GetLastError(), LockedText());
  Doc.reset();
  EXPECT_TRUE(Begin(*other));
}

TEST_F(KeyedFile, ForeignChangeIsReloadedByBeginUpdate) {
  ASSERT_TRUE(Doc->LoadFile());
  EXPECT_FALSE(Doc->HasChangedOnDisk());
  // Same length, same file: only the time tells.
  const std::string foreign = std::string(kDeclaration) + "\n<R><A v=\"9\"/><A v=\"2\"/><A v=\"3\"/></R>\n";
  // Tick 1 gives an age unlike the one SetUp's write left.
  WriteForeign(Path, foreign, 1);
  EXPECT_TRUE(Doc->HasChangedOnDisk());
  bool reloaded = false;
  ASSERT_TRUE(Doc->BeginUpdate(reloaded));
  EXPECT_TRUE(reloaded);
  // The reloaded value is the foreign 9, not the 1 first read.
  EXPECT_EQ(Doc->ONodeAttr(nullptr, {u"A"}, CX::cxNone, u"", u"v"), TVariant(u"9"));
  EXPECT_EQ(Doc->GetContentBeforeChanges(), Text());
  // After the reload the recorded text and age match the disk.
  EXPECT_FALSE(Doc->HasChangedOnDisk());
  Doc->GetRoot()->NodeNew(u"A");
  EXPECT_TRUE(Doc->EndUpdate());
  // The new A is added to the reloaded content, so the foreign change survives.
  EXPECT_EQ(ReadBytes(Path), std::string(kDeclaration) + "\n<R><A v=\"9\"/><A v=\"2\"/><A v=\"3\"/><A/></R>\n");
}

TEST_F(KeyedFile, BeginUpdateFailsWhenTheChangedFileDoesNotLoad) {
  ASSERT_TRUE(Doc->LoadFile());
  // The foreign content is malformed.
  WriteForeign(Path, "<R><A></R>", 1);
  bool reloaded = true;
  // The reload fails, so BeginUpdate fails with the load error, and reloaded stays false.
  EXPECT_FALSE(Doc->BeginUpdate(reloaded));
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(Doc->GetLastError().substr(0, 30), u"Unable to load file: \nReason: ");
  // Another document then takes the lock, so the failed BeginUpdate kept none.
  auto other = NewDoc();
  WriteBytes(Path, Original);
  ASSERT_TRUE(other->LoadFile());
  EXPECT_TRUE(Begin(*other)) << "nothing is held";
}

// A writer that ignores the lock changes the file during the update: it is not written over.
TEST_F(KeyedFile, ChangeDuringTheUpdateIsNotOverwritten) {
  const std::string foreign = std::string(kDeclaration) + "\n<R><A v=\"foreign\"/></R>\n";
  // One writer overwrites the file in place with a new time; the other renames a new file over the
  // name, giving it another inode.
  const std::function<void()> changes[] = {
      [&] { WriteForeign(Path, foreign, 2); },
      [&] {
        const std::string temp = Dir.Path("new.xml");
        WriteBytes(temp, foreign);
        std::filesystem::rename(temp, Path);
      },
  };
  for (const auto& change : changes) {
    WriteBytes(Path, Original);
    ASSERT_TRUE(Doc->LoadFile());
    ASSERT_TRUE(Begin(*Doc));
    // All of R's children are cleared in memory.
    Doc->GetRoot()->NodesClear();
    change();
    // EndUpdate finds the change and refuses. The file keeps the foreign text, and the document
    // reads it again, dropping the cleared tree.
    EXPECT_FALSE(Doc->EndUpdate());
    EXPECT_EQ(Doc->GetLastError(),
              u"Unable to EndUpdate for file: \nReason: The file has been changed by another process");
    EXPECT_EQ(ReadBytes(Path), foreign);
    EXPECT_EQ(Doc->ONodeAttr(nullptr, {u"A"}, CX::cxNone, u"", u"v"), TVariant(u"foreign")) << "read again";
    EXPECT_FALSE(Doc->HasChangedOnDisk());
    // The refused EndUpdate released the lock.
    EXPECT_TRUE(Begin(*Doc));
    Doc->CancelUpdate();
  }
}

TEST_F(KeyedFile, InvalidDocumentIsCancelled) {
  ASSERT_TRUE(Doc->LoadFile());
  ASSERT_TRUE(Begin(*Doc));
  // A renamed root fails validation at EndUpdate.
  Doc->GetRoot()->SetName(u"Q");
  EXPECT_FALSE(Doc->EndUpdate());
  EXPECT_EQ(Doc->GetLastError(),
            u"Unable to EndUpdate for file: \nReason: Validation failed\nInvalid root node found. Root node name "
            u"is \"Q\" but should be \"R\".");
  // The failed update is cancelled: memory goes back to root R, the file is untouched, and no
  // update stays open.
  EXPECT_FALSE(ChangedInMemory());
  EXPECT_EQ(Doc->GetRoot()->GetName(), u"R");
  EXPECT_EQ(ReadBytes(Path), Original);
  EXPECT_FALSE(MessageOf([&] { Doc->CancelUpdate(); }).empty()) << "no update is open";
  // The lock was released, so a new update begins.
  EXPECT_TRUE(Begin(*Doc));
  Doc->CancelUpdate();
}

TEST_F(KeyedFile, CancelUpdateRestoresAndReleases) {
  ASSERT_TRUE(Doc->LoadFile());
  ASSERT_TRUE(Begin(*Doc));
  // Sets attribute v of the first A to "x" inside the update.
  ASSERT_TRUE(Doc->ONodeAttrSave(nullptr, {u"A"}, CX::cxNone, u"x", u"v", false));
  Doc->CancelUpdate();
  // Nodes from before the cancel must not be used afterwards.
  EXPECT_EQ(Doc->GetLastNode(), nullptr) << "the nodes it named are gone";
  EXPECT_FALSE(ChangedInMemory());
  // The value read after the cancel is the original 1.
  EXPECT_EQ(Doc->ONodeAttr(nullptr, {u"A"}, CX::cxNone, u"", u"v"), TVariant(u"1"));
  auto other = NewDoc();
  ASSERT_TRUE(other->LoadFile());
  EXPECT_TRUE(Begin(*other));
}

// A failure while encoding or writing leaves the file byte for byte; the changes stay in memory.
TEST_F(KeyedFile, FailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(Doc->LoadFile());
  ASSERT_TRUE(Begin(*Doc));
  Doc->GetRoot()->NodeNew(u"B");
  // EBCDIC cannot be encoded for writing, so EndUpdate fails and the file is left as it was.
  Doc->SetExternalEncoding(TStringEncodingType::seEBCDIC);
  EXPECT_FALSE(Doc->EndUpdate());
  EXPECT_EQ(Doc->GetLastError(), u"Unable to EndUpdate for file: \nReason: Unsupported string encoding");
  EXPECT_EQ(ReadBytes(Path), Original);
  // The in-memory change is kept after the failure.
  EXPECT_TRUE(ChangedInMemory());

  // A full disk, as the file-size limit shows it, in a child process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // With SIGXFSZ ignored, exceeding the size limit makes the write fail with an error rather than
  // end the process.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    TOrvaneXmlDoc doc(Utf8ToUtf16(Path), u"R", u"", u"context");
    bool reloaded = false;
    if (!doc.LoadFile() || !doc.BeginUpdate(reloaded)) ::_exit(2);
    // An attribute of 100000 characters makes the output far larger than the 4096-byte limit.
    doc.GetRoot()->SetAttributeByName(u"big", String(100000, u'x'));
    // The limit is set after loading and beginning, so only EndUpdate's write meets it.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool ok = doc.EndUpdate();
    const String error = doc.GetLastError();
    ::_exit(!ok && error.find(u"Unable to EndUpdate for file: \nReason: Cannot write file") == 0 ? 0 : 1);
  }
  // Exit 0 means EndUpdate failed with the "Cannot write file" reason.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The file is still the original byte for byte.
  EXPECT_EQ(ReadBytes(Path), Original);
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(Dir.Path())) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u) << "no temporary file is left";
}

// A file larger than the memory the process can still take fails to load with the reason,
// and the process goes on.
TEST_F(KeyedFile, FileLargerThanMemoryFailsToLoad) {
  // A 48 MiB value (48 << 20 = 50331648 bytes) fills the attribute.
  const std::string value(48 << 20, 'x');
  WriteBytes(Path, std::string(kDeclaration) + "<R><A v=\"" + value + "\"/></R>");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // VmSize is read in kB from /proc/self/status.
    long vmKb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmSize:")) vmKb = std::atol(line.c_str() + 7);
    // The address-space limit is the current size plus 24 MiB, half the value's size, so loading
    // it cannot fit.
    const rlim_t room = static_cast<rlim_t>(vmKb) * 1024 + (24 << 20);
    const rlimit limit{room, room};
    // Exit 3 when the size could not be read or the limit set.
    if (vmKb == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    TOrvaneXmlDoc doc(Utf8ToUtf16(Path), u"R", u"", u"context");
    const bool loaded = doc.LoadFile();
    const String error = doc.GetLastError();
    ::_exit(!loaded && error.find(u"Unable to load file: \nReason: The file takes ") == 0 &&
                    error.find(u" bytes of memory free to load it") != String::npos
                ? 0
                : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal, such as on failed allocation, is reported with the signal number.
  ASSERT_TRUE(WIFEXITED(status)) << "the process ended with signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A value of a hundred megabytes, in an attribute and as an element's text, is read, changed
// and written back whole.
TEST_F(KeyedFile, ValuesOfAHundredMegabytes) {
  // 100 MiB, that is 104857600 characters.
  const size_t big = size_t(100) << 20;
  {
    std::string text = std::string(kDeclaration) + "<R><A v=\"";
    text.append(big, 'a');
    text += "\">";
    text.append(big, 'b');
    text += "</A></R>";
    WriteBytes(Path, text);
  }
  ASSERT_TRUE(Doc->LoadFile()) << Utf16ToUtf8(Doc->GetLastError());
  // The attribute and the element's text are each read whole.
  EXPECT_EQ(Doc->ONodeAttr(nullptr, {u"A"}, CX::cxNone, TVariant(u""), u"v").ToString().size(), big);
  EXPECT_EQ(Doc->ONodeValue(nullptr, {u"A"}, CX::cxNone, TVariant(u"")).ToString().size(), big);
  ASSERT_TRUE(Begin(*Doc));
  // The new attribute is one character longer, and the element's text is written back unchanged
  // beside it.
  ASSERT_TRUE(Doc->ONodeAttrSave(nullptr, {u"A"}, CX::cxNone, TVariant(String(big + 1, u'c')), u"v", false));
  ASSERT_TRUE(Doc->EndUpdate()) << Utf16ToUtf8(Doc->GetLastError());
  const std::string saved = ReadBytes(Path);
  EXPECT_NE(saved.find("<A v=\"" + std::string(big + 1, 'c') + "\">" + std::string(big, 'b') + "</A>"), std::string::npos);
}

TEST_F(KeyedFile, FileIsWrittenBackInItsEncoding) {
  const std::string decl1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
  const std::string bare = "<?xml version=\"1.0\"?>";
  const std::string decl16 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
  // The value is é as the UTF-8 bytes C3 A9; the windows-1252 case expects the single byte E9.
  const std::string body = "\n<R><A v=\"\xC3\xA9\"/></R>\n";
  struct Case {
    const char* What;
    std::string In, Out;
  } cases[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + std::string(kDeclaration) + "<R/>", kDeclaration + body},
      {"UTF-8 declared", std::string(kDeclaration) + "<R/>", kDeclaration + body},
      {"UTF-8 without an encoding", bare + "<R/>", bare + body},
      // The declaration written names the encoding written.
      {"UTF-16 LE", Utf16Bytes(std::string(kDeclaration) + "<R/>", false), Utf16Bytes(decl16 + body, false)},
      {"UTF-16 BE", Utf16Bytes(std::string(kDeclaration) + "<R/>", true), Utf16Bytes(decl16 + body, true)},
      {"8-bit", decl1252 + "<R/>", decl1252 + "\n<R><A v=\"\xE9\"/></R>\n"},
  };
  // Each input's R is empty, and the output shows that an A carrying v is made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteBytes(Path, c.In);
    ASSERT_TRUE(Doc->LoadFile()) << Utf16ToUtf8(Doc->GetLastError());
    ASSERT_TRUE(Begin(*Doc));
    // The last argument true goes with the A being made, since the expected output has it.
    ASSERT_TRUE(Doc->ONodeAttrSave(nullptr, {u"A"}, CX::cxNone, u"\u00E9", u"v", true));
    ASSERT_TRUE(Doc->EndUpdate()) << Utf16ToUtf8(Doc->GetLastError());
    // What the file holds is known as written: the next update takes it as it is.
    ASSERT_TRUE(Begin(*Doc));
    Doc->CancelUpdate();
    // EndUpdate writes UTF-8 without a mark even when the input had one; UTF-16 keeps its mark and
    // byte order.
    EXPECT_EQ(ReadBytes(Path), c.Out);
    ASSERT_TRUE(Doc->LoadFile()) << "and reads back";
    EXPECT_EQ(Doc->ONodeAttr(nullptr, {u"A"}, CX::cxNone, u"", u"v"), TVariant(u"\u00E9"));
  }
}

TEST_F(KeyedFile, SaveFileReplacesTheFileWithAMark) {
  ASSERT_TRUE(Doc->LoadFile());
  String error;
  // With this XSD summary set, the save drops an element left empty.
  ASSERT_TRUE(Doc->SetXsdSummary(u"", false, true, error));
  // The second A (v=2) loses its attributes and so is removed, leaving v=1 and v=3.
  Doc->GetRoot()->GetNodesW(1)->AttributesClear();
  Doc->GetRoot()->NodeNew(u"B")->SetAttributeByName(u"n", u"1");
  EXPECT_TRUE(Doc->SaveFile());
  // SaveFile writes UTF-8 with a mark, unlike EndUpdate in the encoding cases.
  EXPECT_EQ(ReadBytes(Path), "\xEF\xBB\xBF" + std::string(kDeclaration) + "\n<R><A v=\"1\"/><A v=\"3\"/><B n=\"1\"/></R>\n")
      << "the empty node is deleted first";
  // After the save the recorded text and age match the file.
  EXPECT_FALSE(ChangedInMemory());
  EXPECT_FALSE(Doc->HasChangedOnDisk());
  EXPECT_TRUE(Begin(*Doc));
  Doc->CancelUpdate();

  // SaveFile validates as well, and refuses root Q.
  Doc->GetRoot()->SetName(u"Q");
  EXPECT_FALSE(Doc->SaveFile());
  EXPECT_EQ(Doc->GetLastError(), u"Unable to save file: \nReason: Validation failed\nInvalid root node found. Root "
                                 u"node name is \"Q\" but should be \"R\".");
}

// A file the caller may not write is refused alike by SaveFile and BeginUpdate, however
// writable its folder.
TEST_F(KeyedFile, ReadOnlyFileIsRefusedByEveryPath) {
  ::chmod(Dir.Path().c_str(), 0777);
  ::chmod(Path.c_str(), 0444);
  AsUnprivileged([&] {
    auto doc = NewDoc();
    if (!doc->LoadFile()) return false;
    // Both refusals end with the system's error 13 text.
    const String denied = u"\". 13: Permission denied";
    bool reloaded;
    EXPECT_FALSE(doc->BeginUpdate(reloaded));
    EXPECT_EQ(doc->GetLastError(), u"Unable to BeginUpdate file: \nReason: Cannot open file \"" + Utf8ToUtf16(Path) + denied);
    doc->GetRoot()->NodeNew(u"B");
    EXPECT_FALSE(doc->SaveFile());
    EXPECT_EQ(doc->GetLastError(), u"Unable to save file: \nReason: Cannot write file \"" + Utf8ToUtf16(Path) + denied);
    return true;
  });
  // Neither the content nor the 0444 mode changed, though the folder is open to all.
  EXPECT_EQ(ReadBytes(Path), Original);
  struct stat st{};
  ASSERT_EQ(::stat(Path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// Two administrators on one file: while one holds it the other is refused, once it is
// released the other finds its change, and in a long run of changes by both none is lost.
TEST_F(KeyedFile, TwoProcessesLoseNoChange) {
  ASSERT_TRUE(Doc->LoadFile());
  {
    // saver reads the file before the child's change.
    auto saver = NewDoc();
    ASSERT_TRUE(saver->LoadFile());
    WithChildUpdating(
        Path,
        [&] {
          bool reloaded;
          EXPECT_FALSE(Doc->BeginUpdate(reloaded));
          EXPECT_EQ(Doc->GetLastError(), LockedText());
          saver->GetRoot()->NodeNew(u"Lost");
          // SaveFile is refused while the child holds the file, so Lost is never written.
          EXPECT_FALSE(saver->SaveFile()) << "refused as well";
        },
        u"First");
    // The child's First is on disk, so BeginUpdate reloads, and Second is added after it.
    bool reloaded;
    ASSERT_TRUE(Doc->BeginUpdate(reloaded));
    EXPECT_TRUE(reloaded);
    Doc->GetRoot()->NodeNew(u"Second");
    ASSERT_TRUE(Doc->EndUpdate()) << Utf16ToUtf8(Doc->GetLastError());
    // saver reads again: both changes are there, and the refused Lost is not.
    ASSERT_TRUE(saver->LoadFile());
    EXPECT_NE(saver->GetRoot()->NodeByName(u"First"), nullptr);
    EXPECT_NE(saver->GetRoot()->NodeByName(u"Second"), nullptr);
    EXPECT_EQ(saver->GetRoot()->NodeByName(u"Lost"), nullptr);
  }

  // Each of two processes makes 60 updates.
  constexpr int kChanges = 60;
  pid_t writers[2];
  const char16_t* names[2] = {u"P", u"Q"};
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] != 0) continue;
    auto doc = NewDoc();
    if (!doc->LoadFile()) ::_exit(2);
    for (int i = 0; i < kChanges;) {
      bool reloaded = false;
      // A refused BeginUpdate is retried only for the two contention reasons; any other error
      // exits 3.
      if (!doc->BeginUpdate(reloaded)) {
        if (doc->GetLastError().find(u"locked by another process") == String::npos &&
            doc->GetLastError().find(u"replaced while it was being locked") == String::npos)
          ::_exit(3);
        ::sched_yield();
        continue;
      }
      // Each node carries its update's number, so the order per name can be checked.
      doc->GetRoot()->NodeNew(names[w])->SetAttributeByName(u"n", IntToStr(i));
      if (!doc->EndUpdate()) ::_exit(4);
      ++i;
    }
    ::_exit(0);
  }
  for (pid_t w : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(w, &status, 0), w);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ASSERT_TRUE(Doc->LoadFile());
  // For each name the n values must run 0 to 59 in document order, so no update by either process
  // was lost or written over.
  for (const char16_t* name : names) {
    int next = 0;
    for (int i = 0; i < Doc->GetRoot()->GetNodeCount(); ++i) {
      TWideXmlNode* node = Doc->GetRoot()->GetNodesW(i);
      if (node->GetName() == name) {
        EXPECT_EQ(node->GetAttributeByName(u"n"), IntToStr(next++));
      }
    }
    EXPECT_EQ(next, kChanges) << Utf16ToUtf8(name);
  }
}

// Every kind of change made outside a transaction is refused by BeginUpdate; setting what is
// already there changes nothing and is not refused.
TEST_F(KeyedFile, EveryKindOfChangeBeforeBeginUpdateRaises) {
  struct Case {
    const char* What;
    std::function<void(TWideXmlNode&)> Change;
    bool Changes;
  } cases[] = {
      {"attribute value", [](TWideXmlNode& A) { A.SetAttributeByName(u"v", u"9"); }, true},
      {"same attribute value", [](TWideXmlNode& A) { A.SetAttributeByName(u"v", u"1"); }, false},
      {"attribute added", [](TWideXmlNode& A) { A.AttributeAdd(u"w", u"1"); }, true},
      {"attribute deleted", [](TWideXmlNode& A) { A.AttributeDelete(0); }, true},
      {"element renamed", [](TWideXmlNode& A) { A.SetName(u"B"); }, true},
      {"same name", [](TWideXmlNode& A) { A.SetName(u"A"); }, false},
      {"value", [](TWideXmlNode& A) { A.SetValueAsString(u"text"); }, true},
      {"child added", [](TWideXmlNode& A) { A.NodeNew(u"C"); }, true},
      {"element deleted", [](TWideXmlNode& A) { A.Delete(); }, true},
      {"elements exchanged", [](TWideXmlNode& A) { A.GetParent()->NodeExchange(0, 2); }, true},
      {"element moved out", [](TWideXmlNode& A) { (void)A.GetParent()->NodeExtract(&A); }, true},
      {"children cleared", [](TWideXmlNode& A) { A.GetParent()->NodesClear(); }, true},
  };
  // Each case starts a fresh document and changes its first A. A real change makes BeginUpdate
  // raise, while setting the value or name already there does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Doc = NewDoc();
    ASSERT_TRUE(Doc->LoadFile());
    c.Change(*Doc->GetRoot()->GetNodesW(0));
    if (c.Changes) {
      EXPECT_EQ(MessageOf([&] {
                  bool r;
                  Doc->BeginUpdate(r);
                }),
                u"OV Error: Changes to document content are not allowed before calling BeginUpdate");
    } else {
      EXPECT_TRUE(Begin(*Doc));
      Doc->CancelUpdate();
    }
  }
}

// The text before the changes comes back from the held file, also when a writer that
// ignores the lock put another file in its place.
TEST_F(KeyedFile, CancelUpdateReadsTheHeldFile) {
  ASSERT_TRUE(Doc->LoadFile());
  const String before = Text();
  ASSERT_TRUE(Begin(*Doc));
  Doc->GetRoot()->NodesClear();
  // The recorded text stays the text from before the update, not the cleared tree.
  EXPECT_EQ(Doc->GetContentBeforeChanges(), before);
  const std::string other = Dir.Path("other.xml");
  WriteBytes(other, "<R><Other/></R>");
  // The rename puts another file under the name while the document holds the original file.
  ASSERT_EQ(::rename(other.c_str(), Path.c_str()), 0);
  // CancelUpdate takes the text from the held file, not from the name, so the original comes back.
  Doc->CancelUpdate();
  EXPECT_EQ(Text(), before);
  EXPECT_TRUE(Doc->HasChangedOnDisk()) << "the next BeginUpdate reads the other file";
}

// A document that saved itself begins its next update without a change to refuse, and an
// update that changes nothing writes the same text again.
TEST_F(KeyedFile, AnUnchangedDocumentWritesItsTextUnchanged) {
  ASSERT_TRUE(Doc->LoadFile());
  ASSERT_TRUE(Begin(*Doc));
  // An update with no change still writes.
  ASSERT_TRUE(Doc->EndUpdate());
  const std::string written = ReadBytes(Path);
  // Begin expects no reload, so the first write left no change to see.
  ASSERT_TRUE(Begin(*Doc));
  ASSERT_TRUE(Doc->EndUpdate());
  // The second write gives the same bytes.
  EXPECT_EQ(ReadBytes(Path), written);
  EXPECT_EQ(Doc->GetContentBeforeChanges(), Text());
  EXPECT_FALSE(Doc->HasChangedOnDisk());
}

}  // namespace
}  // namespace vrd
