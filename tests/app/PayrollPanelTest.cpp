// The payroll panel of the example root in the window: node lists filtered by a child and by
// an attribute, rows of every kind with child templates of their own kind, settings laid out
// by their margins and indentation, the computed settings, and the XML-node actions that work
// across the departments of the staff file.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <filesystem>
#include <fstream>

#include "CustomPanelWindowFixture.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {
namespace {

using namespace input;

constexpr char16_t kRoot[] = u"Payroll 2026";
constexpr char16_t kPayRun[] = u"Payroll 2026\tPay run";
constexpr char16_t kSchedules[] = u"Payroll 2026\tSchedules";
constexpr char16_t kAccounts[] = u"Payroll 2026\tStaff\tAccounts";
constexpr char16_t kDeductions[] = u"Payroll 2026\tDeductions";
constexpr char16_t kTaxTables[] = u"Payroll 2026\tTax tables";

struct PayrollPanel : ::testing::Test, TWindowHarness {
  TExampleRoot Example;

  void SetUp() override {
    Make(u"Finance/Payroll");
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  }
  void TearDown() override { Window.reset(); }

  std::string Config(const std::string& AName) const { return Example.Root() + "Finance/Payroll/config/" + AName; }
  // A configuration file's text with its line ends as "\n", whoever wrote it.
  std::string Text(const std::string& AName) const {
    std::string text = ReadFile(Config(AName));
    std::erase(text, '\r');
    return text;
  }
  void SelectContext(int AIndex) { ChooseComboItem(TfmMainInspector::ContextDropDown(*Window), AIndex); }
  // Every row's control's text, one per line.
  std::string RowsShown() const {
    std::string text;
    for (int32_t i = 0; Row(i) != nullptr; ++i) text += Shown(Row(i)).toStdString() + "\n";
    return text;
  }
};

constexpr char16_t kE100[] = u"Payroll 2026\tStaff\tAccounts\tE100";
constexpr char16_t kE104[] = u"Payroll 2026\tStaff\tAccounts\tE104";

// Adding an employee to a department whose open posts follow its employees: the new element
// stands where the staff file's summary puts employees, the file stays valid, and the new row is
// selected. A number another department uses is refused and that employee selected.
TEST_F(PayrollPanel, AnEmployeeAddedToADepartmentStandsAmongItsEmployees) {
  const std::string start = Text("staff.xml");
  Select(kAccounts);
  EXPECT_EQ(Menu(), "Add Employee\n");
  Answer = std::vector<String>{u"Employee number=E210"};
  Click("Add Employee");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Title, u"Add Employee");
  EXPECT_EQ(Asked[0].Lines, u"Employee number=\r\nDepartment=<readonly>Accounts</readonly>\r\n");
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], u"Employee number \"E210\" already exists - please try again");
  EXPECT_EQ(Text("staff.xml"), start);
  EXPECT_EQ(Selected(), u"Payroll 2026\tStaff\tSales\tE210");
  Messages.Texts.clear();

  Select(kAccounts);
  Answer = std::vector<String>{u"Employee number=E105"};
  Click("Add Employee");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Text("staff.xml"), Replaced(start, "      </Employee>\n      <Vacancy id=\"V-12\"",
                                        "      </Employee>\n      <Employee id=\"E105\"/>\n      <Vacancy id=\"V-12\""));
  EXPECT_EQ(Selected(), u"Payroll 2026\tStaff\tAccounts\tE105");
  // Cancel in Add mode takes the new employee out again.
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("Add"));
  input::Click(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtCancelChange")));
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Text("staff.xml"), start);
  EXPECT_EQ(Selected(), String(kAccounts));
}

