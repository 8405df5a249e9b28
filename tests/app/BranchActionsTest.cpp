// The branch and local-keybox trees in the window, and the actions behind their items:
// what each does to the files, and what it refuses.
#include <filesystem>

#include "TreesWindowFixture.h"

namespace vrd {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// The fixture's root holds OVGlobal.xml and the folders Finance and Warehouse. The local tree
// starts with a placeholder item of kind nkLocalRootUnselected.
TEST_F(TreesWindowTest, StartUpFillsBothTreesAndOffersTheRootItems) {
  MakeWindow();
  QTreeWidget* central = Window->BranchTrees().tviewOVBranch;
  ASSERT_EQ(central->topLevelItemCount(), 1);
  QTreeWidgetItem* root = central->topLevelItem(0);
  EXPECT_EQ(Caption(root), "Orvanyx");
  EXPECT_TRUE(root->isExpanded());
  EXPECT_EQ(central->currentItem(), root);
  // Files, then folders, each by name as administrators read them.
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(Caption(root->child(0)), "OVGlobal.xml");
  EXPECT_EQ(Caption(root->child(1)), "Finance");
  EXPECT_EQ(Caption(root->child(2)), "Warehouse");
  EXPECT_EQ(Caption(Window->BranchTrees().tviewOVLocal->topLevelItem(0)), "(Select a local folder)");
  EXPECT_EQ(TreeNodeKind(Window->BranchTrees().tviewOVLocal->topLevelItem(0)), nkLocalRootUnselected);

  // With the root item current and OVGlobal.xml already in the root, its Create item is listed
  // disabled.
  EXPECT_EQ(ActionItems(), (V{"Create Orvane Branch", "-", "Create OVGlobal.xml (disabled)"}));
  // The first pop-up menu offers exactly the items of the action list.
  EXPECT_EQ(MenuTexts(Window->MainMenus().PopupMenu1), ActionItems());
  EXPECT_TRUE(Window->DetailView().tviewDetail->isHidden());

  QTreeWidgetItem* finance = Select(central, {"Finance"});
  input::Key(Qt::Key_Right);  // opened, which reads the folder
  ASSERT_TRUE(finance->isExpanded());
  ASSERT_EQ(finance->childCount(), 3);
  EXPECT_EQ(Caption(finance->child(0)), "OVKeybox.xml");
  EXPECT_EQ(Caption(finance->child(1)), "config");
  EXPECT_EQ(Caption(finance->child(2)), "Payroll");
}

TEST_F(TreesWindowTest, WithoutTheEnvironmentVariableTheCentralTreeIsItsRootAlone) {
  // The guard removes the variable for this test's scope. The root item still appears, but with no
  // children and no error line, unlike the case of a missing folder.
  TEnvGuard unset("Orvanix", std::nullopt);
  MakeWindow();
  ASSERT_EQ(Window->BranchTrees().tviewOVBranch->topLevelItemCount(), 1);
  EXPECT_EQ(Window->BranchTrees().tviewOVBranch->topLevelItem(0)->childCount(), 0);
}

TEST_F(TreesWindowTest, CreatingBranchesAndSubBranches) {
  MakeWindow();
  // Answer queues the dialog's field values, and Asked.back() records the last dialog exactly as
  // shown, field included.
  Answer({{"OrvaneBranch", "Sales"}});
  Click("Create Orvane Branch");
  EXPECT_EQ(Asked.back(), "Create|Create New OrvaneBranch|OrvaneBranch=/40");
  EXPECT_TRUE(fs::is_directory(Root() + "Sales"));
  EXPECT_NE(NodeAt(Window->BranchTrees().tviewOVBranch, {"Sales"}), nullptr);
  EXPECT_EQ(TreeNodeKind(NodeAt(Window->BranchTrees().tviewOVBranch, {"Sales"})), nkBranch);

  // An existing name is no error; a cancelled dialog does nothing.
  Answer({{"OrvaneBranch", "Sales"}});
  Click("Create Orvane Branch");
  // A dialog ended with mrCancel makes nothing, so Other is never created.
  Dialogs.Answers.push_back({{u"OrvaneBranch=Other"}, TfmParams::mrCancel});
  Click("Create Orvane Branch");
  EXPECT_FALSE(fs::exists(Root() + "Other"));
  // Google Test streams the message only when the expectation fails, so front() is read only when
  // the list is not empty.
  EXPECT_TRUE(Messages.empty()) << Messages.front();

  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "Payroll"});
  EXPECT_EQ(ActionItems(), (V{"Create SubBranch", "-", "Create OVKeybox.xml (disabled)", "-",
                              "Create OVContext.xml (disabled)", "-", "Delete SubBranch (disabled)"}));
  Answer({{"SubBranch", "Europe"}});
  Click("Create SubBranch");
  // The sub-branch dialog differs from the branch one in both its title and its field name.
  EXPECT_EQ(Asked.back(), "Create|Create New Orvane SubBranch|SubBranch=/40");
  EXPECT_TRUE(fs::is_directory(Root() + "Finance/Payroll/Europe"));
  QTreeWidgetItem* europe = NodeAt(Window->BranchTrees().tviewOVBranch, {"Finance", "Payroll", "Europe"});
  ASSERT_NE(europe, nullptr);
  // A folder at the root's top level is nkBranch (Sales, above), while one below a branch is
  // nkSubBranch.
  EXPECT_EQ(TreeNodeKind(europe), nkSubBranch);
  // The refreshed tree selects the same position and expands the folder found there.
  EXPECT_EQ(Caption(Window->BranchTrees().tviewOVBranch->currentItem()), "Payroll");
  EXPECT_TRUE(Window->BranchTrees().tviewOVBranch->currentItem()->isExpanded());
}

