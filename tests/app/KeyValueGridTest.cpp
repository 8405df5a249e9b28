// The key/value lists of the warehouse panel's "Scanner profiles" page in the window, as an
// administrator edits them: values of each entry rule typed into the data-entry form that a
// key or a click opens, keys added, inserted, renamed and deleted through the grid's keys and
// its pop-up menu, overrides of the context Night added and removed through the grid's
// squares, then Save; the file holds what was entered and nothing else changed.
#include <QGuiApplication>
#include <QScreen>

#include "WarehousePanelFixture.h"

namespace vrd {
namespace {

// The rows of the page (headings have none).
enum TProfileRow : int32_t { rTimeouts, rBattery, rFeatures, rMessages, rScanRules, rWedge, rPrinters, rHosts, rFallback };

// One answer given to the data-entry form: the key picked or typed (none when empty), the
// value typed or picked, then Accept clicked.
struct TFormAnswer {
  QString Key;
  QString Value;
};

struct KeyValueGrid : WarehousePanel {
  void SetUp() override {
    WarehousePanel::SetUp();
    // A form that opens where none is expected is cancelled, so that the test goes on.
    QObject::connect(&FGuard, &QTimer::timeout, [this] {
      TfmKeyValueDataEntry& form = fmKeyValueDataEntry();
      FUnansweredTicks = form.isVisible() && !FAnswering ? FUnansweredTicks + 1 : 0;
      if (FUnansweredTicks < 30) return;
      ADD_FAILURE() << "a data-entry form opened that no step answers";
      form.GetCancelButton()->click();
    });
    FGuard.start(100);
    SaveEveryFileOnce();
    Select(kProfiles);
  }
  QTimer FGuard;
  int FUnansweredTicks = 0;
  bool FAnswering = false;

  TOVValueListEditor* Grid(int32_t ARow) const { return dynamic_cast<TOVValueListEditor*>(Row(ARow)); }
  // A click into a cell of the grid, the grid scrolled into the page's view first.
  void ClickCell(int32_t ARow, int32_t ACol, int32_t AGridRow, Qt::MouseButton AButton = Qt::LeftButton) {
    TOVValueListEditor* grid = Grid(ARow);
    ASSERT_NE(grid, nullptr) << ARow;
    Page().Get_paPropertyValues()->ensureWidgetVisible(grid);
    // The window a person clicks into is the active one again once the form has closed.
    ASSERT_TRUE(ShowActive(Window.get()));
    const QRect cell = grid->CellRect(ACol, AGridRow);
    ASSERT_TRUE(grid->viewport()->rect().contains(cell.center())) << "grid row " << AGridRow << " is not in view";
    input::Click(grid->viewport(), cell.center(), AButton);
  }
  // A click on the context square of a row of the grid.
  void ClickSquare(int32_t ARow, int32_t AGridRow) {
    TOVValueListEditor* grid = Grid(ARow);
    ASSERT_NE(grid, nullptr);
    Page().Get_paPropertyValues()->ensureWidgetVisible(grid);
    ASSERT_TRUE(ShowActive(Window.get()));
    const QRect cell = grid->CellRect(1, AGridRow);
    input::Click(grid->viewport(), QPoint(cell.left() + 6, cell.center().y()));
  }
  // Runs ATrigger, which opens the data-entry form, and answers it with each answer in turn
  // as long as the form stays open. What the form says after each Accept ("" when it closed).
  std::vector<String> Answer(const std::function<void()>& ATrigger, const std::vector<TFormAnswer>& AAnswers) {
    std::vector<String> said;
    bool answered = false;
    FAnswering = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      TfmKeyValueDataEntry& form = fmKeyValueDataEntry();
      if (answered || !form.isVisible() || !form.isActiveWindow()) return;
      answered = true;
      for (const TFormAnswer& answer : AAnswers) {
        if (!answer.Key.isEmpty()) Fill(form.GetKeyControl(), answer.Key);
        if (!answer.Value.isNull()) Fill(form.GetValueControl(), answer.Value);
        input::Click(form.GetAcceptButton());
        const bool open = form.isVisible();
        said.push_back(open ? form.GetErrorMemo()->toPlainText().toStdU16String() : String());
        if (!open) break;
      }
      if (form.isVisible()) form.GetCancelButton()->click();
    });
    watch.start(20);
    ATrigger();
    EXPECT_TRUE(WaitFor([&] { return answered && !fmKeyValueDataEntry().isVisible(); }));
    FAnswering = false;
    return said;
  }
  // The key pressed in the grid, whose form is answered.
  std::vector<String> KeyAnswered(Qt::Key AKey, const std::vector<TFormAnswer>& AAnswers) {
    // The window a person types into is the active one again once a form has closed.
    EXPECT_TRUE(ShowActive(Window.get()));
    return Answer([AKey] { Key(AKey); }, AAnswers);
  }
  // The item of the grid's pop-up menu that AOpen opens, chosen with the mouse; its form
  // answered.
  std::vector<String> ItemAnswered(int32_t ARow, const std::function<void()>& AOpen, const std::string& AItem,
                                   const std::vector<TFormAnswer>& AAnswers) {
    QMenu* menu = Grid(ARow)->GetPopupMenu();
    return Answer(
        [&] {
          AOpen();
          ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
          ASSERT_TRUE(ClickItem(menu, AItem)) << AItem;
        },
        AAnswers);
  }
  // The menu opened with a right click on the key of the selected row.
  std::vector<String> MenuAnswered(int32_t ARow, int32_t AGridRow, const std::string& AItem,
                                   const std::vector<TFormAnswer>& AAnswers) {
    return ItemAnswered(ARow, [&] { ClickCell(ARow, 0, AGridRow, Qt::RightButton); }, AItem, AAnswers);
  }
  // The menu opened with a click on the context square of the selected row.
  std::vector<String> SquareAnswered(int32_t ARow, int32_t AGridRow, const std::string& AItem,
                                     const std::vector<TFormAnswer>& AAnswers) {
    return ItemAnswered(ARow, [&] { ClickSquare(ARow, AGridRow); }, AItem, AAnswers);
  }
  // The grid's rows as "key=value" lines.
  static std::string Rows(const TOVValueListEditor* AGrid) {
    std::string text;
    for (int32_t i = 0; i < AGrid->GetStrings().GetCount(); ++i) text += Utf16ToUtf8(AGrid->GetStrings().GetStrings(i)) + "\n";
    return text;
  }
};

