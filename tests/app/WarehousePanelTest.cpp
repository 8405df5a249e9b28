// The warehouse panel of the example root in the window, as an administrator works with it:
// every kind of setting shown, changed, saved and read back, without context and as an
// override of the context Night, and every menu entry's effect on the files and the tree.
#include "WarehousePanelFixture.h"

using namespace vrd::app_texts;

namespace vrd {
namespace {

using namespace input;

TEST_F(WarehousePanel, ThePanelShowsItsTreeVisagesAndInformationPage) {
  ASSERT_EQ(Window->Accordion().Get_OVPanels().back().ovpName, u"Warehouse");
  EXPECT_EQ(TreeText(),
            "Hall 3\n  Site\n  Picking and export\n  Stores\n    A1\n    C1\n    R1\n"
            "  Scanners\n    FL-01\n    HH-02\n    HH-07\n  Scanner profiles\n  Keys\n  Replenishment rules\n");
  QTreeWidgetItem* root = Tree()->topLevelItem(0);
  EXPECT_EQ(root->data(0, kCpsImageIndexRole).toInt(), 2);
  EXPECT_TRUE(root->font(0).bold());
  QTreeWidgetItem* store = root->child(2)->child(0);
  EXPECT_EQ(store->data(0, kCpsImageIndexRole).toInt(), 3);
  EXPECT_EQ(store->foreground(0).color(), QColor(0x1F, 0x6F, 0xB2));
  EXPECT_TRUE(root->child(3)->child(0)->font(0).italic());

  // The root has no settings: its page shows the logo, the title with the version and the
  // links, which open with a click.
  Select(kRoot);
  EXPECT_EQ(Menu(), "Refresh\nExpand All (off)\nCollapse All\n");
  QWidget* page = Page().Get_paPropertyValues()->widget();
  QStringList texts;
  QLabel* support = nullptr;
  bool logo = false;
  for (QLabel* label : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!label->pixmap().isNull()) logo = true;
    else texts << label->text();
    if (label->text() == QStringLiteral("Scanner support desk")) support = label;
  }
  EXPECT_TRUE(logo);
  EXPECT_EQ(texts, (QStringList{"Warehouse Hall 3", "(2.4)", "Warehouse", "Site handbook", "Scanner support desk"}));
  ClickOn(support);
  ASSERT_EQ(Shell.Calls.size(), 1u);
  EXPECT_EQ(Shell.Calls[0].Url.toString(), QStringLiteral("mailto:scanners@warehouse.example"));
  EXPECT_TRUE(Messages.Texts.empty());
}

// One row of a page: what it shows, the value entered after Change, and the file's text
// before and after the save.
struct TRowEdit {
  const char16_t* Node;
  int32_t Row;
  const char* Shown;
  const char* Entered;  // typed, or the drop-down item chosen
  const char* ShownAfter;
  const char* File;  // in Warehouse/
  const char* Before;
  const char* After;
};

const TRowEdit kContextFreeEdits[] = {
    // text, authority, boolean, integer with a range
    {kSite, 1, "Jana Berger", "Eva Roth", "Eva Roth", "config/stores.xml", "manager=\"Jana Berger\"", "manager=\"Eva Roth\""},
    {kSite, 2, "WH-LEADS", "WH-ALL-LEADS", "WH-ALL-LEADS", "config/stores.xml", "approver=\"WH-LEADS\"",
     "approver=\"WH-ALL-LEADS\""},
    {kSite, 3, "true", "false=false", "false", "config/stores.xml", "nightShift=\"true\"", "nightShift=\"false\""},
    {kSite, 4, "12", "16", "16", "config/stores.xml", "dockDoors=\"12\"", "dockDoors=\"16\""},
    // an element's text, a member of the group heading
    {kSite, 5, "Industriestrasse 12, 4020 Linz", "Industriestrasse 14, 4020 Linz", "Industriestrasse 14, 4020 Linz",
     "config/stores.xml", "<Address>Industriestrasse 12, 4020 Linz</Address>",
     "<Address>Industriestrasse 14, 4020 Linz</Address>"},
    {kSite, 7, "hall3@warehouse.example", "hall-3@warehouse.example", "hall-3@warehouse.example", "config/stores.xml",
     "<Email>hall3@warehouse.example</Email>", "<Email>hall-3@warehouse.example</Email>"},
    // select, selectxml, filespec, folder, filename
    {kPicking, 0, "First expired, first out", "LIFO=Last in, first out", "Last in, first out", "config/stores.xml",
     "strategy=\"FEFO\"", "strategy=\"LIFO\""},
    {kPicking, 1, "A1", "C1=C1", "C1", "config/stores.xml", "defaultStore=\"A1\"", "defaultStore=\"C1\""},
    {kPicking, 3, "/opt/labels/templates/pallet.zpl", "/opt/labels/templates/pallet-v2.zpl",
     "/opt/labels/templates/pallet-v2.zpl", "config/stores.xml", "labelTemplate=\"/opt/labels/templates/pallet.zpl\"",
     "labelTemplate=\"/opt/labels/templates/pallet-v2.zpl\""},
    {kPicking, 4, "/var/spool/warehouse/exports/", "/srv/exports/hall3/", "/srv/exports/hall3/", "config/stores.xml",
     "folder=\"/var/spool/warehouse/exports/\"", "folder=\"/srv/exports/hall3/\""},
    {kPicking, 5, "stock-levels.csv", "stock-hall3.csv", "stock-hall3.csv", "config/stores.xml",
     "dailyReport=\"stock-levels.csv\"", "dailyReport=\"stock-hall3.csv\""},
    // a store row: text, the custom select and the custom masked type
    {u"Hall 3\tStores\tC1", 0, "Cold room", "Cold store", "Cold store", "config/stores.xml",
     "name=\"Cold room\"", "name=\"Cold store\""},
    {u"Hall 3\tStores\tC1", 1, "Chilled (2-8 °C)", "frozen=Frozen (-18 °C)", "Frozen (-18 °C)",
     "config/stores.xml", "temperature=\"chilled\"", "temperature=\"frozen\""},
    {u"Hall 3\tStores\tA1", 2, "9012345000017", "9012345000048", "9012345000048", "config/stores.xml",
     "gtin=\"9012345000017\"", "gtin=\"9012345000048\""},
    // a row of the list of every kind of terminal, and the other file on the Scanners page
    {u"Hall 3\tScanners\tHH-07", 0, "TC52", "TC58", "TC58", "config/scanners.xml",
     "<Handheld id=\"HH-07\" store=\"A1\" model=\"TC52\"/>", "<Handheld id=\"HH-07\" store=\"A1\" model=\"TC58\"/>"},
    {kScanners, 3, "C1", "R1=R1", "R1", "config/stores.xml", "defaultStore=\"C1\"", "defaultStore=\"R1\""},
    // a key of the branch keybox
    {kKeys, 3, "20", "25", "25", "OVKeybox.xml", "<Key2Value name=\"ReorderLevel\" value=\"20\"/>",
     "<Key2Value name=\"ReorderLevel\" value=\"25\"/>"},
};

// The row edited in the context of drop-down line AContext (0: none): the file holds what was
// entered and nothing else changed, and the page shows it, also after a refresh. An override
// that is not there yet is added first with the side button; the value without context stays.
void EditRow(WarehousePanel& T, const TRowEdit& c, int AContext) {
  SCOPED_TRACE(Utf16ToUtf8(c.Node) + " row " + std::to_string(c.Row) + ": " + c.Entered);
  const std::string file = T.Example.Root() + "Warehouse/" + c.File;
  const std::string before = ReadFile(file);
  T.Select(c.Node);
  T.SelectContext(0);
  const QString contextFree = T.Shown(T.Row(c.Row));
  T.SelectContext(AContext);
  ASSERT_EQ(T.Shown(T.Row(c.Row)).toStdString(), c.Shown);
  T.Change();
  if (AContext > 0 && dynamic_cast<TOVStaticText*>(T.Row(c.Row)) != nullptr)
    T.ClickOverrideItem(PartChild<QMenu>(&T.Page(), QStringLiteral("popupAddOverride")), c.Row);
  T.Enter(c.Row, QString::fromUtf8(c.Entered));
  T.Save();
  ASSERT_TRUE(T.Messages.Texts.empty()) << Utf16ToUtf8(T.Messages.Texts.front());
  EXPECT_EQ(ReadFile(file), Replaced(before, c.Before, c.After));
  EXPECT_EQ(T.Shown(T.Row(c.Row)).toStdString(), c.ShownAfter);
  T.RefreshAndSelect(c.Node);
  T.SelectContext(AContext);
  EXPECT_EQ(T.Shown(T.Row(c.Row)).toStdString(), c.ShownAfter);
  if (AContext == 0) return;
  T.SelectContext(0);
  EXPECT_EQ(T.Shown(T.Row(c.Row)), contextFree);
}

TEST_F(WarehousePanel, EachKindOfSettingIsSavedAsTypedAndReadBack) {
  SaveEveryFileOnce();
  for (const TRowEdit& c : kContextFreeEdits) EditRow(*this, c, 0);
}

// The overrides of the context Night: a row with one changes it, a row without one gets it
// through the side button's Add Override.
const TRowEdit kNightEdits[] = {
    {kSite, 1, "Piotr Nowak", "Ola Lis", "Ola Lis", "config/stores.xml", "manager=\"Piotr Nowak\"", "manager=\"Ola Lis\""},
    {kSite, 4, "4", "6", "6", "config/stores.xml", "dockDoors=\"4\"", "dockDoors=\"6\""},
    {kSite, 2, "WH-LEADS", "WH-NIGHT", "WH-NIGHT", "config/stores.xml", "dockDoors=\"6\"/>",
     "dockDoors=\"6\" approver=\"WH-NIGHT\"/>"},
    {kSite, 3, "true", "false=false", "false", "config/stores.xml", "approver=\"WH-NIGHT\"/>",
     "approver=\"WH-NIGHT\" nightShift=\"false\"/>"},
    {kPicking, 0, "First in, first out", "LIFO=Last in, first out", "Last in, first out", "config/stores.xml",
     "context=\"Night\" strategy=\"FIFO\"", "context=\"Night\" strategy=\"LIFO\""},
    {kPicking, 1, "A1", "R1=R1", "R1", "config/stores.xml", "cycleCountDays=\"7\"/>",
     "cycleCountDays=\"7\" defaultStore=\"R1\"/>"},
    {kPicking, 4, "/var/spool/warehouse/exports/", "/var/spool/warehouse/night/", "/var/spool/warehouse/night/",
     "config/stores.xml", "  </Stores>\r\n", "  </Stores>\r\n  <Export context=\"Night\" folder=\"/var/spool/warehouse/night/\"/>\r\n"},
    {kPicking, 5, "stock-levels.csv", "stock-night.csv", "stock-night.csv", "config/stores.xml",
     "folder=\"/var/spool/warehouse/night/\"/>", "folder=\"/var/spool/warehouse/night/\" dailyReport=\"stock-night.csv\"/>"},
    {u"Hall 3\tStores\tC1", 1, "Chilled (2-8 °C)", "frozen=Frozen (-18 °C)", "Frozen (-18 °C)", "config/stores.xml",
     "gtin=\"9012345000031\"/>\r\n",
     "gtin=\"9012345000031\"/>\r\n    <Store code=\"C1\" context=\"Night\" temperature=\"frozen\"/>\r\n"},
    {kPicking, 3, "/opt/labels/templates/pallet.zpl", "/opt/labels/templates/night.zpl",
     "/opt/labels/templates/night.zpl", "config/stores.xml", "defaultStore=\"R1\"/>",
     "defaultStore=\"R1\" labelTemplate=\"/opt/labels/templates/night.zpl\"/>"},
};

TEST_F(WarehousePanel, EachKindOfSettingTakesAnOverrideOfTheContextNight) {
  SaveEveryFileOnce();
  for (const TRowEdit& c : kNightEdits) EditRow(*this, c, 1);
  // A store's override is no store of its own.
  EXPECT_EQ(TreeText().substr(TreeText().find("  Stores")), "  Stores\n    A1\n    C1\n    R1\n  Scanners\n"
            "    FL-01\n    HH-02\n    HH-07\n  Scanner profiles\n  Keys\n  Replenishment rules\n");
}

// What the rules of a type refuse is said at Save, and nothing is written.
TEST_F(WarehousePanel, ValuesTheirTypeRefusesAreNotSaved) {
  struct TCase {
    const char16_t* Node;
    int32_t Row;
    const char* Typed;
    std::u16string Said;
  } cases[] = {
      {kSite, 4, "41", u"Dock doors open: \"41\" is not a whole number from 1 to 40"},
      {kPicking, 2, "400", u"Cycle count every (days): \"400\" is not a whole number from 1 to 365"},
      {u"Hall 3\tStores\tA1", 2, "90123", u"Location GTIN: \"90123\" does not match the pattern \"[0-9]{13}\""},
  };
  const std::string stores = ReadFile(Stores());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Messages.Texts.clear();
    Select(c.Node);
    SelectContext(0);
    Change();
    Enter(c.Row, QString::fromUtf8(c.Typed));
    Save();
    ASSERT_EQ(Messages.Texts.size(), 1u);
    EXPECT_EQ(Messages.Texts[0], c.Said + u"\r\n" + kSNothingSaved);
    EXPECT_EQ(ReadFile(Stores()), stores);
    ClickOn(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtCancelChange")));
  }
}

TEST_F(WarehousePanel, TheReadOnlyRowTheHeadingsAndTheTagListShowWhatTheFileHolds) {
  Select(kSite);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("HL3"));
  EXPECT_EQ(Shown(Row(6)), QStringLiteral("+43 732 990 310"));
  EXPECT_EQ(Shown(Row(8)), QStringLiteral("North 1\nNorth 2\nSouth 1"));
  QStringList captions;
  for (QLabel* label : Page().Get_paPropertyValues()->widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (dynamic_cast<TOVStaticText*>(label) == nullptr) captions << label->text();
  EXPECT_EQ(captions, (QStringList{"Site code", "Shift manager", "Approving authority", "Night shift worked",
                                   "Dock doors open", "Where the site is", "Address", "Contact", "Phone", "E-mail",
                                   "Docks"}));
  // In Change mode the read-only row stays text.
  Change();
  EXPECT_NE(dynamic_cast<TOVStaticText*>(Row(0)), nullptr);
  EXPECT_NE(dynamic_cast<QLineEdit*>(Row(1)), nullptr);
}

// The Site page's list of docks, one per line: the lines typed are saved as the <Dock> children
// of <Docks> in their order and read back, without context and as an override of the context
// Night added with the row's side button, which leaves the list without context as it was.
TEST_F(WarehousePanel, TheDockListIsSavedAsItsLinesAndReadBack) {
  constexpr int32_t kDocks = 8;
  SaveEveryFileOnce();
  struct TCase {
    const char* Name;
    int Context;
    bool AddOverride;
    const char* Shown;
    std::function<void()> Keys;  // typed into the list after a click into it
    const char* Before;
    const char* After;
    const char* ShownAfter;
  } cases[] = {
      {"a line changed and one added", 0, false, "North 1\nNorth 2\nSouth 1",
       [] {
         Key(Qt::Key_Home, Qt::ControlModifier);
         Key(Qt::Key_Down);
         Key(Qt::Key_End);
         Key(Qt::Key_Backspace);
         Type(QStringLiteral("3"));
         Key(Qt::Key_End, Qt::ControlModifier);
         Key(Qt::Key_Return);
         Type(QStringLiteral("South 2"));
       },
       "      <Dock>North 2</Dock>\r\n      <Dock>South 1</Dock>\r\n",
       "      <Dock>North 3</Dock>\r\n      <Dock>South 1</Dock>\r\n      <Dock>South 2</Dock>\r\n",
       "North 1\nNorth 3\nSouth 1\nSouth 2"},
      {"an override of the context Night", 1, true, "North 1\nNorth 3\nSouth 1\nSouth 2",
       [] {
         Key(Qt::Key_A, Qt::ControlModifier);
         Type(QStringLiteral("Night 1"));
         Key(Qt::Key_Return);
         Type(QStringLiteral("South 1"));
       },
       "    </Docks>\r\n",
       "    </Docks>\r\n    <Docks context=\"Night\">\r\n      <Dock>Night 1</Dock>\r\n"
       "      <Dock>South 1</Dock>\r\n    </Docks>\r\n",
       "Night 1\nSouth 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string before = ReadFile(Stores());
    Select(kSite);
    SelectContext(0);
    const QString contextFree = Shown(Row(kDocks));
    SelectContext(c.Context);
    ASSERT_EQ(Shown(Row(kDocks)).toStdString(), c.Shown);
    Change();
    if (c.AddOverride) ClickOverrideItem(PartChild<QMenu>(&Page(), QStringLiteral("popupAddOverride")), kDocks);
    auto* memo = dynamic_cast<QPlainTextEdit*>(Row(kDocks));
    ASSERT_NE(memo, nullptr);
    ASSERT_FALSE(memo->isReadOnly());
    ClickOn(memo);
    c.Keys();
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_EQ(ReadFile(Stores()), Replaced(before, c.Before, c.After));
    EXPECT_EQ(Shown(Row(kDocks)).toStdString(), c.ShownAfter);
    RefreshAndSelect(kSite);
    SelectContext(c.Context);
    EXPECT_EQ(Shown(Row(kDocks)).toStdString(), c.ShownAfter);
    SelectContext(0);
    if (c.Context != 0) {
      EXPECT_EQ(Shown(Row(kDocks)), contextFree);
    }
  }
}

// Add, duplicate, rename and delete of stores, each answered in the parameter dialog: the file
// and the tree change together, and the changed node is the one selected.
TEST_F(WarehousePanel, StoresAreAddedDuplicatedRenamedAndDeleted) {
  const std::string start = ReadFile(Stores());
  Select(kStores);
  EXPECT_EQ(Menu(), "Add Store\nExpand All\nCollapse All (off)\n");
  Answer = std::vector<String>{u"Store code=B1", u"Insert Before=1"};
  Click("Add Store");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Title, u"Add Store");
  EXPECT_EQ(Asked[0].Lines, u"Store code=\r\nInsert Before=<select>=Please Select|0=A1|1=C1|"
                            u"2=R1|9999=Insert after end</select>\r\n");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_NE(ReadFile(Stores()).find("</Store>\r\n    <Store code=\"B1\"/>\r\n    <Store code=\"C1\""), std::string::npos);
  EXPECT_EQ(Selected(), u"Hall 3\tStores\tB1");
  // The new store's page waits in Add mode for the rest of its settings.
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("Add"));
  Enter(0, QStringLiteral("Bulk goods"));
  Enter(1, QStringLiteral("ambient=Ambient"));
  Enter(2, QStringLiteral("9012345000055"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_NE(ReadFile(Stores()).find("</Store>\r\n    <Store code=\"B1\" name=\"Bulk goods\" temperature=\"ambient\" "
                                    "gtin=\"9012345000055\"/>\r\n    <Store code=\"C1\""),
            std::string::npos)
      << ReadFile(Stores());

  // The cold room duplicated at the end, with its bin; the copy has its own code.
  Select(u"Hall 3\tStores\tC1");
  EXPECT_EQ(Menu(), "Duplicate Store\nRename Store\nDelete Store (off)\n");
  Answer = std::vector<String>{u"Save As=C2", u"Insert Before=9999"};
  Click("Duplicate Store");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  const std::string duplicated = ReadFile(Stores());
  EXPECT_NE(duplicated.find("<Store code=\"C2\" name=\"Cold room\" temperature=\"chilled\" gtin=\"9012345000024\">\r\n"
                            "      <Bin id=\"C1-01\"/>\r\n    </Store>\r\n  </Stores>"),
            std::string::npos)
      << duplicated;
  // The copy's row is selected, its page in Add mode, as for a copy inserted before a row; Save
  // keeps it as it was copied.
  EXPECT_EQ(Selected(), u"Hall 3\tStores\tC2");
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("Add"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Stores()), duplicated);

  // The returns store renamed; a code another store has is refused.
  Select(u"Hall 3\tStores\tR1");
  Answer = std::vector<String>{u"Store code=A1"};
  Click("Rename Store");
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], u"The value \"A1\" already exists - please try again");
  Messages.Texts.clear();
  Select(u"Hall 3\tStores\tR1");
  Answer = std::vector<String>{u"Store code=R2"};
  Click("Rename Store");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_NE(ReadFile(Stores()).find("<Store code=\"R2\" name=\"Returns\""), std::string::npos);
  EXPECT_EQ(Selected(), u"Hall 3\tStores\tR2");

  // A store with bins cannot be deleted; the renamed one, which has none, is, after the
  // question.
  Select(u"Hall 3\tStores\tA1");
  EXPECT_EQ(Menu(), "Duplicate Store\nRename Store\nDelete Store (off)\n");
  Select(u"Hall 3\tStores\tR2");
  Click("Delete Store");
  EXPECT_EQ(Questions.size(), 1u);
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Stores()).find("R2"), std::string::npos);
  EXPECT_EQ(TreeText().substr(0, TreeText().find("  Scanners")),
            "Hall 3\n  Site\n  Picking and export\n  Stores\n    A1\n    B1\n    C1\n"
            "    C2\n");
  EXPECT_NE(start, ReadFile(Stores()));
}