// A branch or sub-branch named like a file of the scheme is refused with the reason: it would
// keep that file from being made.
TEST_F(TreesWindowTest, BranchesNamedLikeTheSchemesFilesAreRefused) {
  MakeWindow();
  Answer({{"OrvaneBranch", "OVGlobal.xml"}});
  Click("Create Orvane Branch");
  // The name already belongs to the root's file, which is still a regular file afterwards: no
  // folder has replaced it.
  EXPECT_TRUE(fs::is_regular_file(Root() + "OVGlobal.xml"));
  Select(Window->BranchTrees().tviewOVBranch, {"Finance"});
  Answer({{"SubBranch", "OVContext.xml"}});
  Click("Create SubBranch");
  EXPECT_FALSE(fs::exists(Root() + "Finance/OVContext.xml"));
  // Each message names the path relative to the root in its first quotes and only the file name in
  // the second, as Finance/OVContext.xml shows.
  const std::string why = "\" is the name of a file of the scheme (OVKeybox.xml, OVContext.xml, OVGlobal.xml): a "
                          "folder of that name would keep the file from being made";
  EXPECT_EQ(Messages, (V{"Unable to create OrvaneBranch \"OVGlobal.xml\": \"OVGlobal.xml" + why,
                         "Unable to create OrvaneBranch \"Finance/OVContext.xml\": \"OVContext.xml" + why}));
  EXPECT_EQ(NodeAt(Window->BranchTrees().tviewOVBranch, {"Finance", "OVContext.xml"}), nullptr);
}