// Each value type's entry rule, with the value a person gets wrong first: the form says why
// and stays open; the value corrected is written where its list keeps values.
TEST_F(KeyValueGrid, EachValueTypeIsCheckedAndSavedWhereItsListKeepsValues) {
  const std::string before = ReadFile(Scanners());
  SelectContext(0);
  Change();

  // integer, keys picked from the allowed names: Down on the last row adds one
  ClickCell(rTimeouts, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_Down, {{"session=session", "12s"}, {"", "-1 "}, {"", "600"}}),
            (std::vector<String>{u"The time-out value \"12s\" is not a whole number",
                                 u"The time-out value \"-1 \" is not a whole number", u""}));
  // real, fixed keys: F2 changes the selected row's value; the number is written with a point
  ClickCell(rBattery, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_F2, {{"", "0,1"}, {"", "0.1"}}),
            (std::vector<String>{u"The battery level value \"0,1\" is not a number", u""}));
  // the value title's emphasis is the grid's: the form's title shows its words
  EXPECT_EQ(fmKeyValueDataEntry().GetTitleLabel2()->text(), QStringLiteral("battery level Charge (0 to 1)"));
  // boolean: a double click on a value changes it
  ClickCell(rFeatures, 1, 2);
  EXPECT_EQ(Answer(
                [&] {
                  ClickCell(rFeatures, 1, 1);
                  ClickCell(rFeatures, 1, 1);
                },
                {{"", "yes"}, {"", "false"}}),
            (std::vector<String>{u"The feature value \"yes\" is neither true nor false", u""}));
  // each key its own rules (none given: any text), the value in the element's text
  ClickCell(rMessages, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_F2, {{"", "Return the terminal to its cradle & log off"}}), std::vector<String>{u""});
  // a value with "=" in it; the duplicate and the entries the grid cannot show stay
  ClickCell(rScanRules, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_F2, {{"", "length=12"}}), std::vector<String>{u""});
  // an empty list: Down adds the first key
  ClickCell(rWedge, 0, 1);
  EXPECT_EQ(KeyAnswered(Qt::Key_Down, {{"F1", "TAB"}}), std::vector<String>{u""});
  // a list at the item's own element
  ClickCell(rHosts, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_F2, {{"", "10.3.0.12"}}), std::vector<String>{u""});

  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  std::string expected = Replaced(before, "<Timeout name=\"screenOff\" value=\"60\"/>\r\n",
                                  "<Timeout name=\"screenOff\" value=\"60\"/>\r\n      <Timeout name=\"session\" value=\"600\"/>\r\n");
  expected = Replaced(expected, "<Level state=\"critical\" fraction=\"0.05\"/>", "<Level state=\"critical\" fraction=\"0.1\"/>");
  expected = Replaced(expected, "<Feature name=\"torch\" value=\"true\"/>", "<Feature name=\"torch\" value=\"false\"/>");
  expected = Replaced(expected, "<Message id=\"logoff\">Dock &amp; yard: return the terminal to its cradle</Message>",
                      "<Message id=\"logoff\">Return the terminal to its cradle &amp; log off</Message>");
  expected = Replaced(expected, "<Rule name=\"pad\" value=\"length=14\"/>", "<Rule name=\"pad\" value=\"length=12\"/>");
  expected = Replaced(expected, "    <Wedge/>\r\n", "    <Wedge>\r\n      <Key name=\"F1\" value=\"TAB\"/>\r\n    </Wedge>\r\n");
  expected = Replaced(expected, "<Host role=\"backup\" address=\"10.3.0.11\"/>", "<Host role=\"backup\" address=\"10.3.0.12\"/>");
  EXPECT_EQ(ReadFile(Scanners()), expected);

  // Read back, the page shows what was saved.
  EXPECT_EQ(Rows(Grid(rTimeouts)), "idle=300\nscreenOff=60\nsession=600\n");
  EXPECT_EQ(Rows(Grid(rScanRules)), "strip=prefix=]C1\npad=length=12\n");
  EXPECT_EQ(Rows(Grid(rWedge)), "F1=TAB\n");
}

