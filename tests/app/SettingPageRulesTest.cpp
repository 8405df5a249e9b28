/*
 * These tests exercise the setting page's layout and text rules directly, with no window. They
 * cover where the value column starts and how tall heading rows are under a fixed screen density,
 * which row control each setting action gets, and how an unspecified value splits into drawing
 * runs. They also cover value colours and widths, the context selector item lists, the error page
 * lines of a file-error node, and where the information page puts its title and links. Each test
 * compares a rule's result with fixed numbers.
 */
#include <gtest/gtest.h>

#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {
namespace {

TEST(SettingPageRules, ValueColumnAndHeadingsAt144Dpi) {
  // Screen scaling is held at 144 pixels per inch for this test's scope, so every expected number
  // below is the value at that density.
  TPixelsPerInchOverride dpi(144);
  EXPECT_EQ(ValueColumnLeft(-1, 50), 255);
  // A column of -2 makes the value follow its caption: 38 + 50 + 10 = 98.
  EXPECT_EQ(ValueColumnLeft(-2, 50), 38 + 50 + 10);  // the caption's own end, unscaled 10
  // The third argument adds its indent before the caption: 38 + 20 + 50 + 10 = 118.
  EXPECT_EQ(ValueColumnLeft(-2, 50, 20), 38 + 20 + 50 + 10);  // two levels in
  EXPECT_EQ(ValueColumnLeft(4, 50), 38 + 24);
  // With a width of 100 the shift is 255 - 100 - 15 = 140.
  EXPECT_EQ(AlignmentShift(100), 255 - 100 - 15);
  EXPECT_EQ(HeadingRowHeight(20), 26);
  EXPECT_EQ(HeadingRowHeight(5), 6);  // 6.5 goes to the even neighbour
}

TEST(SettingPageRules, RowControlByAction) {
  using A = TSettingAction;
  using K = TRowControlKind;
  // Removing an override, taking no action and updating a context-free value all map to the
  // context-free control.
  const std::pair<A, K> cases[] = {
      {A::saDisplay, K::rckDisplay},           {A::saUpdateContextOverride, K::rckContextOverride},
      {A::saUpdateGrid, K::rckGrid},           {A::saNoAction, K::rckContextFree},
      {A::saRemoveContextOverride, K::rckContextFree}, {A::saUpdateContextFreeValue, K::rckContextFree}};
  // The action's number is streamed so that a failure names the case.
  for (const auto& [action, kind] : cases) EXPECT_EQ(RowControlKindOf(action), kind) << static_cast<int>(action);
}

TEST(SettingPageRules, UnspecifiedValuesDrawTheirDefaultInItsOwnRun) {
  // Only this pattern, with a quoted default, splits into three runs, and only the middle run is
  // flagged as the default.
  const auto runs = UnspecifiedValueRuns(u"(unspecified; defaults to \"5432\")");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Text, u"(unspecified; defaults to \"");
  EXPECT_EQ(runs[1].Text, u"5432");
  EXPECT_TRUE(runs[1].Default);
  EXPECT_EQ(runs[2].Text, u"\")");
  // Text without a quoted default, or without the opening "(unspecified;", comes back as one plain
  // run.
  for (const String value : {u"(unspecified; default unknown)", u"plain defaults to \"x\")"}) {
    const auto one = UnspecifiedValueRuns(value);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Text, value);
    EXPECT_FALSE(one[0].Default);
  }
}

