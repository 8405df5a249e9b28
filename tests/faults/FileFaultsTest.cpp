// Saves under injected faults: run with the fault shim preloaded (see FaultShim.cpp), every
// save path fails, or is killed, at the k-th write, fsync, rename, ftruncate, close and linkat
// of one save, for every k. Each failure is reported; the file then holds its old content
// (kept or put back) or, where the report says so, the new one; nothing is left beside it;
// and a keyed document's recorded state follows what is on disk. A file with a second name
// (a hard link) keeps it through every failure, with the same content under both.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "../platform/ReadThroughLibrary.h"
#include "../platform/TempDir.h"
#include "Shim.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/platform/Files.h"
#include "veredav/platform/Memory.h"
#include "veredav/platform/Streams.h"

namespace vrd {
namespace {

constexpr const char* kCalls[] = {"write", "fsync", "rename", "ftruncate", "close", "linkat"};

// The ways a save goes: a new file renamed over the old one (unnamed until then, or named);
// the old one written over in place where no new file can be made anywhere; a file with a
// second name, and one whose folder takes no new file but the folder above does, and one
// whose owner, or whose extended attribute, a new file could not keep, all written over in
// place with a copy of the old content kept.
enum class TPath { Normal, NamedNewFile, InPlace, HardLinked, CopyAbove, NotOwner, AttributeRefused };
constexpr int kRefusals[] = {0, 1, 2, 0, 8, 4, 16};  // the shim's refusals per path
constexpr const char* kPathNames[] = {"normal",        "named new file",           "in place", "hard-linked",
                                      "copy in the folder above", "not the owner", "attribute refused"};
constexpr TPath kPaths[] = {TPath::Normal,    TPath::NamedNewFile, TPath::InPlace,         TPath::HardLinked,
                            TPath::CopyAbove, TPath::NotOwner,     TPath::AttributeRefused};
// Written over in place; only the first with nothing to keep a copy in.
bool WrittenInPlace(TPath Path) {
  return Path == TPath::InPlace || Path == TPath::CopyAbove || Path == TPath::NotOwner ||
         Path == TPath::AttributeRefused;
}
// The attribute that the shim refuses to give a file.
constexpr char kRefusedAttribute[] = "user.refused.origin";
constexpr const char* kLinkName = "R-link.xml";

enum class TSave { XmlSaveToFile, SaveFile, EndUpdate };
constexpr const char* kSaveNames[] = {"SaveToFile", "SaveFile", "EndUpdate"};

std::string ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

ino_t InodeOf(const std::string& Path) {
  struct stat st{};
  ::stat(Path.c_str(), &st);
  return st.st_ino;
}

std::string Elements(int N) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>";
  for (int i = 0; i < N; ++i) s += "<A v=\"" + std::to_string(i) + "\"/>";
  return s + "</R>\n";
}

// What lies in Dir and the folders below it beside the file, its second name and its folder.
std::vector<std::string> Leftovers(const std::string& Dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Dir))
    if (e.path().filename() != "R.xml" && e.path().filename() != kLinkName && e.path().filename() != "cfg")
      names.push_back(e.path().filename().string());
  return names;
}

// One save of New over the file holding Old, through one of the three paths of the library.
struct TRun {
  TSave Save;
  std::string Path, Old, New;
  std::unique_ptr<TOrvaneXmlDoc> Doc;
  String Message;
  bool Linked = false;
  // The folder of the second name, when not the file's own.
  std::string LinkFolder;
  // The file carries the attribute that the shim refuses to give a new file.
  bool Attribute = false;

  std::string LinkPath() const {
    return LinkFolder.empty() ? std::filesystem::path(Path).replace_filename(kLinkName).string()
                              : LinkFolder + "/" + kLinkName;
  }
  void Prepare() {
    std::filesystem::remove(LinkPath());
    WriteBytes(Path, Old);
    if (Attribute) ASSERT_EQ(::setxattr(Path.c_str(), kRefusedAttribute, "cm", 2, 0), 0);
    if (Linked) ASSERT_EQ(::link(Path.c_str(), LinkPath().c_str()), 0);
    Doc = std::make_unique<TOrvaneXmlDoc>(Utf8ToUtf16(Path), u"R", u"", u"context");
    ASSERT_TRUE(Doc->LoadFile());
    if (Save == TSave::EndUpdate) {
      bool reloaded;
      ASSERT_TRUE(Doc->BeginUpdate(reloaded));
    }
    Doc->ReadFromString(Utf8ToUtf16(New));
  }
  // True when the save reported success.
  bool Saves(const char* Call, int At, int Mode, int Refuse) {
    Message.clear();
    bool ok = true;
    Shim().Arm(Call, At, Mode, Refuse);
    switch (Save) {
      case TSave::XmlSaveToFile: {
        TUtf8OvXml xml;
        xml.ReadFromString(New);
        try {
          xml.SaveToFile(Path);
        } catch (const Exception& e) {
          ok = false;
          Message = e.Message();
        }
        break;
      }
      case TSave::SaveFile:
        ok = Doc->SaveFile();
        Message = Doc->GetLastError();
        break;
      case TSave::EndUpdate:
        ok = Doc->EndUpdate();
        Message = Doc->GetLastError();
        break;
    }
    Shim().Disarm();
    return ok;
  }
  bool Says(const char16_t* Text) const { return Message.find(Text) != String::npos; }
};