// The wildcard add: the kind chosen names the element, the ID is checked across every kind, and
// the new element stands where the file's summary puts it.
TEST_F(WarehousePanel, TerminalsOfEitherKindAreAddedWithIDsUniqueAcrossKinds) {
  Select(kScanners);
  Answer = std::vector<String>{u"Kind=Mounted", u"Terminal ID=HH-02"};
  Click("Add Terminal");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Lines, u"Kind=<select>Handheld=Handheld terminal|Mounted=Vehicle-mounted "
                            u"terminal</select>\r\nTerminal ID=\r\n");
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], u"Terminal ID \"HH-02\" already exists - please try again");
  Messages.Texts.clear();
  // Answered with the keys alone this time.
  Select(kScanners);
  Answer = std::vector<String>{u"Kind=Mounted", u"Terminal ID=FL-02"};
  AnswerByKeys = true;
  Click("Add Terminal");
  ASSERT_EQ(Asked.size(), 2u);
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  const std::string text = ReadFile(Scanners());
  EXPECT_NE(text.find("<Mounted id=\"FL-01\" store=\"A1\" vehicle=\"Forklift 3\"/>\r\n    <Mounted id=\"FL-02\"/>"),
            std::string::npos)
      << text;
  EXPECT_EQ(Selected(), u"Hall 3\tScanners\tFL-02");
  // The new row has the page of its kind.
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("Label1"))->text(), QStringLiteral("Vehicle-mounted terminal FL-02"));
}

