#include <gtest/gtest.h>

#include <memory>

#include "PanelSpecFixture.h"

namespace vrd {
namespace {

// A panel file beside the example root, loaded as the main window loads it.
struct TExamplePanel {
  TExampleRoot Example;
  std::unique_ptr<TOrvaneXmlDoc> Doc;
  TOVCustomPanelSpec Spec;

  void Load(const std::string& AName) {
    Doc = std::make_unique<TOrvaneXmlDoc>(U(Example.Root() + "../" + AName), u"Orvane-Extension", u"", u"context");
    ASSERT_TRUE(Doc->LoadFile()) << Utf16ToUtf8(Doc->GetLastError());
    ASSERT_TRUE(Spec.Init(*Doc)) << Utf16ToUtf8(Spec.GetLastError());
    ASSERT_TRUE(Spec.RefreshPanelSpec(false)) << Utf16ToUtf8(Spec.GetLastError());
  }
};

// The custom panel of the example root, as the main window loads it.
TEST(ExamplePanel, LedgerPanelLoadsAndShowsItsSettings) {
  TExamplePanel panel;
  ASSERT_NO_FATAL_FAILURE(panel.Load("ledger-panel.xml"));
  TOVCustomPanelSpec& spec = panel.Spec;
  const TExampleRoot& example = panel.Example;
  EXPECT_EQ(spec.GetPanelTitle(), u"Ledger");
  EXPECT_EQ(spec.GetMinHeight(), 240);
  EXPECT_EQ(spec.GetConfigManagerLinks().GetText(), u"Operations manual=https://intranet.example/finance/ledger\r\n");

  TcpsNode& ledger = *spec.GetRootNode();
  EXPECT_EQ(ledger.GetImageIndex(), 1);
  EXPECT_EQ(ledger.InitialExpandState, TInitialExpandState::esExpanded);
  TConfigGroup& keys = *ledger.ConfigGroup;
  EXPECT_EQ(keys.FConfigItems[0]->Settings[0]->GetRawValue(), U(example.Root() + "Finance/config/ledger.xml"));
  EXPECT_EQ(keys.FConfigItems[2]->Settings[0]->GetRawValue(), u"EUR");

  TConfigGroup& database = *ledger.Nodes.at(0)->ConfigGroup;
  TConfigItem& item = *database.FConfigItems.at(0);
  ASSERT_EQ(item.Settings.size(), 3u);
  TConfigSetting& host = *item.Settings[2];  // the shared spec's copy comes last
  EXPECT_EQ(host.Caption, u"Host name");
  EXPECT_EQ(host.GetSettingHint(), u"Choose a context to see and change its override.");
  EXPECT_EQ(host.GetDisplayValue(), u"db1.finance.internal");
  String context;
  int32_t index = 0;
  EXPECT_EQ(database.GetGroupContextValues().GetText(), u"not specified\r\nTest\r\n");
  database.SetCurrentContext(u"Test", false, context, index);
  EXPECT_EQ(host.GetDisplayValue(), u"localhost");
  EXPECT_EQ(item.Settings[0]->GetDisplayValue(), u"5432");

  TConfigSetting& period = *ledger.Nodes.at(1)->ConfigGroup->FConfigItems.at(0)->Settings.at(0);
  EXPECT_EQ(period.GetSettingType(), TSettingType::stSelect);
  EXPECT_EQ(period.GetDisplayValue(), u"Monthly");
}


// The node captions below Node, one per line, indented by depth; node lists, which have no
// line of their own, show their rows at their own depth.
std::string TreeText(const TcpsNode& Node, int Depth = 0) {
  std::string text;
  const bool shown = Node.NodeType != TcpsNodeType::ntNodeList;
  if (shown) text += std::string(2 * static_cast<size_t>(Depth), ' ') + Utf16ToUtf8(Node.Caption) + "\n";
  for (const auto& child : Node.Nodes) text += TreeText(*child, shown ? Depth + 1 : Depth);
  return text;
}

// The payroll panel of the sub-branch Finance/Payroll/: its summaries come from a file beside
// it, its tree from node lists of every kind.
TEST(ExamplePanel, PayrollPanelLoadsWithItsExternalSummariesAndNodeLists) {
  TExamplePanel panel;
  ASSERT_NO_FATAL_FAILURE(panel.Load("payroll-panel.xml"));
  TOVCustomPanelSpec& spec = panel.Spec;
  // Employees and open posts sorted by id (a post without one first), allowances only below
  // employees, and the contracts list showing only the employees whose contract is temporary.
  EXPECT_EQ(TreeText(*spec.GetRootNode()),
            "Payroll 2026\n  Pay run\n  Schedules\n  Pay groups\n    MGMT Management\n    STAFF Salaried staff\n"
            "    HOURLY Hourly workers\n  Bank holidays\n    Christmas Day\n    St Stephen's Day\n  Staff\n    Accounts\n"
            "      E100\n        Allowances\n          TRAVEL\n          PHONE\n      E104\n"
            "        Allowances\n      V-12\n      Fixed-term contracts\n        Tom Berger\n    Sales\n"
            "      Open post\n      E201\n        Allowances\n      E210\n        Allowances\n"
            "      Fixed-term contracts\n        Lena Huber\n  Deductions\n    PENSION\n    UNION\n  Keys\n"
            "  Tax tables\n");
  // The staff file got the summary of the external file: its element sequence is known (the
  // comment in front of the description of its root is none).
  int32_t index = -1;
  const TOrvaneXmlDoc* staff = spec.GetConfigFileDoc(u"staff", index);
  ASSERT_NE(staff, nullptr);
  ASSERT_NE(staff->GetXsdSummary(), nullptr);
  EXPECT_EQ(staff->GetXsdSummary()->NodeByElementType(TXmlElementType::xeNormal)->GetName(), u"Staff");
  EXPECT_TRUE(staff->GetContextSupported());
}

}  // namespace
}  // namespace vrd
