// The detail tree in the window: what a selected file shows, and the actions on its lines,
// with the files they change and the changes they refuse.
#include <QCursor>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Children.h"
#include "TreesWindowFixture.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// Another process rewrites the file; its age then differs from the one recorded at load.
void ChangeBehindTheWindow(const std::string& AFileName, const std::string& AText) {
  std::ofstream(AFileName, std::ios::binary | std::ios::trunc) << AText;
  fs::last_write_time(AFileName, fs::last_write_time(AFileName) + std::chrono::seconds(5));
}

TEST_F(TreesWindowTest, DetailOfEachKindOfFile) {
  MakeWindow();
  Select(Window->BranchTrees().tviewOVBranch, {"OVGlobal.xml"});
  EXPECT_EQ(DetailTitle(), "Global Settings File ");
  EXPECT_EQ(Detail(), "GlobalSettings [100 -1]\n  DefaultContext = \"Production\" [102 -1]\n");
  EXPECT_FALSE(Window->DetailView().tviewDetail->isHidden());

  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "Payroll", "OVContext.xml"});
  EXPECT_EQ(DetailTitle(), "Context File for Branch=\"Finance/Payroll\" ");
  EXPECT_EQ(Detail(), "OVContext [101 2]\n  DefaultContext = \"Test\" [102 -1]\n");

  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVKeybox.xml"});
  EXPECT_EQ(DetailTitle(), "Keybox for Branch=\"Warehouse\" ");
  EXPECT_EQ(Detail().substr(0, 36), "OVKeybox [103 1]\n  KeyGroups [106 9]");
  // Every line is expanded, down to the keys.
  QTreeView* tree = Window->DetailView().tviewDetail;
  for (const QModelIndex& line : AllLines(tree->model()))
    if (tree->model()->hasChildren(line)) {
      EXPECT_TRUE(tree->isExpanded(line)) << Caption(line);
    }
  EXPECT_TRUE(tree->isExpanded(NodeAt(tree, {"KeyGroups", "Stock", "Keys", "Site"})));

  Select(Window->BranchTrees().tviewOVBranch, {"Finance"});
  EXPECT_TRUE(Window->DetailView().tviewDetail->isHidden());

  OpenLocalFolder();
  Select(Window->BranchTrees().tviewOVLocal, {"OVContext.xml"});
  EXPECT_EQ(DetailTitle(), "Context File for Local Folder ");
}

TEST_F(TreesWindowTest, FilesThatCannotBeShownGiveOneErrorLine) {
  std::ofstream(Root() + "Warehouse/Scanners/OVGlobal.xml") << "<OVGlobalSettings/>";
  std::ofstream(Root() + "Warehouse/Scanners/OVContext.xml") << "<OVContext><broken>";
  MakeWindow();
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "Scanners", "OVGlobal.xml"});
  EXPECT_EQ(Detail(), "Error: OVGlobal.xml is only valid when in the Orvanix Root folder [- -1]\n");
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "Scanners", "OVContext.xml"});
  const std::string detail = Detail();
  EXPECT_EQ(detail.rfind("Error: ", 0), 0u);
  EXPECT_EQ(std::count(detail.begin(), detail.end(), '\n'), 1);
  EXPECT_EQ(detail.find('\r'), std::string::npos);
  SelectDetail({});
  EXPECT_TRUE(ActionItems().empty());

  // Without a document the default-context edit says why.
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "Scanners"});
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "Scanners", "OVContext.xml"});
  Click("Edit DefaultContext");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind("Unable to edit OVContext.xml: Unable to load", 0), 0u) << Messages[0];
}

// A file recognised ignoring case is the file shown, and the edit of a branch's global file
// says why it cannot be done, whatever was shown before.
TEST_F(TreesWindowTest, TheFileShownIsTheFileListed) {
  fs::rename(Root() + "Warehouse/OVContext.xml", Root() + "Warehouse/ovcontext.xml");
  std::ofstream(Root() + "Warehouse/Scanners/ovglobal.xml") << "<OVGlobalSettings/>";
  MakeWindow();
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "ovcontext.xml"});
  EXPECT_EQ(Detail(), "OVContext [101 2]\n  DefaultContext = \"Night\" [102 -1]\n");
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "Scanners", "ovglobal.xml"});
  Click("Edit Global Settings");
  EXPECT_EQ(Messages, std::vector<std::string>{"Unable to edit OVGlobal.xml: OVGlobal.xml is only valid when in the "
                                               "Orvanix Root folder"});
}

