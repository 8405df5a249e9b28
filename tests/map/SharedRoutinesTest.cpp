/*
 * Checks the standalone map routines one by one: the XML file skeleton with its escaped stylesheet
 * and schema locations, conversion of text to a variant of a default's type, absolute-path tests
 * and parent-folder extraction, folder creation with its OS error text, and flattening of chained
 * property tables. Each case calls a routine directly and compares its result with a literal.
 * ForceFileDirectories is also checked against the process-wide last OS error text, which the next
 * successful file call clears.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../platform/TempDir.h"
#include "veredav/Source/map/FileRoutines.h"
#include "veredav/Source/map/FileTemplate.h"
#include "veredav/Source/map/PropertyInfo.h"
#include "veredav/Source/map/TypedValue.h"
#include "veredav/platform/Files.h"

namespace vrd {
namespace {

TEST(XmlFileTemplate, FiveLinesWithEscapedLocations) {
  // The parts are joined with CRLF: declaration, stylesheet instruction, root with schema
  // location, body, and closing tag, with no line break after the closing tag.
  EXPECT_EQ(XmlFileTemplate(u"https://h/ov/OVKeybox.xsl", u"OVKeybox", u"https://h/ov/OVKeybox.xsd", u"    <KeyGroups />"),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            u"<?xml-stylesheet type=\"text/xsl\" href=\"https://h/ov/OVKeybox.xsl\"?>\r\n"
            u"<OVKeybox xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            u"xsi:noNamespaceSchemaLocation=\"https://h/ov/OVKeybox.xsd\">\r\n"
            u"    <KeyGroups />\r\n"
            u"</OVKeybox>");
  // Quotes, angle brackets and ampersands in either location become entities, so a location cannot
  // end its attribute or instruction and add an element of its own.
  const String t = XmlFileTemplate(u"a\"?>b&c", u"R", u"x\"/><Evil y=\"", u"");
  EXPECT_NE(t.find(u"href=\"a&quot;?&gt;b&amp;c\"?>"), String::npos) << Utf16ToUtf8(t);
  EXPECT_NE(t.find(u"xsi:noNamespaceSchemaLocation=\"x&quot;/&gt;&lt;Evil y=&quot;\">"), String::npos)
      << Utf16ToUtf8(t);
}

TEST(TextToTypedValue, ConvertsToTheDefaultsType) {
  // fifty holds 50 letters and forty its first 40, the most an error message quotes.
  const String fifty = u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx";
  const String forty = fifty.substr(0, 40);
  struct Case {
    String Text;
    TVariant Default;
    TVariant Expected;
    String Error;
  };
  // Failed cases return the default unchanged. A quoted text longer than 40 characters is cut to
  // 40 and followed by "...", as the fifty case shows. An int default rejects 99999999999 as an
  // Integer, while an int64 default takes it. An empty TVariant default takes the text as it is.
  const Case cases[] = {
      {u"12", TVariant(0), TVariant(12), u""},
      {fifty, TVariant(5), TVariant(5),
       u"Error converting value \"" + forty + u"...\" to a variant type of \"Integer\""},
      {forty, TVariant(5), TVariant(5), u"Error converting value \"" + forty + u"\" to a variant type of \"Integer\""},
      {u"99999999999", TVariant(0), TVariant(0),
       u"Error converting value \"99999999999\" to a variant type of \"Integer\""},
      {u"99999999999", TVariant(int64_t(0)), TVariant(int64_t(99999999999)), u""},
      {u"2.5", TVariant(0.0), TVariant(2.5), u""},
      {u"True", TVariant(false), TVariant(true), u""},
      {u"yes", TVariant(false), TVariant(false), u"Error converting value \"yes\" to a variant type of \"Boolean\""},
      {u"2024-01-31", TVariant::FromDateTime(0), TVariant::FromDateTime(EncodeDate(2024, 1, 31)), u""},
      {u"soon", TVariant::FromDateTime(0), TVariant::FromDateTime(0),
       u"Error converting value \"soon\" to a variant type of \"TDateTime\""},
      {u"text", TVariant(u"default"), TVariant(u"text"), u""},
      {u"text", TVariant(), TVariant(u"text"), u""},
  };
  for (const Case& c : cases) {
    // error starts non-empty, so each success must set it to empty rather than leave it alone.
    String error = u"stale";
    const TVariant v = TextToTypedValue(c.Text, c.Default, error);
    EXPECT_TRUE(v == c.Expected) << Utf16ToUtf8(c.Text) << " gave " << Utf16ToUtf8(v.ToString());
    EXPECT_EQ(error, c.Error);
  }
}

TEST(PathRoutines, AbsolutePathsAndParentFolders) {
  // Only a leading slash makes a path absolute; an empty path, a drive letter and a leading
  // backslash do not.
  for (const char16_t* p : {u"/x.xml", u"/", u"//srv/x.xml"}) EXPECT_TRUE(IsAbsolutePath(p)) << Utf16ToUtf8(p);
  for (const char16_t* p : {u"x.xml", u"sub/x.xml", u"", u"C:\\x.xml", u"\\x.xml"})
    EXPECT_FALSE(IsAbsolutePath(p)) << Utf16ToUtf8(p);

  // The parent folder keeps its trailing slash, and a file directly in the root gives "/".
  const std::pair<const char16_t*, const char16_t*> parents[] = {
      {u"/a/b/c.xml", u"/a/"}, {u"/a/c.xml", u"/"}, {u"/c.xml", u"/"},
      {u"a/b/c.xml", u"a/"},   {u"b/c.xml", u""},   {u"c.xml", u""},
  };
  for (const auto& [file, parent] : parents) EXPECT_EQ(ParentDirOf(file), parent) << Utf16ToUtf8(file);
}

TEST(ForceFileDirectories, CreatesMissingFoldersOrSaysWhy) {
  TempDir dir;
  String error = u"stale";
  // An existing folder, a bare name and a root-level file need nothing made, and each succeeds.
  EXPECT_TRUE(ForceFileDirectories(U(dir.Path("x.xml")), error));
  EXPECT_EQ(error, u"");
  EXPECT_TRUE(ForceFileDirectories(u"x.xml", error));
  EXPECT_TRUE(ForceFileDirectories(u"/x.xml", error));

  // Only the folders are made, never the file itself, and a success leaves the last OS error text
  // empty.
  EXPECT_TRUE(ForceFileDirectories(U(dir.Path("new/deeper/x.xml")), error));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("new/deeper")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("new/deeper/x.xml")));
  EXPECT_EQ(LastOSErrorText(), u"");

  // A regular file named "file" stands where a folder is needed, so making file/sub fails; the
  // error is given as number, colon, then the system's text.
  std::ofstream(dir.Path("file")) << "x";
  EXPECT_FALSE(ForceFileDirectories(U(dir.Path("file/sub/x.xml")), error));
  EXPECT_EQ(error, u"20: Not a directory");
  EXPECT_EQ(LastOSErrorText(), u"20: Not a directory");
  FileExists(dir.Path("file"));  // a call that succeeds clears the error
  EXPECT_EQ(LastOSErrorText(), u"");
}

// Each table points to its parent table, or null, and holds its own entries; the bool in each
// entry is what PropertyIsReadable reports.
const TPropertyInfo kBaseProps[] = {{u"Name", true}, {u"Tag", true}};
const TPropertyTable kBaseTable{nullptr, kBaseProps};
const TPropertyInfo kMapProps[] = {{u"Branch", true}, {u"OnKeyedFileReloaded", true}, {u"Writer", false}};
const TPropertyTable kMapTable{&kBaseTable, kMapProps};

TEST(PropertyInfos, InheritedFirstInTableOrder) {
  // The chain is walked up to the base: its entries come first, and each table keeps its declared
  // order.
  const std::vector<TPropertyInfo> infos = GetPropertyInfos(kMapTable);
  std::vector<std::u16string_view> names;
  for (const TPropertyInfo& i : infos) names.push_back(i.Name);
  EXPECT_EQ(names, (std::vector<std::u16string_view>{u"Name", u"Tag", u"Branch", u"OnKeyedFileReloaded", u"Writer"}));
  EXPECT_TRUE(PropertyIsReadable(infos[2]));
  EXPECT_FALSE(PropertyIsReadable(infos[4]));
}

}  // namespace
}  // namespace vrd
