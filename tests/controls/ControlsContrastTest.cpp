// What the controls show on any desktop's colours, measured in the pixels they render: the
// focus of every control stands out by 3:1 from the same pixels without it, and the text on
// a background the controls fix reads at 4.5:1 under a dark and a high-contrast palette.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <functional>

#include "../app/RenderedContrast.h"
#include "../app/UserInput.h"
#include "ControlTestSupport.h"
#include "ValueListFixture.h"
#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/ButtonedMemo.h"
#include "veredav/admin/controls/FocusFrame.h"
#include "veredav/admin/controls/ParamsDialog.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {
namespace {

using namespace input;
using namespace rendered;

// A control of the kind the tool puts on its pages: a white field with a blue border.
template <class TControl>
TControl* PageField(QWidget* AParent) {
  // The control is made with AParent as its Qt parent, which deletes it. Only its background role
  // is made white, and its border is set to blue.
  auto* control = new TControl(AParent);
  QPalette colours = control->palette();
  colours.setColor(control->backgroundRole(), Qt::white);
  control->setPalette(colours);
  control->SetBorderColor(clBlue);
  return control;
}

struct TFocusCase {
  const char* Name;
  // The control to focus, made in the window; the focus frame goes round ARing of it.
  std::function<QWidget*(QWidget* AWindow, QRect& ARing)> Make;
};

// Most cases leave ARing untouched, and the test then measures the whole control's rectangle.
const TFocusCase kFocusCases[] = {
    {"edit", [](QWidget* W, QRect&) { return PageField<TOVButtonedEdit>(W); }},
    {"drop-down",
     [](QWidget* W, QRect&) {
       auto* combo = PageField<TOVButtonedComboBox>(W);
       combo->addItem(QStringLiteral("value"));
       return combo;
     }},
    {"memo", [](QWidget* W, QRect&) { return PageField<TOVButtonedMemo>(W); }},
    {"static text",
     [](QWidget* W, QRect&) {
       auto* text = PageField<TOVStaticText>(W);
       text->SetSpecialCaption(QStringLiteral("value"));
       text->setFocusPolicy(Qt::StrongFocus);
       return text;
     }},
    {"side button",
     [](QWidget* W, QRect&) {
       // The button's parent is the static text, so the test puts the host in the layout and
       // focuses the button itself.
       auto* host = PageField<TOVStaticText>(W);
       TOVEditButton* button = host->GetLeftButton();
       button->SetDropDownMenu(new QMenu(W));
       button->show();
       return static_cast<QWidget*>(button);
     }},
    {"link",
     [](QWidget* W, QRect&) {
       auto* link = new QLabel(QStringLiteral("https://example.org"), W);
       link->setFocusPolicy(Qt::TabFocus);
       ShowFocusFrame(link);
       return static_cast<QWidget*>(link);
     }},
    {"value list",
     [](QWidget* W, QRect& ARing) {
       auto* grid = new TOVValueListEditor(W);
       auto* model = new TTagListKeyValues(u"item", true);
       // The model is deleted through the grid's destroyed signal, when the grid goes.
       QObject::connect(grid, &QObject::destroyed, [model] { delete model; });
       String error;
       model->AddKey(-1, u"a", error);
       model->AddKey(-1, u"b", error);
       grid->SetTagListKeyValues(model);
       grid->SetEditModeActive(true);
       // The ring is the union of the cells of columns 0 and 1 in row 1.
       ARing = grid->CellRect(0, 1).united(grid->CellRect(1, 1));
       return static_cast<QWidget*>(grid);
     }},
};

// Each case is built afresh under each palette, in a window with a line edit before it. A click on
// the edit takes the focus away from the control, then Tab brings it back, and the ring is grabbed
// both times.
TEST(FocusFrameTest, EveryFocusStopStandsOutByThreeToOne) {
  for (const TNamedPalette& palette : kPalettes) {
    TPaletteInUse inUse(palette.Make());
    for (const TFocusCase& c : kFocusCases) {
      SCOPED_TRACE(std::string(palette.Name) + " " + c.Name);
      QWidget window;
      auto* layout = new QVBoxLayout(&window);
      auto* before = new QLineEdit(&window);
      layout->addWidget(before);
      QRect ring;
      QWidget* control = c.Make(&window, ring);
      // A control that is not a direct child of the window, like the side button, is laid out
      // through its parent.
      QWidget* shown = control->parentWidget() == &window ? control : control->parentWidget();
      layout->addWidget(shown);
      ASSERT_TRUE(ShowActive(&window));
      if (ring.isNull()) ring = control->rect();
      // The grid draws its rows, and the frame round one, in its viewport.
      auto* grid = qobject_cast<TOVValueListEditor*>(control);
      QWidget* painted = grid ? grid->viewport() : control;
      Click(before);
      const QImage without = painted->grab(ring).toImage();
      ASSERT_TRUE(TabTo(control));
      // A 100 by 20 ring must differ in at least 2 × (100 + 20) − 4 = 236 pixels, the count of a
      // one-pixel outline.
      const QImage with = painted->grab(ring).toImage();
      // At least a one-pixel line all round.
      EXPECT_GE(PixelsApart(without, with), 2 * (ring.width() + ring.height()) - 4);
    }
  }
}

// The text the parameter dialog draws on its own colours reads under any palette.
TEST(FixedColoursTest, TheParameterDialogsTextReadsOnItsOwnColours) {
  // The dialog's layout is measured at a fixed 96 pixels per inch.
  TPixelsPerInchOverride dpi(96);
  for (const TNamedPalette& palette : kPalettes) {
    SCOPED_TRACE(palette.Name);
    TPaletteInUse inUse(palette.Make());
    TfmParams dialog;
    TStringList list;
    // One editable entry and one read-only entry; only the first gets a hint.
    list.AddObject(u"Name=North", 20);
    list.AddObject(u"Shown=<readonly>Dock</readonly>", 20);
    TStringList hints;
    hints.Add(u"The name.");
    // The check is queued before GetParams, so it runs from the event loop while the dialog is
    // open; reject then closes the dialog and lets GetParams return.
    QTimer::singleShot(0, &dialog, [&] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      const QImage shot = dialog.grab().toImage();
      for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // A hidden or empty label draws no text, so there is nothing to measure.
        if (label->visibleRegion().isEmpty() || label->text().isEmpty()) continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(InkContrast(shot, QRect(label->mapTo(&dialog, QPoint(0, 0)), label->size())), 4.5);
      }
      for (QWidget* field : dialog.findChildren<TOVStaticText*>()) {
        // Each static text field is measured 2 pixels in from every edge, so a 100 by 20 field
        // gives a 96 by 16 area.
        EXPECT_GE(InkContrast(shot, QRect(field->mapTo(&dialog, QPoint(0, 0)), field->size()).adjusted(2, 2, -2, -2)), 4.5);
      }
      dialog.reject();
    });
    dialog.GetParams(u"Add", u"Add Dock", list, &hints);
  }
}

