#include <gtest/gtest.h>

#include "PanelSpecFixture.h"

namespace vrd {
namespace {

// The custom panel of the example root, as the main window loads it.
TEST(ExamplePanel, LedgerPanelLoadsAndShowsItsSettings) {
  TExampleRoot example;
  TOrvaneXmlDoc doc(U(example.Root() + "../ledger-panel.xml"), u"Orvane-Extension", u"", u"context");
  ASSERT_TRUE(doc.LoadFile()) << Utf16ToUtf8(doc.GetLastError());
  TOVCustomPanelSpec spec;
  ASSERT_TRUE(spec.Init(doc)) << Utf16ToUtf8(spec.GetLastError());
  ASSERT_TRUE(spec.RefreshPanelSpec(false)) << Utf16ToUtf8(spec.GetLastError());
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

}  // namespace
}  // namespace vrd