TEST_F(TreesWindowTest, EditingTheDefaultContext) {
  MakeWindow();
  const std::string file = Root() + "Warehouse/OVContext.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVContext.xml"});
  Answer({{"DefaultContext", "Day"}});
  Click("Edit DefaultContext");
  EXPECT_EQ(Asked.back(), "Edit|Edit DefaultContext|DefaultContext=Night/20");
  EXPECT_NE(ReadFile(file).find("<DefaultContext value=\"Day\"/>"), std::string::npos) << ReadFile(file);
  EXPECT_EQ(Detail(), "OVContext [101 2]\n  DefaultContext = \"Day\" [102 -1]\n");

  // A change by another process: the edit goes into the fresh content.
  ChangeBehindTheWindow(file, "<OVContext><Extra/><DefaultContext value=\"Late\"/></OVContext>");
  SelectDetail({"DefaultContext = \"Day\""});
  Answer({{"DefaultContext", "Early"}});
  Click("Edit DefaultContext");
  EXPECT_EQ(Asked.back(), "Edit|Edit DefaultContext|DefaultContext=Day/20");
  EXPECT_NE(ReadFile(file).find("<Extra/>"), std::string::npos);
  EXPECT_NE(ReadFile(file).find("value=\"Early\""), std::string::npos);
  EXPECT_TRUE(Messages.empty()) << Messages.front();

  // A file without the element gets it.
  Select(Window->BranchTrees().tviewOVBranch, {"OVGlobal.xml"});
  ChangeBehindTheWindow(Root() + "OVGlobal.xml", "<OVGlobalSettings/>");
  Select(Window->BranchTrees().tviewOVBranch, {"Finance"});
  Select(Window->BranchTrees().tviewOVBranch, {"OVGlobal.xml"});
  EXPECT_EQ(Detail(), "GlobalSettings [100 -1]\n  DefaultContext = \"not specified\" [- -1]\n");
  Answer({{"DefaultContext", "Production"}});
  Click("Edit Global Settings");
  EXPECT_EQ(Asked.back(), "Edit|Edit Global Settings|DefaultContext=/20");
  EXPECT_EQ(Detail(), "GlobalSettings [100 -1]\n  DefaultContext = \"Production\" [102 -1]\n");
}

TEST_F(TreesWindowTest, AddingAndDeletingElementsOfTheKeybox) {
  MakeWindow();
  const std::string file = Root() + "Warehouse/OVKeybox.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVKeybox.xml"});
  SelectDetail({});
  EXPECT_EQ(ActionItems(), (V{"Add Variables Node", "-", "Add KeyGroups Node (disabled)"}));
  Answer({});
  Click("Add Variables Node");
  EXPECT_EQ(CurrentDetailLine(), "OVKeybox");
  EXPECT_EQ(ActionItems(), (V{"Add Variables Node (disabled)", "-", "Add KeyGroups Node (disabled)"}));
  EXPECT_TRUE(NodeAt(Window->DetailView().tviewDetail, {"Variables"}).isValid());
  EXPECT_NE(ReadFile(file).find("<Variables begin=\"$(\" end=\")\"/>"), std::string::npos) << ReadFile(file);

  // An empty Variables element without delimiters in use can go, after a Yes.
  SelectDetail({"Variables"});
  EXPECT_EQ(ActionItems(), (V{"Add Var Node", "-", "Properties", "-", "Delete"}));
  ConfirmAnswers = {false};
  Click("Delete");
  EXPECT_EQ(Questions.back(), "Delete <Variables> node ?");
  EXPECT_NE(ReadFile(file).find("<Variables begin=\"$(\" end=\")\"/>"), std::string::npos);
  ConfirmAnswers = {true};
  Click("Delete");
  EXPECT_EQ(ReadFile(file).find("Variables"), std::string::npos);
  EXPECT_EQ(CurrentDetailLine(), "OVKeybox");

  // Cancelled, the delimiters' question writes nothing.
  Click("Add Variables Node");
  EXPECT_EQ(ReadFile(file).find("Variables"), std::string::npos);

  // Another process changed the file: refused, and the view shows the other content.
  ChangeBehindTheWindow(file, "<OVKeybox><KeyGroups/></OVKeybox>");
  Answer({});
  Click("Add Variables Node");
  EXPECT_EQ(Messages, V{"Unable to add Node - File changed by another process"});
  EXPECT_EQ(Detail(), "OVKeybox [103 1]\n  KeyGroups [106 9]\n");
  EXPECT_EQ(ReadFile(file), "<OVKeybox><KeyGroups/></OVKeybox>");
}