// The menu of a row is the one of its kind: employees are duplicated, renumbered and removed,
// open posts have none of these.
TEST_F(PayrollPanel, EachRowOffersTheEntriesOfItsKind) {
  struct TCase {
    const char16_t* Node;
    const char* Menu;
  } cases[] = {
      {kE100, "Duplicate Employee\nChange Employee Number\nRemove Employee (off)\n"},  // has allowances
      {kE104, "Duplicate Employee\nChange Employee Number\nRemove Employee\n"},         // has none
      {u"Payroll 2026\tStaff\tSales\tE210", "Duplicate Employee\nChange Employee Number\nRemove Employee\n"},  // <Allowances/>
      {u"Payroll 2026\tStaff\tAccounts\tV-12", ""},
      {u"Payroll 2026\tStaff\tSales\tOpen post", ""},
      {u"Payroll 2026\tStaff\tAccounts\tFixed-term contracts\tTom Berger", "Refresh\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Node));
    Select(c.Node);
    EXPECT_EQ(Menu(), c.Menu);
  }
}

// Duplicate, renumber and remove, each checked against the employee numbers of every
// department: the file and the tree change together and the changed row is selected.
TEST_F(PayrollPanel, EmployeesAreDuplicatedRenumberedAndRemovedAcrossDepartments) {
  const std::string start = Text("staff.xml");
  // A copy of E100 before the open post: with her contract, bank and allowances.
  Select(kE100);
  Answer = std::vector<String>{u"Save As=E101", u"Insert Before=2"};
  Click("Duplicate Employee");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Lines, u"Duplicate=<readonly>E100</readonly>\r\nSave As=\r\n"
                            u"Insert Before=<select>=Please Select|0=E100|1=E104|2=V-12|9999=Insert after end</select>\r\n");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  const std::string anna = start.substr(start.find("      <Employee id=\"E100\""),
                                        start.find("      <Vacancy id=\"V-12\"") - start.find("      <Employee id=\"E100\""));
  std::string copy = anna;
  copy.replace(copy.find("E100"), 4, "E101");
  std::string expected = Replaced(start, anna, anna + copy);
  EXPECT_EQ(Text("staff.xml"), expected);
  EXPECT_EQ(Selected(), u"Payroll 2026\tStaff\tAccounts\tE101");
  // Its page waits in Add mode; saved as it is.
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("Add"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());

  // A number Sales uses is refused, wherever it is: the employee who has it is selected.
  Select(kE104);
  Answer = std::vector<String>{u"Employee number=E201"};
  Click("Change Employee Number");
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], u"The value \"E201\" already exists - please try again");
  EXPECT_EQ(Selected(), u"Payroll 2026\tStaff\tSales\tE201");
  Messages.Texts.clear();
  Select(kE104);
  Answer = std::vector<String>{u"Employee number=E110"};
  Click("Change Employee Number");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  expected = Replaced(expected, "<Employee id=\"E104\"", "<Employee id=\"E110\"");
  EXPECT_EQ(Text("staff.xml"), expected);
  EXPECT_EQ(Selected(), u"Payroll 2026\tStaff\tAccounts\tE110");

  // Removed after the question: an employee without allowances, and one whose allowances
  // element is empty; the department's other rows stay.
  for (const char16_t* node : {u"Payroll 2026\tStaff\tAccounts\tE110", u"Payroll 2026\tStaff\tSales\tE210"}) {
    Select(node);
    Click("Remove Employee");
  }
  EXPECT_EQ(Questions, (std::vector<String>{u"Remove Employee \"E110\" ", u"Remove Employee \"E210\" "}));
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  const auto cut = [](std::string AText, const std::string& AFrom, const std::string& ATo) {
    const size_t from = AText.find(AFrom);
    EXPECT_NE(from, std::string::npos) << AFrom;
    if (from != std::string::npos) AText.erase(from, AText.find(ATo, from) + ATo.size() - from);
    return AText;
  };
  expected = cut(cut(expected, "      <Employee id=\"E110\"", "</Employee>\n"), "      <Employee id=\"E210\"", "</Employee>\n");
  EXPECT_EQ(Text("staff.xml"), expected);
  EXPECT_EQ(Selected(), u"Payroll 2026\tStaff\tSales");
}

