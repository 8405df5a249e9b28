// Feeds arbitrary bytes to the custom panel specification: the file is loaded as the tool
// loads it, read into the node tree with its configuration files (branches Finance/ and Shop/
// of a scratch root), refreshed, and every setting's value is read and formatted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "veredav/Source/map/OrvaneXmlDoc.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/PanelNode.h"
#include "veredav/platform/Exceptions.h"

namespace {

using namespace vrd;

// Each getter is called only to run it and its result is dropped; the same two found flags are
// handed to both context-value calls.
void ReadSetting(TConfigSetting& Setting) {
  bool freeFound = false, overrideFound = false;
  Setting.GetRawValue();
  Setting.GetDisplayValue();
  Setting.GetExpandedValue();
  Setting.GetContextRawValues(freeFound, overrideFound);
  Setting.GetContextDisplayValues(freeFound, overrideFound);
  Setting.GetDefaultValueForDisplay();
  Setting.GetSelectedItemCaption();
  String options, display, value, branch, key, file, xpath, tag, attribute, hint, fallback;
  int32_t selected = 0;
  Setting.GetSelectOptions(options, selected, display, value);
  Setting.GetConfigSource(branch, key, file, xpath, tag, attribute);
  TCustomDataType type = TCustomDataType::kdtString;
  Setting.GetSelectedItemDataEntryParams(type, options, hint, fallback);
  // The tag-list values are refreshed only when the setting reports it has any.
  if (Setting.GetTagListKeyValues()) Setting.RefreshTagListKeyValues();
}

// Walks the node tree depth first; nodes below depth 64 are skipped, so at most 65 levels are
// visited however deeply the input nests.
void ReadTree(TcpsNode& Node, int Depth) {
  if (Depth > 64) return;
  if (Node.ConfigGroup) {
    for (auto& item : Node.ConfigGroup->GetConfigItems()) {
      for (auto& setting : item->Settings) {
        try {
          // Each setting has its own try, so a setting that throws ends only its own reads and the
          // walk goes on with the next one.
          ReadSetting(*setting);
        } catch (const Exception&) {
        }
      }
    }
  }
  for (auto& child : Node.Nodes) ReadTree(*child, Depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const fuzz::TScratchRoot& files = fuzz::Scratch();
  // The input overwrites panel.xml below the scratch root on every run, and the document then
  // loads it from that full path.
  const std::string name = files.Write("panel.xml", std::string_view(reinterpret_cast<const char*>(Data), Size));
  TOrvaneXmlDoc doc(Utf8ToUtf16(name), u"Orvane-Extension", u"", u"context");
  // An input that does not load ends the run with 0.
  if (!doc.LoadFile()) return 0;
  try {
    TOVCustomPanelSpec spec;
    if (!spec.Init(doc)) return 0;
    // The tree is read twice: first after a refresh with false, then after switching to the "Test"
    // context and refreshing with true, which matches the context="Test" variants in the files
    // written at initialization.
    if (spec.RefreshPanelSpec(false) && spec.GetRootNode()) ReadTree(*spec.GetRootNode(), 0);
    spec.SetCurrentContext(u"Test");
    if (spec.RefreshPanelSpec(true) && spec.GetRootNode()) ReadTree(*spec.GetRootNode(), 0);
  } catch (const Exception&) {
  }
  // Any exception thrown by the spec ends both passes; the run returns 0 in every case.
  return 0;
}

// Two branches whose keyboxes name the configuration files the seeds show.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const vrd::fuzz::TScratchRoot& files = vrd::fuzz::Scratch();
  // Root() ends in "/", so the filename attributes below become absolute, for example
  // "/tmp/veredav-fuzz-abc123/root/" + "Finance/config/ledger.xml".
  const std::string root = files.Root();
  files.Write("OVGlobal.xml", "<OVGlobalSettings><DefaultContext value=\"Production\"/></OVGlobalSettings>");
  // The Exports key has two variants, one plain and one for the "Test" context, each with its own
  // folder.
  files.Write("Finance/OVKeybox.xml",
              "<OVKeybox><KeyGroups><KeyGroup name=\"Ledger\"><Keys>"
              "<Key2File name=\"Settings\" filename=\"" + root + "Finance/config/ledger.xml\"/>"
              "<Key2Folder name=\"Exports\" folder=\"/tmp/exports/\"/>"
              "<Key2Folder name=\"Exports\" context=\"Test\" folder=\"/tmp/test/exports/\"/>"
              "<Key2Value name=\"Currency\" value=\"EUR\"/>"
              "</Keys></KeyGroup></KeyGroups></OVKeybox>");
  files.Write("Finance/config/ledger.xml",
              "<LedgerSettings><Database><Host>db1</Host><Host context=\"Test\">localhost</Host><Port>5432</Port>"
              "<Name>ledger</Name></Database><Posting period=\"monthly\" closeDay=\"5\"/>"
              "<Posting period=\"weekly\" closeDay=\"1\" context=\"Test\"/></LedgerSettings>");
  files.Write("Shop/OVKeybox.xml",
              "<OVKeybox><KeyGroups><KeyGroup name=\"Panel\"><Keys>"
              "<Key2File name=\"Main\" filename=\"" + root + "Shop/main.xml\"/>"
              "<Key2File name=\"Other\" filename=\"" + root + "Shop/other.xml\"/>"
              "<Key2Folder name=\"Logs\" folder=\"/var/log/shop/\"/>"
              "<Key2Value name=\"Mode\" value=\"fast\"/>"
              "</Keys></KeyGroup></KeyGroups></OVKeybox>");
  // Besides a Test-only database, the list holds two "a" items, one of them only for Test, and two
  // servers whose type differs only in letter case.
  files.Write("Shop/main.xml",
              "<ShopConfig><Database host=\"db1\" port=\"5432\"/><Database host=\"db-test\" context=\"Test\"/>"
              "<Servers><Server name=\"srv2\" type=\"Server\"><Port>81</Port></Server>"
              "<Server name=\"srv1\" type=\"server\"><Port>80</Port></Server><Client name=\"c1\" type=\"client\"/>"
              "</Servers><Mode value=\"N\"/><Lists><Item name=\"a\" value=\"1\"/><Item name=\"b\" value=\"2\"/>"
              "<Item name=\"a\" value=\"9\" context=\"Test\"/></Lists></ShopConfig>");
  // The "Dev" variant names a context that no run selects: the default is Production and only
  // "Test" is set.
  files.Write("Shop/other.xml", "<Other><Setting name=\"x\"/><Setting name=\"y\" context=\"Dev\"/></Other>");
  return 0;
}