TEST_F(WarehousePanel, ExpandAllAndCollapseAllTakeTheWholeSubtree) {
  QTreeWidgetItem* root = Tree()->topLevelItem(0);
  QTreeWidgetItem* stores = root->child(2);
  ASSERT_FALSE(stores->isExpanded());
  Select(kRoot);
  Click("Collapse All");
  EXPECT_FALSE(root->isExpanded());
  EXPECT_EQ(Menu(), "Refresh\nExpand All\nCollapse All (off)\n");
  Click("Expand All");
  EXPECT_TRUE(root->isExpanded());
  EXPECT_TRUE(stores->isExpanded());
  EXPECT_TRUE(root->child(3)->isExpanded());
  EXPECT_EQ(Menu(), "Refresh\nExpand All (off)\nCollapse All\n");
  Select(kStores);
  Click("Collapse All");
  EXPECT_FALSE(stores->isExpanded());
  EXPECT_TRUE(root->isExpanded());
}

// The file entries hand the file their settings give to the desktop.
TEST_F(WarehousePanel, FileEntriesOpenTheFilesTheirSettingsName) {
  struct TCase {
    const char16_t* Node;
    const char* Entry;
    const char16_t* Verb;
    std::string File;
  } cases[] = {
      {kPicking, "Edit the label template", u"edit", "/opt/labels/templates/pallet.zpl"},
      {kPicking, "View the daily report", u"open", "/var/spool/warehouse/exports/stock-levels.csv"},
      {kPicking, "Open the export folder", u"open", "/var/spool/warehouse/exports"},
      {kKeys, "Edit the stores file", u"edit", Stores()},
      {kKeys, "View the scanners file", u"open", Scanners()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Entry);
    Shell.Calls.clear();
    Messages.Texts.clear();
    Select(c.Node);
    Click(c.Entry);
    // A file or folder this machine does not have is said to be missing, not handed on.
    if (!std::filesystem::exists(c.File)) {
      EXPECT_TRUE(Shell.Calls.empty());
      EXPECT_EQ(Messages.Texts, std::vector<String>{u"Unable to " + String(c.Verb) + u" \"" + Utf8ToUtf16(c.File) +
                                                    u"\": there is no such file or folder."});
      continue;
    }
    ASSERT_EQ(Shell.Calls.size(), 1u);
    EXPECT_EQ(Shell.Calls[0].Verb, c.Verb);
    EXPECT_EQ(Shell.Calls[0].Url.toLocalFile().toStdString(), c.File);
    EXPECT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  }
}