// A deduction added with its code chosen from a list, before the one it is to be applied
// before; a code the file has is refused.
TEST_F(PayrollPanel, ADeductionIsAddedWithItsCodeChosenFromAList) {
  const std::string start = Text("deductions.xml");
  Select(kDeductions);
  EXPECT_EQ(Menu(), "Add Deduction\n");
  Answer = std::vector<String>{u"Deduction=UNION", u"Insert Before=1"};
  Click("Add Deduction");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Lines, u"Deduction=<select>LOAN=Staff loan|CHARITY=Payroll giving|UNION=Union dues</select>\r\n"
                            u"Taken from=<readonly>the next pay run</readonly>\r\n"
                            u"Insert Before=<select>=Please Select|0=PENSION|1=UNION|9999=Insert after end</select>\r\n");
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Texts[0], u"Deduction \"UNION\" already exists - please try again");
  EXPECT_EQ(Text("deductions.xml"), start);
  EXPECT_EQ(Selected(), u"Payroll 2026\tDeductions\tUNION");
  Messages.Texts.clear();

  Select(kDeductions);
  Answer = std::vector<String>{u"Deduction=LOAN", u"Insert Before=1"};
  Click("Add Deduction");
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Text("deductions.xml"), Replaced(start, "    <Deduction code=\"UNION\"",
                                             "    <Deduction code=\"LOAN\"/>\n    <Deduction code=\"UNION\""));
  EXPECT_EQ(Selected(), u"Payroll 2026\tDeductions\tLOAN");
  // Its page waits in Add mode; Cancel takes the new deduction out again, and nothing else.
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("Add"));
  const std::string staff = Text("staff.xml");
  input::Click(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtCancelChange")));
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Text("deductions.xml"), start);
  EXPECT_EQ(Text("staff.xml"), staff);
  EXPECT_EQ(Selected(), String(kDeductions));
}

