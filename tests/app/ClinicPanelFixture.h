#pragma once
// A panel an administrator writes by hand, in the window: branch "Clinic/" whose keybox names
// the clinic's configuration file and the panel. The panel shows the clinic's general settings
// (an item with a heading, one without) and its doctors, a list whose caption is given by the
// test (by default two placeholders and a fallback), each row with duplicate, rename and
// delete-if-empty entries. The file has a Night element that carries only one of the general
// settings.
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "CustomPanelWindowFixture.h"
#include "DialogAnswers.h"
#include "UserInput.h"

namespace vrd {

inline const char kClinicConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Clinic>
  <General name="North clinic" hours="day" beds="12"/>
  <General context="Night" hours="night"/>
  <Doctors>
    <Doctor id="D01" name="Adams"/>
    <Doctor id="D02" name="Baker"/>
  </Doctors>
</Clinic>
)";

inline const char kClinicDoctorCaption[] = "(~@id~) (~@name~)|New doctor";

inline std::string ClinicPanelText(const std::string& ADoctorCaption = kClinicDoctorCaption) {
  const auto entry = [](const std::string& ACaption, const std::string& AAction, const std::string& AXPath,
                        const std::string& AMore = "") {
    return "<menuitem caption=\"" + ACaption + "\" action=\"" + AAction +
           "\"><actiondata><xmlnode ConfigFileID=\"clinic\" xpath='" + AXPath + "' uniqueAttribute=\"id\" " + AMore +
           "/></actiondata></menuitem>";
  };
  return "<Orvane-Extension name=\"Clinic\" version=\"1.0\">"
         "<configfiles branch=\"Clinic/\" keygroup=\"Clinic\">"
         "<configfile id=\"clinic\" key=\"Settings\" root=\"Clinic\" contextSupported=\"true\"/></configfiles>"
         "<newpanel name=\"Clinic\"><treeview>"
         "<node caption=\"Clinic\" configFileID=\"clinic\" initialstate=\"expanded\" attr1=\"north\">"
         "<node caption=\"General\"><configgroup title=\"General\">"
         "<item xpath=\"General\" heading=\"The clinic (~attr1~)\">"
         "<setting attributeName=\"name\" caption=\"Name\"/>"
         "<setting type=\"select\" attributeName=\"hours\" caption=\"Hours\" options=\"day=Day|night=Night\"/></item>"
         "<item xpath=\"General\"><setting type=\"integer\" attributeName=\"beds\" caption=\"Beds\"/></item>"
         "</configgroup></node>"
         "<node caption=\"Doctors\"><menu>" +
         entry("Add Doctor", "addxmlnode", "Doctors/Doctor", "caption=\"Doctor ID\" size=\"10\"") +
         "</menu><node type=\"list\" caption=\"" + ADoctorCaption +
         "\" xpath=\"Doctors\" tagName=\"Doctor\">"
         "<configgroup title=\"Doctor (~@id~)\"><item xpath='Doctors/Doctor[@id=\"(~@id~)\"]'>"
         "<setting attributeName=\"name\" caption=\"Name\"/></item></configgroup><menu>" +
         entry("Duplicate Doctor", "duplicatexmlnode", "Doctors/Doctor", "size=\"10\"") +
         entry("Rename Doctor", "renamexmlnodeidentifier", "Doctors/Doctor[@id=\"(~@id~)\"]",
               "caption=\"Doctor ID\" size=\"10\" queryXPath=\"Doctors/Doctor\"") +
         entry("Delete Doctor", "deletexmlnodeifempty", "Doctors/Doctor[@id=\"(~@id~)\"]") +
         "</menu></node></node></node></treeview></newpanel></Orvane-Extension>";
}

// The clinic panel in the window, started with the argument Clinic.
struct ClinicPanel : ::testing::Test, TWindowHarness {
  TScratchRoot Files;
  TEnvGuard Env{"Orvanix", Files.Root()};

  void TearDown() override { Window.reset(); }

  TfmMain& Open(const std::string& APanel = ClinicPanelText()) {
    Files.Write("root/Clinic/OVKeybox.xml",
                Keybox("<KeyGroups><KeyGroup name=\"Clinic\"><Keys><Key2File name=\"Settings\" filename=\"" +
                       ClinicFile() + "\"/></Keys></KeyGroup><KeyGroup name=\"VERedav\"><Keys>"
                       "<Key2File name=\"VERedavCustomPanel\" filename=\"" + Files.Root() +
                       "clinic-panel.xml\"/></Keys></KeyGroup></KeyGroups>"));
    Files.Write("root/Clinic/clinic.xml", kClinicConfig);
    Files.Write("root/clinic-panel.xml", APanel);
    TfmMain& window = Make(u"Clinic");
    EXPECT_TRUE(Messages.Texts.empty()) << Utf16ToUtf8(Messages.Texts.front());
    return window;
  }

  std::string ClinicFile() const { return Files.Root() + "Clinic/clinic.xml"; }
  std::string ClinicText() const { return ReadFile(ClinicFile()); }

  // The tree's selected items, by their captions.
  std::vector<std::string> SelectedItems() const {
    std::vector<std::string> captions;
    for (const QTreeWidgetItem* item : Tree()->selectedItems()) captions.push_back(item->text(0).toStdString());
    return captions;
  }
  // The configuration element the current node shows, by its id; "-" for none.
  std::string CurrentElementId() const {
    const TcpsNode* cps = CpsNodeOf(Tree()->currentItem());
    if (cps == nullptr || cps->NodeConfigFileNode == nullptr) return "-";
    return Utf16ToUtf8(cps->NodeConfigFileNode->GetAttributeByName(u"id"));
  }
  bool InAddMode() const { return TfmMainInspector::DetailMode(*Window) == TCustomDetailMode::cdmAdd; }
};

}  // namespace vrd
