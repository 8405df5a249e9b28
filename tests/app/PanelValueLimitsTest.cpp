// Values at the edges of what an administrator types into the warehouse panel: quotes, "<" and
// "&", letters beyond ASCII, a very long text and the empty text, in each place a value is kept
// (an attribute, an element's text, the lines of a tag list, a key/value entry, the identifier
// of a new element). The file holds them as markup that any reader reads back, and a window
// opened afresh shows what was typed.
#include "WarehousePanelFixture.h"

namespace vrd {
namespace {

using namespace input;

const std::string kMarkup = "Zo\xC3\xAB \"Zo\" O'Neil & <S\xC3\xB6hne>";  // Zoë "Zo" O'Neil & <Söhne>

// The key/value list of the page's row ARow of node ANode answered in Change mode as a person
// does: a click on its row AGridRow, then AKey (F2 changes the value, Down on the last row adds
// a key) and the form answered with the key name (when given) and the value.
TOVValueListEditor* AnswerGrid(WarehousePanel& T, const char16_t* ANode, int32_t ARow, int32_t AGridRow, Qt::Key AKey,
                               const QString& AKeyName, const QString& AValue) {
  T.Select(ANode);
  T.Change();
  auto* grid = dynamic_cast<TOVValueListEditor*>(T.Row(ARow));
  EXPECT_NE(grid, nullptr);
  if (grid == nullptr) return nullptr;
  T.Page().Get_paPropertyValues()->ensureWidgetVisible(grid);
  EXPECT_TRUE(ShowActive(T.Window.get()));
  input::Click(grid->viewport(), grid->CellRect(1, AGridRow).center());
  AnswerDataEntry([&] { Key(AKey); }, AKeyName, AValue);
  return grid;
}

struct TLimitEdit {
  const char* Name;
  const char16_t* Node;
  int32_t Row;
  std::string Typed;
  const char* Before;  // in stores.xml
  std::string After;
};

TEST_F(WarehousePanel, MarkupCharactersLongAndEmptyValuesAreSavedAsTypedAndReadBack) {
  SaveEveryFileOnce();
  const std::string longText(3000, 'x');
  const TLimitEdit cases[] = {
      {"an attribute", kSite, 1, kMarkup, "manager=\"Jana Berger\"",
       "manager=\"Zo\xC3\xAB &quot;Zo&quot; O&apos;Neil &amp; &lt;S\xC3\xB6hne&gt;\""},
      {"an element's text", kSite, 5, kMarkup, "<Address>Industriestrasse 12, 4020 Linz</Address>",
       "<Address>Zo\xC3\xAB &quot;Zo&quot; O&apos;Neil &amp; &lt;S\xC3\xB6hne&gt;</Address>"},
      {"a long element text", kSite, 6, longText, "<Phone>+43 732 990 310</Phone>", "<Phone>" + longText + "</Phone>"},
      {"an element's text emptied", kSite, 7, "", "<Email>hall3@warehouse.example</Email>", "<Email/>"},
      {"an attribute emptied", u"Hall 3\tStores\tA1", 0, "", "name=\"Ambient goods\"", "name=\"\""},
  };
  for (const TLimitEdit& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string before = ReadFile(Stores());
    Select(c.Node);
    Change();
    Enter(c.Row, QString::fromStdString(c.Typed));
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_EQ(ReadFile(Stores()), Replaced(before, c.Before, c.After));
    // A window opened afresh reads it back as typed.
    Window.reset();
    Make(u"Warehouse");
    Select(c.Node);
    EXPECT_EQ(Shown(Row(c.Row)).toStdString(), c.Typed);
  }
}

// The lines of the dock list and the text of a message entry hold markup characters.
TEST_F(WarehousePanel, MarkupCharactersInTagListsAndKeyValueEntriesAreSavedAndReadBack) {
  SaveEveryFileOnce();
  {
    const std::string before = ReadFile(Stores());
    Select(kSite);
    Change();
    auto* memo = dynamic_cast<QPlainTextEdit*>(Row(8));
    ASSERT_NE(memo, nullptr);
    ClickOn(memo);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    Type(QString::fromStdString(kMarkup));
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_EQ(ReadFile(Stores()),
              Replaced(before, "      <Dock>South 1</Dock>\r\n",
                       "      <Dock>South 1</Dock>\r\n      <Dock>Zo\xC3\xAB &quot;Zo&quot; O&apos;Neil &amp; &lt;S\xC3\xB6hne&gt;</Dock>\r\n"));
  }
  {
    const std::string before = ReadFile(Scanners());
    ASSERT_NE(AnswerGrid(*this, kProfiles, 3, 2, Qt::Key_F2, QString(), QString::fromStdString(kMarkup)), nullptr);
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_EQ(ReadFile(Scanners()),
              Replaced(before, "<Message id=\"logoff\">Dock &amp; yard: return the terminal to its cradle</Message>",
                       "<Message id=\"logoff\">Zo\xC3\xAB &quot;Zo&quot; O&apos;Neil &amp; &lt;S\xC3\xB6hne&gt;</Message>"));
  }
  {
    // A key named freely with them, after the list of terminal options.
    const std::string before = ReadFile(Scanners());
    ASSERT_NE(AnswerGrid(*this, kScanners, 0, 2, Qt::Key_Down, QString::fromStdString(kMarkup), QStringLiteral("a&b")),
              nullptr);
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_EQ(ReadFile(Scanners()),
              Replaced(before, "<Option name=\"beep\" context=\"Night\" value=\"off\"/>\r\n",
                       "<Option name=\"beep\" context=\"Night\" value=\"off\"/>\r\n      <Option name=\"Zo\xC3\xAB "
                       "&quot;Zo&quot; O&apos;Neil &amp; &lt;S\xC3\xB6hne&gt;\" value=\"a&amp;b\"/>\r\n"));
  }
  Window.reset();
  Make(u"Warehouse");
  Select(kSite);
  EXPECT_EQ(Shown(Row(8)).toStdString(), "North 1\nNorth 2\nSouth 1\n" + kMarkup);
  Select(kScanners);
  auto* grid = dynamic_cast<TOVValueListEditor*>(Row(0));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetRowCount(), 4);
}

// A store code with "&", "<" and letters beyond ASCII names a store row like any other: the
// row is added, found again by its caption, renamed and deleted.
TEST_F(WarehousePanel, AStoreCodeWithMarkupCharactersIsAddedRenamedAndDeleted) {
  Select(kStores);
  Answer = std::vector<String>{u"Store code=K\u00FChl&<1>", u"Insert Before=9999"};
  Click("Add Store");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Selected(), u"Hall 3\tStores\tK\u00FChl&<1>");
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("Label1"))->text().toStdString(), "Store K\xC3\xBChl&<1> ");
  Enter(0, QStringLiteral("Cold & dry"));
  Enter(1, QStringLiteral("ambient=Ambient"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_NE(ReadFile(Stores()).find("  <Store code=\"K\xC3\xBChl&amp;&lt;1&gt;\" name=\"Cold &amp; dry\" temperature=\"ambient\"/>\r\n  </Stores>"),
            std::string::npos)
      << ReadFile(Stores());

  Select(u"Hall 3\tStores\tK\u00FChl&<1>");
  Answer = std::vector<String>{u"Store code=K\u00FChl & Co"};
  Click("Rename Store");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Selected(), u"Hall 3\tStores\tK\u00FChl & Co");
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("Label1"))->text().toStdString(), "Store K\xC3\xBChl & Co Cold & dry");
  EXPECT_NE(ReadFile(Stores()).find("<Store code=\"K\xC3\xBChl &amp; Co\" name=\"Cold &amp; dry\" temperature=\"ambient\"/>"), std::string::npos);

  Click("Delete Store");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Stores()).find("K\xC3\xBChl"), std::string::npos);
  EXPECT_EQ(TreeText().substr(TreeText().find("  Stores")).substr(0, 40), "  Stores\n    A1\n    C1\n    R1\n  Scanners");
}