// A root folder that is not there is said in the tree, with its path; creating a branch or the
// global-settings file is refused, and the root is never made on the way.
TEST_F(TreesWindowTest, AMissingRootIsSaidAndNeverCreated) {
  // The missing folder ends in a slash and lies inside the scratch root, so fs::exists can show
  // that it was never made.
  const std::string missing = Root() + "gone/";
  TEnvGuard moved("Orvanix", missing);
  MakeWindow();
  QTreeWidgetItem* root = Window->BranchTrees().tviewOVBranch->topLevelItem(0);
  EXPECT_EQ(Caption(root), "Orvanyx");
  ASSERT_EQ(root->childCount(), 1);
  const std::string said = "Orvanix root folder \"" + missing + "\" does not exist";
  // The root item holds one line carrying the message, and its tooltip repeats the same text.
  EXPECT_EQ(Caption(root->child(0)), said);
  EXPECT_EQ(root->child(0)->toolTip(0).toStdString(), said);
  EXPECT_TRUE(root->isExpanded());

  Answer({{"OrvaneBranch", "Sales"}});
  Click("Create Orvane Branch");
  Answer({{"DefaultContext", "Day"}});
  Click("Create OVGlobal.xml");
  // Both refusals reuse the root line's text as their reason, and the global file's message gives
  // its full path under the missing folder.
  EXPECT_EQ(Messages, (V{"Unable to create OrvaneBranch \"Sales\": " + said,
                         "Unable to create Global-Settings-File \"" + missing + "OVGlobal.xml\": " + said}));
  EXPECT_FALSE(fs::exists(missing));
  // The line says; it offers nothing.
  input::ClickNode(Window->BranchTrees().tviewOVBranch->topLevelItem(0)->child(0));
  EXPECT_TRUE(ActionItems().empty());
}

TEST_F(TreesWindowTest, CreatingAndDeletingTheFilesOfABranch) {
  // Sales is made before the window, so the start-up reading finds it empty.
  fs::create_directories(Root() + "Sales");
  MakeWindow();
  Select(Window->BranchTrees().tviewOVBranch, {"Sales"});
  // For an empty branch, every item is offered enabled.
  EXPECT_EQ(ActionItems(),
            (V{"Create SubBranch", "-", "Create OVKeybox.xml", "-", "Create OVContext.xml", "-", "Delete Branch"}));
  Click("Create OVKeybox.xml");
  EXPECT_TRUE(fs::exists(Root() + "Sales/OVKeybox.xml"));
  Answer({{"DefaultContext", "Night"}});
  Click("Create OVContext.xml");
  EXPECT_EQ(Asked.back(), "Create|Create OVContext.xml|DefaultContext=/20");
  EXPECT_NE(ReadFile(Root() + "Sales/OVContext.xml").find("Night"), std::string::npos);
  // Selected again, so the list is read for Sales with both files now present; the create items
  // and Delete Branch are then listed disabled.
  Select(Window->BranchTrees().tviewOVBranch, {"Sales"});
  EXPECT_EQ(ActionItems(), (V{"Create SubBranch", "-", "Create OVKeybox.xml (disabled)", "-",
                              "Create OVContext.xml (disabled)", "-", "Delete Branch (disabled)"}));

  Select(Window->BranchTrees().tviewOVBranch, {"Sales", "OVContext.xml"});
  // A false confirmation leaves the file, and the question's title is still recorded.
  ConfirmAnswers = {false};
  Click("Delete OVContext.xml");
  EXPECT_EQ(Questions.back(), "Delete Context File");
  EXPECT_TRUE(fs::exists(Root() + "Sales/OVContext.xml"));
  ConfirmAnswers = {true};
  Click("Delete OVContext.xml");
  EXPECT_FALSE(fs::exists(Root() + "Sales/OVContext.xml"));

  Select(Window->BranchTrees().tviewOVBranch, {"Sales", "OVKeybox.xml"});
  ConfirmAnswers = {true};
  Click("Delete OVKeybox.xml");
  // The keybox question names its file in quotes, while the context-file question does not.
  EXPECT_EQ(Questions.back(), "Delete Keybox File \"OVKeybox.xml\"");
  EXPECT_FALSE(fs::exists(Root() + "Sales/OVKeybox.xml"));
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(TreesWindowTest, DeletingABranchSelectsItsParent) {
  fs::create_directories(Root() + "Sales/Europe");
  MakeWindow();
  Select(Window->BranchTrees().tviewOVBranch, {"Sales", "Europe"});
  ConfirmAnswers = {true};
  Click("Delete SubBranch");
  // The question names the sub-branch by its path relative to the root.
  EXPECT_EQ(Questions.back(), "Delete Orvane SubBranch \"Sales/Europe\"");
  EXPECT_FALSE(fs::exists(Root() + "Sales/Europe"));
  // With Europe gone, Sales is current again, and its Delete Branch is offered enabled.
  EXPECT_EQ(Caption(Window->BranchTrees().tviewOVBranch->currentItem()), "Sales");
  EXPECT_EQ(ActionItems().back(), "Delete Branch");

  ConfirmAnswers = {true};
  Click("Delete Branch");
  EXPECT_EQ(Questions.back(), "Delete Orvane Branch \"Sales\"");
  EXPECT_FALSE(fs::exists(Root() + "Sales"));
  EXPECT_EQ(Caption(Window->BranchTrees().tviewOVBranch->currentItem()), "Orvanyx");
}

TEST_F(TreesWindowTest, SetupRefusalsAreShownAndLeaveTheFiles) {
  MakeWindow();
  // The keybox still holds key groups.
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "OVKeybox.xml"});
  ConfirmAnswers = {true};
  Click("Delete OVKeybox.xml");
  ASSERT_EQ(Messages.size(), 1u);
  // rfind with position 0 tests only that the message begins with the prefix.
  EXPECT_EQ(Messages[0].rfind("Unable to delete", 0), 0u) << Messages[0];
  EXPECT_TRUE(fs::exists(Root() + "Finance/OVKeybox.xml"));

  // The global-settings file goes only while the root holds no branch.
  Select(Window->BranchTrees().tviewOVBranch, {"OVGlobal.xml"});
  // The root here also holds Finance and Warehouse, so Delete OVGlobal.xml is listed disabled.
  EXPECT_EQ(ActionItems(), (V{"Edit Global Settings", "-", "Edit OVGlobal.xml", "View OVGlobal.xml", "-",
                              "Delete OVGlobal.xml (disabled)"}));
}