constexpr char16_t kNewInFile[] = u"The new content is in the file";
constexpr char16_t kPutBack[] = u"its old content has been put back";
constexpr char16_t kNotPutBack[] = u"its old content could not be put back";

// The file lies in the folder "cfg" of the test's folder; that folder is the one that takes
// no new file on the path that keeps its copy above.
class FileFaults : public ::testing::TestWithParam<TSave> {
 protected:
  void SetUp() override {
    ASSERT_NE(Shim().Arm, nullptr) << "run with the fault shim preloaded";
    std::filesystem::create_directory(Folder);
    Shim().RefuseFolder(std::filesystem::canonical(Folder).c_str());
  }
  TempDir Dir;
  std::string Folder = Dir.Path("cfg");
  std::string Path = Folder + "/R.xml";
};

// Whether the document's recorded state describes the file as it is.
void ExpectDocumentFollowsDisk(TRun& Run, bool NewOnDisk) {
  if (!Run.Doc || Run.Save == TSave::XmlSaveToFile) return;
  TOrvaneXmlDoc& doc = *Run.Doc;
  EXPECT_FALSE(doc.HasChangedOnDisk());
  if (NewOnDisk) {
    EXPECT_EQ(doc.GetContentBeforeChanges(), doc.WriteToString());
    bool reloaded = true;
    try {
      EXPECT_TRUE(doc.BeginUpdate(reloaded)) << Utf16ToUtf8(doc.GetLastError());
      EXPECT_FALSE(reloaded);
      doc.CancelUpdate();
    } catch (const Exception& e) {
      ADD_FAILURE() << "BeginUpdate after the save: " << Utf16ToUtf8(e.Message());
    }
  } else {
    TOrvaneXmlDoc fresh(Utf8ToUtf16(Run.Path), u"R", u"", u"context");
    ASSERT_TRUE(fresh.LoadFile());
    EXPECT_EQ(doc.GetContentBeforeChanges(), fresh.WriteToString());
  }
}