// The rules file is found through the folder key and the file name of the stores file, loaded
// when its node is opened, and saved like any other.
TEST_F(WarehousePanel, TheRulesFileLoadsWhenItsNodeIsOpenedAndSaves) {
  Select(u"Hall 3\tReplenishment rules\tRefill trigger");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("25"));
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("Reserve area"));
  Change();
  Save();
  const std::string before = ReadFile(Rules());
  Change();
  Enter(0, QStringLiteral("30"));
  Enter(1, QStringLiteral("Inbound=Inbound dock"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Rules()), Replaced(before, "percentFull=\"25\" source=\"Reserve\"",
                                        "percentFull=\"30\" source=\"Inbound\""));
  SelectContext(1);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("10"));
}

// A rules file name saved on the Picking page is the file the rules node opens from then on:
// after Refresh the node loads the file that the stores file now names.
TEST_F(WarehousePanel, TheRulesNodeOpensTheRulesFileNamedLast) {
  const std::string winter = Example.Config("rules/replenishment-winter.xml");
  std::ofstream(winter, std::ios::binary) << Replaced(ReadFile(Rules()), "percentFull=\"25\"", "percentFull=\"40\"");
  Select(kPicking);
  EXPECT_EQ(Shown(Row(6)), QStringLiteral("replenishment.xml"));
  Change();
  Enter(6, QStringLiteral("replenishment-winter.xml"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_NE(ReadFile(Stores()).find("<Replenishment rulesFile=\"replenishment-winter.xml\"/>"), std::string::npos);
  RefreshAndSelect(u"Hall 3\tReplenishment rules\tRefill trigger");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("40"));
}

// A change another program made shows after Refresh.
TEST_F(WarehousePanel, RefreshShowsWhatAnotherProgramWrote) {
  Select(kSite);
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("Jana Berger"));
  const std::string text = Replaced(ReadFile(Stores()), "Jana Berger", "Mia Gruber");
  std::ofstream(Stores(), std::ios::binary) << text;
  std::filesystem::last_write_time(Stores(), std::filesystem::last_write_time(Stores()) + std::chrono::seconds(10));
  RefreshAndSelect(kSite);
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("Mia Gruber"));
}