TEST_F(TreesWindowTest, TheGlobalSettingsFileOfAnEmptyRoot) {
  // The fixture's example is dropped, and a fresh scratch root with its own guard gives the window
  // a root holding nothing.
  Example.reset();
  TScratchRoot files;
  TEnvGuard env("Orvanix", files.Root());
  MakeWindow();
  Answer({{"DefaultContext", "Production"}});
  Click("Create OVGlobal.xml");
  // On a root with no branch, the file is created and then offered for deletion, with the question
  // "Delete OVGlobal File".
  EXPECT_EQ(Asked.back(), "Create|Create OVGlobal.xml|DefaultContext=/20");
  ASSERT_TRUE(fs::exists(files.Root() + "OVGlobal.xml"));
  Select(Window->BranchTrees().tviewOVBranch, {"OVGlobal.xml"});
  ConfirmAnswers = {true};
  Click("Delete OVGlobal.xml");
  EXPECT_EQ(Questions.back(), "Delete OVGlobal File");
  EXPECT_FALSE(fs::exists(files.Root() + "OVGlobal.xml"));
}

// Chosen on the local folder's OVGlobal.xml, the delete takes that file, not the root's.
TEST_F(TreesWindowTest, DeletingTheLocalFoldersGlobalFileLeavesTheRootsFile) {
  Example.reset();
  TScratchRoot files;
  TEnvGuard env("Orvanix", files.Root());
  // The same text is written to both files, so the byte comparison below shows the root's copy was
  // left untouched.
  const std::string global = "<?xml version=\"1.0\"?>\n<OVGlobal><DefaultContext value=\"Production\"/></OVGlobal>\n";
  files.Write("root/OVGlobal.xml", global);
  files.Write("local/OVGlobal.xml", global);
  MakeWindow();
  EnterLocalTree();
  // ChosenFolder is what the folder dialog reports when Select Folder is clicked.
  ChosenFolder = U(files.Local());
  Click("Select Folder");
  Select(Window->BranchTrees().tviewOVLocal, {"OVGlobal.xml"});
  ConfirmAnswers = {true};
  Click("Delete OVGlobal.xml");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_FALSE(fs::exists(files.Local() + "OVGlobal.xml"));
  EXPECT_EQ(ReadFile(files.Root() + "OVGlobal.xml"), global);
  EXPECT_EQ(ChildNamed(Window->BranchTrees().tviewOVLocal->topLevelItem(0), "OVGlobal.xml"), nullptr);
}