TEST_P(FileFaults, EveryFailureIsReportedAndLeavesTheOldOrTheReportedContent) {
  int faults = 0;
  for (const int newCount : {200, 1}) {
    for (const TPath path : kPaths) {
      const int refuse = kRefusals[int(path)];
      TRun run{GetParam(), Path, Elements(3), Elements(newCount), nullptr, {}, path == TPath::HardLinked};
      run.Attribute = path == TPath::AttributeRefused;
      run.Prepare();
      const ino_t inode = InodeOf(Path);
      ASSERT_TRUE(run.Saves(nullptr, 0, 0, refuse)) << Utf16ToUtf8(run.Message);
      const std::string written = ReadBytes(Path);
      if (run.Attribute) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(Path.c_str(), kRefusedAttribute, value, sizeof value), 2) << "the attribute is kept";
        EXPECT_EQ(InodeOf(Path), inode) << "written over in place";
      }
      int counts[std::size(kCalls)];
      for (size_t c = 0; c < std::size(kCalls); ++c) counts[c] = Shim().Count(kCalls[c]);
      for (size_t c = 0; c < std::size(kCalls); ++c) {
        for (const int mode : {kOnce, kFromThenOn}) {
          if (mode == kFromThenOn && !WrittenInPlace(path)) continue;
          for (int k = 1; k <= counts[c]; ++k) {
            SCOPED_TRACE(std::string(kPathNames[int(path)]) + ", " + kCalls[c] + " #" + std::to_string(k) +
                         (mode == kOnce ? "" : " and on") + ", " + std::to_string(newCount) + " elements");
            run.Prepare();
            ++faults;
            const bool saved = run.Saves(kCalls[c], k, mode, refuse);
            const std::string disk = ReadBytes(Path);
            if (run.Linked) {
              EXPECT_EQ(ReadBytes(run.LinkPath()), disk) << "the names part";
            }
            if (std::string(kCalls[c]) == "close") {
              // Every descriptor written to is flushed before it is closed: a failing close
              // loses nothing, and the save is reported as what it is.
              EXPECT_TRUE(saved) << Utf16ToUtf8(run.Message);
              EXPECT_EQ(disk, written);
              EXPECT_EQ(Leftovers(Dir.Path()), std::vector<std::string>());
              ExpectDocumentFollowsDisk(run, true);
              continue;
            }
            EXPECT_FALSE(saved) << "a failure reported as success";
            const bool isOld = disk == run.Old, isNew = disk == written;
            if (isNew) {
              EXPECT_TRUE(run.Says(kNewInFile)) << Utf16ToUtf8(run.Message);
            } else if (!isOld) {
              EXPECT_TRUE(run.Says(kNotPutBack)) << "damaged without saying so: " << Utf16ToUtf8(run.Message);
              EXPECT_EQ(mode, kFromThenOn) << "a single failure is always put right";
            } else {
              EXPECT_FALSE(run.Says(kNewInFile)) << Utf16ToUtf8(run.Message);
            }
            if (path != TPath::InPlace && mode == kOnce) {
              EXPECT_TRUE(isOld || isNew);
            }
            // A copy that could not be put back stays for the next holder of the file.
            if (!run.Says(kNotPutBack)) {
              EXPECT_EQ(Leftovers(Dir.Path()), std::vector<std::string>());
            }
            // Where putting back failed too, the file counts as changed by others; a copy of
            // the old content kept for it is put back, and removed, by the next save.
            if (run.Says(kNotPutBack)) {
              EXPECT_EQ(mode, kFromThenOn);
              run.Prepare();
              EXPECT_TRUE(run.Saves(nullptr, 0, 0, refuse)) << Utf16ToUtf8(run.Message);
              EXPECT_EQ(Leftovers(Dir.Path()), std::vector<std::string>()) << "after the next save";
            } else {
              ExpectDocumentFollowsDisk(run, isNew);
            }
          }
        }
      }
    }
  }
  EXPECT_GT(faults, 20);
}

// A call that a signal interrupts (as network and user-space file systems let it) is made
// again: the save goes through.
TEST_P(FileFaults, InterruptedCallsAreMadeAgain) {
  for (const TPath path : kPaths) {
    const int refuse = kRefusals[int(path)];
    TRun run{GetParam(), Path, Elements(3), Elements(200), nullptr, {}, path == TPath::HardLinked};
    run.Attribute = path == TPath::AttributeRefused;
    run.Prepare();
    ASSERT_TRUE(run.Saves(nullptr, 0, 0, refuse)) << Utf16ToUtf8(run.Message);
    const std::string written = ReadBytes(Path);
    for (const char* call : {"write", "fsync", "ftruncate"}) {
      const int count = Shim().Count(call);
      for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE(std::string(kPathNames[int(path)]) + ", " + call + " #" + std::to_string(k) + " interrupted");
        run.Prepare();
        EXPECT_TRUE(run.Saves(call, k, kInterrupted, refuse)) << Utf16ToUtf8(run.Message);
        EXPECT_EQ(ReadBytes(Path), written);
        EXPECT_EQ(Leftovers(Dir.Path()), std::vector<std::string>());
      }
      run.Prepare();
      ASSERT_TRUE(run.Saves(nullptr, 0, 0, refuse));
    }
  }
}

