// Writers killed with SIGKILL at random moments while they save, again and again: after
// every kill the file must load and hold one of the two contents written, whole, with no
// new file of the writer left beside it once the next save has run. Some files are written
// over in place, with a copy of their old content kept until the new one is whole: a file
// with a second name (both names must read one of the two contents, the same, after every
// kill), a file of another owner saved by a member of its group, and a file in a folder that
// takes no new file (the copy goes to the folder above).
#include <signal.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "../map/MapFixture.h"
#include "../platform/ReadThroughLibrary.h"
#include "../platform/TempDir.h"
#include "../platform/Unprivileged.h"
#include "PowerCut.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/platform/Files.h"

namespace vrd {
namespace {

constexpr int kTrials = 100;

enum class TSave { SaveToFile, EndUpdate };
enum class TFolder { Normal, InPlace, HardLinked, GroupMember };
constexpr const char* kFolderNames[] = {"Normal", "InPlace", "HardLinked", "GroupMember"};

// The group of the file a member saves, and of its folder.
constexpr gid_t kFileGroup = 100;

// In a child: becomes the writer of the trials (see DropToUnprivileged), for a group member's
// save a member of the file's group as well.
bool BecomeWriter(TFolder Kind) {
  if (Kind == TFolder::GroupMember && ::setgroups(1, &kFileGroup) != 0) return false;
  return DropToUnprivileged();
}

std::string ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Elements(int N) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>";
  for (int i = 0; i < N; ++i) s += "<A v=\"" + std::to_string(i) + "\"/>";
  return s + "</R>\n";
}

int Leftovers(const std::string& Dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(Dir))
    n += e.path().filename() != "R.xml" && e.path().filename() != "R-link.xml" && e.path().filename() != "cfg";
  return n;
}

bool Loads(const std::string& Path) {
  try {
    TUtf8OvXml doc;
    doc.LoadFromFile(Path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Saves the two texts in turn for ever (or Rounds times), through SaveToFile or an update;
// writes to ReadyFd, when given, once the documents are ready. False when a save fails.
bool SaveInTurn(TSave Save, const std::string& Path, const std::string Texts[2], int Rounds, int ReadyFd = -1) {
  auto ready = [&] { (void)!(ReadyFd >= 0 && ::write(ReadyFd, "r", 1)); };
  if (Save == TSave::SaveToFile) {
    TUtf8OvXml docs[2];
    for (int i = 0; i < 2; ++i) docs[i].ReadFromString(Texts[i]);
    ready();
    for (int i = 0; Rounds < 0 || i < Rounds; ++i) docs[i % 2].SaveToFile(Path);
    return true;
  }
  TOrvaneXmlDoc doc(Utf8ToUtf16(Path), u"R", u"", u"context");
  if (!doc.LoadFile()) return false;
  const String texts[2] = {Utf8ToUtf16(Texts[0]), Utf8ToUtf16(Texts[1])};
  ready();
  for (int i = 0; Rounds < 0 || i < Rounds; ++i) {
    bool reloaded;
    if (!doc.BeginUpdate(reloaded)) return false;
    doc.ReadFromString(std::u16string_view(texts[i % 2]));
    if (!doc.EndUpdate()) return false;
  }
  return true;
}

// The bytes each of the two texts is saved as (Saved), and how long one save takes, as the
// test's own user.
template <typename TDuration>
void MeasureSaves(TSave Save, const std::string& Path, const std::string Texts[2], std::string Saved[2],
                  TDuration& SaveTime) {
  for (int i = 0; i < 2; ++i) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Texts[0];
    ASSERT_TRUE(SaveInTurn(Save, Path, Texts, i + 1));
    Saved[i] = ReadBytes(Path);
  }
  constexpr int kRounds = 6;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(SaveInTurn(Save, Path, Texts, kRounds));
  SaveTime = std::chrono::duration_cast<TDuration>((std::chrono::steady_clock::now() - start) / kRounds);
}

// A writer (Kind) saving the two texts in turn for ever in a child, started and ready; -1
// when it cannot be started.
pid_t StartWriter(TSave Save, TFolder Kind, const std::string& Path, const std::string Texts[2]) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    // Folder permissions bind no superuser: the writer is an ordinary user.
    if (!BecomeWriter(Kind)) ::_exit(2);
    try {
      SaveInTurn(Save, Path, Texts, -1, ready[1]);
    } catch (...) {
    }
    ::_exit(3);
  }
  ::close(ready[1]);
  char c;
  const bool started = child > 0 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  return started ? child : -1;
}