// A keybox's first variable, from a keybox without Variables: the element is made with the
// delimiters offered, which Return accepts, and the variable is written at once. A Variables
// element another tool wrote without delimiters gets them asked at its first variable.
TEST_F(TreesWindowTest, TheFirstVariableIsWrittenWithTheDelimitersOffered) {
  std::ofstream(Root() + "Warehouse/Scanners/OVKeybox.xml") << "<OVKeybox><Variables/></OVKeybox>";
  MakeWindow();
  Dialogs.AnswerByKeys = true;
  const std::string file = Root() + "Warehouse/OVKeybox.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVKeybox.xml"});
  SelectDetail({});
  Answer({});
  Click("Add Variables Node");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].substr(0, Asked[0].find("/")), "Add|Variables Properties|begin=$(");
  EXPECT_NE(Asked[0].find("|end=)/"), std::string::npos) << Asked[0];
  EXPECT_NE(ReadFile(file).find("<Variables begin=\"$(\" end=\")\"/>"), std::string::npos) << ReadFile(file);
  SelectDetail({"Variables"});
  Answer({{"name", "Spool"}, {"value", "/var/spool/"}});
  Click("Add Var Node");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_NE(ReadFile(file).find("<Variables begin=\"$(\" end=\")\">\r\n    <Var name=\"Spool\" value=\"/var/spool/\"/>"),
            std::string::npos)
      << ReadFile(file);
  EXPECT_EQ(ChildCaptions(NodeAt(Window->DetailView().tviewDetail, {"Variables"})), (V{"$(Spool) = \"/var/spool/\""}));
  EXPECT_EQ(CurrentDetailLine(), "Variables");
  const QModelIndexList selected = Window->DetailView().tviewDetail->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(Caption(selected[0]), "Variables");

  const std::string scanners = Root() + "Warehouse/Scanners/OVKeybox.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "Scanners", "OVKeybox.xml"});
  SelectDetail({"Variables"});
  Answer({});
  Answer({{"name", "Logs"}, {"value", "/var/log/"}});
  Click("Add Var Node");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  ASSERT_EQ(Asked.size(), 4u);
  EXPECT_EQ(Asked[2].substr(0, Asked[2].find("/")), "Add|Variables Properties|begin=$(");
  EXPECT_EQ(Asked[3], "Add|Add a new Var|name=/40|value=/40");
  EXPECT_NE(ReadFile(scanners).find("begin=\"$(\" end=\")\""), std::string::npos) << ReadFile(scanners);
  EXPECT_NE(ReadFile(scanners).find("<Var name=\"Logs\" value=\"/var/log/\"/>"), std::string::npos)
      << ReadFile(scanners);
}

TEST_F(TreesWindowTest, VariablesAddedAndDeleted) {
  std::ofstream(Root() + "Warehouse/OVKeybox.xml")
      << "<OVKeybox><Variables begin=\"$(\" end=\")\"><Var name=\"Used\" value=\"/u/\"/></Variables>"
         "<KeyGroups><KeyGroup name=\"G\"><Keys><Key2Folder name=\"F\" folder=\"$(Used)f/\"/></Keys></KeyGroup>"
         "</KeyGroups></OVKeybox>";
  MakeWindow();
  const std::string file = Root() + "Warehouse/OVKeybox.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVKeybox.xml"});
  SelectDetail({"Variables"});
  Answer({{"name", "Spare"}, {"value", "/s/"}});
  Click("Add Var Node");
  EXPECT_EQ(Asked.back(), "Add|Add a new Var|name=/40|value=/40");
  EXPECT_EQ(CurrentDetailLine(), "Variables");
  EXPECT_EQ(ChildCaptions(NodeAt(Window->DetailView().tviewDetail, {"Variables"})),
            (V{"$(Used) = \"/u/\"", "$(Spare) = \"/s/\""}));

  SelectDetail({"Variables", "$(Used) = \"/u/\""});
  EXPECT_EQ(ActionItems(), (V{"Properties", "-", "Delete (disabled)"}));
  SelectDetail({"Variables", "$(Spare) = \"/s/\""});
  Click("Delete");
  EXPECT_EQ(ReadFile(file).find("Spare"), std::string::npos);
  EXPECT_EQ(CurrentDetailLine(), "Variables");
  EXPECT_TRUE(Questions.empty());
}