// Killed at any of those calls, a writer leaves the old or the new content, as readers find
// it, whether the new content is longer or shorter than the old. Only between naming its new
// file and the rename, or where the file system gives no unnamed files, can it leave that
// file beside, and the next save removes it; a copy of the old content kept while the file
// is written over in place is put back and removed by the next save.
TEST_P(FileFaults, KilledAtAnyCallLeavesTheOldOrTheNewContent) {
  for (const auto& [path, newCount] : {std::pair{TPath::Normal, 200}, {TPath::NamedNewFile, 200},
                                       {TPath::HardLinked, 200}, {TPath::HardLinked, 1}, {TPath::CopyAbove, 200},
                                       {TPath::CopyAbove, 1}, {TPath::NotOwner, 200}, {TPath::NotOwner, 1},
                                       {TPath::AttributeRefused, 1}}) {
    const int refuse = kRefusals[int(path)];
    TRun run{GetParam(), Path, Elements(3), Elements(newCount), nullptr, {}, path == TPath::HardLinked};
    run.Attribute = path == TPath::AttributeRefused;
    run.Prepare();
    ASSERT_TRUE(run.Saves(nullptr, 0, 0, refuse));
    const std::string written = ReadBytes(Path);
    int counts[std::size(kCalls)];
    for (size_t c = 0; c < std::size(kCalls); ++c) counts[c] = Shim().Count(kCalls[c]);
    for (size_t c = 0; c < std::size(kCalls); ++c) {
      for (int k = 1; k <= counts[c]; ++k) {
        SCOPED_TRACE(std::string(kPathNames[int(path)]) + ", killed at " + kCalls[c] + " #" + std::to_string(k) +
                     ", " + std::to_string(newCount) + " elements");
        run.Prepare();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          run.Saves(kCalls[c], k, kKill, refuse);
          ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // As a reader of the library finds it: through either name, the same.
        const std::string disk = ReadThroughLibrary(Path);
        EXPECT_TRUE(disk == run.Old || disk == written);
        if (run.Linked) {
          EXPECT_EQ(ReadThroughLibrary(run.LinkPath()), disk);
        }
        if (path == TPath::Normal && std::string(kCalls[c]) != "rename") {
          // The writers' lock alone, naming the killed writer, which the next save takes over.
          std::vector<std::string> left = Leftovers(Dir.Path());
          std::erase(left, ".R.xml.lock");
          EXPECT_EQ(left, std::vector<std::string>());
        }
        // The next save, through the same path, and then one renamed over it.
        run.Doc.reset();
        run.Prepare();
        ASSERT_TRUE(run.Saves(nullptr, 0, 0, refuse)) << Utf16ToUtf8(run.Message);
        EXPECT_EQ(Leftovers(Dir.Path()), std::vector<std::string>()) << "after the next save";
        run.Prepare();
        ASSERT_TRUE(run.Saves(nullptr, 0, 0, 0)) << Utf16ToUtf8(run.Message);
        if (run.Linked) {
          EXPECT_EQ(ReadBytes(run.LinkPath()), ReadBytes(Path));
        }
      }
    }
  }
}