TEST_F(TreesWindowTest, ChoosingTheLocalFolder) {
  MakeWindow();
  QTreeWidget* local = Window->BranchTrees().tviewOVLocal;
  EnterLocalTree();
  // Entering the local tree makes panel 1 the current panel.
  EXPECT_EQ(Window->Get_OVPanelIndex(), 1);
  EXPECT_EQ(ActionItems(), V{"Select Folder"});

  // The filesystem root is refused with a message, and the placeholder stays.
  ChosenFolder = u"/";
  Click("Select Folder");
  EXPECT_EQ(Messages.back(), "You have selected a root folder \"/\" - please try again.");
  EXPECT_EQ(Caption(local->topLevelItem(0)), "(Select a local folder)");
  // An empty answer, as if the dialog were cancelled, also keeps the placeholder.
  ChosenFolder.reset();
  Click("Select Folder");
  EXPECT_EQ(Caption(local->topLevelItem(0)), "(Select a local folder)");

  // Local() ends in a slash; the folder is chosen without it, and the caption shows the path as it
  // was given.
  ChosenFolder = U(Local().substr(0, Local().size() - 1));
  Click("Select Folder");
  QTreeWidgetItem* root = local->topLevelItem(0);
  EXPECT_EQ(Caption(root), Local().substr(0, Local().size() - 1));
  EXPECT_EQ(TreeNodeKind(root), nkLocalRoot);
  EXPECT_EQ(root->childCount(), 3);
  // The local folder already holds OVContext.xml (see the listing below), and Create OVContext.xml
  // is listed disabled.
  EXPECT_EQ(ActionItems(), (V{"Select Folder", "-", "Create OVContext.xml (disabled)", "-", "Create Local Keybox"}));

  // The prefix goes in front of OVKeybox.xml, so "app." makes app.OVKeybox.xml.
  Answer({{"Filename Prefix", "app."}});
  Click("Create Local Keybox");
  EXPECT_EQ(Asked.back(), "Create|Create Local Keybox File|Filename Prefix=/30");
  EXPECT_TRUE(fs::exists(Local() + "app.OVKeybox.xml"));
  EXPECT_NE(ChildNamed(local->topLevelItem(0), "app.OVKeybox.xml"), nullptr);

  Select(local, {"ledgertool.OVKeybox.xml"});
  // Declining leaves ledgertool.OVKeybox.xml, whose name the question quotes.
  ConfirmAnswers = {false};
  Click("Delete OVKeybox.xml");
  EXPECT_EQ(Questions.back(), "Delete Keybox File \"ledgertool.OVKeybox.xml\"");
  Select(local, {"app.OVKeybox.xml"});
  ConfirmAnswers = {true};
  Click("Delete OVKeybox.xml");
  EXPECT_FALSE(fs::exists(Local() + "app.OVKeybox.xml"));
}