TEST_F(TreesWindowTest, KeyGroupsAndKeysGoThroughTheSetup) {
  MakeWindow();
  const std::string file = Root() + "Warehouse/OVKeybox.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVKeybox.xml"});
  SelectDetail({"KeyGroups"});
  Answer({{"KeyGroup", "Dock"}});
  Click("Add KeyGroup");
  EXPECT_EQ(Asked.back(), "Add|Add a new KeyGroup|KeyGroup=/40");
  ASSERT_TRUE(NodeAt(Window->DetailView().tviewDetail, {"KeyGroups", "Dock"}).isValid());

  SelectDetail({"KeyGroups", "Dock"});
  Answer({{"name", "Gate"}, {"context", "Night"}, {"value", "7"}});
  Click("Add Key2Value");
  EXPECT_EQ(Asked.back(), "Add|Add a new Key2Value|name=/40|context=/40|username=/40|value=/40");
  EXPECT_TRUE(NodeAt(Window->DetailView().tviewDetail, {"KeyGroups", "Dock", "Keys", "Gate (context=\"Night\")"})
                  .isValid());

  SelectDetail({"KeyGroups", "Dock", "Keys"});
  Answer({{"name", "Log"}, {"filename", "/l.txt"}});
  Click("Add Key2File");
  EXPECT_EQ(Asked.back(), "Add|Add a new Key2File|name=/40|context=/40|username=/40|filename=/40");
  EXPECT_NE(ReadFile(file).find("<Key2File name=\"Log\" filename=\"/l.txt\"/>"), std::string::npos) << ReadFile(file);

  // A group with keys is not deleted.
  SelectDetail({"KeyGroups", "Dock"});
  ConfirmAnswers = {true};
  Click("Delete KeyGroup");
  EXPECT_EQ(Questions.back(), "Delete KeyGroup \"Dock\"");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(ReadFile(file).find("Dock"), std::string::npos);

  // After deleting a key its group's line is selected.
  SelectDetail({"KeyGroups", "Dock", "Keys", "Log"});
  ConfirmAnswers = {true};
  Click("Delete");
  EXPECT_EQ(Questions.back(), "Delete Key2File \"Log\"");
  EXPECT_EQ(ReadFile(file).find("Log"), std::string::npos);
  EXPECT_EQ(CurrentDetailLine(), "Dock");
  SelectDetail({"KeyGroups", "Dock", "Keys", "Gate (context=\"Night\")"});
  ConfirmAnswers = {true};
  Click("Delete");
  EXPECT_EQ(ReadFile(file).find("Gate"), std::string::npos);

  SelectDetail({"KeyGroups", "Dock"});
  ConfirmAnswers = {true};
  Click("Delete KeyGroup");
  EXPECT_EQ(ReadFile(file).find("Dock"), std::string::npos);
  EXPECT_EQ(Caption(Window->BranchTrees().tviewOVBranch->currentItem()), "OVKeybox.xml");
  EXPECT_EQ(Messages.size(), 1u);
}

// A key named like path syntax is a key like any other: added, it is the line shown, and
// deleted, it alone goes.
TEST_F(TreesWindowTest, AKeyNamedLikePathSyntaxIsTheOneChanged) {
  MakeWindow();
  const std::string file = Root() + "Finance/OVKeybox.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"});
  SelectDetail({"KeyGroups", "Ledger"});
  Answer({{"name", "@x"}, {"value", "tmp"}});
  Click("Add Key2Value");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  std::string added = ReadFile(file);
  const std::string line = "        <Key2Value name=\"@x\" value=\"tmp\"/>\r\n";
  const size_t at = added.find(line);
  ASSERT_NE(at, std::string::npos) << added;
  EXPECT_NE(added.find("<Key2Value name=\"Currency\" value=\"EUR\"/>"), std::string::npos);

  SelectDetail({"KeyGroups", "Ledger", "Keys", "@x"});
  ConfirmAnswers = {true};
  Click("Delete");
  EXPECT_EQ(Questions.back(), "Delete Key2Value \"@x\"");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(ReadFile(file), added.erase(at, line.size()));
  EXPECT_TRUE(NodeAt(Window->DetailView().tviewDetail, {"KeyGroups", "Ledger", "Keys", "Currency"}).isValid());
}

