/*
 * Tests the add, duplicate, rename and delete-if-empty XML node actions against the servers config
 * that the CustomPanelTest fixture loads. Each test loads a panel spec and builds dialog rows with
 * BuildAddOrDuplicateForm. It then feeds "Caption=value" answers through AddOrDuplicateXmlNode and
 * checks the returned message, path and flags, as well as the file text on disk. Build must come
 * before Run, because Run uses the Form that the latest Build filled. After a write succeeds, the
 * tests call RefreshPanelSpec(true) before building again. ChangeOnDisk stands in for an edit by
 * another process.
 */
#include "veredav/admin/app/custom/XmlNodeEntry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "CustomPanelFixture.h"
#include "veredav/platform/NumberText.h"

namespace vrd {
namespace {

// Tab-joined tree paths passed to each action; the Path in the result is checked in the same form,
// e.g. "Shop\tsrv3" after adding srv3 under the root.
const TCaptionPaths kRootPaths{u"Shop", u"", u""};
const TCaptionPaths kRow0Paths{u"Shop\tsrv1", u"Shop", u""};
const TCaptionPaths kRow1Paths{u"Shop\tsrv2", u"Shop", u""};

// Prints each row with its attached integer in brackets, one row per line. A DataEntry size="12"
// shows as "(12)", so the integer is checked along with the text.
String Lines(const TStringList& List) {
  String text;
  for (int i = 0; i < List.GetCount(); ++i)
    text += List.GetStrings(i) + u" (" + IntToStr(List.GetObjects(i).AsInt()) + u")\n";
  return text;
}

// Builds the "Caption=value" list that the dialog would hand back.
TStringList Answer(std::initializer_list<const char16_t*> Lines) {
  TStringList list;
  for (const char16_t* line : Lines) list.Add(line);
  return list;
}

// Params and Hints receive the dialog rows and hints, and Form carries what Build produces to Run.
struct XmlNodeEntry : CustomPanelTest {
  TStringList Params, Hints;
  TAddOrDuplicateForm Form;

