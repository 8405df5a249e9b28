/*
 * Builds the about dialog in code. The constructor creates a picture label, four text labels and a
 * close button, and wires the address label's click and the button. It then calls FormCreate,
 * which has to run after all six controls exist because it sizes and stacks them. FormCreate fills
 * the first label from VersionLine, places each line a scaled gap below the one above, fits the
 * dialog's height to the button and centres every control across the width.
 */
#include "veredav/admin/app/AboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/ShellActions.h"
#include "veredav/admin/app/VersionInfo.h"
#include "veredav/admin/model/ScreenScaling.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// The dialog's background colour, given to SetControlColor in the constructor.
constexpr TColor kAboutColor = 50372;

// The label is parented to AParent, so the dialog frees it along with itself.
QLabel* MakeLine(QWidget* AParent, const QString& AName, const QString& AText) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(AName);
  return label;
}

}  // namespace

TfmVERedavAbout::TfmVERedavAbout(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("fmVERedavAbout"));
  setWindowTitle(ToQString(kSAboutCaption));
  setFont(QFont(ToQString(kSFontName), 9));
  SetControlColor(this, kAboutColor);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(ProductPicture());
  Image1->setScaledContents(true);
  Label1 = MakeLine(this, QStringLiteral("Label1"), QString());
  QFont big = font();
  big.setBold(true);
  // From the dialog's 9-point font this gives a 13-point bold version line.
  big.setPointSize(big.pointSize() + 4);
  Label1->setFont(big);
  Label2 = MakeLine(this, QStringLiteral("Label2"), QStringLiteral(VEREDAV_MAKER_NOTICE_1));
  Label3 = MakeLine(this, QStringLiteral("Label3"), QStringLiteral(VEREDAV_MAKER_NOTICE_2));
  Label4 = MakeLine(this, QStringLiteral("Label4"), QStringLiteral(VEREDAV_PRODUCT_URL));
  QFont link = font();
  link.setBold(true);
  link.setUnderline(true);
  Label4->setFont(link);
  SetFontColor(Label4, 0x800000);  // navy
  Label4->setCursor(Qt::PointingHandCursor);
  TakesKeyboardClicks(Label4);
  TControlEvents::Of(Label4).OnClick = [this](QWidget*) { Label4Click(); };
  BitBtn1 = new QPushButton(ToQString(kSAboutClose), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  connect(BitBtn1, &QPushButton::clicked, this, Guard([this] { BitBtn1Click(); }));
  // Return closes the box as it opens; Tab reaches the link.
  BitBtn1->setDefault(true);
  setTabOrder(BitBtn1, Label4);
  BitBtn1->setFocus();
  FormCreate();
}

QString TfmVERedavAbout::VersionLine() {
  // The platform the program was built for, as the build names it (for example linux-x86_64).
  return ToQString(kSAboutVersionPrefix + FileVersionText(false, kVersionOfLibraryOrExecutable) + kSAboutVersionPlatform +
                   u"" VEREDAV_BUILD_PLATFORM);
}

void TfmVERedavAbout::FormCreate() {
  resize(ScaleForDpi(450), ScaleForDpi(470));
  const QSize picture = Image1->pixmap().size();
  // The pixmap's own size is scaled for the screen, and scaled contents stretch the picture to
  // fill this rectangle. It starts at x 0 and is centred at the end of FormCreate.
  Image1->setGeometry(0, ScaleForDpi(23), ScaleForDpi(picture.width()), ScaleForDpi(picture.height()));
  Label1->setText(VersionLine());
  Label1->adjustSize();
  Label1->move(0, ScaleForDpi(230));
  QWidget* above = Label1;
  for (QWidget* line : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4)}) {
    line->adjustSize();
    // QRect::bottom is the last row inside the widget, hence the + 1. A label at y 230 that is 20
    // high has bottom 249, so at a scale of one the next line starts at 258.
    line->move(0, above->geometry().bottom() + 1 + ScaleForDpi(8));
    above = line;
  }
  BitBtn1->adjustSize();
  BitBtn1->move(0, Label4->geometry().bottom() + 1 + ScaleForDpi(16));
  // The box ends below the button as far as the button stands below the link.
  resize(width(), BitBtn1->geometry().bottom() + 1 + ScaleForDpi(16));
  // Centring comes last, once every width is known: a dialog 450 wide puts a 120-wide button at x
  // 165.
  for (QWidget* control : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4), static_cast<QWidget*>(BitBtn1)})
    control->move((width() - control->width()) / 2, control->y());
}

void TfmVERedavAbout::Label4Click() { ShellOpen(Str(Label4->text()), String(), SW_HIDE); }

void TfmVERedavAbout::BitBtn1Click() { close(); }

}  // namespace vrd