// Keys of a list named freely: inserted, renamed and deleted from the grid's pop-up menu, a
// name in use refused, then the whole list saved.
TEST_F(KeyValueGrid, KeysAreInsertedRenamedAndDeletedFromThePopUpMenu) {
  const std::string before = ReadFile(Scanners());
  SelectContext(0);
  Change();
  ClickCell(rScanRules, 0, 2);
  EXPECT_EQ(MenuAnswered(rScanRules, 2, "Insert", {{"strip", "x"}, {"trim", "spaces"}}),
            (std::vector<String>{u"The item \"strip\" already exists", u""}));
  EXPECT_EQ(Rows(Grid(rScanRules)), "strip=prefix=]C1\ntrim=spaces\npad=length=14\n");
  ClickCell(rScanRules, 0, 3);
  EXPECT_EQ(MenuAnswered(rScanRules, 3, "Rename", {{"pad", QString()}, {"Strip", QString()}, {"padding", QString()}}),
            (std::vector<String>{u"cannot rename to the same name", u"The item \"Strip\" already exists", u""}));
  ClickCell(rScanRules, 0, 1);
  EXPECT_EQ(MenuAnswered(rScanRules, 1, "Delete", {{"", QString()}}), std::vector<String>{u""});
  EXPECT_EQ(Rows(Grid(rScanRules)), "trim=spaces\npadding=length=14\n");
  // a renamed key takes its override along
  ClickCell(rMessages, 0, 1);
  EXPECT_EQ(MenuAnswered(rMessages, 1, "Rename", {{"greeting", QString()}}), std::vector<String>{u""});
  // a blank message name, said with the list's nickname and key title
  ClickCell(rMessages, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_Down, {{"", "x"}, {"shift", "Shift starts"}}),
            (std::vector<String>{u"message \"Message\" cannot be blank", u""}));

  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  std::string expected =
      Replaced(before,
               "      <Rule name=\"strip\" value=\"prefix=]C1\"/>\r\n      <Rule name=\"strip\" value=\"prefix=]E0\"/>\r\n"
               "      <Rule name=\"pad\" value=\"length=14\"/>\r\n",
               "      <Rule name=\"trim\" value=\"spaces\"/>\r\n      <Rule name=\"padding\" value=\"length=14\"/>\r\n");
  expected = Replaced(expected, "<Message id=\"welcome\">", "<Message id=\"greeting\">");
  expected = Replaced(expected, "<Message id=\"welcome\" context=\"Night\">", "<Message id=\"greeting\" context=\"Night\">");
  expected = Replaced(expected, "return the terminal to its cradle</Message>\r\n",
                      "return the terminal to its cradle</Message>\r\n      <Message id=\"shift\">Shift starts</Message>\r\n");
  EXPECT_EQ(ReadFile(Scanners()), expected);
}