TEST(FixedColoursTest, TheValueListAndItsFormReadOnTheirOwnColours) {
  for (const TNamedPalette& palette : kPalettes) {
    SCOPED_TRACE(palette.Name);
    TPaletteInUse inUse(palette.Make());
    TTagListKeyValues model(u"item", true);
    String error;
    // The model holds one key, S1, with the value North 1.
    model.AddKey(-1, u"S1", error);
    model.SetKeyValue(u"S1", u"North 1", error);
    TOVValueListEditor grid(nullptr);
    grid.setGeometry(100, 100, 300, 110);
    grid.SetKeyTitle(u"Scanner");
    grid.SetValueTitle(u"Dock");
    grid.SetTagListKeyValues(&model);
    ASSERT_TRUE(ShowActive(&grid));
    const QImage shot = grid.viewport()->grab().toImage();
    // Two columns by two rows of cells are measured; the trace 11, for example, names column 1,
    // row 1.
    for (int col = 0; col < 2; ++col)
      for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(col * 10 + row);
        EXPECT_GE(InkContrast(shot, grid.CellRect(col, row)), 4.5);
      }
    grid.SetEditModeActive(true);
    grid.setFocus();
    grid.SetSelectionRow(1);
    // The Change action on the selected row opens the data-entry form. RunWithForm checks both
    // title labels of the form while it is open and reports whether it opened.
    const bool opened = RunWithForm([&] { grid.DoValueListAction(u"Change"); },
                                    [&](TfmKeyValueDataEntry& AForm) {
                                      const QImage form = AForm.grab().toImage();
                                      for (QLabel* label : {AForm.GetTitleLabel(), AForm.GetTitleLabel2()}) {
                                        EXPECT_GE(InkContrast(form, QRect(label->mapTo(&AForm, QPoint(0, 0)), label->size())), 4.5)
                                            << label->text().toStdString();
                                      }
                                    });
    EXPECT_TRUE(opened);
    grid.SetTagListKeyValues(nullptr);
  }
}

}  // namespace
}  // namespace vrd