// The three lists of key/value entries of the scanners file: a value changed in each, a key
// added where the list lets keys be added, and an override of the context Night.
TEST_F(WarehousePanel, KeyValueListsOfEachKindAreEditedAndSaved) {
  SaveEveryFileOnce();
  struct TCase {
    const char* Name;
    int32_t Row;      // of the page
    int32_t GridRow;  // 1 is the first key
    Qt::Key Key;      // F2 changes the row's value, Down on the last row adds a key
    int Context;
    const char* NewKey;
    const char* Value;
    const char* Before;
    const char* After;
  } cases[] = {
      {"a value of freely named keys", 0, 2, Qt::Key_F2, 0, "", "on", "<Option name=\"vibrate\" value=\"off\"/>",
       "<Option name=\"vibrate\" value=\"on\"/>"},
      {"a key named freely, after the list", 0, 2, Qt::Key_Down, 0, "volume", "high",
       "<Option name=\"beep\" context=\"Night\" value=\"off\"/>\r\n",
       "<Option name=\"beep\" context=\"Night\" value=\"off\"/>\r\n      <Option name=\"volume\" value=\"high\"/>\r\n"},
      {"a fixed key's value", 1, 2, Qt::Key_F2, 0, "", "13:30", "<Shift day=\"Late\" login=\"14:00\"/>",
       "<Shift day=\"Late\" login=\"13:30\"/>"},
      {"a value chosen from its options", 2, 2, Qt::Key_F2, 0, "", "true=Enabled",
       "<Symbology code=\"QR\" enabled=\"false\"/>", "<Symbology code=\"QR\" enabled=\"true\"/>"},
      {"a key picked from the allowed names", 2, 2, Qt::Key_Down, 0, "Code128=Code128", "false=Disabled",
       "<Symbology code=\"QR\" enabled=\"true\"/>\r\n",
       "<Symbology code=\"QR\" enabled=\"true\"/>\r\n      <Symbology code=\"Code128\" enabled=\"false\"/>\r\n"},
      {"the override of the context Night", 0, 1, Qt::Key_F2, 1, "", "on",
       "<Option name=\"beep\" context=\"Night\" value=\"off\"/>", "<Option name=\"beep\" context=\"Night\" value=\"on\"/>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string before = ReadFile(Scanners());
    Select(kScanners);
    SelectContext(c.Context);
    Change();
    auto* grid = dynamic_cast<TOVValueListEditor*>(Row(c.Row));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->GetEditModeActive());
    Page().Get_paPropertyValues()->ensureWidgetVisible(grid);
    // The window a person clicks into is the active one again once the form has closed.
    ASSERT_TRUE(ShowActive(Window.get()));
    input::Click(grid->viewport(), grid->CellRect(1, c.GridRow).center());
    AnswerDataEntry([&] { Key(c.Key); }, QString::fromUtf8(c.NewKey), QString::fromUtf8(c.Value));
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_EQ(ReadFile(Scanners()), Replaced(before, c.Before, c.After));
  }
}