// The next save of the writer (Kind), in a child; true when it went through.
bool NextSaveGoesThrough(TSave Save, TFolder Kind, const std::string& Path, const std::string Texts[2]) {
  const pid_t next = ::fork();
  if (next == 0) {
    if (!BecomeWriter(Kind)) ::_exit(2);
    bool ok = false;
    try {
      ok = SaveInTurn(Save, Path, Texts, 1);
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return next > 0 && ::waitpid(next, &status, 0) == next && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct TTally {
  int Trials = 0, Corrupt = 0, LeftAtOnce = 0, LeftAfterNextSave = 0, WriterFailed = 0;
};

class CrashSaves : public ::testing::TestWithParam<std::tuple<TSave, TFolder>> {};

TEST_P(CrashSaves, KilledWritersLeaveAWholeFile) {
  const auto [save, kind] = GetParam();
  const bool inPlace = kind == TFolder::InPlace;
  if (kind == TFolder::GroupMember && ::geteuid() != 0)
    GTEST_SKIP() << "a group member's save of another user's file needs the superuser to set up";
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);
  const std::string folder = dir.Path("cfg");
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  ::chmod(folder.c_str(), 0777);
  const std::string path = folder + "/R.xml", link = folder + "/R-link.xml";
  const std::string texts[2] = {Elements(3), Elements(1000)};
  std::string saved[2];
  std::chrono::microseconds saveTime{};
  MeasureSaves(save, path, texts, saved, saveTime);
  if (HasFatalFailure()) return;
  // The writers' own file in their own folder (in place: a folder they may not add to).
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  }
  ::chmod(path.c_str(), 0644);
  if (inPlace) {
    ::chmod(folder.c_str(), 0555);
    // The folder above takes the copy of the old content.
    ::chmod(dir.Path().c_str(), 0777);
  }
  if (kind == TFolder::GroupMember) {
    // Another user's file that the file's group may write, in the group's folder.
    ASSERT_EQ(::chown(folder.c_str(), 0, kFileGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    ASSERT_EQ(::chown(path.c_str(), 0, kFileGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  }
  if (kind == TFolder::HardLinked) {
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  }

  std::mt19937 random(std::random_device{}());
  // Kills spread over about three saves; bounded, so that a slow machine does not stretch the test.
  std::uniform_int_distribution<long> delay(0, std::min<long>(3 * saveTime.count(), 30000) + 200);
  TTally t;
  for (; t.Trials < kTrials; ++t.Trials) {
    const pid_t child = StartWriter(save, kind, path, texts);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!WIFSIGNALED(status)) ++t.WriterFailed;
    const std::string disk = ReadThroughLibrary(path);
    if ((disk != saved[0] && disk != saved[1]) || !Loads(path)) ++t.Corrupt;
    if (kind == TFolder::HardLinked && (ReadThroughLibrary(link) != disk || !Loads(link))) ++t.Corrupt;
    const int left = Leftovers(folder);
    t.LeftAtOnce += left;
    if (left > 0 || Leftovers(dir.Path()) > 0 || disk != saved[0]) {
      // The next save, by an ordinary user as well.
      EXPECT_TRUE(NextSaveGoesThrough(save, kind, path, texts)) << "the next save failed";
      t.LeftAfterNextSave += Leftovers(folder) + Leftovers(dir.Path());
      if (kind == TFolder::HardLinked && ReadBytes(link) != ReadBytes(path)) ++t.Corrupt;
    }
  }
  ::chmod(folder.c_str(), 0777);
  std::printf("one save %ld us; ", long(saveTime.count()));
  std::printf("%s, %s: %d trials, %d corrupt, %d left beside at once, %d after the next save, %d writers failed\n",
              save == TSave::SaveToFile ? "SaveToFile" : "EndUpdate",
              kFolderNames[int(kind)], t.Trials,
              t.Corrupt, t.LeftAtOnce, t.LeftAfterNextSave, t.WriterFailed);
  EXPECT_EQ(t.WriterFailed, 0);
  EXPECT_EQ(t.LeftAfterNextSave, 0);
  EXPECT_EQ(t.Corrupt, 0);
  if (inPlace) {
    EXPECT_EQ(t.LeftAtOnce, 0) << "the folder takes no new file";
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, CrashSaves,
                         ::testing::Combine(::testing::Values(TSave::SaveToFile, TSave::EndUpdate),
                                            ::testing::Values(TFolder::Normal, TFolder::InPlace, TFolder::HardLinked,
                                                              TFolder::GroupMember)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param) == TSave::SaveToFile ? "SaveToFile"
                                                                                            : "EndUpdate") +
                                  kFolderNames[int(std::get<1>(Info.param))];
                         });


// Power cut in the middle of saves, again and again, on an ext4 file system in an image: after
// the file system is mounted again, the file must load and read (as readers of the library
// find it) one of the two contents, whole, on every path that keeps the old content while it
// writes; the next save then goes through and leaves nothing beside. Where no folder of the
// file system takes a copy of the old content, the file is written over with none: the cuts
// that leave it mixed there are counted, not checked.
enum class TCutFolder { Normal, CopyAbove, GroupMember, Nowhere };
constexpr const char* kCutFolderNames[] = {"Normal", "CopyAbove", "GroupMember", "Nowhere"};
constexpr int kPowerCuts = 25;

class PowerCuts : public ::testing::TestWithParam<TCutFolder> {};

TEST_P(PowerCuts, ACutInASaveLeavesAWholeFile) {
  const TCutFolder kind = GetParam();
  TPowerCutImage image;
  if (!image.WhyNot().empty()) GTEST_SKIP() << image.WhyNot();
  const std::string folder = image.Path("cfg"), path = folder + "/R.xml";
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  const std::string texts[2] = {Elements(3), Elements(1000)};
  std::string saved[2];
  std::chrono::microseconds saveTime{};
  MeasureSaves(TSave::SaveToFile, path, texts, saved, saveTime);
  if (HasFatalFailure()) return;
  const TFolder writer = kind == TCutFolder::GroupMember ? TFolder::GroupMember : TFolder::Normal;
  switch (kind) {
    case TCutFolder::Normal:
    case TCutFolder::CopyAbove:
    case TCutFolder::Nowhere:
      ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
      if (kind != TCutFolder::Normal) {
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
      }
      // The file system's root folder takes the copy, or takes nothing.
      ASSERT_EQ(::chmod(image.Mount().c_str(), kind == TCutFolder::CopyAbove ? 0777 : 0755), 0);
      break;
    case TCutFolder::GroupMember:
      ASSERT_EQ(::chown(folder.c_str(), 0, kFileGroup), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
      ASSERT_EQ(::chown(path.c_str(), 0, kFileGroup), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
      break;
  }
  ::sync();
  // What lies beside the file and in the file system's root folder, but for lost+found.
  auto leftovers = [&] {
    int n = 0;
    for (const std::string& at : {folder, image.Mount()})
      for (const auto& e : std::filesystem::directory_iterator(at)) {
        const std::string name = e.path().filename().string();
        if (name == "R.xml" || name == "cfg" || name == "lost+found") continue;
        ADD_FAILURE() << "left beside: " << name;
        ++n;
      }
    return n;
  };
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> delay(0, std::min<long>(3 * saveTime.count(), 100000) + 200);
  int corrupt = 0, left = 0;
  for (int trial = 0; trial < kPowerCuts; ++trial) {
    const pid_t child = StartWriter(TSave::SaveToFile, writer, path, texts);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_TRUE(image.Cut());
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(image.Restart());
    const std::string disk = ReadThroughLibrary(path);
    if ((disk != saved[0] && disk != saved[1]) || !Loads(path)) ++corrupt;
    // The next save, by the writer, puts back a copy of the old content left kept.
    EXPECT_TRUE(NextSaveGoesThrough(TSave::SaveToFile, writer, path, texts)) << "the next save failed";
    left += leftovers();
    ::sync();
  }
  std::printf("one save %ld us; power cuts, %s: %d cuts, %d corrupt, %d left beside after the next save\n",
              long(saveTime.count()), kCutFolderNames[int(kind)], kPowerCuts, corrupt, left);
  EXPECT_EQ(left, 0);
  if (kind != TCutFolder::Nowhere) {
    EXPECT_EQ(corrupt, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, PowerCuts,
                         ::testing::Values(TCutFolder::Normal, TCutFolder::CopyAbove, TCutFolder::GroupMember,
                                           TCutFolder::Nowhere),
                         [](const auto& Info) { return std::string(kCutFolderNames[int(Info.param)]); });

// A branch that the setup reports created, and a file it reports deleted, stay so after a
// power cut.
TEST(SetupPowerCuts, ACreatedBranchStaysAndADeletedFileStaysGone) {
  TPowerCutImage image;
  if (!image.WhyNot().empty()) GTEST_SKIP() << image.WhyNot();
  const std::string root = image.Path("root");
  ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "/B").c_str(), 0755), 0);
  ::sync();
  TEnvGuard env("Orvanix", root + "/");
  TempDir elsewhere;
  auto setup = [&] {
    auto s = TOrvanixSetup::CreateForBranch(u"B");
    s->SetLocalKeyboxPath(Utf8ToUtf16(elsewhere.Path() + "/"));
    s->SetMachineEnvironment(TMachineEnvironment(elsewhere.Path("environment")));
    return s;
  };
  for (int i = 0; i < 5; ++i) {
    const std::string branch = "New" + std::to_string(i) + "/Sub";
    SCOPED_TRACE(branch);
    ASSERT_TRUE(setup()->CreateOVBranch(Utf8ToUtf16(branch), true));
    ASSERT_TRUE(image.Cut());
    ASSERT_TRUE(image.Restart());
    EXPECT_TRUE(std::filesystem::is_directory(root + "/" + branch)) << "the branch is gone";
  }
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("deletion " + std::to_string(i));
    ASSERT_TRUE(setup()->CreateOVContextFile(TContextLocation::clBranch, u"old"));
    ::sync();
    ASSERT_TRUE(setup()->DeleteOVContextFile(TContextLocation::clBranch));
    ASSERT_TRUE(image.Cut());
    ASSERT_TRUE(image.Restart());
    EXPECT_FALSE(std::filesystem::exists(root + "/B/OVContext.xml")) << "the deleted file is back";
  }
}

}  // namespace
}  // namespace vrd