TEST_F(TreesWindowTest, EditingProperties) {
  MakeWindow();
  const std::string file = Root() + "Finance/OVKeybox.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"});
  SelectDetail({"KeyGroups", "Ledger", "Keys", "Archive"});
  Answer({{"name", "Archive"}, {"context", ""}, {"username", "ops"}, {"filename", ""}});
  Click("Properties");
  EXPECT_EQ(Asked.back(), "Edit|Key2File Properties|name=Archive/40|context=/40|username=/40|"
                          "filename=$(Config)ledger-archive.xml/40");
  EXPECT_NE(ReadFile(file).find("<Key2File name=\"Archive\" filename=\"\" username=\"ops\"/>"), std::string::npos)
      << ReadFile(file);
  EXPECT_EQ(CurrentDetailLine(), "Archive ( username=\"ops\")");

  // Leaving context empty removes it.
  SelectDetail({"KeyGroups", "Ledger", "Keys", "Exports (context=\"Test\")"});
  Answer({{"name", "Exports2"}, {"context", ""}, {"username", ""}, {"folder", "/x/"}});
  Click("Properties");
  EXPECT_NE(ReadFile(file).find("<Key2Folder name=\"Exports2\" folder=\"/x/\"/>"), std::string::npos) << ReadFile(file);

  ChangeBehindTheWindow(file, ReadFile(file));
  SelectDetail({"KeyGroups", "Ledger"});
  Answer({{"name", "Books"}});
  Click("Properties");
  EXPECT_EQ(Messages, V{"Unable to edit properties: File changed by another process."});
  EXPECT_EQ(ReadFile(file).find("Books"), std::string::npos);
  EXPECT_EQ(CurrentDetailLine(), "Ledger");
}

// A key edited into the twin of another key of its group (same kind, name, context and user
// name) would never be found again: the edit is refused as the add of an existing key is.
TEST_F(TreesWindowTest, PropertiesNeverMakeTwoIdenticalKeys) {
  MakeWindow();
  const std::string file = Root() + "Finance/OVKeybox.xml";
  const std::string before = ReadFile(file);
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"});
  struct TCase {
    std::string Group, Line;
    std::vector<std::pair<std::string, std::string>> Values;
    std::string Name;
  };
  const TCase refused[] = {
      {"Ledger", "PageSize",
       {{"name", "Currency"}, {"context", ""}, {"username", ""}, {"value", "50"}}, "Currency"},
      {"Ledger", "Exports (context=\"Test\")",
       {{"name", "Exports"}, {"context", ""}, {"username", ""}, {"folder", "/tmp/"}}, "Exports"},
      {"Reports", "Printer",
       {{"name", "Printer"}, {"context", "Production"}, {"username", ""}, {"value", "x"}}, "Printer"},
  };
  for (const TCase& c : refused) {
    Messages.clear();
    SelectDetail({"KeyGroups", c.Group, "Keys", c.Line});
    Answer(c.Values);
    Click("Properties");
    EXPECT_EQ(Messages, V{"Unable to edit properties: \"" + c.Name + "\" already exists."}) << c.Name;
    EXPECT_EQ(ReadFile(file), before);
  }

  // Twins that differ in kind or user name are other keys; a key keeping its own name and
  // context is no twin of itself.
  Messages.clear();
  SelectDetail({"KeyGroups", "Ledger", "Keys", "Archive"});
  Answer({{"name", "Currency"}, {"context", ""}, {"username", ""}, {"filename", "/a.xml"}});
  Click("Properties");
  SelectDetail({"KeyGroups", "Ledger", "Keys", "PageSize ( username=\"auditor\")"});
  Answer({{"name", "Currency"}, {"context", ""}, {"username", "auditor"}, {"value", "9"}});
  Click("Properties");
  SelectDetail({"KeyGroups", "Ledger", "Keys", "PageSize"});
  Answer({{"name", "PageSize"}, {"context", ""}, {"username", ""}, {"value", "60"}});
  Click("Properties");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  const std::string after = ReadFile(file);
  for (const char* entry : {"<Key2File name=\"Currency\" filename=\"/a.xml\"/>",
                            "<Key2Value name=\"Currency\" username=\"auditor\" value=\"9\"/>",
                            "<Key2Value name=\"PageSize\" value=\"60\"/>"})
    EXPECT_NE(after.find(entry), std::string::npos) << entry << "\n" << after;
}