// The caption label of each row and heading, top to bottom, with the row controls.
// The labels of the page that are not value controls, in their order: the items' headings and
// the rows' captions.
std::vector<QLabel*> PageLabels(TSettingPage& APage) {
  std::vector<QLabel*> labels;
  for (QLabel* label : APage.Get_paPropertyValues()->widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (dynamic_cast<TOVStaticText*>(label) == nullptr) labels.push_back(label);
  return labels;
}
bool IsItemHeading(const QLabel* ALabel) { return ALabel->objectName() == QStringLiteral("laItemHeading"); }
std::vector<QLabel*> Captions(TSettingPage& APage) {
  std::vector<QLabel*> labels = PageLabels(APage);
  std::erase_if(labels, IsItemHeading);
  return labels;
}

// A pay group added or duplicated is the row selected, its page in Add mode, though its caption
// is its code and name: a new group has no name yet, a copy has the name it copied.
TEST_F(PayrollPanel, APayGroupAddedOrDuplicatedOpensInAddMode) {
  const struct {
    const char16_t* From;
    std::vector<String> Answers;
    const char* Command;
    const char* Written;  // the file's text around the new element
    const char16_t* Lands;
    std::vector<std::pair<int32_t, QString>> Entries;
    const char* Saved;
  } cases[] = {
      {u"Payroll 2026\tPay groups",
       {u"Pay group code=TEMP", u"Insert Before=1"},
       "Add Pay Group",
       "<PayGroup code=\"MGMT\" name=\"Management\" frequency=\"monthly\"/>\n"
       "    <PayGroup code=\"TEMP\"/>\n    <PayGroup code=\"STAFF\"",
       u"Payroll 2026\tPay groups\tTEMP ",
       {{1, QStringLiteral("Temporary staff")}, {2, QStringLiteral("weekly=Weekly")}},
       "<PayGroup code=\"TEMP\" name=\"Temporary staff\" frequency=\"weekly\"/>"},
      {u"Payroll 2026\tPay groups\tHOURLY Hourly workers",
       {u"Save As=SHIFT", u"Insert Before=9999"},
       "Duplicate Pay Group",
       "<PayGroup code=\"SHIFT\" name=\"Hourly workers\" frequency=\"weekly\"/>\n  </PayGroups>",
       u"Payroll 2026\tPay groups\tSHIFT Hourly workers",
       {},
       "<PayGroup code=\"SHIFT\" name=\"Hourly workers\" frequency=\"weekly\"/>\n  </PayGroups>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    Select(c.From);
    Answer = c.Answers;
    Click(c.Command);
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_NE(Text("paygroups.xml").find(c.Written), std::string::npos) << Text("paygroups.xml");
    EXPECT_EQ(Selected(), c.Lands);
    EXPECT_EQ(Tree()->selectedItems().size(), 1);
    EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laChangeAddPhrase"))->text(), QStringLiteral("Add"));
    for (const auto& [row, text] : c.Entries) Enter(row, text);
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_NE(Text("paygroups.xml").find(c.Saved), std::string::npos) << Text("paygroups.xml");
  }
}

// A pay group's name saved in Change mode is the caption of its row, still the one selected;
// a list opened by hand elsewhere in the tree stays open.
TEST_F(PayrollPanel, ASavedNameIsTheCaptionOfItsRowAndOpenListsStayOpen) {
  QTreeWidgetItem* holidays = Select(u"Payroll 2026\tBank holidays");
  ASSERT_NE(holidays, nullptr);
  Key(Qt::Key_Right);
  ASSERT_TRUE(holidays->isExpanded());
  Select(u"Payroll 2026\tPay groups\tSTAFF Salaried staff");
  Change();
  Enter(1, QStringLiteral("Office staff"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_NE(Text("paygroups.xml").find("<PayGroup code=\"STAFF\" name=\"Office staff\""), std::string::npos)
      << Text("paygroups.xml");
  EXPECT_EQ(Selected(), u"Payroll 2026\tPay groups\tSTAFF Office staff");
  EXPECT_EQ(Tree()->selectedItems().size(), 1);
  bool all = false;
  const QTreeWidgetItem* open = FindNodeByCaptionXPath(Tree(), u"Payroll 2026\tBank holidays", all, nullptr);
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->isExpanded());
}

// The Pay run page: a heading one level out whose indentation change moves the rows after it,
// values placed after their own caption, at a fixed margin and in the aligned column, a
// caption that the column does not make room for, and fixed texts instead of stored values; each item under its heading.
TEST_F(PayrollPanel, ThePayRunPageLaysOutItsRowsByTheirMarginsAndIndentation) {
  Select(kPayRun);
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("Label1"))->text(), QStringLiteral("Pay run 2026"));
  const std::vector<QLabel*> labels = Captions(Page());
  std::vector<std::string> texts;
  for (QLabel* label : labels) texts.push_back(label->text().toStdString());
  ASSERT_EQ(texts, (std::vector<std::string>{"Dates", "Cut-off day", "Pay day", "Bank and payslips", "Bank file format",
                                             "Note printed at the foot of every payslip", "Currency", "Approved by",
                                             "Tax tables file"}));
  // Each of the two items stands under its heading, at the captions' left.
  std::vector<std::string> all;
  for (QLabel* label : PageLabels(Page())) all.push_back((IsItemHeading(label) ? "heading " : "") + label->text().toStdString());
  EXPECT_EQ(all, (std::vector<std::string>{"heading Every run", "Dates", "Cut-off day", "Pay day", "Bank and payslips",
                                           "Bank file format", "Note printed at the foot of every payslip", "Currency",
                                           "Approved by", "heading Tax tables", "Tax tables file"}));
  for (QLabel* label : PageLabels(Page()))
    if (IsItemHeading(label)) EXPECT_EQ(label->x(), ScaleForDpi(25) + 10) << label->text().toStdString();
  const auto x = [](const QWidget* AWidget) { return AWidget->x(); };
  const int32_t indent = ScaleForDpi(25);
  // "Dates" stands one level out (outdent) and not bold (style normal); the rows after it
  // one level in (its indentChangeBy 1), up to "Bank and payslips" (indentChangeBy -1).
  EXPECT_EQ(x(labels[0]), indent);
  EXPECT_FALSE(labels[0]->font().bold());
  EXPECT_TRUE(labels[3]->font().bold());
  EXPECT_EQ(x(labels[1]), indent + 20);
  EXPECT_EQ(x(labels[2]), indent + 20);
  EXPECT_EQ(x(labels[3]), indent + 20);
  EXPECT_EQ(x(labels[4]), indent + 10);
  // Cut-off day: relative, after its own caption; Pay day: at 6 pixels a character x 30.
  EXPECT_EQ(x(Row(0)), labels[1]->x() + labels[1]->width());
  EXPECT_EQ(x(Row(1)), indent + 6 * 30);
  // The aligned column lies after the widest caption that counts, not after the long caption
  // of the note, whose value follows its own caption.
  for (int32_t row : {2, 4, 5, 6}) EXPECT_EQ(x(Row(row)), x(Row(2))) << row;
  EXPECT_LT(x(Row(2)), labels[5]->x() + labels[5]->width());
  EXPECT_EQ(x(Row(3)), labels[5]->x() + labels[5]->width());
  EXPECT_EQ(RowsShown(), "20\n28\nSEPA credit transfer\nQuestions? payroll@finance.example\n"
                         "EUR (the ledger's currency)\nthe HR lead (key Approver)\ntax-2026.xml\n");
  // The fixed texts stay texts in Change mode; the others become fields.
  input::Click(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtChange")));
  ASSERT_TRUE(WaitFor([this] { return PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtSaveChange"))->isVisible(); }));
  EXPECT_NE(dynamic_cast<QLineEdit*>(Row(3)), nullptr);
  EXPECT_NE(dynamic_cast<TOVStaticText*>(Row(4)), nullptr);
  EXPECT_NE(dynamic_cast<TOVStaticText*>(Row(5)), nullptr);
  EXPECT_TRUE(Messages.Texts.empty());
}

// At every font size each value of the Pay run page starts after its caption, whichever way
// its margin is given.
TEST_F(PayrollPanel, EveryValueStartsAfterItsCaptionAtEveryFontSize) {
  for (int size = 8; size <= 14; ++size) {
    SCOPED_TRACE(std::to_string(size) + " point");
    ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().Font1,
                      std::to_string(size) + " point");
    Select(kPayRun);
    std::vector<QLabel*> rows;
    for (QLabel* label : Captions(Page()))
      if (label->text() != QStringLiteral("Dates") && label->text() != QStringLiteral("Bank and payslips"))
        rows.push_back(label);
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_NE(Row(static_cast<int32_t>(i)), nullptr) << i;
      EXPECT_GE(Row(static_cast<int32_t>(i))->x(), rows[i]->x() + rows[i]->width()) << rows[i]->text().toStdString();
    }
  }
  EXPECT_TRUE(Messages.Texts.empty());
}

// The two schedules share one definition: the weekly one asks for a weekday, the monthly one
// for a day of the month.
TEST_F(PayrollPanel, EachScheduleShowsTheRowsItsFrequencyKeeps) {
  Select(kSchedules);
  std::vector<std::string> texts;
  for (QLabel* label : Captions(Page())) texts.push_back(label->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"Monthly schedule", "Paid on day", "Cut-off (days before)",
                                             "Weekly schedule", "Paid on", "Cut-off (days before)"}));
  EXPECT_EQ(RowsShown(), "28\n20\nFriday\n2\n");
}

// Rows of every list: captions from an attribute, from the element's text and from the
// fallback; group titles from the element's name; the computed rows of an employee's page.
TEST_F(PayrollPanel, RowPagesShowTheirElementsAndComputedRows) {
  struct TCase {
    const char16_t* Node;
    const char* Title;
    const char* Rows;
  } cases[] = {
      {u"Payroll 2026\tPay groups\tHOURLY Hourly workers", "Pay group HOURLY", "HOURLY\nHourly workers\nWeekly\n"},
      {u"Payroll 2026\tBank holidays\tSt Stephen's Day", "Holiday on 2026-12-26", "St Stephen's Day\n2026-12-26\n"},
      {kAccounts, "Department Accounts", "Accounts\n"},
      {kE100, "Employee E100",
       "Anna Weber\nSTAFF\n1:\"/2026\",2:\"/Accounts\",3:\"(~@id~)/E100\",4:\"/\",5:\"/\",\n"
       "1:\"/2026\",2:\"/Accounts\",3:\"/\",4:\"/\",5:\"/\",\n"},
      {u"Payroll 2026\tStaff\tSales\tOpen post", "Open post in Sales", "Sales trainee\n"},
      {u"Payroll 2026\tStaff\tAccounts\tE100\tAllowances\tPHONE", "Allowance PHONE of E100",
       "25.00\nDepartments/Department[@name=\"Accounts\"]/Employee[@id=\"E100\"]/Allowances/Allowance[@code=\"PHONE\"]\n"},
      {u"Payroll 2026\tStaff\tSales\tFixed-term contracts\tLena Huber", "Contract of Lena Huber", "2026-12-31\n30\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Node));
    Select(c.Node);
    EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("Label1"))->text().toStdString(), c.Title);
    EXPECT_EQ(RowsShown(), c.Rows);
  }
  EXPECT_TRUE(Messages.Texts.empty());
}