// A key named with "=" in it: the list holds it whole when it is added and when its value is
// changed afterwards.
TEST_F(WarehousePanel, AKeyNamedWithAnEqualsSign) {
  SaveEveryFileOnce();
  const std::string before = ReadFile(Scanners());
  TOVValueListEditor* grid = AnswerGrid(*this, kScanners, 0, 2, Qt::Key_Down, QStringLiteral("ratio=4:3"), QStringLiteral("wide"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(ShowActive(Window.get()));
  AnswerDataEntry([&] { input::Click(grid->viewport(), grid->CellRect(1, 3).center()); }, QString(),
                  QStringLiteral("narrow"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Scanners()),
            Replaced(before, "<Option name=\"beep\" context=\"Night\" value=\"off\"/>\r\n",
                     "<Option name=\"beep\" context=\"Night\" value=\"off\"/>\r\n"
                     "      <Option name=\"ratio=4:3\" value=\"narrow\"/>\r\n"));
}

// Texts read from a configuration file show as written: a store named with what looks like
// markup titles its page with those very characters, and so does a caption that names it.
TEST_F(WarehousePanel, APageTitleShowsMarkupFromTheFileAsWritten) {
  Select(u"Hall 3\tStores\tA1");
  Change();
  Enter(0, QStringLiteral("<b>Bulk</b> &lt;goods&gt;"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  RefreshAndSelect(u"Hall 3\tStores\tA1");
  QLabel* title = PartChild<QLabel>(&Page(), QStringLiteral("Label1"));
  ASSERT_EQ(title->text(), QStringLiteral("Store A1 <b>Bulk</b> &lt;goods&gt;"));
  // Shown as text, the title is as wide as its characters; as markup it would be narrower.
  EXPECT_GE(title->sizeHint().width(), QFontMetrics(title->font()).horizontalAdvance(title->text()));
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("<b>Bulk</b> &lt;goods&gt;"));
}

}  // namespace
}  // namespace vrd