// A prefix is part of a file name: one that would name another folder, or a name that would not
// list as it was given, is refused with a message and creates nothing anywhere.
TEST_F(TreesWindowTest, ALocalKeyboxPrefixThatLeavesTheFolderIsRefused) {
  MakeWindow();
  OpenLocalFolder();
  // The sub folder exists so that "sub/x." would land in a real folder if it were accepted.
  fs::create_directories(Local() + "sub");
  // Local() ends in a slash, so the first parent_path only drops that empty last part and the
  // second reaches the folder that holds the local one.
  const std::string parent = fs::path(Local()).parent_path().parent_path().string() + "/";
  const std::vector<std::string> before = {"OVContext.xml", "OVKeybox.xml", "ledgertool.OVKeybox.xml", "sub"};
  const std::string reason =
      "LocalKeyboxPrefix must be part of a file name (no \"/\", \"\\\", \"..\" or control characters)";
  // Each prefix holds a slash, a backslash, "..", a tab, or is ".." itself. The message joins the
  // folder, the prefix and OVKeybox.xml exactly as given.
  for (const std::string prefix : {"../evil.", "sub/x.", "a\\b.", "..", "x..y", "/tmp/abs.", "tab\there."}) {
    Messages.clear();
    Answer({{"Filename Prefix", prefix}});
    Click("Create Local Keybox");
    ASSERT_EQ(Messages.size(), 1u) << prefix;
    EXPECT_EQ(Messages[0], "Unable to create LocalKeybox \"" + Local() + prefix + "OVKeybox.xml\": " + reason) << prefix;
    std::vector<std::string> names;
    // The sorted listing must equal the folder's contents before the attempt, and sub must stay
    // empty.
    for (const fs::directory_entry& entry : fs::directory_iterator(Local())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, before) << prefix;
    EXPECT_TRUE(fs::is_empty(Local() + "sub")) << prefix;
  }
  // These are the two places outside the local folder that the ../ and absolute prefixes point at.
  EXPECT_FALSE(fs::exists(parent + "evil.OVKeybox.xml"));
  EXPECT_FALSE(fs::exists("/tmp/abs.OVKeybox.xml"));
}

TEST_F(TreesWindowTest, ALocalFolderInsideTheRootIsRefusedByTheSetup) {
  MakeWindow();
  EnterLocalTree();
  // Choosing a folder inside the root is accepted, and its Scanners folder is listed. The refusal
  // comes only when a file is to be created there.
  ChosenFolder = U(Root() + "Warehouse/");
  Click("Select Folder");
  Select(Window->BranchTrees().tviewOVLocal, {"Scanners"});
  Answer({{"DefaultContext", "X"}});
  Click("Create OVContext.xml");
  EXPECT_EQ(Messages, V{"OrvanixRootFolder is not allowed to be part of LocalKeyboxPath"});
  EXPECT_FALSE(fs::exists(Root() + "Warehouse/Scanners/OVContext.xml"));
}

TEST_F(TreesWindowTest, FilesGoToTheDesktop) {
  MakeWindow();
  Select(Window->BranchTrees().tviewOVBranch, {"Finance", "Payroll", "OVContext.xml"});
  Click("Edit OVContext.xml");
  Click("View OVContext.xml");
  const std::string file = Root() + "Finance/Payroll/OVContext.xml";
  // Edit hands the file to the shell with the verb edit, and View with open, each with its full
  // path.
  EXPECT_EQ(Shell, (V{"edit " + file, "open " + file}));
}

TEST_F(TreesWindowTest, RightClicksOpenThePopUps) {
  MakeWindow();
  QTreeWidget* central = Window->BranchTrees().tviewOVBranch;
  QTreeWidgetItem* finance = NodeAt(central, {"Finance"});
  // A right-click makes the clicked item current and opens the first pop-up, headed by Create
  // SubBranch.
  input::ClickNode(finance, Qt::RightButton);
  // The menu's visibility is polled with WaitFor rather than checked at once.
  ASSERT_TRUE(input::WaitFor([this] { return Window->MainMenus().PopupMenu1->isVisible(); }));
  EXPECT_EQ(central->currentItem(), finance);
  EXPECT_EQ(MenuTexts(Window->MainMenus().PopupMenu1).front(), "Create SubBranch");
  input::Key(Qt::Key_Escape);
  ASSERT_TRUE(input::WaitFor([this] { return !Window->MainMenus().PopupMenu1->isVisible(); }));
  // A point 5 pixels in and 2 above the viewport's bottom edge opens the second pop-up and leaves
  // Finance current.
  input::Click(central->viewport(), QPoint(5, central->viewport()->height() - 2), Qt::RightButton);
  ASSERT_TRUE(input::WaitFor([this] { return Window->MainMenus().PopupMenu2->isVisible(); }));
  EXPECT_EQ(central->currentItem(), finance);
  input::Key(Qt::Key_Escape);
  EXPECT_TRUE(input::WaitFor([this] { return !Window->MainMenus().PopupMenu2->isVisible(); }));
}

}  // namespace
}  // namespace vrd