// An add from the detail tree never replaces: an entry whose name, context and user name
// are those of one already there is refused, named, and the file is left as it was. An entry
// that differs in any of them is a new one, even where a lookup by name alone would find the
// other (the plain PageSize beside the auditor's).
TEST_F(TreesWindowTest, AddsNeverReplaceAnEntryOfTheSameName) {
  std::string text = ReadFile(Root() + "Finance/OVKeybox.xml");
  const std::string plainPageSize = "<Key2Value name=\"PageSize\" value=\"50\"/>";
  text.replace(text.find(plainPageSize), plainPageSize.size(), "");
  std::ofstream(Root() + "Finance/OVKeybox.xml", std::ios::trunc) << text;
  MakeWindow();
  const std::string file = Root() + "Finance/OVKeybox.xml";
  const std::string before = ReadFile(file);
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"});
  struct TCase {
    std::string Group, Item;
    std::vector<std::pair<std::string, std::string>> Values;
    std::string Said;
  };
  const TCase refused[] = {
      {"Ledger", "Add Key2Value", {{"name", "Currency"}, {"value", "USD"}}, "Key2Value \"Currency\" already exists"},
      {"Ledger", "Add Key2File", {{"name", "Settings"}, {"filename", "/x.xml"}}, "Key2File \"Settings\" already exists"},
      {"Ledger", "Add Key2Folder", {{"name", "Exports"}, {"context", "Test"}, {"folder", "/x/"}},
       "Key2Folder \"Exports\" context=\"Test\" already exists"},
      {"Reports", "Add Key2Value", {{"name", "Printer"}, {"context", "Production"}, {"username", "cfo"}, {"value", "x"}},
       "Key2Value \"Printer\" context=\"Production\" username=\"cfo\" already exists"},
  };
  for (const TCase& c : refused) {
    Messages.clear();
    SelectDetail({"KeyGroups", c.Group});
    Answer(c.Values);
    Click(c.Item);
    EXPECT_EQ(Messages, V{"BranchKeybox AddKeyEx error: " + c.Said}) << c.Said;
    EXPECT_EQ(ReadFile(file), before) << c.Said;
  }
  // Variables alike.
  Messages.clear();
  SelectDetail({"Variables"});
  Answer({{"name", "Spool"}, {"value", "/elsewhere/"}});
  Click("Add Var Node");
  EXPECT_EQ(Messages, V{"Unable to add Var: \"Spool\" already exists."});
  EXPECT_EQ(ReadFile(file), before);

  Messages.clear();
  SelectDetail({"KeyGroups", "Ledger"});
  Answer({{"name", "PageSize"}, {"value", "60"}});
  Click("Add Key2Value");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  const std::string after = ReadFile(file);
  EXPECT_NE(after.find("<Key2Value name=\"PageSize\" username=\"auditor\" value=\"500\"/>"), std::string::npos) << after;
  EXPECT_NE(after.find("<Key2Value name=\"PageSize\" value=\"60\"/>"), std::string::npos) << after;
}

