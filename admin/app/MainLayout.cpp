// The controls of the main window, built as its design lays them out. Lengths are design
// pixels for 96 dots per inch, scaled when they are set.
#include <tuple>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

#include "admin/app/AlignPanel.h"
#include "admin/app/Guard.h"
#include "admin/app/AppMessages.h"
#include "admin/app/ControlEvents.h"
#include "admin/app/MainWindow.h"
#include "admin/app/QtText.h"
#include "admin/app/SpeedButton.h"
#include "admin/app/Splitter.h"
#include "admin/app/TreeViews.h"
#include "admin/controls/ControlTag.h"
#include "admin/model/ScreenScaling.h"

namespace vrd {

namespace {

constexpr TColor kSideColor = 13160660;
constexpr TColor kSplitterColor = 10000536;

int32_t S(int32_t N) { return ScaleForDpi(N); }

}  // namespace

TPanelParts TfmMain::CreateBuiltInPanel(const QString& ASuffix) {
  TPanelParts parts =
      CreatePanelParts(paLHS, QStringLiteral("pa") + ASuffix.mid(1), QStringLiteral("paTitleBar") + ASuffix, ASuffix, 338);
  SetControlHeight(parts.Main, S(200));
  SetControlHeight(parts.Extra, S(kExtraHeight));
  SetControlColor(parts.Extra, clWindow);
  parts.Tree = new QTreeWidget(parts.Content);
  SetupTreeView(parts.Tree, FShared.ImageList1, true);
  SetAlign(parts.Tree, TAlign::alClient);
  return parts;
}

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
  paLHS = new TPanel(Panel2, QStringLiteral("paLHS"));
  paLHS->resize(S(338), S(800));
  paLHS->setMinimumWidth(S(113));
  SetControlColor(paLHS, kSideColor);
  SetAlign(paLHS, TAlign::alLeft);
  std::tie(paOVRoot, paTitleBar_OVRoot, imgTitleBar_OVRoot, imgArrowRight_OVRoot, imgArrowDown_OVRoot, laTitle_OVRoot,
           laMouseOver_OVRoot, paDetail_OVRoot, paExtra_OVRoot, tviewOVBranch) =
      CreateBuiltInPanel(QStringLiteral("_OVRoot")).Values();
  tviewOVBranch->setObjectName(QStringLiteral("tviewOVBranch"));
  std::tie(paOVLocal, paTitleBar_OVLocal, imgTitleBar_OVLocal, imgArrowRight_OVLocal, imgArrowDown_OVLocal,
           laTitle_OVLocal, laMouseOver_OVLocal, paDetail_OVLocal, paExtra_OVLocal, tviewOVLocal) =
      CreateBuiltInPanel(QStringLiteral("_OVLocal")).Values();
  tviewOVLocal->setObjectName(QStringLiteral("tviewOVLocal"));

  Splitter1 = new TSplitter(Panel2, QStringLiteral("Splitter1"), paLHS);
  Splitter1->resize(S(3), S(800));
  SetControlColor(Splitter1, kSplitterColor);
  SetAlign(Splitter1, TAlign::alLeft);
  Splitter1->OnMoved = Guard([this] { Splitter1Moved(); });

  // The right-hand side.
  Panel4 = new TPanel(Panel2, QStringLiteral("Panel4"));
  SetAlign(Panel4, TAlign::alClient);

  paDetailTitle = new TPanel(Panel4, QStringLiteral("paDetailTitle"));
  paDetailTitle->resize(S(800), S(30));
  SetControlColor(paDetailTitle, kSideColor);
  SetAlign(paDetailTitle, TAlign::alTop);
  FSettingPage->CreateTitleControls(paDetailTitle);
  laDetailTitle = MakeLabel(paDetailTitle, QStringLiteral("laDetailTitle"), QString(), 8, 6);

  FSettingPage->CreateLowerPanel(Panel4);

  Image1 = MakeImage(Panel4, QStringLiteral("Image1"), DetailBackgroundPicture(QSize(400, 300)));
  SetAlign(Image1, TAlign::alClient);

  tviewDetail = new QTreeWidget(Panel4);
  tviewDetail->setObjectName(QStringLiteral("tviewDetail"));
  SetupTreeView(tviewDetail, FShared.ImageList1, false);
  tviewDetail->hide();
  SetAlign(tviewDetail, TAlign::alClient);

  FSettingPage->CreatePageControls(Panel4);

  // The splitter latch stands over the splitter.
  imgSplitterLatch = MakeImage(Panel2, QStringLiteral("imgSplitterLatch"), SplitterLatchPicture(QSize(5, 50), false));
  imgSplitterLatchOn = MakeImage(Panel2, QStringLiteral("imgSplitterLatchOn"), SplitterLatchPicture(QSize(5, 50), true));
  imgSplitterLatchOn->hide();
  laImgSplitterLatchOn = MakeLabel(Panel2, QStringLiteral("laImgSplitterLatchOn"), QStringLiteral("laImgSplitterLatchOn"), 0, 0);
  laImgSplitterLatchOn->setCursor(Qt::PointingHandCursor);
  laImgSplitterLatchOn->hide();
  imgSplitterLatch->setMouseTracking(true);
  TControlEvents::Of(imgSplitterLatch).OnMouseMove = [this](QWidget*, const TMouseArgs&) { imgSplitterLatchMouseMove(); };
  TControlEvents::Of(laImgSplitterLatchOn).OnClick = [this](QWidget*) { imgSplitterLatchClick(); };
  TControlEvents::Of(laImgSplitterLatchOn).OnMouseLeave = [this](QWidget*) { laImgSplitterLatchOnMouseLeave(); };

  // The built-in trees and the Variables tree report to the window.
  for (QTreeWidget* tree : {tviewOVBranch, tviewOVLocal}) {
    // Every line is one picture and one line of text: the tree need not measure each.
    tree->setUniformRowHeights(true);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            Guard([this, tree](QTreeWidgetItem* ANode, QTreeWidgetItem*) { OVPanelTreeViewChange(tree, ANode); }));
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            Guard([this, tree](const QPoint& APos) { OVPanelTreeViewContextPopup(tree, APos); }));
    connect(tree, &QTreeWidget::itemExpanded, this,
            Guard([this, tree](QTreeWidgetItem* ANode) { OVPanelTreeViewExpand(tree, ANode); }));
    TControlEvents::Of(tree).OnEnter = [this, tree](QWidget*) { OVPanelTreeViewEnter(tree); };
    WatchTreeMouseDown(tree);
  }
  connect(tviewDetail, &QTreeWidget::currentItemChanged, this,
          Guard([this](QTreeWidgetItem* ANode, QTreeWidgetItem*) { tviewDetailChange(ANode); }));
  connect(tviewDetail, &QTreeWidget::customContextMenuRequested, this,
          Guard([this](const QPoint& APos) { tviewDetailContextPopup(APos); }));

  CreateMenus();
  FSettingPage->CreateOverrideMenus(this);
  // The menu bar keeps the font it starts with: the window's font size is for its content, and
  // a taller bar would push the bottom of the panels below the status bar.
  menuBar()->setFont(font());
}

}  // namespace vrd
