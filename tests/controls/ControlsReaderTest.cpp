// What a screen reader learns of the controls, read through the accessibility interfaces Qt
// hands to it: names, roles, the text a control shows, the value-list grid's rows, cells and
// column titles, and the data-entry form's title.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QToolTip>

#include "../app/UserInput.h"

#include "ValueListFixture.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/StaticText.h"

namespace vrd {
namespace {

QAccessibleInterface* Reader(QObject* AObject) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(AObject);
  EXPECT_NE(face, nullptr);
  return face;
}

TEST(ControlsReaderTest, AStaticTextReadsTheTextItShows) {
  QWidget window;
  TOVStaticText text(&window);
  text.SetSpecialCaption(QStringLiteral("Mon-Fri"));
  QAccessibleInterface* face = Reader(&text);
  EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Mon-Fri"));
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Mon-Fri"));
  QAccessibleTextInterface* asText = face->textInterface();
  ASSERT_NE(asText, nullptr);
  EXPECT_EQ(asText->text(0, asText->characterCount()), QStringLiteral("Mon-Fri"));
  // Its owner names it by the caption of the setting it shows.
  text.setAccessibleName(QStringLiteral("Opening days"));
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Opening days"));
  EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Mon-Fri"));
}

TEST(ControlsReaderTest, ADropDownReadsTheTextItShows) {
  QWidget window;
  TOVButtonedComboBox combo(&window);
  combo.addItem(QStringLiteral("=Please Select"));
  combo.addItem(QStringLiteral("A1=Aisle one"));
  combo.SetItemsType(TOVComboBoxItemsType::cbitNameEqualsValue);
  combo.addItem(QStringLiteral("B2=Bay two"));
  combo.setCurrentIndex(1);
  QAccessibleInterface* face = Reader(&combo);
  EXPECT_EQ(face->role(), QAccessible::ComboBox);
  EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Aisle one"));
  combo.setAccessibleName(QStringLiteral("Aisle"));
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Aisle"));
  // The list's items read as they show, those added before the type was set too.
  for (const auto& [row, shown] : {std::pair{0, "Please Select"}, {1, "Aisle one"}, {2, "Bay two"}})
    EXPECT_EQ(combo.itemData(row, Qt::AccessibleTextRole).toString().toStdString(), shown);
}

TEST(ControlsReaderTest, ASideButtonSaysItOpensAMenu) {
  QWidget window;
  TOVStaticText host(&window);
  TOVEditButton* button = host.GetLeftButton();
  QMenu menu;
  EXPECT_EQ(Reader(button)->role(), QAccessible::Button);
  button->SetDropDownMenu(&menu);
  button->setAccessibleName(QStringLiteral("Overrides of Dock doors open"));
  QAccessibleInterface* face = Reader(button);
  EXPECT_EQ(face->role(), QAccessible::ButtonMenu);
  EXPECT_TRUE(face->state().hasPopup);
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Overrides of Dock doors open"));
  ASSERT_NE(face->actionInterface(), nullptr);
  EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
}

class GridReaderTest : public ValueListFixture {};

// The grid reads as a table view does: its column titles, then its rows' cells with their text.
TEST_F(GridReaderTest, TheGridIsATableOfRowsCellsAndColumnTitles) {
  Editor->SetKeyTitle(u"Scanner");
  Editor->SetValueTitle(u"Assigned <em>dock</em> door");
  Bind({{u"S1", u"North 1"}, {u"S2", u"South 2", u"West 9"}, {u"S3", u""}});
  ActivateContext();
  QAccessibleInterface* face = Reader(Editor.get());
  EXPECT_EQ(face->role(), QAccessible::Table);
  QAccessibleTableInterface* table = face->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->columnDescription(0), QStringLiteral("Scanner"));
  EXPECT_EQ(table->columnDescription(1), QStringLiteral("Assigned dock door"));
  ASSERT_EQ(face->childCount(), 8);
  EXPECT_EQ(face->child(0)->role(), QAccessible::ColumnHeader);
  EXPECT_EQ(face->child(1)->text(QAccessible::Name), QStringLiteral("Assigned dock door"));

