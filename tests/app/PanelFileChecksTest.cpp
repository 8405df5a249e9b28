// The checks a panel's files go through in the window: the schema location the stores file must
// declare, and the summary of the replenishment rules file that its dynamic node opens, whose
// limits are an attribute of a child element of the trigger.
#include "WarehousePanelFixture.h"

namespace vrd {
namespace {

using namespace input;

constexpr char16_t kTrigger[] = u"Hall 3\tReplenishment rules\tRefill trigger";
constexpr int32_t kMaxPallets = 2;

// What the page's rows show, one line each.
std::string RowsShown(const TWindowHarness& T) {
  std::string text;
  for (int32_t i = 0; T.Row(i) != nullptr; ++i) text += T.Shown(T.Row(i)).toStdString() + "\n";
  return text;
}

TEST_F(WarehousePanel, AValueInAChildElementsAttributeIsSavedWithoutContextAndAsAnOverride) {
  Select(kTrigger);
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(Shown(Row(kMaxPallets)), QStringLiteral("4"));
  Change();
  Save();
  const std::string start = ReadFile(Rules());
  Change();
  Enter(kMaxPallets, QStringLiteral("6"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Rules()), Replaced(start, "<Limits maxPallets=\"4\"/>", "<Limits maxPallets=\"6\"/>"));

  // The night shift refills less at a time: an override of the context Night.
  const std::string before = ReadFile(Rules());
  SelectContext(1);
  EXPECT_EQ(Shown(Row(kMaxPallets)), QStringLiteral("6"));
  Change();
  ClickOverrideItem(PartChild<QMenu>(&Page(), QStringLiteral("popupAddOverride")), kMaxPallets);
  Enter(kMaxPallets, QStringLiteral("2"));
  Save();
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  EXPECT_EQ(ReadFile(Rules()), Replaced(before, "<Limits maxPallets=\"6\"/>\r\n",
                                        "<Limits maxPallets=\"6\"/>\r\n    <Limits context=\"Night\" maxPallets=\"2\"/>\r\n"));
  RefreshAndSelect(kTrigger);
  SelectContext(1);
  EXPECT_EQ(Shown(Row(kMaxPallets)), QStringLiteral("2"));
  SelectContext(0);
  EXPECT_EQ(Shown(Row(kMaxPallets)), QStringLiteral("6"));
}

// A rules file that another program wrote out of the order its summary gives does not load:
// its node stays without children until the file is in order again.
TEST_F(WarehousePanel, ARulesFileOutOfStepWithItsSummaryLoadsOnceInStepAgain) {
  const std::string text = ReadFile(Rules());
  std::ofstream(Rules(), std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReplenishmentRules>\n"
                                              "  <Limits maxPallets=\"4\"/>\n  <Trigger percentFull=\"25\"/>\n"
                                              "</ReplenishmentRules>\n";
  Select(u"Hall 3\tReplenishment rules");
  EXPECT_EQ(Tree()->currentItem()->childCount(), 0);
  ASSERT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
  std::ofstream(Rules(), std::ios::binary) << text;
  RefreshAndSelect(kTrigger);
  EXPECT_EQ(RowsShown(*this), "25\nReserve area\n4\n");
}

// The stores file must declare the schema location its entry names: a copy without it shows
// the error panel, and once the file declares it again Refresh brings the panel back.
TEST_F(WarehousePanel, AStoresFileWithoutItsSchemaLocationShowsTheErrorPanelUntilCorrected) {
  const std::string text = ReadFile(Stores());
  const auto rewrite = [this](const std::string& AText) {
    const auto age = std::filesystem::last_write_time(Stores());
    std::ofstream(Stores(), std::ios::binary) << AText;
    std::filesystem::last_write_time(Stores(), age + std::chrono::seconds(10));
  };
  rewrite(Replaced(text, " xsi:noNamespaceSchemaLocation=\"warehouse-stores.xsd\"", ""));
  Select(kRoot);
  Click("Refresh");
  EXPECT_EQ(TreeText(), "Error - Panel Disabled\n  Error in file \"Stores\"\n");
  rewrite(text);
  Select(u"Error - Panel Disabled");
  Click("Refresh");
  EXPECT_EQ(TreeText().substr(0, 14), "Hall 3\n  Site\n");
  Select(kSite);
  EXPECT_EQ(Shown(Row(1)), QStringLiteral("Jana Berger"));
}

}  // namespace
}  // namespace vrd