TEST(SettingPageRules, ValueColours) {
  // Each character measures 10 pixels. The special texts are expected 20 wider than they measure:
  // 30 characters give 300, expected 320.
  const TTextWidthFunc width = [](const String& S) { return static_cast<int32_t>(S.size()) * 10; };
  TConfigSetting setting(nullptr, nullptr, nullptr, nullptr);
  using M = TCustomDetailMode;
  struct Case {
    bool ReadOnly, Required, Found;
    M Mode;
    String Text;
    TColor Font;
    int32_t Width;
    bool Special;
  };
  const Case cases[] = {
      {false, false, true, M::cdmDisplay, u"x", kPageBlue, 50, false},
      {true, false, true, M::cdmDisplay, u"x", kPageBlack, 50, false},
      {false, false, false, M::cdmDisplay, u"(unspecified; default unknown)", kPageGrey, 320, true},
      {false, false, true, M::cdmEdit, u"(invalid value: \"q\")", kPageRed, 220, true},
      {false, true, false, M::cdmDisplay, u"(unspecified; default unknown)", kPageRed, 320, true},
      {false, true, false, M::cdmAdd, u"", kRequiredEmpty, 50, false},
      {false, true, true, M::cdmEdit, u"x", kPageBlue, 50, false},
  };
  for (const Case& c : cases) {
    setting.ReadOnly = c.ReadOnly;
    setting.Required = c.Required;
    const TValueColours colours = ValueColours(setting, c.Mode, c.Text, 50, c.Found, width);
    EXPECT_EQ(colours.FontColour, c.Font) << Utf16ToUtf8(c.Text);
    EXPECT_EQ(colours.Width, c.Width) << Utf16ToUtf8(c.Text);
    EXPECT_EQ(colours.Special, c.Special) << Utf16ToUtf8(c.Text);
    // Every case here expects a white background, whatever the font colour.
    EXPECT_EQ(colours.Colour, kPageWhite);
  }
  setting.SetSettingType(TSettingType::stSpecial);
  setting.SpecialItem = TSpecialItem::siConfigFileStatus;
  setting.Required = true;
  // Here the expected colour follows the Found flag and not the text: false gives green, true
  // gives red.
  EXPECT_EQ(ValueColours(setting, M::cdmDisplay, u"Loaded OK", 50, false, width).FontColour, kPageGreen);
  EXPECT_EQ(ValueColours(setting, M::cdmDisplay, u"File not found", 50, true, width).FontColour, kPageRed);
}

TEST(SettingPageRules, ContextSelectorItems) {
  TStringList contexts;
  for (const char16_t* c : {u"not specified", u"Dev", u"Test"}) contexts.Add(c);
  EXPECT_EQ(ContextComboItems(contexts).GetText(), u"not specified\r\nDev\r\nTest\r\nAdd new context\r\n");
  // Each item is key=caption. The captions are "values without context" for the first entry and
  // "<name> overrides" for the others, and the last key is "Add".
  EXPECT_EQ(ContextDropDownItems(contexts).GetText(),
            u"not specified=values without context\r\nDev=Dev overrides\r\nTest=Test overrides\r\n"
            u"Add=Add new context\r\n");
  String bold, regular;
  SplitContextDropDownText(u"Dev overrides", bold, regular);
  EXPECT_EQ(bold, u"Dev ");
  EXPECT_EQ(regular, u"overrides");
  SplitContextDropDownText(u"Add new context", bold, regular);
  // Text that starts with "Add" has no bold part.
  EXPECT_EQ(bold, u"");
  EXPECT_EQ(regular, u"Add new context");
}

TEST(SettingPageRules, ErrorPageOfAFileErrorNode) {
  TcpsNode node(nullptr);
  node.NodeType = TcpsNodeType::ntFileError;
  // The node has no caption, so the quotes enclose nothing.
  EXPECT_EQ(ErrorPageLines(node).GetText(), u"  \r\n  Error in file \"\"\r\n  \r\n");
}

TEST(SettingPageRules, InformationPagePlaces) {
  TPixelsPerInchOverride dpi(96);
  // A third argument of 200 moves the title down to 160 and the links to 230. With 180 the title
  // stays at 60 and the links go to 200.
  const TPanelInfoLayout wide = PanelInfoLayout(true, 130, 200);
  EXPECT_EQ(wide.TitleY, 160);
  EXPECT_EQ(wide.LinksTop, 230);
  const TPanelInfoLayout narrow = PanelInfoLayout(true, 130, 180);
  EXPECT_EQ(narrow.TitleY, 60);
  EXPECT_EQ(narrow.LinksTop, 200);
  const TPanelInfoLayout none = PanelInfoLayout(false, 0, 0);
  EXPECT_EQ(none.TitleY, 60);
  EXPECT_EQ(none.LinksTop, 130);
}

}  // namespace
}  // namespace vrd
