// The window's own controls on any desktop's colours, measured in the pixels they render: the
// text on a colour the window fixes reads at 4.5:1 under a dark and a high-contrast palette,
// and a focused flat button stands out by 3:1 from itself without the focus.
#include <QLineEdit>
#include <QVBoxLayout>

#include "RenderedContrast.h"
#include "UserInput.h"
#include "veredav/admin/app/SpeedButton.h"

namespace vrd {
namespace {

using namespace input;
using namespace rendered;

TEST(WindowColoursTest, AFlatButtonsCaptionReadsAndItsFocusShows) {
  for (const TNamedPalette& palette : kPalettes) {
    SCOPED_TRACE(palette.Name);
    TPaletteInUse inUse(palette.Make());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* button = new TSpeedButton(&window, QStringLiteral("sbtSave"), QStringLiteral("Save"));
    button->setFocusPolicy(Qt::StrongFocus);
    button->SetColor(15658734);
    layout->addWidget(before);
    layout->addWidget(button);
    ASSERT_TRUE(ShowActive(&window));
    Click(before);
    const QImage without = button->grab().toImage();
    EXPECT_GE(InkContrast(without, without.rect()), 4.5);
    ASSERT_TRUE(TabTo(button));
    const QImage with = button->grab().toImage();
    EXPECT_GE(PixelsApart(without, with), 2 * (button->width() + button->height()) - 4);
  }
}

}  // namespace
}  // namespace vrd