// The tax tables file is found through the folder key and the file name of the pay run; its
// page says how loading went, also when the file is missing or broken.
TEST_F(PayrollPanel, TheTaxTablesNodeSaysHowItsFileLoaded) {
  Select(u"Payroll 2026\tTax tables\tThresholds");
  EXPECT_EQ(RowsShown(), "12816\n55\n");
  Select(kTaxTables);
  EXPECT_EQ(RowsShown(), "Loaded OK\n\n1:\"/2026\",2:\"/\",3:\"/\",4:\"tax/tax\",5:\"/\",\n");
  EXPECT_EQ(Row(0)->palette().color(QPalette::WindowText), QColor(0, 128, 0));

  const std::string tax = Config("tax/tax-2026.xml");
  const std::string text = ReadFile(tax);
  std::filesystem::remove(tax);
  Select(kRoot);
  Click("Refresh");
  Select(kTaxTables);
  EXPECT_EQ(RowsShown(), "File Not Found\nConfigFile " + tax + " not found..\n1:\"/2026\",2:\"/\",3:\"/\",4:\"tax/tax\",5:\"/\",\n");
  EXPECT_EQ(Tree()->currentItem()->childCount(), 0);

  std::ofstream(tax, std::ios::binary) << "<TaxTable/>";
  Select(kRoot);
  Click("Refresh");
  Select(kTaxTables);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("Error Loading File"));
  EXPECT_NE(Shown(Row(1)).indexOf(QStringLiteral("TaxTables")), -1) << Shown(Row(1)).toStdString();

  std::ofstream(tax, std::ios::binary) << text;
  Select(kRoot);
  Click("Refresh");
  Select(u"Payroll 2026\tTax tables\tThresholds");
  EXPECT_EQ(RowsShown(), "12816\n55\n");

  // The file name emptied on the Pay run page: the node says which ID gave no file name.
  Select(kPayRun);
  Change();
  Enter(6, QString());
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  Select(kRoot);
  Click("Refresh");
  Select(kTaxTables);
  EXPECT_EQ(Shown(Row(0)), QStringLiteral("Panel Spec Error"));
  EXPECT_EQ(Shown(Row(1)).toStdString(),
            "ConfigFileNameID\"taxFile\" evaluated to \"taxFile\" then to \"\" for node with type=\"configfolder\"");
  EXPECT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
}

