// Every folder and file that the setup creates or deletes is flushed with the folder that
// holds it before the setup reports it done: with the folders' flushes failing (the fault
// shim), each such change is reported as failed, with the system's reason.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "../map/MapFixture.h"
#include "Shim.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/platform/Files.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;

// Each entry pairs one setup change with a step that lays down what the change needs, such as the
// folder or file a deletion removes. The change's bool result is the value the test compares
// against whether the folders' flushes fail.
struct TSetupChange {
  const char* Name;
  // Prepares the scratch root for the change.
  std::function<void(TScratchRoot&)> Before;
  // Returns the setup's own success flag. On false, the test reads the reason from GetLastError.
  std::function<bool(TOrvanixSetup&)> Change;
};

// A small context file that the deletion cases write so that there is a file to delete. Its
// content is never examined.
const std::string kContext = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OVContext DefaultContext=\"x\"/>\n";

// Creations start from the empty branch "B", and deletions start from the entry their Before step
// writes. The "(local)" case writes under "local/" rather than under "root/", so a file outside
// the branch is covered too.
const TSetupChange kChanges[] = {
    {"CreateOVBranch", [](TScratchRoot&) {}, [](TOrvanixSetup& S) { return S.CreateOVBranch(u"New/Sub", true); }},
    {"DeleteOVBranch", [](TScratchRoot& F) { fs::create_directories(F.Root() + "Old"); },
     [](TOrvanixSetup& S) { return S.DeleteOVBranch(u"Old"); }},
    {"CreateOVContextFile", [](TScratchRoot&) {},
     [](TOrvanixSetup& S) { return S.CreateOVContextFile(TContextLocation::clBranch, u"x"); }},
    {"DeleteOVContextFile", [](TScratchRoot& F) { F.Write("root/B/OVContext.xml", kContext); },
     [](TOrvanixSetup& S) { return S.DeleteOVContextFile(TContextLocation::clBranch); }},
    {"DeleteOVContextFile (local)", [](TScratchRoot& F) { F.Write("local/OVContext.xml", kContext); },
     [](TOrvanixSetup& S) { return S.DeleteOVContextFile(TContextLocation::clLocal); }},
    {"CreateOVKeybox", [](TScratchRoot&) {},
     [](TOrvanixSetup& S) { return S.CreateOVKeybox(TKeyboxLocation::klBranch, true); }},
    {"DeleteOVKeybox", [](TScratchRoot& F) { F.Write("root/B/OVKeybox.xml", Keybox("")); },
     [](TOrvanixSetup& S) { return S.DeleteOVKeybox(TKeyboxLocation::klBranch); }},
};

// Each change runs twice. In the first run, flushes are only counted, and the change must succeed
// and flush at least once. In the second run, every folder flush fails from the first one on, and
// the change must report failure with the system's reason.
TEST(SetupFlushes, EveryCreationAndDeletionIsFlushedBeforeItIsReported) {
  // Without the preloaded shim, dlsym left Arm null, and calling through it would crash.
  ASSERT_NE(Shim().Arm, nullptr) << "run with the fault shim preloaded";
  for (const TSetupChange& c : kChanges) {
    for (const bool failing : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (failing ? ", folders' flushes failing" : ""));
      // A fresh scratch root for each run, so the failing run never finds what the passing run
      // made or deleted.
      TScratchRoot files;
      TEnvGuard env("Orvanix", files.Root());
      // Branch "B" must exist before the setup is built for it and before the branch keybox and
      // context changes run.
      fs::create_directories(files.Root() + "B");
      c.Before(files);
      auto setup = TOrvanixSetup::CreateForBranch(u"B");
      // Both the local keybox path and the machine environment point inside the scratch folder, so
      // the run writes nowhere else.
      setup->SetLocalKeyboxPath(files.LocalW());
      setup->SetMachineEnvironment(TMachineEnvironment(files.Dir().Path("environment")));
      // Armed only after the setup is built, so the count covers the change alone. With nullptr
      // nothing fails, yet the count still runs, as the EXPECT_GT below relies on.
      Shim().Arm(failing ? "dirsync" : nullptr, 1, kFromThenOn, 0);
      const bool done = c.Change(*setup);
      // Read before Disarm so that the count belongs to this change.
      const int flushes = Shim().Count("dirsync");
      Shim().Disarm();
      // Read in both runs. After a success it only serves as the failure message.
      const std::string error = Utf16ToUtf8(setup->GetLastError());
      if (!failing) {
        EXPECT_TRUE(done) << error;
        // Only "at least one" is checked, because the number of folders flushed differs from
        // change to change.
        EXPECT_GT(flushes, 0);
      } else {
        EXPECT_FALSE(done) << "reported done, not flushed";
        // The setup's message must carry the system's text for the injected I/O error, not just a
        // bare failure.
        EXPECT_NE(error.find("5: Input/output error"), std::string::npos) << error;
      }
    }
  }
}

// The tool's own deletion of a local folder's global-settings file, and the platform's.
TEST(SetupFlushes, FilesAndFoldersRemovedByThePlatformAreFlushed) {
  // Same guard as above: the shim's functions must have been found.
  ASSERT_NE(Shim().Arm, nullptr) << "run with the fault shim preloaded";
  TempDir dir;
  // A file directly in dir, and a folder "e" nested in "d", so each removal has exactly one
  // holding folder to flush.
  const std::string file = dir.Path("f"), folder = dir.Path("d/e");
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "folders' flushes failing" : "flushed");
    // Recreated each round because the previous round deleted them.
    std::ofstream(file) << "x";
    fs::create_directories(folder);
    Shim().Arm(failing ? "dirsync" : nullptr, 1, kFromThenOn, 0);
    // The trailing "/" passes RemoveDir a path that ends in a delimiter. In the passing round, the
    // two removals together flush twice, once for each holding folder.
    const bool deleted = DeleteFile(file), removed = RemoveDir(folder + "/");
    const int flushes = Shim().Count("dirsync");
    // Counted apart by subtracting the earlier count: making "n" and then "n/m" must flush once
    // for each folder made.
    const bool made = ForceDirectories(dir.Path("n/m"));
    const int flushesOfMade = Shim().Count("dirsync") - flushes;
    Shim().Disarm();
    // The removals themselves happen even when the flush fails; only their results report the
    // failure.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder));
    // The first folder's flush fails: the one below it is not made.
    EXPECT_EQ(fs::is_directory(dir.Path("n/m")), !failing);
    EXPECT_EQ(deleted, !failing);
    EXPECT_EQ(removed, !failing);
    EXPECT_EQ(made, !failing);
    if (failing) {
      // The platform's last error must be the errno the shim injects for the failed flush.
      EXPECT_EQ(GetLastOSError(), EIO);
    } else {
      EXPECT_EQ(flushes, 2);
      EXPECT_EQ(flushesOfMade, 2) << "one for each folder made";
    }
    // Removes "n" so the next round must make both folders again.
    fs::remove_all(dir.Path("n"));
  }
}

}  // namespace
}  // namespace vrd