// Key groups and variables are found by name: a rename into a sibling's name is refused as
// that of a key is, and the file keeps one of each.
TEST_F(TreesWindowTest, KeyGroupsAndVariablesAreNeverRenamedIntoAnother) {
  MakeWindow();
  const std::string file = Root() + "Finance/OVKeybox.xml";
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"});
  SelectDetail({"KeyGroups"});
  Answer({{"KeyGroup", "Drawers"}});
  Click("Add KeyGroup");
  const std::string before = ReadFile(file);
  struct TCase {
    std::vector<std::string> Line;
    std::vector<std::pair<std::string, std::string>> Values;
    std::string Name;
  };
  const TCase refused[] = {
      {{"KeyGroups", "Drawers"}, {{"name", "Ledger"}}, "Ledger"},
      {{"Variables", "$(Spool) = \"/var/spool/finance/\""}, {{"name", "Root"}, {"value", "/v/"}}, "Root"},
  };
  for (const TCase& c : refused) {
    Messages.clear();
    QModelIndex line = NodeAt(Window->DetailView().tviewDetail, {});
    for (const std::string& caption : c.Line) line = ChildNamed(line, caption);
    ASSERT_TRUE(line.isValid()) << c.Name;
    input::ClickNode(Window->DetailView().tviewDetail, line);
    Answer(c.Values);
    Click("Properties");
    EXPECT_EQ(Messages, V{"Unable to edit properties: \"" + c.Name + "\" already exists."}) << c.Name;
    EXPECT_EQ(ReadFile(file), before);
  }
  // Its own name is no twin.
  Messages.clear();
  SelectDetail({"KeyGroups", "Drawers"});
  Answer({{"name", "Drawers"}});
  Click("Properties");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(TreesWindowTest, KeyedFilesGoToTheDesktopWithVariablesExpanded) {
  MakeWindow();
  OpenLocalFolder();
  Select(Window->BranchTrees().tviewOVLocal, {"OVKeybox.xml"});
  SelectDetail({"KeyGroups", "Logging", "Keys", "LogFile"});
  Click("Edit Keyed File");
  SelectDetail({"KeyGroups", "Logging", "Keys", "LogFile (context=\"Development\")"});
  Click("View Keyed File");
  // Each file named with its variables expanded: handed to the desktop, or said to be missing
  // where this machine has no such file.
  const auto named = [this](const std::string& AVerb, const std::string& AFile) {
    const std::string missing = "Unable to " + AVerb + " \"" + AFile + "\": there is no such file or folder.";
    return std::count(Shell.begin(), Shell.end(), AVerb + " " + AFile) + std::count(Messages.begin(), Messages.end(), missing);
  };
  EXPECT_EQ(named("edit", "/var/log/finance/ledger.log"), 1) << ::testing::PrintToString(Messages);
  EXPECT_EQ(named("open", "/tmp/ledger.log"), 1) << ::testing::PrintToString(Messages);
  EXPECT_EQ(Shell.size() + Messages.size(), 2u);
}

// Files the desktop has no program for: each item says which file it could not open, and how.
TEST_F(TreesWindowTest, FilesTheDesktopCannotOpenAreSaid) {
  MakeWindow();
  ShellOpens = false;
  const auto said = [](const std::string& AVerb, const std::string& AFile) {
    return "Unable to " + AVerb + " \"" + AFile +
           "\": the desktop has no program set for it.\r\nOpen the file with a program of your choice (a text or "
           "XML editor), or set a default program for its type in the desktop's settings.";
  };
  Select(Window->BranchTrees().tviewOVBranch, {"OVGlobal.xml"});
  Click("Edit OVGlobal.xml");
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"});
  Click("View OVKeybox.xml");
  SelectDetail({"KeyGroups", "Ledger", "Keys", "Settings"});
  Click("Edit Keyed File");
  EXPECT_EQ(Shell.size(), 3u);
  EXPECT_EQ(Messages, (V{said("edit", Root() + "OVGlobal.xml"), said("open", Root() + "Finance/OVKeybox.xml"),
                         said("edit", Root() + "Finance/config/ledger.xml")}));
}

TEST_F(TreesWindowTest, LocalKeyboxesAreChangedWithTheirPrefix) {
  MakeWindow();
  OpenLocalFolder();
  Select(Window->BranchTrees().tviewOVLocal, {"ledgertool.OVKeybox.xml"});
  EXPECT_EQ(DetailTitle(), "Keybox for Local Folder ");
  SelectDetail({"KeyGroups", "Logging", "Keys"});
  Answer({{"name", "Target"}, {"value", "syslog"}});
  Click("Add Key2Value");
  EXPECT_NE(ReadFile(Local() + "ledgertool.OVKeybox.xml").find("Target"), std::string::npos);
  EXPECT_EQ(ReadFile(Local() + "OVKeybox.xml").find("Target"), std::string::npos);
}

TEST_F(TreesWindowTest, RightClickOnADetailLine) {
  MakeWindow();
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "Payroll", "OVContext.xml"});
  QTreeView* detail = Window->DetailView().tviewDetail;
  const QModelIndex line = NodeAt(detail, {});
  input::ClickNode(detail, line, Qt::RightButton);
  ASSERT_TRUE(input::WaitFor([this] { return Window->MainMenus().PopupMenu1->isVisible(); }));
  EXPECT_EQ(detail->currentIndex(), line);
  EXPECT_EQ(MenuTexts(Window->MainMenus().PopupMenu1), V{"Edit DefaultContext"});
  input::Key(Qt::Key_Escape);
  EXPECT_TRUE(input::WaitFor([this] { return !Window->MainMenus().PopupMenu1->isVisible(); }));
}

