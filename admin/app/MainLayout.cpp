// The controls of the main window and of its parts, built as its design lays them out. Lengths are design
// pixels for 96 dots per inch, scaled when they are set.
#include <tuple>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/app/PanelParts.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/accordion/Accordion.h"
#include "veredav/admin/app/branches/BranchTrees.h"
#include "veredav/admin/app/detail/DetailView.h"
#include "veredav/admin/app/menus/MainMenus.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/model/ScreenScaling.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

constexpr TColor kSideColor = 13160660;

int32_t S(int32_t N) { return ScaleForDpi(N); }

}  // namespace

void TfmMain::CreateControls() {
  setObjectName(QStringLiteral("fmMain"));
  setWindowTitle(ToQString(kSApplicationTitle));
  setFont(QFont(ToQString(kSFontName), 10));
  resize(S(1140), S(890));

  auto* client = new TPanel(this, QStringLiteral("fmMainClient"));
  setCentralWidget(client);

  Panel1 = new TPanel(client, QStringLiteral("Panel1"));
  Panel1->resize(S(1140), S(37));
  SetAlign(Panel1, TAlign::alTop);
  Bevel1 = new QFrame(Panel1);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->resize(S(1140), S(2));
  SetAlign(Bevel1, TAlign::alTop);

  Panel7 = new TPanel(client, QStringLiteral("Panel7"));
  Panel7->resize(S(1140), S(24));
  SetAlign(Panel7, TAlign::alBottom);
  StatusBar1 = new QStatusBar(Panel7);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  SetAlign(StatusBar1, TAlign::alClient);

  Panel2 = new TPanel(client, QStringLiteral("Panel2"));
  SetAlign(Panel2, TAlign::alClient);

  // The left-hand side with the two built-in panels.
  std::tie(FBranchTrees->tviewOVBranch, FBranchTrees->tviewOVLocal) = FAccordion->CreateControls(Panel2);
  FBranchTrees->tviewOVBranch->setObjectName(QStringLiteral("tviewOVBranch"));
  FBranchTrees->tviewOVLocal->setObjectName(QStringLiteral("tviewOVLocal"));

  // The right-hand side.
  Panel4 = new TPanel(Panel2, QStringLiteral("Panel4"));
  SetAlign(Panel4, TAlign::alClient);

  paDetailTitle = new TPanel(Panel4, QStringLiteral("paDetailTitle"));
  paDetailTitle->resize(S(800), S(30));
  SetControlColor(paDetailTitle, kSideColor);
  SetAlign(paDetailTitle, TAlign::alTop);
  // The setting page, its title controls in the detail title before the title's own label and
  // its detail panels below it.
  FPageHost = MakePageHost();
  FSettingPage = new TSettingPage(FShared, *FPageHost, paDetailTitle, Panel4);
  laDetailTitle = MakeLabel(paDetailTitle, QStringLiteral("laDetailTitle"), QString(), 8, 6);

  Image1 = MakeImage(Panel4, QStringLiteral("Image1"), DetailBackgroundPicture(QSize(400, 300)));
  SetAlign(Image1, TAlign::alClient);

  FDetailView->CreateControls(Panel4);

  // The splitter latch stands over the splitter.
  FAccordion->CreateSplitterLatch(Panel2);

  // The built-in trees and the detail tree report to the window.
  FBranchTrees->ConnectTrees();
  for (QTreeWidget* tree : {FBranchTrees->tviewOVBranch, FBranchTrees->tviewOVLocal}) WatchTreeMouseDown(tree);
  FDetailView->ConnectControls();

  FMainMenus->CreateMenus();
  // The menu bar keeps the font it starts with: the window's font size is for its content, and
  // a taller bar would push the bottom of the panels below the status bar.
  menuBar()->setFont(font());
}

}  // namespace vrd