  const char* cells[3][2] = {{"S1", "North 1"}, {"S2", "West 9"}, {"S3", ""}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col) {
      SCOPED_TRACE(row * 10 + col);
      QAccessibleInterface* cell = table->cellAt(row, col);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->role(), QAccessible::Cell);
      EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), cells[row][col]);
      EXPECT_EQ(face->indexOfChild(cell), 2 * (row + 1) + col);
      EXPECT_EQ(cell->parent(), face);
      QAccessibleTableCellInterface* asCell = cell->tableCellInterface();
      ASSERT_NE(asCell, nullptr);
      EXPECT_EQ(asCell->rowIndex(), row);
      EXPECT_EQ(asCell->columnIndex(), col);
      ASSERT_EQ(asCell->columnHeaderCells().size(), 1);
      EXPECT_EQ(asCell->columnHeaderCells()[0], face->child(col));
    }

  // The selected row reads as selected, and as the focus while the grid has it.
  Editor->setFocus();
  Editor->SetSelectionRow(2);
  EXPECT_EQ(table->selectedRows(), QList<int>{1});
  EXPECT_TRUE(table->cellAt(1, 0)->state().selected);
  EXPECT_FALSE(table->cellAt(0, 0)->state().selected);
  EXPECT_EQ(face->focusChild(), table->cellAt(1, 0));
  // Rows that went are no longer read.
  QAccessibleInterface* third = table->cellAt(2, 0);
  String error;
  Model.DeleteKey(2);
  Editor->RefreshValueLists();
  EXPECT_EQ(table->rowCount(), 2);
  EXPECT_FALSE(third->isValid());
  EXPECT_EQ(table->cellAt(2, 0), nullptr);
}

// The form says which action it runs on which key, and names its fields by the grid's titles.
TEST_F(GridReaderTest, TheDataEntryFormIsTitledWithItsActionAndKey) {
  Editor->SetKeyTitle(u"Scanner");
  Editor->SetValueTitle(u"Dock");
  Editor->SetKeyNickName(u"scanner");
  Bind({{u"S1", u"North 1"}, {u"S2", u"South 2"}});
  Edit(2);
  const struct {
    const char16_t* Action;
    const char* Title;
  } cases[] = {{u"Change", "Change scanner S2"}, {u"Delete", "Delete scanner S2"}, {u"Rename", "Rename scanner S2"},
               {u"Add", "Add scanner"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    Editor->SetSelectionRow(2);
    const bool opened = RunWithForm([&] { Editor->DoValueListAction(c.Action); },
                                    [&](TfmKeyValueDataEntry& AForm) {
                                      EXPECT_EQ(AForm.windowTitle().toStdString(), c.Title);
                                      EXPECT_EQ(Reader(&AForm)->text(QAccessible::Name).toStdString(), c.Title);
                                      EXPECT_EQ(AForm.GetKeyControl()->accessibleName(), QStringLiteral("Scanner"));
                                      EXPECT_EQ(AForm.GetValueControl()->accessibleName(), QStringLiteral("Dock"));
                                    });
    EXPECT_TRUE(opened);
  }
}

// A value longer than its room ends in an ellipsis, and the whole value shows as the tooltip
// of the mouse resting on it; a value that fits has none.
TEST_F(GridReaderTest, ACutValueShowsWholeInItsTooltip) {
  const String longValue = u"North dock door one, by the loading ramp, next to the scales";
  Bind({{u"S1", longValue}, {u"S2", u"short"}});
  // The tooltip the mouse resting at AAt brings up; none when the widget leaves the request
  // unanswered.
  const auto tipOver = [](QWidget* AWidget, QPoint AAt) {
    QHelpEvent help(QEvent::ToolTip, AAt, AWidget->mapToGlobal(AAt));
    QCoreApplication::sendEvent(AWidget, &help);
    return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipOver(Editor->viewport(), Editor->CellRect(1, 1).center()), QString::fromStdU16String(longValue));
  EXPECT_EQ(tipOver(Editor->viewport(), Editor->CellRect(1, 2).center()), QString());

  QWidget window;
  TOVStaticText text(&window);
  text.SetSpecialCaption(QString::fromStdU16String(longValue));
  text.resize(120, text.height());
  window.show();
  EXPECT_TRUE(text.SpecialCaptionCut());
  EXPECT_EQ(tipOver(&text, text.rect().center()), QString::fromStdU16String(longValue));
  text.resize(text.WidthForText(text.GetSpecialCaption()), text.height());
  EXPECT_FALSE(text.SpecialCaptionCut());
  EXPECT_EQ(tipOver(&text, text.rect().center()), QString());
}

}  // namespace
}  // namespace vrd