// A writer killed while it saves through a name in one folder: through the file's name in
// another folder it reads whole, and a save through that name holds under both names, also
// when the first name is next held for an update.
TEST_P(FileFaults, KilledThroughOneFolderThenSavedThroughAnother) {
  TempDir elsewhere;
  TRun run{GetParam(), Path, Elements(3), Elements(200), nullptr, {}, true, elsewhere.Path()};
  run.Prepare();
  ASSERT_TRUE(run.Saves(nullptr, 0, 0, 0));
  const std::string written = ReadBytes(Path);
  int counts[std::size(kCalls)];
  for (size_t c = 0; c < std::size(kCalls); ++c) counts[c] = Shim().Count(kCalls[c]);
  const std::string later = Elements(7);
  for (size_t c = 0; c < std::size(kCalls); ++c) {
    for (int k = 1; k <= counts[c]; ++k) {
      SCOPED_TRACE(std::string("killed at ") + kCalls[c] + " #" + std::to_string(k));
      run.Prepare();
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        run.Saves(kCalls[c], k, kKill, 0);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      run.Doc.reset();
      const std::string other = ReadThroughLibrary(run.LinkPath());
      EXPECT_TRUE(other == run.Old || other == written);
      EXPECT_EQ(ReadThroughLibrary(Path), other);

      TUtf8OvXml xml;
      xml.ReadFromString(later);
      xml.SaveToFile(run.LinkPath());
      const std::string saved = ReadBytes(run.LinkPath());
      ASSERT_NE(saved.find("<A v=\"6\"/>"), std::string::npos);
      EXPECT_EQ(ReadThroughLibrary(Path), saved);
      TOrvaneXmlDoc doc(Utf8ToUtf16(Path), u"R", u"", u"context");
      ASSERT_TRUE(doc.LoadFile());
      bool reloaded;
      ASSERT_TRUE(doc.BeginUpdate(reloaded)) << Utf16ToUtf8(doc.GetLastError());
      doc.CancelUpdate();
      EXPECT_EQ(ReadBytes(Path), saved);
      EXPECT_EQ(ReadBytes(run.LinkPath()), saved);
      for (const std::string& name : Leftovers(Dir.Path())) EXPECT_FALSE(name.starts_with(".kept.")) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, FileFaults,
                         ::testing::Values(TSave::XmlSaveToFile, TSave::SaveFile, TSave::EndUpdate),
                         [](const auto& Info) { return std::string(kSaveNames[int(Info.param)]); });


// The ways a file is read: the document's own loads, a file stream handed to it, a keyed
// document, and the whole-file helper. Each returns what it read, written out again.
struct TReadCase {
  const char* Name;
  std::function<std::string(const std::string&)> Read;
};

const TReadCase kReads[] = {
    {"LoadFromFile", [](const std::string& P) {
       TUtf8OvXml doc;
       doc.LoadFromFile(P);
       return doc.WriteToString();
     }},
    {"TFileStream and LoadFromStream", [](const std::string& P) {
       TUtf8OvXml doc;
       TFileStream file(P, TFileMode::fmOpenRead);
       doc.LoadFromStream(file);
       return doc.WriteToString();
     }},
    {"keyed document", [](const std::string& P) {
       TOrvaneXmlDoc doc(Utf8ToUtf16(P), u"R", u"", u"context");
       if (!doc.LoadFile()) throw Exception(doc.GetLastError());
       return Utf16ToUtf8(doc.WriteToString());
     }},
    {"ReadFileBytes", [](const std::string& P) { return ReadFileBytes(P); }},
};

// A file that ends in a comment after its root, larger than one read of a stream.
std::string WithTrailingComment() { return Elements(20000).substr(0, Elements(20000).size() - 1) + "<!-- end -->\n"; }

// A read that moves fewer bytes than asked is no end of the file; a read that fails is an
// error with the system's reason, wherever it comes, also after the last element.
TEST(Reads, ShortReadsReadOnAndAFailingReadRaisesItsReason) {
  ASSERT_NE(Shim().Arm, nullptr) << "run with the fault shim preloaded";
  TempDir dir;
  const std::string path = dir.Path("R.xml");
  WriteBytes(path, WithTrailingComment());
  for (const TReadCase& c : kReads) {
    SCOPED_TRACE(c.Name);
    Shim().Arm(nullptr, 0, 0, 0);
    const std::string whole = c.Read(path);
    const int reads = Shim().Count("read");
    Shim().Disarm();
    ASSERT_NE(whole.find("<!-- end -->"), std::string::npos);
    ASSERT_GT(reads, 0);
    for (const int mode : {kShort, kInterrupted}) {
      Shim().Arm("read", 1, mode, 0);
      std::string got;
      try {
        got = c.Read(path);
      } catch (const Exception& e) {
        got = "raised: " + Utf16ToUtf8(e.Message());
      }
      Shim().Disarm();
      EXPECT_TRUE(got == whole) << (mode == kShort ? "short reads: " : "an interrupted read: ")
                                << (got.size() < 200 ? got : "the content cut at " + std::to_string(got.size()));
    }
    for (int k = 1; k <= reads; ++k) {
      SCOPED_TRACE("read #" + std::to_string(k) + " of " + std::to_string(reads) + " fails");
      Shim().Arm("read", k, kOnce, 0);
      String message;
      try {
        c.Read(path);
      } catch (const Exception& e) {
        message = e.Message();
      }
      Shim().Disarm();
      EXPECT_NE(message.find(u"Cannot read file \"" + Utf8ToUtf16(path) + u"\". 5: Input/output error"),
                String::npos)
          << Utf16ToUtf8(message);
    }
  }
}

// No descriptor that the libraries open reaches a program that another thread of the host
// starts meanwhile: each is opened close-on-exec.
TEST(Descriptors, EveryOneOpenedIsClosedOnExec) {
  ASSERT_NE(Shim().Inherited, nullptr) << "run with the fault shim preloaded";
  TempDir dir;
  const std::string path = dir.Path("R.xml");
  WriteBytes(path, Elements(3));
  Shim().Arm(nullptr, 0, 0, 0);
  EXPECT_GE(AvailableMemory(), -1);
  TOrvaneXmlDoc doc(Utf8ToUtf16(path), u"R", u"", u"context");
  EXPECT_TRUE(doc.LoadFile());
  bool reloaded = false;
  EXPECT_TRUE(doc.BeginUpdate(reloaded));
  doc.GetRoot()->NodeNew(u"B");
  EXPECT_TRUE(doc.EndUpdate()) << Utf16ToUtf8(doc.GetLastError());
  TUtf8OvXml xml;
  xml.LoadFromFile(path);
  xml.SaveToFile(dir.Path("copy.xml"));
  RewriteFile(path, Elements(4));
  const int inherited = Shim().Inherited();
  Shim().Disarm();
  EXPECT_EQ(inherited, 0);
}

}  // namespace
}  // namespace vrd
