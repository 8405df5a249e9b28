// The payroll panel of the example root in the window: node lists filtered by a child and by
// an attribute, rows of every kind with child templates of their own kind, settings laid out
// by their margins and indentation, the computed settings, and the XML-node actions that work
// across the departments of the staff file.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "CustomPanelWindowFixture.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/StaticText.h"

namespace vrd {
namespace {

using namespace input;

constexpr char16_t kRoot[] = u"Payroll 2026";
constexpr char16_t kPayRun[] = u"Payroll 2026\tPay run";
constexpr char16_t kSchedules[] = u"Payroll 2026\tSchedules";
constexpr char16_t kStaff[] = u"Payroll 2026\tStaff";
constexpr char16_t kAccounts[] = u"Payroll 2026\tStaff\tAccounts";
constexpr char16_t kSales[] = u"Payroll 2026\tStaff\tSales";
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
  TSettingPage& Page() const { return Window->SettingPage(); }
  QWidget* Row(int32_t I) const { return Page().SettingRowControl(I); }
  static QString Shown(QWidget* AControl) {
    if (auto* text = dynamic_cast<TOVStaticText*>(AControl)) return text->GetSpecialCaption();
    if (auto* edit = dynamic_cast<TOVButtonedEdit*>(AControl)) return edit->text();
    if (auto* combo = dynamic_cast<TOVButtonedComboBox*>(AControl))
      return combo->GetDisplayValueFromIndex(combo->currentIndex());
    if (auto* memo = dynamic_cast<QPlainTextEdit*>(AControl)) return memo->toPlainText();
    return {};
  }
  // Every row's control's text, one per line.
  std::string RowsShown() const {
    std::string text;
    for (int32_t i = 0; Row(i) != nullptr; ++i) text += Shown(Row(i)).toStdString() + "\n";
    return text;
  }
  std::string TreeText() const {
    std::string text;
    std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* ANode, int ADepth) {
      text += std::string(2 * static_cast<size_t>(ADepth), ' ') + ANode->text(0).toStdString() + "\n";
      for (int i = 0; i < ANode->childCount(); ++i) add(ANode->child(i), ADepth + 1);
    };
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i) add(Tree()->topLevelItem(i), 0);
    return text;
  }
};

std::string Replaced(std::string AText, const std::string& AFrom, const std::string& ATo) {
  const size_t at = AText.find(AFrom);
  EXPECT_NE(at, std::string::npos) << AFrom << "\n" << AText;
  if (at != std::string::npos) AText.replace(at, AFrom.size(), ATo);
  return AText;
}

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
}

TEST_F(PayrollPanel, Explore) {
  std::string out = TreeText();
  for (const char16_t* path : {kRoot, kPayRun, kSchedules, u"Payroll 2026\tPay groups\tManagement",
                               u"Payroll 2026\tBank holidays\tChristmas Day", kStaff, kAccounts,
                               u"Payroll 2026\tStaff\tAccounts\tAnna Weber", u"Payroll 2026\tStaff\tAccounts\tOpen post",
                               u"Payroll 2026\tStaff\tAccounts\tAnna Weber\tAllowances\tTRAVEL",
                               u"Payroll 2026\tStaff\tAccounts\tFixed-term contracts\tTom Berger",
                               kDeductions, u"Payroll 2026\tDeductions\tUNION", u"Payroll 2026\tKeys", kTaxTables,
                               u"Payroll 2026\tTax tables\tThresholds"}) {
    Select(path);
    out += "== " + Utf16ToUtf8(path) + " [" + Page().Label1->text().toStdString() + "]\n" + Menu() + "--\n" + RowsShown();
    for (QLabel* label : Page().Get_paPropertyValues()->widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      out += "  " + std::to_string(label->x()) + "," + std::to_string(label->y()) + " " + label->metaObject()->className() + " " + label->text().toStdString() + "\n";
    for (QWidget* w : Page().Get_paPropertyValues()->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (dynamic_cast<QLabel*>(w) == nullptr) out += "  " + std::to_string(w->x()) + "," + std::to_string(w->y()) + " " + w->metaObject()->className() + "\n";
  }
  for (auto& m : Messages.Texts) out += "MSG " + Utf16ToUtf8(m) + "\n";
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace vrd
