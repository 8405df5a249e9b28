#pragma once
// A scratch Orvanix root with branch "Shop/", whose keybox names the configuration files of
// key group "Panel", and a panel specification loaded from a text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../map/MapFixture.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/PanelNode.h"

namespace vrd {

// The main configuration file: contexts Test and test, servers, a select value, a tag list.
inline const char kMainConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ShopConfig>
  <Database host="db1" port="5432"/>
  <Database host="db-test" context="Test"/>
  <Servers>
    <Server name="srv2" type="Server"><Port>81</Port></Server>
    <Server name="srv1" type="server"><Port>80</Port></Server>
    <Client name="c1" type="client"/>
  </Servers>
  <Mode value="N"/>
  <Lists><Item name="a" value="1"/><Item name="b" value="2"/><Item name="a" value="9" context="test"/></Lists>
</ShopConfig>
)";

class PanelSpecTest : public ::testing::Test {
 protected:
  PanelSpecTest() {
    Files.Write("root/Shop/OVKeybox.xml",
                Keybox("<KeyGroups><KeyGroup name=\"Panel\"><Keys>"
                       "<Key2File name=\"Main\" filename=\"" + Files.Root() + "Shop/main.xml\"/>"
                       "<Key2File name=\"Other\" filename=\"" + Files.Root() + "Shop/other.xml\"/>"
                       "<Key2File name=\"Third\" filename=\"" + Files.Root() + "Shop/third.xml\"/>"
                       "<Key2Folder name=\"Logs\" folder=\"/var/log/shop/\"/>"
                       "<Key2Value name=\"Mode\" value=\"fast\"/>"
                       "</Keys></KeyGroup></KeyGroups>"));
    Files.Write("root/Shop/main.xml", kMainConfig);
    Files.Write("root/Shop/other.xml", "<Other><Setting name=\"x\"/><Setting name=\"y\" context=\"Dev\"/></Other>");
    Files.Write("root/Shop/third.xml", "<Third/>");
  }

  // The panel specification: EXTRA before "configfiles", the entries, and NODE as the tree.
  static std::string SpecText(const std::string& Node, const std::string& Extra = "",
                              const std::string& Entries = "<configfile id=\"main\" key=\"Main\" root=\"ShopConfig\" "
                                                           "contextSupported=\"true\"/>") {
    return "<Orvane-Extension name=\"Shop Panel\" version=\"1.2\">" + Extra +
           "<configfiles branch=\"Shop/\" keygroup=\"Panel\">" + Entries +
           "</configfiles><newpanel name=\"Shop\"><treeview>" + Node + "</treeview></newpanel></Orvane-Extension>";
  }

  // Init and, when that succeeds, the first refresh, as the main window does.
  // With ADeferContextValues the files' context lists are left for FillDeferredContextValues.
  bool Load(const std::string& Text, bool ADeferContextValues = false) {
    Files.Write("root/panel.xml", Text);
    SpecDoc = std::make_unique<TOrvaneXmlDoc>(Utf8ToUtf16(Files.Root() + "panel.xml"), u"Orvane-Extension", u"",
                                              u"context");
    EXPECT_TRUE(SpecDoc->LoadFile()) << Utf16ToUtf8(SpecDoc->GetLastError());
    Spec = std::make_unique<TOVCustomPanelSpec>();
    Spec->SetContextValuesDeferred(ADeferContextValues);
    if (!Spec->Init(*SpecDoc)) return false;
    return Spec->RefreshPanelSpec(false);
  }

  std::string LastError() const { return Utf16ToUtf8(Spec->GetLastError()); }
  TcpsNode& Root() const { return *Spec->GetRootNode(); }
  // The setting S of item I of the group of Node.
  static TConfigSetting& SettingOf(TcpsNode& Node, size_t I = 0, size_t S = 0) {
    return *Node.ConfigGroup->FConfigItems.at(I)->Settings.at(S);
  }

  TScratchRoot Files;
  TEnvGuard Env{"Orvanix", Files.Root()};
  std::unique_ptr<TOrvaneXmlDoc> SpecDoc;
  std::unique_ptr<TOVCustomPanelSpec> Spec;
};

}  // namespace vrd