// Values of rows that lists below other lists' rows made are written to their own element:
// an employee's name and pay group, a contract's hours, and an override of the context Test
// on the pay run.
TEST_F(PayrollPanel, RowsOfNestedListsSaveIntoTheirOwnElements) {
  struct TCase {
    const char16_t* Node;
    int Context;
    int32_t Row;
    const char* Shown;
    const char* Entered;
    const char* File;
    const char* Before;
    const char* After;
  } cases[] = {
      {kE100, 0, 0, "Anna Weber", "Anna Weber-Roth", "staff.xml", "<Employee id=\"E100\" name=\"Anna Weber\"",
       "<Employee id=\"E100\" name=\"Anna Weber-Roth\""},
      {u"Payroll 2026\tStaff\tSales\tE201", 0, 1, "MGMT", "STAFF=STAFF", "staff.xml",
       "name=\"Max Gruber\" payGroup=\"MGMT\"", "name=\"Max Gruber\" payGroup=\"STAFF\""},
      {u"Payroll 2026\tStaff\tSales\tFixed-term contracts\tLena Huber", 0, 1, "30", "32", "staff.xml",
       "<Contract type=\"temporary\" hours=\"30\"", "<Contract type=\"temporary\" hours=\"32\""},
      {kPayRun, 1, 0, "15", "12", "paygroups.xml", "<Run context=\"Test\" cutoffDay=\"15\"",
       "<Run context=\"Test\" cutoffDay=\"12\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Node) + " row " + std::to_string(c.Row));
    Select(c.Node);
    if (c.Context > 0) SelectContext(c.Context);
    ASSERT_EQ(Shown(Row(c.Row)).toStdString(), c.Shown);
    Change();
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    const std::string before = Text(c.File);
    Change();
    Enter(c.Row, QString::fromUtf8(c.Entered));
    Save();
    ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    EXPECT_EQ(Text(c.File), Replaced(before, c.Before, c.After));
  }
}

// The detail panels of a row that a list below another list's row made: where its value is
// kept, its hint, its values per context; and the variables of the keybox that key items read.
TEST_F(PayrollPanel, TheDetailPanelsShowWhereANestedRowsValueIsKept) {
  Window->resize(Window->width(), 1000);
  ASSERT_TRUE(WaitFor([this] { return Window->height() == 1000; }));
  Select(kE100);
  input::Click(TitleOf(&Page().DetailPanel(TDetailPanel::dpHints)));
  ChooseFromSubmenu(Window->menuBar(), Window->MainMenus().View1, Window->MainMenus().SettingDetail1, "Config Source");
  ASSERT_TRUE(WaitFor([this] { return TitleOf(&Page().DetailPanel(TDetailPanel::dpConfigSource))->isVisible(); }));
  input::Click(Row(0));
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingName_ConfigSource"))->text(), QStringLiteral("Name"));
  EXPECT_EQ(PartChild<QLineEdit>(&Page(), QStringLiteral("edBranch"))->text(), QStringLiteral("Finance/Payroll/"));
  EXPECT_EQ(PartChild<QLineEdit>(&Page(), QStringLiteral("edKey"))->text(), QStringLiteral("PayrollFiles/Staff"));
  EXPECT_EQ(PartChild<QLineEdit>(&Page(), QStringLiteral("edFile"))->text().toStdString(), Config("staff.xml"));
  EXPECT_EQ(PartChild<QLineEdit>(&Page(), QStringLiteral("edXPath"))->text(), QStringLiteral("Departments/Department[@name=\"Accounts\"]/Employee[@id=\"E100\"]"));
  EXPECT_EQ(PartChild<QLineEdit>(&Page(), QStringLiteral("edAttribute"))->text(), QStringLiteral("name"));
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingUse"))->text(), QStringLiteral("Required"));

  Select(kPayRun);
  input::Click(Row(0));
  EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingName_Hint"))->text(), QStringLiteral("Cut-off day"));
  EXPECT_EQ(PartChild<QPlainTextEdit>(&Page(), QStringLiteral("meSettingDetail"))->toPlainText(),
            QStringLiteral("The context Test may override this value for the test systems."));

  Select(u"Payroll 2026\tKeys");
  QTreeWidget& variables = *PartChild<QTreeWidget>(&Page(), QStringLiteral("tviewVariables"));
  ASSERT_GE(variables.topLevelItemCount(), 1);
  QTreeWidgetItem* keybox = variables.topLevelItem(0);
  EXPECT_EQ(keybox->text(0), QStringLiteral("OVKeybox"));
  ASSERT_EQ(keybox->childCount(), 1);
  QStringList names;
  for (int i = 0; i < keybox->child(0)->childCount(); ++i) names << keybox->child(0)->child(i)->text(0);
  ASSERT_EQ(names.size(), 3);
  EXPECT_EQ(names[0], QStringLiteral("${Data} = \"/srv/payroll/\""));
  EXPECT_EQ(names[2], QStringLiteral("${Config} = \"${Root}Finance/Payroll/config/\""));
  EXPECT_TRUE(Messages.Texts.empty());
}

// The payroll panel opened while the summaries file beside it is missing: the panel shows
// why it is disabled; once the file is back, the error node's Refresh brings the panel back
// with the summaries that the staff file's checks need.
struct PayrollPanelWithoutSummaries : ::testing::Test, TWindowHarness {
  TExampleRoot Example;
  void TearDown() override { Window.reset(); }
};

TEST_F(PayrollPanelWithoutSummaries, ThePanelComesBackWithItsSummariesOnceTheFileIsThere) {
  const std::string summaries = Example.Root() + "../payroll-summaries.xml";
  const std::string text = ReadFile(summaries);
  std::filesystem::remove(summaries);
  Make(u"Finance/Payroll");
  ASSERT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("Error - Panel Disabled"));
  Select(u"Error - Panel Disabled");
  const std::string page = Window->SettingPage().Get_paPropertyValues()->widget()->findChild<QPlainTextEdit*>()
                               ->toPlainText().toStdString();
  EXPECT_NE(page.find("ConfigFilesXsdSummaries filename=\"" + Example.Root() + "../payroll-summaries.xml\" not found."),
            std::string::npos)
      << page;

  std::ofstream(summaries, std::ios::binary) << text;
  Click("Refresh");
  ASSERT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("Payroll 2026"));
  Select(kAccounts);
  Answer = std::vector<String>{u"Employee number=E210"};
  Click("Add Employee");
  EXPECT_EQ(Messages.Texts, std::vector<String>{u"Employee number \"E210\" already exists - please try again"});
}

}  // namespace
}  // namespace vrd
