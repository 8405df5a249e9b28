// The version text, the about box's line and link, and the shell actions.
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "RenderedContrast.h"
#include "UserInput.h"
#include "veredav/admin/app/AboutBox.h"
#include "veredav/admin/app/ShellActions.h"
#include "veredav/admin/app/VersionInfo.h"

namespace vrd {
namespace {

// The version reader replaced for one test, counting its calls.
class TVersionReader {
 public:
  // Installs a reader that records each kind it is asked for and answers AInfo; whatever
  // SetVersionInfoReader hands back is kept in FPrevious and put back by the destructor, so the
  // replacement lasts only as long as the object.
  explicit TVersionReader(std::optional<TFixedFileInfo> AInfo)
      : FPrevious(SetVersionInfoReader([this, AInfo](int32_t AKind) {
          Kinds.push_back(AKind);
          return AInfo;
        })) {}
  ~TVersionReader() { SetVersionInfoReader(std::move(FPrevious)); }
  // The kinds asked for, in call order; the cache tests compare it to learn which calls reached
  // the reader and which were answered from the cache.
  std::vector<int32_t> Kinds;

 private:
  TVersionInfoReader FPrevious;
};

// Packs four 16-bit parts into two 32-bit words, high half first: Version(1, 0, 0, 1) gives
// {0x00010000, 0x00000001}. Widening to uint32_t before the shift keeps 65535 << 16 from
// overflowing an int.
TFixedFileInfo Version(uint16_t A, uint16_t B, uint16_t C, uint16_t D) {
  return {(uint32_t{A} << 16) | B, (uint32_t{C} << 16) | D};
}

TEST(VersionTextTest, LongAndShortForms) {
  struct TCase {
    std::optional<TFixedFileInfo> Info;
    const char16_t* Long;
    const char16_t* Short;
  };
  const TCase cases[] = {{Version(1, 0, 0, 1), u"1.0.0.1", u"1.0"},
                         {Version(65535, 2, 3, 65535), u"65535.2.3.65535", u"65535.2"},
                         {Version(0, 7, 0, 0), u"0.7.0.0", u"0.7"},
                         {Version(0, 0, 3, 4), u"Unknown", u"Unknown"},
                         {std::nullopt, u"Unknown", u"Unknown"}};
  for (const TCase& c : cases) {
    EXPECT_EQ(FormatFileVersion(c.Info, false), c.Long);
    EXPECT_EQ(FormatFileVersion(c.Info, true), c.Short);
  }
}

TEST(VersionTextTest, TheCompiledInProjectVersionIsTheResource) {
  // The executable's own version text must begin with the project version that the test build
  // defines.
  EXPECT_TRUE(FileVersionText(false, kVersionOfExecutable).starts_with(Utf8ToUtf16(VEREDAV_TEST_PROJECT_VERSION)));
}

// Kind 2 is read once for both its long and its short form.
TEST(VersionTextTest, TheCacheReadsOncePerKind) {
  TVersionReader reader(Version(1, 0, 0, 1));
  EXPECT_EQ(FileVersionText(false, 2), u"1.0.0.1");
  EXPECT_EQ(FileVersionText(true, 2), u"1.0");
  EXPECT_EQ(reader.Kinds, std::vector<int32_t>{2});
  // After kind 1 is read, kind 2 is read afresh: the expected {2, 1, 2} shows that the cache keeps
  // only the most recent kind.
  FileVersionText(false, 1);
  FileVersionText(false, 2);
  EXPECT_EQ(reader.Kinds, (std::vector<int32_t>{2, 1, 2}));
}

// A read that returns nothing is cached as well: two calls reach the reader only once.
TEST(VersionTextTest, AFailedReadIsCachedToo) {
  TVersionReader reader(std::nullopt);
  EXPECT_EQ(FileVersionText(false, 0), u"Unknown");
  EXPECT_EQ(FileVersionText(false, 0), u"Unknown");
  EXPECT_EQ(reader.Kinds.size(), 1u);
}

TEST(VersionTextTest, LongPathPrefixes) {
  EXPECT_EQ(StripLongPathPrefix(u"\\\\?\\C:\\Tools\\x.exe"), u"C:\\Tools\\x.exe");
  EXPECT_EQ(StripLongPathPrefix(u"\\\\?\\unc\\srv\\share\\x.exe"), u"\\\\srv\\share\\x.exe");
  EXPECT_EQ(StripLongPathPrefix(u"C:\\x.exe"), u"C:\\x.exe");
  EXPECT_EQ(StripLongPathPrefix(u"/usr/bin/veredav"), u"/usr/bin/veredav");
  EXPECT_FALSE(ModulePath().empty());
}

// Building the box reads kind 2 once for its version line.
TEST(AboutBoxTest, VersionLineAndLayout) {
  TVersionReader reader(Version(1, 0, 0, 1));
  TfmVERedavAbout about(nullptr);
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About VERedav"));
  EXPECT_EQ(about.Label1->text(), QStringLiteral("VERedav  v1.0.0.1 for " VEREDAV_TEST_BUILD_PLATFORM));
  EXPECT_TRUE(QStringLiteral(VEREDAV_TEST_BUILD_PLATFORM).startsWith(QStringLiteral("linux-")));
  EXPECT_EQ(reader.Kinds, std::vector<int32_t>{2});
  // Centred, each below the one before.
  const QWidget* column[] = {about.Label1, about.Label2, about.Label3, about.Label4, about.BitBtn1};
  // Each widget's centre lies within one pixel of the box's middle, and each top lies below the
  // previous widget's bottom edge.
  for (size_t i = 0; i < std::size(column); ++i) {
    EXPECT_LE(std::abs(column[i]->geometry().center().x() - about.width() / 2), 1) << i;
    if (i > 0) {
      EXPECT_GT(column[i]->y(), column[i - 1]->geometry().bottom()) << i;
    }
  }
  EXPECT_GT(about.Label1->y(), about.Image1->geometry().bottom());
}

TEST(AboutBoxTest, TheLinkGoesToTheDesktopOpener) {
  TShellRecorder shell;
  TfmVERedavAbout about(nullptr);
  // Called directly, with no window shown, so only the link's call to the opener is tested.
  about.Label4Click();
  ASSERT_EQ(shell.Calls.size(), 1u);
  EXPECT_EQ(shell.Calls[0].Verb, u"open");
  EXPECT_EQ(shell.Calls[0].Url, QUrl(about.Label4->text()));
  EXPECT_TRUE(shell.Calls[0].Url.scheme().startsWith(QStringLiteral("http")));
}

// The link, clicked, when the desktop has no browser for it: the box says so over the about box.
TEST(AboutBoxTest, ALinkTheDesktopCannotOpenIsSaid) {
  TShellRecorder shell;
  // The recorder's opener reports failure, which must produce exactly one message naming the link.
  shell.Opens = false;
  TMessageRecorder messages;
  TfmVERedavAbout about(nullptr);
  ASSERT_TRUE(input::ShowActive(&about));
  input::Click(about.Label4);
  ASSERT_EQ(shell.Calls.size(), 1u);
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Texts[0], u"Unable to open the link \"" + Str(about.Label4->text()) +
                                   u"\": the desktop has no web browser set for it.\r\nCopy the address into a web "
                                   u"browser.");
}

// From the keyboard: Return closes the box as it opens; Tab reaches the link, which shows its
// focus and opens with Return or Space.
TEST(AboutBoxTest, TheLinkIsReachedAndOpenedByKeys) {
  TShellRecorder shell;
  // One shell recorder serves both keys, so its calls add up: 1 after Return, 2 after Space.
  for (const Qt::Key press : {Qt::Key_Return, Qt::Key_Space}) {
    TfmVERedavAbout about(nullptr);
    ASSERT_TRUE(input::ShowActive(&about));
    const QImage without = about.Label4->grab().toImage();
    ASSERT_TRUE(input::TabTo(about.Label4));
    const QImage with = about.Label4->grab().toImage();
    // 2·(w + h) − 4 is the number of pixels on a one-pixel frame around the label; for 100×20 that
    // is 236, so the focus mark must change at least a full outline.
    EXPECT_GE(rendered::PixelsApart(without, with), 2 * (about.Label4->width() + about.Label4->height()) - 4);
    input::Key(press);
    EXPECT_EQ(shell.Calls.size(), press == Qt::Key_Return ? 1u : 2u);
    EXPECT_TRUE(about.isVisible());
  }
  // A fresh box that has not been tabbed: Return closes it, and the link is not opened, so the
  // count stays at 2.
  TfmVERedavAbout about(nullptr);
  ASSERT_TRUE(input::ShowActive(&about));
  input::Key(Qt::Key_Return);
  EXPECT_TRUE(input::WaitFor([&] { return !about.isVisible(); }));
  EXPECT_EQ(shell.Calls.size(), 2u);
}

// The box fixes its colour: its text reads on it under any desktop palette.
TEST(AboutBoxTest, ItsTextReadsUnderAnyPalette) {
  // Each palette stays in force for one iteration while a new box is built and shot under it.
  for (const rendered::TNamedPalette& palette : rendered::kPalettes) {
    SCOPED_TRACE(palette.Name);
    rendered::TPaletteInUse inUse(palette.Make());
    TfmVERedavAbout about(nullptr);
    ASSERT_TRUE(input::ShowActive(&about));
    const QImage shot = about.grab().toImage();
    for (QLabel* line : {about.Label1, about.Label2, about.Label3, about.Label4}) {
      SCOPED_TRACE(line->objectName().toStdString());
      EXPECT_GE(rendered::InkContrast(shot, line->geometry()), 4.5);
    }
  }
}

TEST(ShellTest, VerbsAndTargets) {
  TempDir dir;
  // The name "http:notes.txt" is a local file whose name looks like a URL scheme; it must still
  // reach the opener as a local file.
  for (const char* name : {"Finance/OVKeybox.xml", "config/ledger.xml", "http:notes.txt"}) {
    std::filesystem::create_directories(std::filesystem::path(dir.Path(name)).parent_path());
    std::ofstream(dir.Path(name)) << "<OVKeybox/>";
  }
  // A relative name is taken from the current folder.
  const QString previous = QDir::currentPath();
  // Makes the relative "config/ledger.xml" resolve inside the temporary folder; the folder is
  // restored before the assertions that follow.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
  TShellRecorder shell;
  TMessageRecorder messages;
  // An empty verb is expected to reach the opener as "open".
  EXPECT_TRUE(ShellExecuteVerb(u"", Utf8ToUtf16(dir.Path("Finance/OVKeybox.xml")), u"", SW_SHOWNORMAL));
  EXPECT_TRUE(ShellExecuteVerb(u"edit", u"config/ledger.xml", u"", SW_SHOWNORMAL));
  EXPECT_TRUE(ShellOpen(u"https://example.org/doc?a=1", u"", SW_HIDE));
  EXPECT_TRUE(ShellOpen(Utf8ToUtf16(dir.Path("http:notes.txt")), u"", SW_HIDE));
  QDir::setCurrent(previous);
  ASSERT_EQ(shell.Calls.size(), 4u);
  EXPECT_EQ(shell.Calls[0].Verb, u"open");
  EXPECT_EQ(shell.Calls[0].Url, QUrl::fromLocalFile(QString::fromStdString(dir.Path("Finance/OVKeybox.xml"))));
  EXPECT_EQ(shell.Calls[1].Verb, u"edit");
  EXPECT_EQ(shell.Calls[1].Url, QUrl::fromLocalFile(QString::fromStdString(dir.Path("config/ledger.xml"))));
  EXPECT_EQ(shell.Calls[2].Url, QUrl(QStringLiteral("https://example.org/doc?a=1")));
  EXPECT_TRUE(shell.Calls[3].Url.isLocalFile());
  EXPECT_TRUE(messages.Texts.empty());
}

// A file or folder that is not there is never handed to the desktop, whose opener would start
// a program that finds nothing and says nothing: it is said to be missing.
TEST(ShellTest, AMissingTargetIsSaidAndNotHandedOn) {
  // Neither a missing file nor a missing folder reaches the opener; each gives one message that
  // names the verb and the path.
  TempDir dir;
  TShellRecorder shell;
  TMessageRecorder messages;
  const String missing = Utf8ToUtf16(dir.Path("gone.xml"));
  EXPECT_FALSE(ShellExecuteVerb(u"edit", missing, u"", SW_SHOWNORMAL));
  EXPECT_FALSE(ShellOpen(Utf8ToUtf16(dir.Path("gone")), u"", SW_SHOWNORMAL));
  EXPECT_TRUE(shell.Calls.empty());
  EXPECT_EQ(messages.Texts, (std::vector<String>{u"Unable to edit \"" + missing + u"\": there is no such file or folder.",
                                                 u"Unable to open \"" + Utf8ToUtf16(dir.Path("gone")) +
                                                     u"\": there is no such file or folder."}));
}

// Reuses TWindowTest unchanged for its window and its Files root.
struct MainShellTest : TWindowTest {};

TEST_F(MainShellTest, OpenAndEditHandTheFileOn) {
  TShellRecorder shell;
  Make();
  // The file is written before the calls, because a missing target would be reported instead of
  // handed on.
  Files.Write("root/OVGlobal.xml", "<OVGlobalSettings/>");
  OpenInShell(Files.RootW() + u"OVGlobal.xml");
  EditInShell(Files.RootW() + u"OVGlobal.xml");
  ASSERT_EQ(shell.Calls.size(), 2u);
  EXPECT_EQ(shell.Calls[0].Verb, u"open");
  EXPECT_EQ(shell.Calls[1].Verb, u"edit");
  EXPECT_EQ(shell.Calls[1].Url, QUrl::fromLocalFile(QString::fromStdString(Files.Root() + "OVGlobal.xml")));
}

}  // namespace
}  // namespace vrd