// Overrides of the context Night: added with the square of a row showing the value without
// context, changed with F2, removed with the square of a row showing an override.
TEST_F(KeyValueGrid, OverridesOfAContextAreAddedChangedAndRemovedThroughTheSquares) {
  const std::string before = ReadFile(Scanners());
  SelectContext(0);
  SelectContext(1);
  ASSERT_EQ(TfmMainInspector::ContextDropDown(*Window)->currentText(), QStringLiteral("Night=Night overrides"));
  Change();
  EXPECT_EQ(Rows(Grid(rTimeouts)), "idle=900\nscreenOff=60\n");
  ClickCell(rTimeouts, 1, 2);
  EXPECT_EQ(SquareAnswered(rTimeouts, 2, "Add Override", {{"", "30"}}), std::vector<String>{u""});
  // F2 on a row without an override does nothing while a context is chosen
  ClickCell(rFeatures, 1, 1);
  Key(Qt::Key_F2);
  EXPECT_FALSE(fmKeyValueDataEntry().isVisible());
  ClickCell(rFeatures, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_F2, {{"", "false"}}), std::vector<String>{u""});
  ClickCell(rBattery, 1, 2);
  EXPECT_EQ(SquareAnswered(rBattery, 1, "Remove Override", {{"", QString()}}), std::vector<String>{u""});

  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  std::string expected = Replaced(before, "<Timeout name=\"screenOff\" value=\"60\"/>\r\n",
                                  "<Timeout name=\"screenOff\" value=\"60\"/>\r\n"
                                  "      <Timeout name=\"screenOff\" value=\"30\" context=\"Night\"/>\r\n");
  expected = Replaced(expected, "      <Level state=\"low\" context=\"Night\" fraction=\"0.3\"/>\r\n", "");
  expected = Replaced(expected, "<Feature name=\"camera\" context=\"Night\" value=\"true\"/>",
                      "<Feature name=\"camera\" context=\"Night\" value=\"false\"/>");
  EXPECT_EQ(ReadFile(Scanners()), expected);
}

// The contexts the page offers are those it can show and edit: the file's entries in the
// context "(no context)" and in a context holding "=" are not among them.
TEST_F(KeyValueGrid, TheContextsOfferedAreThoseThePageCanEdit) {
  QComboBox* contexts = TfmMainInspector::ContextDropDown(*Window);
  QStringList items;
  for (int i = 0; i < contexts->count(); ++i) items << contexts->itemText(i);
  EXPECT_EQ(items, (QStringList{"not specified=values without context", "Night=Night overrides", "Add=Add new context"}));
}