// A menu item drawn over a panel's title and chosen, then a real dialog answered with a click
// away from the title or with the Escape key, the pointer left resting over the title: the
// window system reports the pointer over the title when the menu has closed, before the dialog
// shows or while it is up, and nothing more until the dialog is gone. The title is underlined
// only while the pointer is over it.
TEST_F(TreesWindowTest, ATitleUnderAChosenItemIsNotLeftUnderlined) {
  MakeWindow();
  QLabel* title = TitleOf(Window->Accordion().Get_OVPanels().at(0).ovpPanel);
  const QRect titleArea(title->mapToGlobal(QPoint(0, 0)), title->size());
  QPoint releasedAt;  // where the item was clicked, over the title
  bool enterWithDialogUp = false;
  bool answerWithKey = false;
  // The parameter dialog answered by a click on Cancel (or Escape); the pointer reported over
  // the title as the dialog starts to show, before the window system has it, or once it is
  // active. Answered with the key, the pointer rests where it is and the window system tells.
  struct TOnShow : QObject {
    std::function<void()> Then;
    bool eventFilter(QObject*, QEvent* AEvent) override {
      if (AEvent->type() == QEvent::Show) Then();
      return false;
    }
  } onShow;
  onShow.Then = [&] {
    if (!enterWithDialogUp && !answerWithKey) input::PointerEnters(title, title->mapFromGlobal(releasedAt));
  };
  Dialogs.ParamsDialog->installEventFilter(&onShow);
  Dialogs.WhileUp = [&] {
    if (enterWithDialogUp && !answerWithKey) input::PointerEnters(title, title->mapFromGlobal(releasedAt));
  };
  struct TCase {
    std::initializer_list<std::string> Line;
    std::string Item;
    bool EnterWithDialogUp;
    bool AnswerWithKey;
  };
  const TCase cases[] = {{{"KeyGroups", "Ledger"}, "Add Key2Value", false, false},
                         {{"KeyGroups", "Ledger"}, "Add Key2Value", true, false},
                         {{"KeyGroups", "Ledger"}, "Add Key2Value", false, true},
                         {{"KeyGroups", "Ledger", "Keys", "Archive"}, "Properties", false, false},
                         {{"KeyGroups", "Ledger", "Keys", "Archive"}, "Properties", true, false},
                         {{"KeyGroups", "Ledger", "Keys", "Archive"}, "Properties", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item + (c.EnterWithDialogUp ? " entered with the dialog up" : " entered before the dialog") +
                 (c.AnswerWithKey ? ", answered with Escape" : ", answered with a click"));
    enterWithDialogUp = c.EnterWithDialogUp;
    answerWithKey = c.AnswerWithKey;
    Dialogs.AnswerByKeys = c.AnswerWithKey;
    Select(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"});
    SelectDetail(c.Line);
    QMenu* menu = Window->MainMenus().Action1;
    QAction* item = input::ItemOf(menu, c.Item);
    ASSERT_NE(item, nullptr);
    input::OpenFromMenuBar(Window->menuBar(), menu);
    const QRect itemArea(menu->mapToGlobal(menu->actionGeometry(item).topLeft()), menu->actionGeometry(item).size());
    ASSERT_TRUE(itemArea.intersects(titleArea));
    releasedAt = itemArea.intersected(titleArea).center();
    // Answered with the key, the pointer rests where the item was clicked, and the window
    // system reports what it is over from there.
    if (c.AnswerWithKey) {
      QCursor::setPos(releasedAt);
      QTest::qWait(50);
    }
    input::Click(menu, menu->mapFromGlobal(releasedAt));
    ASSERT_TRUE(input::WaitFor([this] { return Window->isActiveWindow(); }));
    if (c.AnswerWithKey) {
      QTest::qWait(50);
      QCursor::setPos(Window->DetailView().tviewDetail->mapToGlobal(Window->DetailView().tviewDetail->rect().center()));
      input::WaitFor([title] { return !title->font().underline(); });
      EXPECT_FALSE(title->font().underline());
    } else {
      EXPECT_FALSE(title->font().underline());
      input::Hover(title);
      EXPECT_TRUE(title->font().underline());
    }
    // Over the title it is underlined, and no longer once the pointer has left.
    input::Hover(Window->DetailView().tviewDetail);
    EXPECT_FALSE(title->font().underline());
  }
}

TEST_F(TreesWindowTest, AKeyboxTooLargeToShowIsRefusedWithItsFileActions) {
  MakeWindow();
  // The Warehouse keybox gives 24 lines: a budget of 23 refuses it, one of 24 shows it.
  Window->DetailView().SetLineBudget(23);
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVKeybox.xml"});
  EXPECT_EQ(Detail(),
            "Error: This keybox has 24 lines, more than the 23 that the memory of this machine can show. "
            "Edit or view the file instead. [- -1]\n");
  QTreeView* detail = Window->DetailView().tviewDetail;
  input::ClickNode(detail, NodeAt(detail, {}), Qt::RightButton);
  ASSERT_TRUE(input::WaitFor([this] { return Window->MainMenus().PopupMenu1->isVisible(); }));
  EXPECT_EQ(MenuTexts(Window->MainMenus().PopupMenu1), (V{"Edit OVKeybox.xml", "View OVKeybox.xml"}));
  input::Key(Qt::Key_Escape);
  ASSERT_TRUE(input::WaitFor([this] { return !Window->MainMenus().PopupMenu1->isVisible(); }));
  Click("View OVKeybox.xml");
  Click("Edit OVKeybox.xml");
  EXPECT_EQ(Shell, (V{"open " + Root() + "Warehouse/OVKeybox.xml", "edit " + Root() + "Warehouse/OVKeybox.xml"}));

  Window->DetailView().SetLineBudget(24);
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse"});
  Select(Window->BranchTrees().tviewOVBranch, {"Warehouse", "OVKeybox.xml"});
  EXPECT_EQ(Detail().substr(0, 36), "OVKeybox [103 1]\n  KeyGroups [106 9]");
}

}  // namespace
}  // namespace vrd
