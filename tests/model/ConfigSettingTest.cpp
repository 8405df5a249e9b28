/*
 * Tests how settings are read from a panel specification, shown, and written back into config
 * files. Each test loads a spec through the PanelSpecTest fixture, takes TConfigSetting objects
 * from the root node with SettingOf, and checks their parsed fields, display texts, per-context
 * values or the file text after a write. Every write is wrapped in BeginUpdate and EndUpdate, or
 * CancelUpdate, on the setting's document, and the file is read back only after EndUpdate. The
 * SettingWords test calls the text-to-enum readers directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "PanelSpecFixture.h"
#include "veredav/admin/model/ConfigLocationIDs.h"
#include "veredav/admin/model/SettingReading.h"
#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

using Settings = PanelSpecTest;

// A tree of one node on "main" whose group has one item on XPATH with SETTINGS.
std::string OneItem(const std::string& XPath, const std::string& SettingsText) {
  // Both arguments go in as raw markup with no escaping: the settings text becomes the item's
  // child elements, and XPath lands inside a double-quoted attribute, so it must not contain a
  // double quote.
  return "<node caption=\"Shop\" configFileID=\"main\"><configgroup><item xpath=\"" + XPath + "\">" + SettingsText +
         "</item></configgroup></node>";
}

// Settings are indexed in document order, and the members of a group setting count as items of
// their own. The group is 5, its two members are 6 and 7, and the setting after it is 8.
TEST_F(Settings, ReadingTheSettingElement) {
  ASSERT_TRUE(Load(SpecText(
      OneItem("Database",
              "<setting type=\"Integer\" attributeName=\"port\" leftMargin=\"Auto\"/>"
              "<setting type=\"integer\" range=\"1-10\" leftMargin=\"relative\" childTag=\"Port\"/>"
              "<setting type=\"yesno\" attributeName=\"flag\"/><setting type=\"yesno\" size=\"7\"/>"
              "<setting type=\"heading\" outdent=\"true\" caption=\"Head\" style=\"italic\"/>"
              "<setting scope=\"group\" caption=\"Group\" childTag=\"a\" indentChangeBy=\"2\" style=\"normal\">"
              "<setting childTag=\"b\" location=\"childtag\"/><setting attributeName=\"x\"/></setting>"
              "<setting leftMargin=\"auto\" default=\"\"><hint sharedHintID=\"h\"/></setting>"
              "<setting type=\"heading\" outdent=\"True\"/><setting attributeName=\"y\" ignoreCaptionWidth=\"TRUE\"/>"),
      "<customtypes><customtype name=\"YesNo\" type=\"select\" size=\"3\" options=\"Y=Yes|N=No\"/></customtypes>"
      "<SharedHints><SharedHint id=\"H\" text=\"shared\"/></SharedHints>")))
      << LastError();
  TcpsNode& node = Root();
  const TConfigSetting& port = SettingOf(node, 0, 0);
  EXPECT_EQ(port.GetSettingType(), TSettingType::stInteger);
  // An integer with no size takes 5, and with no range its range runs from 0 to the int32 maximum.
  EXPECT_EQ(port.Size, 5);
  EXPECT_EQ(port.RangeLow, 0);
  EXPECT_EQ(port.RangeHigh, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(port.GetLeftMargin(), 0);  // "Auto" is no word
  const TConfigSetting& ranged = SettingOf(node, 0, 1);
  EXPECT_EQ(ranged.RangeLow, 1);
  EXPECT_EQ(ranged.RangeHigh, 10);
  // "relative" gives -2 and lowercase "auto" on setting 8 gives -1, while "Auto" above stays 0, so
  // the margin words are matched case-sensitively.
  EXPECT_EQ(ranged.GetLeftMargin(), -2);
  // With childTag and no attributeName, the value goes in the child tag's "value" attribute, and
  // the caption falls back to the child tag "Port".
  EXPECT_EQ(ranged.SettingLocation, TSettingLocation::slChildTagAttribute);
  EXPECT_EQ(ranged.SettingAttributeName, u"value");
  EXPECT_EQ(ranged.Caption, u"Port");
  // "yesno" is no built-in type here. It resolves to the custom type "YesNo" despite the case
  // difference and takes that type's select kind, size and options.
  const TConfigSetting& custom = SettingOf(node, 0, 2);
  EXPECT_EQ(custom.GetSettingType(), TSettingType::stSelect);
  EXPECT_EQ(custom.Size, 3);
  EXPECT_EQ(custom.GetSelectOptions(), u"Y=Yes|N=No");
  // A size on the setting itself beats the custom type's size of 3.
  EXPECT_EQ(SettingOf(node, 0, 3).Size, 7);
  // An outdented heading sits at level -1, is left out of caption width, and gets bold added to
  // its own italic style.
  const TConfigSetting& heading = SettingOf(node, 0, 4);
  EXPECT_EQ(heading.IndentLevel, -1);
  EXPECT_FALSE(heading.GetAllowForCaptionWidth());
  EXPECT_TRUE(heading.CaptionStyle.Contains(TFontStyle::fsBold));
  EXPECT_TRUE(heading.CaptionStyle.Contains(TFontStyle::fsItalic));
  // A "group" scope makes a group heading, and style "normal" keeps it from being bold.
  const TConfigSetting& group = SettingOf(node, 0, 5);
  EXPECT_EQ(group.GetSettingType(), TSettingType::stGroupHeading);
  EXPECT_FALSE(group.CaptionStyle.Contains(TFontStyle::fsBold));
  const TConfigSetting& member = SettingOf(node, 0, 6);
  // A member's child tag is the group's "a" joined with its own "b" by a slash.
  EXPECT_EQ(member.ChildTag, u"a/b");
  EXPECT_EQ(member.IndentLevel, 1);
  EXPECT_EQ(member.SettingLocation, TSettingLocation::slChildTag);
  // location "childtag" leaves the attribute name empty, unlike the childTag-only setting at 1,
  // which got "value".
  EXPECT_EQ(member.SettingAttributeName, u"");
  // A member with only an attribute name uses the group's child tag unchanged.
  EXPECT_EQ(SettingOf(node, 0, 7).ChildTag, u"a");
  const TConfigSetting& after = SettingOf(node, 0, 8);
  // Levels in this tree: member 1 inside the group, 2 for the setting after the group, and 1 for
  // the outdented heading at 9 that follows, one below it.
  EXPECT_EQ(after.IndentLevel, 2);
  EXPECT_EQ(after.GetLeftMargin(), -1);
  // default="" counts as specified even though it is empty. Port, which has no default attribute,
  // is checked just below for contrast.
  EXPECT_TRUE(after.GetDefaultValueSpecified());
  // The hint's sharedHintID "h" finds the SharedHint declared as "H", so shared hint IDs match
  // regardless of case.
  EXPECT_EQ(after.GetSettingHint(), u"shared");
  EXPECT_FALSE(port.GetDefaultValueSpecified());
  // The two flags are flags: "true" in any case.
  EXPECT_EQ(SettingOf(node, 0, 9).IndentLevel, 1);
  EXPECT_FALSE(SettingOf(node, 0, 10).GetAllowForCaptionWidth());
}

// Problems found while loading are gathered rather than stopping at the first. Each line names the
// failing element's path with its 1-based position among the item's settings, and lines are joined
// by CRLF.
TEST_F(Settings, SettingProblems) {
  EXPECT_FALSE(Load(SpecText(OneItem("Database", "<setting type=\"nosuch\"/><setting type=\"taglist\"/>"
                                                 "<setting type=\"configfolder\"/>"
                                                 "<setting type=\"configfolder\" configFolderID=\"d\"/>"
                                                 "<setting type=\"configfolder\" configFolderID=\"D\"/>"))));
  const std::string base = "/Orvane-Extension/newpanel/treeview/node/configgroup/item/setting";
  // The missing space before "not found" is part of the exact message text.
  EXPECT_EQ(LastError(), "Custom type \"nosuch\"not found for node " + base + "[1]\r\n" +
                             "tagListTagName not found for node " + base + "[2]");
  // The tree is read only when the loader found nothing else; the blank and duplicate IDs
  // are the refresh's problems.
  ASSERT_TRUE(Load(SpecText(OneItem("Database", "<setting type=\"configfolder\"/>"
                                                "<setting type=\"configfolder\" configFolderID=\"d\"/>"
                                                "<setting type=\"configfolder\" configFolderID=\"D\"/>"))) == false);
  // The blank ID is reported first with its element's path. The second configfolder, "D", clashes
  // with "d", so folder IDs are compared regardless of case.
  EXPECT_EQ(LastError(), "configFolderID cannot be blank for settingtype \"configFolder\"[PanelSpec:" + base +
                             "[1]]\r\nConfig Folder/Filename location ID \"D\" already exists");
  // The duplicate takes nothing out when it goes; the first one's location stays.
  TcpsNode& node = Root();
  // A failed refresh leaves the root as an error node.
  EXPECT_EQ(node.NodeType, TcpsNodeType::ntError);
  EXPECT_EQ(Spec->GetConfigFolderIDs().GetIDValue(u"d"), u"");
}

TEST_F(Settings, DisplayOfMissingAndSelectValues) {
  // Database holds a tag list of three Item entries, and Mode sits outside Database with value N.
  // The second half of the test points the item at Mode.
  Files.Write("root/Shop/main.xml", "<ShopConfig><Database><Lists><Item value=\"1\"/><Item value=\"2\"/>"
                                    "<Item value=\"9\"/></Lists></Database><Mode value=\"N\"/></ShopConfig>");
  ASSERT_TRUE(Load(SpecText(OneItem("Database",
                                    "<setting attributeName=\"missing\" default=\"5\"/>"
                                    "<setting attributeName=\"missing\"/>"
                                    "<setting type=\"select\" options=\"Y=Yes|N=No\" default=\"Y\"/>"
                                    "<setting type=\"taglist\" childTag=\"Lists\" tagListTagName=\"Item\"/>"
                                    "<setting type=\"special\" specialitem=\"itemxpath\"/>"
                                    "<setting type=\"special\"/>"))))
      << LastError();
  TcpsNode& node = Root();
  TConfigSetting& withDefault = SettingOf(node, 0, 0);
  // A missing attribute shows the unspecified marker with its default. The raw value stays empty
  // and counts as not found outside any context.
  EXPECT_EQ(withDefault.GetDisplayValue(), u"(unspecified; defaults to \"5\")");
  EXPECT_EQ(withDefault.GetRawValue(), u"");
  EXPECT_FALSE(withDefault.GetContextFreeValueFound());
  EXPECT_EQ(SettingOf(node, 0, 1).GetDisplayValue(), u"(unspecified; default unknown)");
  // Tag list entries are joined with CRLF in file order, with no trailing break.
  EXPECT_EQ(SettingOf(node, 0, 3).GetDisplayValue(), u"1\r\n2\r\n9");
  // The itemxpath special shows the item's own XPath.
  EXPECT_EQ(SettingOf(node, 0, 4).GetDisplayValue(), u"Database");
  EXPECT_EQ(SettingOf(node, 0, 5).GetDisplayValue(), u"Error - unknown special type");

  TConfigSetting& mode = SettingOf(node, 0, 2);
  // For display the select's default Y is turned into its caption Yes.
  EXPECT_EQ(mode.GetDefaultValueForDisplay(), u"Yes");
  // The XPath is read again each time a value is asked for, so re-pointing the item makes the
  // select read N from Mode's value attribute.
  node.ConfigGroup->FConfigItems[0]->ItemXpath = u"Mode";
  EXPECT_EQ(mode.GetDisplayValue(), u"No");
  String options, display, value;
  int32_t selected = -1;
  mode.GetSelectOptions(options, selected, display, value);
  // A blank entry is put in front of the options for "unspecified", with the default's caption, so
  // the index counts it: blank 0, Y 1, N 2.
  EXPECT_EQ(options, u"=(unspecified; defaults to \"Yes\")|Y=Yes|N=No");
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(display, u"No");
  EXPECT_EQ(value, u"N");

  Files.Write("root/Shop/main.xml", "<ShopConfig><Mode value=\"X\"/></ShopConfig>");
  // Entry 1 is main.xml, since entry 0 is always the branch keybox. Reloading it makes the setting
  // see the new X.
  ASSERT_TRUE(Spec->GetConfigFileSpecs()[1].cfConfigFileDoc->LoadFile());
  EXPECT_EQ(mode.GetDisplayValue(), u"(invalid value \"X\")");
  mode.Required = true;
  mode.GetSelectOptions(options, selected, display, value);
  // When Required is set, the blank entry reads "Please Select", and a value not among the options
  // selects that blank entry at index 0.
  EXPECT_EQ(options, u"=Please Select|Y=Yes|N=No");
  EXPECT_EQ(selected, 0);
  // The select's display text has a colon after "invalid value", which GetDisplayValue above does
  // not.
  EXPECT_EQ(display, u"(invalid value: \"X\")");
}

TEST_F(Settings, ContextOverridesReadAndWritten) {
  ASSERT_TRUE(Load(SpecText(OneItem("Database", "<setting attributeName=\"host\"/>")))) << LastError();
  TcpsNode& node = Root();
  TConfigSetting& host = SettingOf(node);
  TConfigGroup& group = *node.ConfigGroup;
  String context;
  int32_t index = 0;
  group.SetCurrentContext(u"Test", false, context, index);
  // With the Test context current, the value from the Test element overrides the context-free one,
  // and later writes go to that context.
  EXPECT_EQ(host.GetDisplayValue(), u"db-test");
  EXPECT_TRUE(host.GetContextOverrideValueFound());
  EXPECT_EQ(host.GetContextToUseOnSet(), u"Test");
  bool freeFound = false, overrideFound = false;
  // One line per place the value was found, each "context=value" and CRLF-terminated. The
  // context-free line comes first, as "(no context)".
  EXPECT_EQ(host.GetContextRawValues(freeFound, overrideFound), u"(no context)=db1\r\nTest=db-test\r\n");
  EXPECT_TRUE(freeFound);
  EXPECT_TRUE(overrideFound);

  TOrvaneXmlDoc& doc = *Spec->GetConfigFileSpecs()[1].cfConfigFileDoc;
  bool reloaded = false;
  ASSERT_TRUE(doc.BeginUpdate(reloaded));
  host.SetValue(u"(unspecified; default unknown)");  // the variant held only host and context
  // The marker written in the Test context removed the override, so the context-free db1 shows
  // again and writes no longer go to a context.
  EXPECT_EQ(host.GetDisplayValue(), u"db1");
  EXPECT_EQ(host.GetContextToUseOnSet(), u"");
  host.SetValue(u"(unspecified");  // no marker: 12 characters
  ASSERT_TRUE(doc.EndUpdate()) << Utf16ToUtf8(doc.GetLastError());
  EXPECT_EQ(ReadFile(Files.Root() + "Shop/main.xml").find("db-test"), std::string::npos);
  // Text that only begins like the marker is stored literally, not treated as unspecified.
  EXPECT_NE(ReadFile(Files.Root() + "Shop/main.xml").find("host=\"(unspecified\""), std::string::npos);

  group.SetCurrentContext(u"test", false, context, index);
  // The context is selected again, now in lowercase "test". No override remains, so the value just
  // written shows and no context is used on set.
  EXPECT_EQ(host.GetDisplayValue(), u"(unspecified");
  EXPECT_EQ(host.GetContextToUseOnSet(), u"");
}

// A context's element that lacks the attribute overrides nothing: no line for it.
TEST_F(Settings, AContextElementWithoutTheAttributeIsNoOverride) {
  ASSERT_TRUE(Load(SpecText(OneItem("Database", "<setting attributeName=\"port\"/><setting attributeName=\"host\"/>"))))
      << LastError();
  TConfigSetting& port = SettingOf(Root(), 0, 0);
  TConfigSetting& host = SettingOf(Root(), 0, 1);
  String context;
  int32_t index = 0;
  Root().ConfigGroup->SetCurrentContext(u"Test", false, context, index);
  bool freeFound = false, overrideFound = false;
  // Test's element has no port attribute, so only the context-free line appears and no override is
  // reported.
  EXPECT_EQ(port.GetContextDisplayValues(freeFound, overrideFound), u"(no context)=5432\r\n");
  EXPECT_TRUE(freeFound);
  EXPECT_FALSE(overrideFound);
  EXPECT_EQ(port.GetDisplayValue(), u"5432");
  EXPECT_FALSE(port.GetContextOverrideValueFound());
  freeFound = overrideFound = false;
  EXPECT_EQ(host.GetContextDisplayValues(freeFound, overrideFound), u"(no context)=db1\r\nTest=db-test\r\n");
  EXPECT_TRUE(overrideFound);
}

TEST_F(Settings, TagListKeyValues) {
  ASSERT_TRUE(Load(SpecText(OneItem("Lists", "<setting type=\"taglistkeyvalue\" tagListTagName=\"Item\" "
                                             "tagListKeyNickname=\"entry\"><KeyValueParams keyTitle=\"Key\" "
                                             "valueType=\"select\" valueOptions=\"1=One|9=Nine\"/></setting>"))))
      << LastError();
  TConfigSetting& list = SettingOf(Root());
  ASSERT_NE(list.GetTagListKeyValues(), nullptr);
  EXPECT_EQ(list.GetTagListKeyTitle(), u"Key");
  // Without a value title in KeyValueParams the title is "value", while the key title comes from
  // keyTitle.
  EXPECT_EQ(list.GetTagListValueTitle(), u"value");
  list.RefreshTagListKeyValues();
  TTagListKeyValues& model = *list.GetTagListKeyValues();
  // The keys are only filled by RefreshTagListKeyValues. Two keys are found in the file for this
  // item.
  ASSERT_EQ(model.GetKeyCount(), 2);
  model.SetSelectedKeyIndex(0);
  // The caption joins the tagListKeyNickname and the selected key with ": ".
  EXPECT_EQ(list.GetSelectedItemCaption(), u"entry: a");
  bool freeFound = false, overrideFound = false;
  // The raw values are those of the selected key, one line per context in which it has an entry.
  EXPECT_EQ(list.GetContextRawValues(freeFound, overrideFound), u"(no context)=1\r\ntest=9\r\n");
  TCustomDataType type = TCustomDataType::kdtString;
  String options, hint, defaultValue;
  // The entry parameters come from the KeyValueParams valueType and valueOptions.
  list.GetSelectedItemDataEntryParams(type, options, hint, defaultValue);
  EXPECT_EQ(type, TCustomDataType::kdtSelect);
  EXPECT_EQ(options, u"1=One|9=Nine");
  EXPECT_EQ(list.GetDisplayValue(), u"");
}

// A tag list is written as its entries, in the element of the context written to: an entry's
// value attribute here. The unspecified marker takes the entries out, and a context's element
// left empty with them.
TEST_F(Settings, TagListsAreWrittenAsTheirEntries) {
  Files.Write("root/Shop/main.xml",
              "<ShopConfig><Tags note=\"kept\"><Tag v=\"x\" id=\"1\"/><Other/><Tag v=\"y\"/><Tag v=\"z\"/></Tags>"
              "</ShopConfig>");
  ASSERT_TRUE(Load(SpecText(OneItem("Tags", "<setting type=\"taglist\" tagListTagName=\"Tag\" "
                                            "tagListSettingLocation=\"attribute\" tagListValueAttribute=\"v\"/>"))))
      << LastError();
  TConfigSetting& tags = SettingOf(Root());
  TOrvaneXmlDoc& doc = *tags.GetSettingConfigFileDoc();
  const std::string file = Files.Root() + "Shop/main.xml";
  struct TCase {
    String Context, Value, Shown;
    // Stored is compared with the file after line breaks and indents are stripped. Context is the
    // one written to, and Shown is the raw value read afterwards.
    std::string Stored;  // the Tags elements as the file holds them
  };
  const TCase cases[] = {
      // The lines kept keep their entries; one put in goes after the entry before it, one
      // changed takes the entry it replaces; the blank line makes none.
      {u"", u"x\r\nw\r\n\r\ny\r\nv", u"x\r\nw\r\ny\r\nv",
       "<Tags note=\"kept\"><Tag v=\"x\" id=\"1\"/><Tag v=\"w\"/><Other/><Tag v=\"y\"/><Tag v=\"v\"/></Tags>"},
      {u"", u"x", u"x", "<Tags note=\"kept\"><Tag v=\"x\" id=\"1\"/><Other/></Tags>"},
      {u"Test", u"t1\r\nt2", u"t1\r\nt2",
       "<Tags note=\"kept\"><Tag v=\"x\" id=\"1\"/><Other/></Tags><Tags context=\"Test\"><Tag v=\"t1\"/><Tag v=\"t2\"/></Tags>"},
      {u"Test", u"(unspecified; default unknown)", u"x", "<Tags note=\"kept\"><Tag v=\"x\" id=\"1\"/><Other/></Tags>"},
  };
  // The cases share one file and run in order, each starting from what the case before it wrote.
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Value));
    String context;
    int32_t index = 0;
    // The context is made current, and forced only when there is one, before it is set as the
    // context to write to.
    Root().ConfigGroup->SetCurrentContext(c.Context, !c.Context.empty(), context, index);
    bool reloaded = false;
    ASSERT_TRUE(doc.BeginUpdate(reloaded));
    tags.SetContextToUseOnSet(c.Context);
    tags.SetValue(c.Value);
    ASSERT_TRUE(doc.EndUpdate()) << Utf16ToUtf8(doc.GetLastError());
    // The writer's line breaks and indents aside.
    std::string text;
    // Drops CR and LF, and any space that follows '>' or another space. "<a>\r\n  <b/>" becomes
    // "<a><b/>", while the single space between an element name and its attribute stays.
    for (const char ch : ReadFile(file))
      if (ch != '\r' && ch != '\n' && !(ch == ' ' && !text.empty() && (text.back() == '>' || text.back() == ' ')))
        text += ch;
    EXPECT_NE(text.find("<ShopConfig>" + c.Stored + "</ShopConfig>"), std::string::npos) << text;
    // In the last case the marker removed the Test element, so the context-free entry x shows.
    EXPECT_EQ(tags.GetRawValue(), c.Shown);
  }
}

// A key item's value is the attribute of its entry in the branch keybox; writing it changes
// that entry and nothing else.
TEST_F(Settings, KeyItemsWriteTheirKeyEntry) {
  // Key items take their value from an entry in the branch keybox named by keygroup and key.
  // "Missing" has no such entry.
  ASSERT_TRUE(Load(SpecText("<node caption=\"Shop\" configFileID=\"main\"><configgroup>"
                            "<item type=\"key2value\" keygroup=\"Panel\" key=\"Mode\"><setting/></item>"
                            "<item type=\"key2folder\" keygroup=\"Panel\" key=\"Logs\"><setting/></item>"
                            "<item type=\"key2file\" keygroup=\"Panel\" key=\"Third\"><setting/></item>"
                            "<item type=\"key2value\" keygroup=\"Panel\" key=\"Missing\"><setting/></item>"
                            "</configgroup></node>")))
      << LastError();
  TConfigSetting& mode = SettingOf(Root(), 0);
  TConfigSetting& logs = SettingOf(Root(), 1);
  TConfigSetting& third = SettingOf(Root(), 2);
  EXPECT_EQ(mode.GetDisplayValue(), u"fast");
  // A key item's document is the keybox itself, so one update on it covers all three writes.
  TOrvaneXmlDoc& keybox = *mode.GetSettingConfigFileDoc();
  const std::string file = Files.Root() + "Shop/OVKeybox.xml";
  bool reloaded = false;
  ASSERT_TRUE(keybox.BeginUpdate(reloaded));
  mode.SetValue(u"slow");
  logs.SetValue(u"/tmp/logs/");
  third.SetValue(u"/tmp/third.xml");
  ASSERT_TRUE(keybox.EndUpdate()) << Utf16ToUtf8(keybox.GetLastError());
  const std::string expected = ReadFile(file);
  // Each kind of key entry stores its value in its own attribute: value, folder or filename. The
  // keybox's own Main entry, not written here, must still be there.
  for (const std::string& element : std::vector<std::string>{
           "<OVKeybox>\r\n", "<Key2Value name=\"Mode\" value=\"slow\"/>",
        "<Key2Folder name=\"Logs\" folder=\"/tmp/logs/\"/>", "<Key2File name=\"Third\" filename=\"/tmp/third.xml\"/>",
           "<Key2File name=\"Main\" filename=\"" + Files.Root() + "Shop/main.xml\"/>"})
    EXPECT_NE(expected.find(element), std::string::npos) << element << "\n" << expected;
  EXPECT_EQ(mode.GetDisplayValue(), u"slow");
  EXPECT_EQ(logs.GetDisplayValue(), u"/tmp/logs/");

  // A key without an entry in the branch keybox has no place to write to: refused, nothing
  // written.
  ASSERT_TRUE(keybox.BeginUpdate(reloaded));
  // Writing a key that has no keybox entry throws. CancelUpdate then drops the update, so the file
  // is byte-for-byte what the last write left.
  EXPECT_THROW(SettingOf(Root(), 3).SetValue(u"x"), Exception);
  keybox.CancelUpdate();
  EXPECT_EQ(ReadFile(file), expected);
}

// The unspecified marker removes the setting's own attribute or text, never the top element.
TEST_F(Settings, UnspecifiedMarkerKeepsTheTopElement) {
  // "/Third", "/" and "" all address the file's top element.
  for (const char* xpath : {"/Third", "/", ""}) {
    SCOPED_TRACE(xpath);
    Files.Write("root/Shop/third.xml", "<Third/>");
    // The configfile declaration points file "main" at the Third key and the root element Third,
    // so the setting writes into third.xml.
    ASSERT_TRUE(Load(SpecText(OneItem(xpath, "<setting attributeName=\"flag\"/>"), "",
                              "<configfile id=\"main\" key=\"Third\" root=\"Third\"/>")))
        << LastError();
    TConfigSetting& flag = SettingOf(Root());
    TOrvaneXmlDoc& doc = *flag.GetSettingConfigFileDoc();
    bool reloaded = false;
    ASSERT_TRUE(doc.BeginUpdate(reloaded));
    flag.SetValue(u"(unspecified; default unknown)");
    // The root must still exist before EndUpdate writes the file.
    ASSERT_NE(doc.GetRoot(), nullptr);
    ASSERT_TRUE(doc.EndUpdate()) << Utf16ToUtf8(doc.GetLastError());
    const std::string text = ReadFile(Files.Root() + "Shop/third.xml");
    EXPECT_NE(text.find("<Third"), std::string::npos) << text;
    EXPECT_EQ(text.find("flag"), std::string::npos) << text;
  }
}

TEST(SettingWords, Readers) {
  // The empty text is plain text, and any word that is not a built-in type is a custom type.
  EXPECT_EQ(SettingTypeFromText(u""), TSettingType::stText);
  EXPECT_EQ(SettingTypeFromText(u"SelectXML"), TSettingType::stSelectXml);
  EXPECT_EQ(SettingTypeFromText(u"other"), TSettingType::stCustom);
  EXPECT_EQ(SpecialItemFromText(u"ParentAttrStack"), TSpecialItem::siParentAttrStack);
  EXPECT_EQ(KeyListTypeFromText(u"FixedSelectFromList"), TKeyListType::klFixedSelectFromList);
  EXPECT_EQ(CustomDataTypeFromText(u"Real"), TCustomDataType::kdtReal);
  int32_t low = 0, high = 0;
  // A range without a valid low and high leaves the given defaults of 3 and 4 in place.
  ParseRange(u"x-", 3, 4, low, high);
  EXPECT_EQ(low, 3);
  EXPECT_EQ(high, 4);
  // A setting made with no owners refuses to change its XPath or file ID and throws.
  TConfigSetting primary(nullptr, nullptr, nullptr, nullptr);
  EXPECT_THROW(primary.SetSettingXpath(u"a"), Exception);
  EXPECT_THROW(primary.SetSettingConfigFileID(u"a"), Exception);
}

}  // namespace
}  // namespace vrd