// The long list of dock doors at a bigger font: the keys walk the selection down to its last
// row, which scrolls into view, and Down there adds a door after it.
TEST_F(KeyValueGrid, TheLastRowOfALongListIsReachedByKeysAndAKeyAddedAfterIt) {
  const std::string before = ReadFile(Scanners());
  SelectContext(0);
  // The grids show the rows their settings ask for, whole, at every font size.
  EXPECT_EQ(Grid(rPrinters)->GetVisibleRowCount(), 4);
  EXPECT_EQ(Grid(rHosts)->GetVisibleRowCount(), 2);
  ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().Font1, "14 point");
  Select(kProfiles);
  Change();
  TOVValueListEditor* grid = Grid(rPrinters);
  ASSERT_EQ(grid->GetStrings().GetCount(), 40);
  EXPECT_EQ(grid->GetVisibleRowCount(), 4);
  EXPECT_EQ(Grid(rHosts)->GetVisibleRowCount(), 2);
  ClickCell(rPrinters, 1, 2);
  for (int i = 2; i < 40; ++i) Key(Qt::Key_Down);
  ASSERT_EQ(grid->GetRow(), 40);
  const QRect last = grid->CellRect(1, 40);
  EXPECT_TRUE(grid->viewport()->rect().contains(last)) << "the last row is not wholly in view";
  EXPECT_EQ(KeyAnswered(Qt::Key_Down, {{"Door 41", "zebra-41.hall3.example"}}), std::vector<String>{u""});
  EXPECT_EQ(grid->GetRow(), 41);
  EXPECT_TRUE(grid->viewport()->rect().contains(grid->CellRect(1, 41))) << "the new row is not wholly in view";
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Scanners()),
            Replaced(before, "<Printer name=\"Door 40\" value=\"zebra-40.hall3.example\"/>\r\n",
                     "<Printer name=\"Door 40\" value=\"zebra-40.hall3.example\"/>\r\n"
                     "      <Printer name=\"Door 41\" value=\"zebra-41.hall3.example\"/>\r\n"));
}

// The detail panels follow the key a click selects in a grid: Hints gives the key's use, default
// and hint, Overrides by Context its value per context, the value in effect for each.
TEST_F(KeyValueGrid, TheDetailPanelsShowTheRulesAndContextsOfTheKeySelected) {
  SelectContext(0);
  TOVValueListEditor& overrides = *TfmMainInspector::OverridesEditor(*Window);
  struct TCase {
    TProfileRow Row;
    int32_t GridRow;
    const char* Name;
    const char* Default;
    const char* Hint;
    const char* Contexts;
  } cases[] = {
      {rTimeouts, 1, "time-out: idle", "300", "Whole seconds; 0 switches the time-out off.",
       "(no context)=300\nNight=900\n"},
      {rFeatures, 2, "feature: camera", "false", "true or false", "(no context)=false\nNight=true\n"},
      {rMessages, 1, "message: welcome", "", "", "(no context)=Good morning, Hall 3\nNight=Good evening, night shift\n"},
      // a key written twice: the first entry is the one in effect
      {rScanRules, 1, "item: strip", "", "", "(no context)=prefix=]C1\n"},
      {rScanRules, 2, "item: pad", "", "", "(no context)=length=14\n"},
  };
  input::Click(TitleOf(&Page().DetailPanel(TDetailPanel::dpHints)));
  ASSERT_TRUE(Page().DetailPanel(TDetailPanel::dpHints).IsOpen());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickCell(c.Row, 1, c.GridRow);
    EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingName_Hint"))->text().toStdString(), c.Name);
    EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingUse"))->text().toStdString(), "*");
    EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingDefault"))->text().toStdString(), c.Default);
    EXPECT_EQ(PartChild<QPlainTextEdit>(&Page(), QStringLiteral("meSettingDetail"))->toPlainText().toStdString(), c.Hint);
  }
  input::Click(TitleOf(&Page().DetailPanel(TDetailPanel::dpHints)));
  input::Click(TitleOf(&Page().DetailPanel(TDetailPanel::dpOverrides)));
  ASSERT_TRUE(Page().DetailPanel(TDetailPanel::dpOverrides).IsOpen());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickCell(c.Row, 1, c.GridRow == 1 ? 2 : 1);
    ClickCell(c.Row, 1, c.GridRow);
    EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingName_Overrides"))->text().toStdString(), c.Name);
    EXPECT_EQ(Rows(&overrides), c.Contexts);
  }
}