  // at() throws on a menu index past the end instead of reading beyond it.
  const TcpsMenuItem& Entry(TcpsNode& Node, size_t I) { return Node.MenuItems.at(I); }
  void Build(TcpsNode& Node, size_t I, bool Duplicate) {
    String error;
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(BuildAddOrDuplicateForm(Node, Entry(Node, I), Duplicate, Params, Hints, Form, error))
        << Utf16ToUtf8(error);
  }
  TXmlNodeActionResult Run(TcpsNode& Node, size_t I, const TStringList& Values, const TCaptionPaths& Paths) {
    // Uses the Form from the last Build, so Build must have been called for the same node and
    // entry.
    return AddOrDuplicateXmlNode(Node, Entry(Node, I).miActionData, Form, Values, Paths);
  }
  // Makes the file differ on disk from what the documents read.
  void ChangeOnDisk(const std::string& Text) {
    // The write time is set 10 seconds past the old one, so the rewrite shows a different time
    // even when it lands within the same timestamp tick.
    const auto age = std::filesystem::last_write_time(MainFile());
    // Binary mode keeps the bytes exactly as given, so MainText can be compared with before +
    // "...".
    std::ofstream(MainFile(), std::ios::binary) << Text;
    std::filesystem::last_write_time(MainFile(), age + std::chrono::seconds(10));
  }
};

// Add on the root gives a name row plus an Insert Before select that lists the rows by index,
// where 9999 means after the end. Duplicate on a row adds a read-only row with the source name,
// uses "Save As" as its key caption and has no hints.
TEST_F(XmlNodeEntry, DialogRowsOfAddAndDuplicate) {
  ASSERT_TRUE(LoadServers()) << LastError();
  Build(Root(), 0, false);
  EXPECT_EQ(Form.MainCaption, u"Add");
  EXPECT_EQ(Form.List, &List());
  EXPECT_EQ(Lines(Params), u"Server name= (30)\n"
                           u"Insert Before=<select>=Please Select|0=srv1|1=srv2|9999=Insert after end</select> (20)\n");
  EXPECT_EQ(Hints.GetText(), u"A unique name\r\n");

  Build(Row(0), 0, true);
  EXPECT_EQ(Form.MainCaption, u"Duplicate");
  EXPECT_EQ(Form.KeyCaption, u"Save As");
  EXPECT_EQ(Lines(Params), u"Duplicate=<readonly>srv1</readonly> (30)\nSave As= (30)\n"
                           u"Insert Before=<select>=Please Select|0=srv1|1=srv2|9999=Insert after end</select> (20)\n");
  EXPECT_EQ(Hints.GetCount(), 0);
}

TEST_F(XmlNodeEntry, AddWithoutAListOrIntoAnyTagList) {
  ASSERT_TRUE(LoadServers()) << LastError();
  String error;
  // The root's entry built on a row node fails when the spec has no node list to match.
  EXPECT_FALSE(BuildAddOrDuplicateForm(Row(0), Entry(Root(), 0), false, Params, Hints, Form, error));
  EXPECT_EQ(error, u"Unexpected Error = Panel Spec node of type  ntNodeList not found");

  // With tagName="*" the list can hold any tag, and no Insert Before row is offered.
  ASSERT_TRUE(LoadServers(DefaultRootMenu(), DefaultRowMenu(), "tagName=\"*\" uniqueAttribute=\"name\""))
      << LastError();
  Build(Root(), 0, false);
  EXPECT_FALSE(Form.InsertBeforeOffered);
  EXPECT_EQ(Lines(Params), u"Server name= (30)\n");
}

TEST_F(XmlNodeEntry, AddAppendsOrInsertsBefore) {
  ASSERT_TRUE(LoadServers()) << LastError();
  Build(Root(), 0, false);
  // " srv3 " is trimmed to srv3, and 9999 places it after srv2, the last server.
  TXmlNodeActionResult result = Run(Root(), 0, Answer({u"Server name= srv3 ", u"Insert Before=9999"}), kRootPaths);
  EXPECT_EQ(result.Message, u"");
  EXPECT_TRUE(result.Added);
  EXPECT_TRUE(result.RefreshReqd);
  EXPECT_EQ(result.Path, u"Shop\tsrv3");
  const std::string text = MainText();
  EXPECT_LT(text.find("name=\"srv2\""), text.find("<Server name=\"srv3\"/>")) << text;

  // The spec is re-read so that the next Build sees the file that now holds srv3.
  ASSERT_TRUE(Spec->RefreshPanelSpec(true));
  Build(Root(), 0, false);
  // Insert Before=0 puts srv0 ahead of the first row, srv1.
  result = Run(Root(), 0, Answer({u"Server name=srv0", u"Insert Before=0"}), kRootPaths);
  EXPECT_EQ(result.Message, u"");
  EXPECT_EQ(result.Path, u"Shop\tsrv0");
  EXPECT_LT(MainText().find("<Server name=\"srv0\"/>"), MainText().find("name=\"srv1\""));
}

TEST_F(XmlNodeEntry, DuplicateCopiesTheElement) {
  ASSERT_TRUE(LoadServers()) << LastError();
  Build(Row(0), 0, true);
  // Duplicating srv1 as web2 before index 1 copies its attributes and its Port child, and places
  // the copy ahead of srv2.
  TXmlNodeActionResult result = Run(Row(0), 0, Answer({u"Save As=web2", u"Insert Before=1"}), kRow0Paths);
  EXPECT_EQ(result.Message, u"");
  EXPECT_EQ(result.Path, u"Shop\tweb2");
  const std::string text = MainText();
  const size_t copy = text.find("<Server name=\"web2\" type=\"web\">");
  ASSERT_NE(copy, std::string::npos) << text;
  EXPECT_LT(text.find("<Port>80</Port>", copy), text.find("srv2"));
  EXPECT_LT(copy, text.find("srv2"));

  // Appended after the end through the entry's XPath: the path looks below the duplicated
  // row and will not find the copy there.
  ASSERT_TRUE(Spec->RefreshPanelSpec(true));
  Build(Row(1), 0, true);
  result = Run(Row(1), 0, Answer({u"Save As=db2", u"Insert Before=9999"}), TCaptionPaths{u"Shop\tweb2", u"Shop", u""});
  EXPECT_TRUE(result.Added);
  EXPECT_EQ(result.Path, u"Shop\tweb2\tdb2");
  EXPECT_GT(MainText().find("<Server name=\"db2\" type=\"web\">"), MainText().find("srv2"));
}

TEST_F(XmlNodeEntry, RefusalsLeaveTheFileAlone) {
  ASSERT_TRUE(LoadServers()) << LastError();
  const std::string before = MainText();
  Build(Root(), 0, false);
  // Both checks run and their messages are joined by CRLF; nothing is written and no refresh is
  // asked for.
  TXmlNodeActionResult result = Run(Root(), 0, Answer({u"Server name= ", u"Insert Before="}), kRootPaths);
  EXPECT_EQ(result.Message, u"\"Server name\" cannot be blank. \r\n\"Insert Before\" must be selected");
  EXPECT_FALSE(result.RefreshReqd);
  EXPECT_EQ(result.Path, u"");

  // A taken name is refused, and the Path points at the existing row.
  result = Run(Root(), 0, Answer({u"Server name=srv2", u"Insert Before=9999"}), kRootPaths);
  EXPECT_EQ(result.Message, u"Server name \"srv2\" already exists - please try again");
  EXPECT_EQ(result.Path, u"Shop\tsrv2");
  EXPECT_FALSE(result.Added);
  EXPECT_EQ(MainText(), before);

  // Once the file has changed on disk, the add is refused with RefreshReqd set, and the other
  // process's text stays as it was.
  ChangeOnDisk(before + "<!-- changed -->");
  result = Run(Root(), 0, Answer({u"Server name=srv3", u"Insert Before=9999"}), kRootPaths);
  EXPECT_EQ(result.Message, u"Config File has been changed by another  process.");
  EXPECT_TRUE(result.RefreshReqd);
  EXPECT_EQ(MainText(), before + "<!-- changed -->");
}

TEST_F(XmlNodeEntry, WildCardAndDataEntryFields) {
  // WildCardTagName becomes the Kind select and UniqueAttribute becomes the key row with size 12.
  // The read-only note takes its fixed value and shows (40) with no size given.
  const std::string fields =
      "<DataEntry id=\"WildCardTagName\" type=\"select\" caption=\"Kind\" options=\"Server=Server|Client=Client\"/>"
      "<DataEntry id=\"UniqueAttribute\" caption=\"Name\" size=\"12\"/>"
      "<DataEntry id=\"note\" type=\"readonly\" caption=\"Note\" readonlyvalue=\"fixed\"/>";
  ASSERT_TRUE(LoadServers(XmlNodeMenuItem("Add", "addxmlnode", "Servers/{WildCardTagName}",
                                       "queryXPath=\"Servers/*\"", fields),
                          DefaultRowMenu(), "tagName=\"*\" uniqueAttribute=\"name\""))
      << LastError();
  Build(Root(), 0, false);
  EXPECT_EQ(Form.KeyCaption, u"Name");
  EXPECT_EQ(Form.WildCardCaption, u"Kind");
  EXPECT_EQ(Lines(Params), u"Kind=<select>Server=Server|Client=Client</select> (20)\nName= (12)\n"
                           u"Note=<readonly>fixed</readonly> (40)\n");

  // An empty Kind is refused before any lookup.
  TXmlNodeActionResult result = Run(Root(), 0, Answer({u"Kind=", u"Name=c2"}), kRootPaths);
  EXPECT_EQ(result.Message, u"Kind must be selected");
  // The query's "*" needs a summary: the lookup's message, nothing written.
  result = Run(Root(), 0, Answer({u"Kind=Client", u"Name=c2"}), kRootPaths);
  EXPECT_EQ(result.Message, u"Invalid queryXpath before *: \"Servers\"");
  EXPECT_EQ(MainText().find("c2"), std::string::npos);
}

TEST_F(XmlNodeEntry, WildCardCreatesTheNamedElement) {
  const std::string fields =
      "<DataEntry id=\"WildCardTagName\" type=\"select\" caption=\"Kind\" options=\"Server=Server|Client=Client\"/>"
      "<DataEntry id=\"UniqueAttribute\" caption=\"Name\"/>";
  // With a concrete queryXPath the chosen Kind becomes the tag name, so a Client element named c2
  // is written.
  ASSERT_TRUE(LoadServers(
      XmlNodeMenuItem("Add", "addxmlnode", "Servers/{WildCardTagName}", "queryXPath=\"Servers/Client\"", fields)))
      << LastError();
  Build(Root(), 0, false);
  TXmlNodeActionResult result = Run(Root(), 0, Answer({u"Kind=Client", u"Name=c2", u"Insert Before=9999"}), kRootPaths);
  EXPECT_EQ(result.Message, u"");
  EXPECT_NE(MainText().find("<Client name=\"c2\"/>"), std::string::npos) << MainText();

  // A wildcard XPath without its data-entry field.
  ASSERT_TRUE(LoadServers(XmlNodeMenuItem("Add", "addxmlnode", "Servers/{WildCardTagName}", "caption=\"Name\"")));
  Build(Root(), 0, false);
  result = Run(Root(), 0, Answer({u"Name=c3", u"Insert Before=9999"}), kRootPaths);
  // Without the WildCardTagName field the add stops with this message.
  EXPECT_EQ(result.Message, u" DataEntry id=\"WildCardTagName\" is missing from PanelSpec");
}

TEST_F(XmlNodeEntry, Rename) {
  ASSERT_TRUE(LoadServers()) << LastError();
  const TmiActionData& ad = Entry(Row(1), 1).miActionData;
  String old;
  // RenameTarget returns the row's node and fills old with its current name.
  TWideXmlNode* target = RenameTarget(ad, old);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(old, u"srv2");
  BuildRenameForm(ad, old, Params);
  EXPECT_EQ(Lines(Params), u"Name=srv2 (40)\n");

  const std::string before = MainText();
  // Renaming to the same value succeeds without a refresh.
  TXmlNodeActionResult result = RenameXmlNodeIdentifier(target, ad, old, u"srv2", kRow1Paths);
  EXPECT_EQ(result.Message, u"");
  EXPECT_FALSE(result.RefreshReqd);
  EXPECT_EQ(result.Path, u"Shop\tsrv2");
  EXPECT_EQ(RenameXmlNodeIdentifier(target, ad, old, u"  ", kRow1Paths).Message, u"The value cannot be blank");
  // A name held by another row is refused with that row's path, and the file is not touched.
  result = RenameXmlNodeIdentifier(target, ad, old, u"srv1", kRow1Paths);
  EXPECT_EQ(result.Message, u"The value \"srv1\" already exists - please try again");
  EXPECT_EQ(result.Path, u"Shop\tsrv1");
  EXPECT_EQ(MainText(), before);

  target = RenameTarget(ad, old);
  // The new name is trimmed, and the other attributes such as type="db" are kept.
  result = RenameXmlNodeIdentifier(target, ad, old, u" srv9 ", kRow1Paths);
  EXPECT_EQ(result.Message, u"");
  EXPECT_TRUE(result.RefreshReqd);
  EXPECT_EQ(result.Path, u"Shop\tsrv9");
  EXPECT_NE(MainText().find("<Server name=\"srv9\" type=\"db\"/>"), std::string::npos);
}

TEST_F(XmlNodeEntry, DeleteIfEmpty) {
  // Appends a delete entry that counts a node as empty while it has no Port child.
  const std::string rows =
      DefaultRowMenu() + XmlNodeMenuItem("Delete unless Port", "deletexmlnodeifempty",
                                      "Servers/Server[@name=\"(~@name~)\"]", "emptyIfNoTagsNamed=\"Port\"");
  ASSERT_TRUE(LoadServers(DefaultRootMenu(), rows)) << LastError();
  // srv1 has a Port and srv2 has none, so only srv2 counts as empty under either delete entry.
  EXPECT_FALSE(XmlNodeIsEmpty(Entry(Row(0), 2).miActionData));
  EXPECT_TRUE(XmlNodeIsEmpty(Entry(Row(1), 2).miActionData));
  EXPECT_FALSE(XmlNodeIsEmpty(Entry(Row(0), 3).miActionData));
  EXPECT_EQ(DeleteConfirmationText(Entry(Row(1), 2), u"srv2"), u"Delete Server \"srv2\" ");

  // Even an appended space makes the file differ, so the delete is refused and the path stays on
  // the row.
  ChangeOnDisk(MainText() + " ");
  TXmlNodeActionResult result = DeleteXmlNodeIfEmpty(Entry(Row(1), 2), kRow1Paths);
  EXPECT_EQ(result.Message, u"Unable to Delete Server- Config File has been changed by another process.");
  EXPECT_EQ(result.Path, u"Shop\tsrv2");
  EXPECT_NE(MainText().find("srv2"), std::string::npos);

  ASSERT_TRUE(Spec->RefreshPanelSpec(true));
  // After the refresh the delete goes through, and the path moves up to the parent "Shop".
  result = DeleteXmlNodeIfEmpty(Entry(Row(1), 2), kRow1Paths);
  EXPECT_EQ(result.Message, u"");
  EXPECT_EQ(result.Path, u"Shop");
  EXPECT_EQ(MainText().find("srv2"), std::string::npos);
}

// A node that was empty when the menu was built and has been given content since is kept.
TEST_F(XmlNodeEntry, DeleteIfEmptyKeepsANodeFilledSince) {
  ASSERT_TRUE(LoadServers()) << LastError();
  const TcpsMenuItem& remove = Entry(Row(1), 2);
  ASSERT_TRUE(XmlNodeIsEmpty(remove.miActionData));
  TOrvaneXmlDoc& doc = *remove.miActionData.adConfigFileDoc;
  bool reloaded = false;
  // The edit goes straight through the document, bracketed by BeginUpdate and EndUpdate. The final
  // true lets ONode make the missing Port under srv2.
  ASSERT_TRUE(doc.BeginUpdate(reloaded));
  doc.ONode(nullptr, {TVariant(u"Servers/Server[@name=\"srv2\"]/Port")}, TContextUsage::cxNone, true)
      ->SetValueAsString(u"8080");
  ASSERT_TRUE(doc.EndUpdate()) << Utf16ToUtf8(doc.GetLastError());
  const std::string before = MainText();

  // The delete checks emptiness again when it runs, rather than trusting the earlier
  // XmlNodeIsEmpty.
  const TXmlNodeActionResult result = DeleteXmlNodeIfEmpty(remove, kRow1Paths);
  EXPECT_EQ(result.Message, u"\"srv2\" is not empty and was not deleted");
  EXPECT_EQ(result.Path, u"Shop\tsrv2");
  EXPECT_EQ(MainText(), before);
}

}  // namespace
}  // namespace vrd