// A file entry whose settings give no file says so, naming the ID that finds no setting.
TEST_F(CustomPanelWindow, AFileEntryWhoseSettingGivesNoFileSaysSo) {
  Open(SpecText(
      "<node caption=\"Shop\" configFileID=\"main\"><configgroup><item xpath='Servers/Server[@name=\"srv1\"]'>"
      "<setting id=\"type\" attributeName=\"type\" caption=\"Type\"/>"
      "<setting id=\"unset\" attributeName=\"unset\" caption=\"Unset\"/></item></configgroup><menu>"
      "<menuitem caption=\"Edit by path\" action=\"editsettingfile\" settingIDForFileSpec=\"logFile\"/>"
      "<menuitem caption=\"View by name\" action=\"viewsettingfile\" settingIDForFolder=\"type\" "
      "settingIDForFilename=\"logName\"/>"
      "<menuitem caption=\"Open by folder\" action=\"opensettingfolder\" settingIDForFolder=\"logFolder\"/>"
      "<menuitem caption=\"Edit an unset file\" action=\"editsettingfile\" settingIDForFileSpec=\"unset\"/>"
      "<menuitem caption=\"Edit nothing\" action=\"editsettingfile\"/>"
      "</menu></node>"));
  struct TCase {
    const char* Entry;
    String Said;
  } cases[] = {
      {"Edit by path", u"\"Edit by path\" names no file: this page has no setting with the ID \"logFile\"."},
      {"View by name", u"\"View by name\" names no file: this page has no setting with the ID \"logName\"."},
      {"Open by folder", u"\"Open by folder\" names no file: this page has no setting with the ID \"logFolder\"."},
      {"Edit an unset file", u"\"Edit an unset file\" names no file: the setting \"unset\" holds no value."},
      {"Edit nothing", u"\"Edit nothing\" names no file: it names no setting."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Entry);
    Messages.Texts.clear();
    Select(u"Shop");
    Click(c.Entry);
    EXPECT_EQ(Messages.Texts, std::vector<String>{c.Said});
  }
  EXPECT_TRUE(Shell.Calls.empty());
}

}  // namespace
}  // namespace vrd