// In a window shrunk to a small size the page scrolls to the last list as a person scrolls it;
// the form a key opens there lies on the screen whole, and what it takes is saved.
TEST_F(KeyValueGrid, AListAtTheFootOfAShrunkWindowIsEditedAndSaved) {
  const std::string before = ReadFile(Scanners());
  SelectContext(0);
  const QSize size = Window->size();
  Window->resize(QSize(640, 480).expandedTo(Window->minimumSize()));
  ASSERT_TRUE(WaitFor([&] { return Window->size() != size; }));
  Change();
  ClickCell(rHosts, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_F2, {{"", "10.3.0.20"}}), std::vector<String>{u""});
  const QRect form = fmKeyValueDataEntry().geometry();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_TRUE(screen.contains(form)) << form.x() << "," << form.y() << " " << form.width() << "x" << form.height();
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  Window->resize(size);
  EXPECT_EQ(ReadFile(Scanners()), Replaced(before, "<Host role=\"backup\" address=\"10.3.0.11\"/>",
                                            "<Host role=\"backup\" address=\"10.3.0.20\"/>"));
}

// The keys follow each list's naming rule: Insert and Delete on a list of keys picked from a
// list (a deleted key takes its override along), nothing on a list of fixed keys. Overrides by
// Context stays open throughout and follows the row selected after each change. It is opened
// once the page is in Change mode: a page rebuilt for editing at large text takes the room of
// the panels opened before, and a panel opened after it stays.
TEST_F(KeyValueGrid, InsertAndDeleteKeysFollowTheListsNamingRule) {
  const std::string before = ReadFile(Scanners());
  SelectContext(0);
  Change();
  input::Click(TitleOf(&Page().DetailPanel(TDetailPanel::dpOverrides)));
  ASSERT_TRUE(Window->SettingPage().DetailPanel(TDetailPanel::dpOverrides).IsOpen());
  ClickCell(rTimeouts, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_Insert, {{"reconnect=reconnect", "5"}}), std::vector<String>{u""});
  EXPECT_EQ(Rows(Grid(rTimeouts)), "idle=300\nreconnect=5\nscreenOff=60\n");
  ClickCell(rTimeouts, 1, 1);
  EXPECT_EQ(KeyAnswered(Qt::Key_Delete, {{"", QString()}}), std::vector<String>{u""});
  EXPECT_EQ(Rows(Grid(rTimeouts)), "reconnect=5\nscreenOff=60\n");
  // the last row deleted, and the one before it: the list is empty
  ClickCell(rTimeouts, 1, 2);
  EXPECT_EQ(KeyAnswered(Qt::Key_Delete, {{"", QString()}}), std::vector<String>{u""});
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingName_Overrides"))->text(), QStringLiteral("time-out: reconnect"));
  EXPECT_EQ(Rows(TfmMainInspector::OverridesEditor(*Window)), "(no context)=5\n");
  EXPECT_EQ(KeyAnswered(Qt::Key_Delete, {{"", QString()}}), std::vector<String>{u""});
  EXPECT_EQ(Rows(Grid(rTimeouts)), "");
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingName_Overrides"))->text(), QStringLiteral("Time-outs"));
  EXPECT_EQ(Rows(TfmMainInspector::OverridesEditor(*Window)),
            "=No time-out is currently selected for overrides to be displayed\n");
  EXPECT_EQ(KeyAnswered(Qt::Key_Down, {{"reconnect=reconnect", "5"}}), std::vector<String>{u""});
  EXPECT_EQ(Rows(Grid(rTimeouts)), "reconnect=5\n");
  ClickCell(rHosts, 1, 2);
  for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Down}) {
    Key(key);
    EXPECT_FALSE(fmKeyValueDataEntry().isVisible()) << key;
  }
  EXPECT_EQ(Rows(Grid(rHosts)), "primary=10.3.0.10\nbackup=10.3.0.11\n");
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Scanners()),
            Replaced(before,
                     "      <Timeout name=\"idle\" value=\"300\"/>\r\n      <Timeout name=\"idle\" context=\"Night\" "
                     "value=\"900\"/>\r\n      <Timeout name=\"screenOff\" value=\"60\"/>\r\n",
                     "      <Timeout name=\"reconnect\" value=\"5\"/>\r\n"));
}

}  // namespace
}  // namespace vrd
