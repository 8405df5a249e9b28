// A panel written by hand rather than copied from the examples: captions of any shape the format
// allows, and what every node action lands on.
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "Children.h"
#include "ClinicPanelFixture.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/controls/ValueListEditor.h"

namespace vrd {
namespace {

using namespace input;

constexpr char16_t kDoctors[] = u"Clinic\tDoctors";

TEST_F(ClinicPanel, EveryPlaceholderOfACaptionIsExpanded) {
  Open();
  EXPECT_EQ(TreeText(), "Clinic\n  General\n  Doctors\n    D01 Adams\n    D02 Baker\n");
  Select(kDoctors);
  Answer.reset();
  Click("Add Doctor");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Lines, u"Doctor ID=\r\nInsert Before=<select>=Please Select|0=D01 Adams|1=D02 Baker|9999=Insert "
                            u"after end</select>\r\n");
}

// Add and Duplicate, with either insert position and captions of every shape: the tree then
// has one selected row, the new element's, shown in its list and open in add mode.
TEST_F(ClinicPanel, AddAndDuplicateLandOnTheNewNodeInAddMode) {
  const struct {
    const char* Caption;
    bool Duplicate;
    const char* Before;  // the row's value of Insert Before
    const char* Id;
    const char* Shown;  // the caption of the new row
  } cases[] = {
      {"(~@id~)", false, "9999", "D03", "D03"},
      {"(~@id~)", false, "0", "D00", "D00"},
      {"(~@id~)", true, "9999", "D04", "D04"},
      {"(~@id~)", true, "0", "D00", "D00"},
      {kClinicDoctorCaption, false, "9999", "D03", "D03 "},
      {kClinicDoctorCaption, false, "0", "D00", "D00 "},
      {kClinicDoctorCaption, true, "9999", "D04", "D04 Baker"},
      {kClinicDoctorCaption, true, "0", "D00", "D00 Baker"},
      {"(~@name~)|New doctor", false, "9999", "D03", "New doctor"},
      {"(~@name~)|New doctor", false, "0", "D00", "New doctor"},
      // The copy shows the caption of the row it copies, which stands before or after it.
      {"(~@name~)|New doctor", true, "9999", "D04", "Baker"},
      {"(~@name~)|New doctor", true, "0", "D00", "Baker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + (c.Duplicate ? " duplicate " : " add ") + c.Id + " before " + c.Before);
    Asked.clear();
    Open(ClinicPanelText(c.Caption));
    const String id = Utf8ToUtf16(c.Id);
    if (c.Duplicate) {
      Select(std::u16string(kDoctors) + u"\t" + Tree()->topLevelItem(0)->child(1)->child(1)->text(0).toStdU16String());
      Answer = std::vector<String>{u"Save As=" + id, u"Insert Before=" + Utf8ToUtf16(c.Before)};
      Click("Duplicate Doctor");
    } else {
      Select(kDoctors);
      Answer = std::vector<String>{u"Doctor ID=" + id, u"Insert Before=" + Utf8ToUtf16(c.Before)};
      Click("Add Doctor");
    }
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Messages.Texts, std::vector<String>());
    EXPECT_NE(ClinicText().find("<Doctor id=\"" + std::string(c.Id) + "\""), std::string::npos) << ClinicText();
    EXPECT_EQ(SelectedItems(), std::vector<std::string>{c.Shown});
    EXPECT_EQ(CurrentElementId(), c.Id);
    ASSERT_NE(Tree()->currentItem(), nullptr);
    EXPECT_TRUE(Tree()->currentItem()->isSelected());
    ASSERT_NE(Tree()->currentItem()->parent(), nullptr);
    EXPECT_TRUE(Tree()->currentItem()->parent()->isExpanded());
    EXPECT_TRUE(InAddMode());
    EXPECT_TRUE(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtCancelChange"))->isVisible());
    Window.reset();
    Messages.Texts.clear();
  }
}

// Cancel in add mode takes out the element added, not the row whose caption it shares.
TEST_F(ClinicPanel, CancellingAnAddedCopyTakesOutTheCopy) {
  Open(ClinicPanelText("(~@name~)|New doctor"));
  Select(u"Clinic\tDoctors\tBaker");
  Answer = std::vector<String>{u"Save As=D04", u"Insert Before=0"};
  Click("Duplicate Doctor");
  ASSERT_EQ(CurrentElementId(), "D04");
  ASSERT_TRUE(InAddMode());
  ClickOn(PartChild<TSpeedButton>(&Page(), QStringLiteral("sbtCancelChange")));
  EXPECT_EQ(ClinicText().find("D04"), std::string::npos) << ClinicText();
  EXPECT_NE(ClinicText().find("<Doctor id=\"D02\" name=\"Baker\"/>"), std::string::npos) << ClinicText();
}

// Rename lands on the renamed row, and a name in use on the row that holds it, whatever the
// captions show.
TEST_F(ClinicPanel, RenameLandsOnTheRenamedRow) {
  const struct {
    const char* Caption;
    const char* NewId;
    const char* Shown;    // the row selected afterwards
    const char* Element;  // the id of its element
  } cases[] = {
      {"(~@id~)", "D05", "D05", "D05"},
      {kClinicDoctorCaption, "D05", "D05 Baker", "D05"},
      {kClinicDoctorCaption, "D01", "D01 Adams", "D01"},  // refused: D01 is in use
      {"(~@name~)|New doctor", "D05", "Baker", "D05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + " " + c.NewId);
    Open(ClinicPanelText(c.Caption));
    Select(std::u16string(kDoctors) + u"\t" + Tree()->topLevelItem(0)->child(1)->child(1)->text(0).toStdU16String());
    Answer = std::vector<String>{u"Doctor ID=" + Utf8ToUtf16(c.NewId)};
    Click("Rename Doctor");
    EXPECT_EQ(SelectedItems(), std::vector<std::string>{c.Shown});
    EXPECT_EQ(CurrentElementId(), c.Element);
    Window.reset();
    Messages.Texts.clear();
  }
}

// A save of a value a caption shows gives the row the caption of what was saved, and keeps
// that row, the element's, as the one selected row: after Add or Duplicate in add mode, and
// after Change. A row whose new caption an earlier row already shows is still the one kept.
TEST_F(ClinicPanel, ASavedRowShowsTheCaptionOfWhatWasSaved) {
  const struct {
    const char* Caption;
    const char* Action;  // "add", "duplicate" (of D02 Baker) or "change" (of D02 Baker)
    const char* Id;      // the element saved
    const char* Before;  // the row's value of Insert Before
    const char* Name;    // typed into the Name row
    const char* Shown;   // the caption of the row afterwards
  } cases[] = {
      {kClinicDoctorCaption, "add", "D03", "9999", "Carter", "D03 Carter"},
      {kClinicDoctorCaption, "add", "D00", "0", "Carter", "D00 Carter"},
      {kClinicDoctorCaption, "duplicate", "D04", "9999", "Dunn", "D04 Dunn"},
      {kClinicDoctorCaption, "change", "D02", "", "Brown", "D02 Brown"},
      {"(~@name~)|New doctor", "add", "D03", "9999", "Carter", "Carter"},
      {"(~@name~)|New doctor", "duplicate", "D04", "9999", "Adams", "Adams"},
      {"(~@name~)|New doctor", "change", "D02", "", "Adams", "Adams"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + " " + c.Action + " " + c.Id + " " + c.Name);
    Asked.clear();
    Open(ClinicPanelText(c.Caption));
    const std::string action = c.Action;
    const String baker = std::u16string(kDoctors) + u"\t" + Tree()->topLevelItem(0)->child(1)->child(1)->text(0).toStdU16String();
    if (action == "add") {
      Select(kDoctors);
      Answer = std::vector<String>{u"Doctor ID=" + Utf8ToUtf16(c.Id), u"Insert Before=" + Utf8ToUtf16(c.Before)};
      Click("Add Doctor");
    } else if (action == "duplicate") {
      Select(baker);
      Answer = std::vector<String>{u"Save As=" + Utf8ToUtf16(c.Id), u"Insert Before=" + Utf8ToUtf16(c.Before)};
      Click("Duplicate Doctor");
    } else {
      Select(baker);
      Change();
    }
    ASSERT_EQ(CurrentElementId(), c.Id);
    ASSERT_EQ(InAddMode(), action != "change");
    Enter(0, QString::fromUtf8(c.Name));
    Save();
    EXPECT_EQ(Messages.Texts, std::vector<String>());
    EXPECT_NE(ClinicText().find("<Doctor id=\"" + std::string(c.Id) + "\" name=\"" + c.Name + "\"/>"), std::string::npos)
        << ClinicText();
    EXPECT_EQ(SelectedItems(), std::vector<std::string>{c.Shown});
    EXPECT_EQ(CurrentElementId(), c.Id);
    ASSERT_NE(Tree()->currentItem(), nullptr);
    EXPECT_TRUE(Tree()->currentItem()->isSelected());
    EXPECT_EQ(TfmMainInspector::DetailMode(*Window), TCustomDetailMode::cdmDisplay);
    Window.reset();
    Messages.Texts.clear();
  }
}

// An item's heading stands above its rows, its placeholders expanded, in the captions' font, and
// is read as text; an item without one keeps the gap above its rows.
TEST_F(ClinicPanel, AnItemsHeadingIsDrawnAboveItsRows) {
  Open();
  Select(u"Clinic\tGeneral");
  QWidget* page = Page().Get_paPropertyValues()->widget();
  const auto label = [page](const QString& AText) -> QLabel* {
    for (QLabel* candidate : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      if (candidate->text() == AText) return candidate;
    return nullptr;
  };
  QLabel* heading = label(QStringLiteral("The clinic north"));
  ASSERT_NE(heading, nullptr);
  QLabel* name = label(QStringLiteral("Name"));
  QLabel* hours = label(QStringLiteral("Hours"));
  QLabel* beds = label(QStringLiteral("Beds"));
  ASSERT_TRUE(name && hours && beds);
  EXPECT_TRUE(heading->isVisible());
  EXPECT_EQ(heading->font(), name->font());
  EXPECT_EQ(heading->x(), name->x());
  EXPECT_LE(heading->geometry().bottom(), name->y());
  EXPECT_GE(heading->y(), 0);
  // Nothing stands between the rows of the item without a heading but the gap.
  const int rowStep = hours->y() - name->y();
  EXPECT_EQ(beds->y() - hours->y(), rowStep + 20);
  for (QLabel* other : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (dynamic_cast<TOVStaticText*>(other) == nullptr && other->y() > hours->y() && other->y() < beds->y())
      ADD_FAILURE() << "between the items: " << other->text().toStdString();
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(heading);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->role(), QAccessible::StaticText);
  EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("The clinic north"));
}

// Overrides by Context lists a context only where its element carries the setting's attribute:
// the Night element holds the hours alone.
TEST_F(ClinicPanel, OverridesByContextShowOnlyTheContextsThatOverride) {
  Open();
  Window->resize(Window->width(), 1000);
  ASSERT_TRUE(WaitFor([this] { return Window->height() == 1000; }));
  Select(u"Clinic\tGeneral");
  input::Click(TitleOf(&Page().DetailPanel(TDetailPanel::dpOverrides)));
  ASSERT_TRUE(Page().DetailPanel(TDetailPanel::dpOverrides).IsOpen());
  ChooseComboItem(TfmMainInspector::ContextDropDown(*Window), 1);
  TOVValueListEditor& grid = *TfmMainInspector::OverridesEditor(*Window);
  const auto rows = [&grid] {
    std::string text;
    for (int32_t i = 0; i < grid.GetStrings().GetCount(); ++i)
      text += Utf16ToUtf8(grid.GetStrings().GetStrings(i)) + "\n";
    return text;
  };
  const struct {
    int32_t Row;
    const char* Caption;
    const char* Shown;  // the page's value in the context Night
    const char* Grid;
  } cases[] = {
      {0, "Name", "North clinic", "(no context)=North clinic\n"},
      {1, "Hours", "Night", "(no context)=Day\nNight=Night\n"},
      {2, "Beds", "12", "(no context)=12\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caption);
    ClickOn(Row(c.Row));
    EXPECT_EQ(PartChild<QLabel>(&Page(), QStringLiteral("laSettingName_Overrides"))->text().toStdString(), c.Caption);
    EXPECT_EQ(Shown(Row(c.Row)).toStdString(), c.Shown);
    EXPECT_EQ(rows(), c.Grid);
  }
}

// The question before a delete is as wide as its title, the window's, asks: the frame shows it
// whole.
TEST_F(ClinicPanel, TheDeleteQuestionIsAsWideAsItsTitle) {
  Open();
  Select(u"Clinic\tDoctors\tD02 Baker");
  QString title;
  int width = 0;
  WhileUp = [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      width = box->width();
    }
  };
  Yes = false;
  Click("Delete Doctor");
  ASSERT_EQ(Questions, std::vector<String>{u"Delete Doctor \"D02 Baker\" "});
  EXPECT_EQ(title, QStringLiteral("VERedav: Clinic Configuration"));
  EXPECT_GT(WidthForWindowTitle(title), QFontMetrics(QApplication::font()).horizontalAdvance(title));
  EXPECT_GE(width, WidthForWindowTitle(title));
}

// The tree has one current row, and it is the one selected: moved to with the keys, or with the
// mouse pressed on one row and let go on another.
TEST_F(ClinicPanel, TheTreeHasOneSelectedRow) {
  Open();
  ClickNode(Tree()->topLevelItem(0));
  ASSERT_EQ(QApplication::focusWidget(), Tree());
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  EXPECT_EQ(SelectedItems(), std::vector<std::string>{"Doctors"});
  EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("Doctors"));

  QTreeWidgetItem* general = Tree()->topLevelItem(0)->child(0);
  QTreeWidgetItem* doctors = Tree()->topLevelItem(0)->child(1);
  QWindow* window = Window->windowHandle();
  const auto at = [this](QTreeWidgetItem* AItem) {
    const QRect line = Tree()->visualItemRect(AItem);
    return Tree()->viewport()->mapTo(Window.get(), QPoint(line.left() + 30, line.center().y()));
  };
  QTest::mouseMove(window, at(general));
  QTest::mousePress(window, Qt::LeftButton, {}, at(general));
  QTest::mouseMove(window, at(doctors));
  QTest::mouseRelease(window, Qt::LeftButton, {}, at(doctors));
  QApplication::processEvents();
  EXPECT_EQ(Tree()->currentItem(), doctors);
  EXPECT_EQ(SelectedItems(), std::vector<std::string>{"Doctors"});
}

}  // namespace
}  // namespace vrd
