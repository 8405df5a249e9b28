// The controls of the main window, built as its design lays them out. Lengths are design
// pixels for 96 dots per inch, scaled when they are set.
#include <QComboBox>
#include <tuple>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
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
#include "admin/controls/Shape.h"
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

TPanelParts TfmMain::CreateDetailPanel(const QString& AMainName, const QString& ASuffix) {
  return CreatePanelParts(paLower, AMainName, QStringLiteral("paTitle") + ASuffix, ASuffix, 800);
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
           laMouseOver_OVRoot, paDetail_OVRoot, paExtra_OVRoot, FBranchTrees->tviewOVBranch) =
      CreateBuiltInPanel(QStringLiteral("_OVRoot")).Values();
  FBranchTrees->tviewOVBranch->setObjectName(QStringLiteral("tviewOVBranch"));
  std::tie(paOVLocal, paTitleBar_OVLocal, imgTitleBar_OVLocal, imgArrowRight_OVLocal, imgArrowDown_OVLocal,
           laTitle_OVLocal, laMouseOver_OVLocal, paDetail_OVLocal, paExtra_OVLocal, FBranchTrees->tviewOVLocal) =
      CreateBuiltInPanel(QStringLiteral("_OVLocal")).Values();
  FBranchTrees->tviewOVLocal->setObjectName(QStringLiteral("tviewOVLocal"));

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
  paContext = new TPanel(paDetailTitle, QStringLiteral("paContext"));
  paContext->resize(S(420), S(30));
  SetAlign(paContext, TAlign::alLeft);
  laSettingsWhenContextIs = MakeLabel(paContext, QStringLiteral("laSettingsWhenContextIs"), ToQString(kSSettingsWhenContextIs), 8, 7);
  shContextOverride = new TOVShape(paContext);
  shContextOverride->setObjectName(QStringLiteral("shContextOverride"));
  shContextOverride->setGeometry(S(170), S(9), S(12), S(12));
  cboxContextValues = new QComboBox(paContext);
  cboxContextValues->setObjectName(QStringLiteral("cboxContextValues"));
  cboxContextValues->setGeometry(S(188), S(4), S(220), S(22));
  paChangeSaveCancel = new TPanel(paDetailTitle, QStringLiteral("paChangeSaveCancel"));
  paChangeSaveCancel->resize(S(140), S(30));
  SetAlign(paChangeSaveCancel, TAlign::alRight);
  sbtEdit = MakeButton(paChangeSaveCancel, QStringLiteral("sbtEdit"), kSChange, 65, 4, 60);
  sbtCancelEdit = MakeButton(paChangeSaveCancel, QStringLiteral("sbtCancelEdit"), kSCancel, 65, 4, 60);
  sbtSaveEdit = MakeButton(paChangeSaveCancel, QStringLiteral("sbtSaveEdit"), kSSave, 10, 4, 50);
  sbtCancelEdit->hide();
  sbtSaveEdit->hide();
  laDetailTitle = MakeLabel(paDetailTitle, QStringLiteral("laDetailTitle"), QString(), 8, 6);

  paLower = new TPanel(Panel4, QStringLiteral("paLower"));
  paLower->resize(S(800), S(200));
  SetAlign(paLower, TAlign::alBottom);

  Image1 = MakeImage(Panel4, QStringLiteral("Image1"), DetailBackgroundPicture(QSize(400, 300)));
  SetAlign(Image1, TAlign::alClient);

  tviewDetail = new QTreeWidget(Panel4);
  tviewDetail->setObjectName(QStringLiteral("tviewDetail"));
  SetupTreeView(tviewDetail, FShared.ImageList1, false);
  tviewDetail->hide();
  SetAlign(tviewDetail, TAlign::alClient);

  // The setting property page.
  paSequence = new TPanel(Panel4, QStringLiteral("paSequence"));
  paSequence->hide();
  SetAlign(paSequence, TAlign::alClient);
  paTitle_Properties = new TPanel(paSequence, QStringLiteral("paTitle_Properties"));
  paTitle_Properties->resize(S(800), S(kTitleBarHeight));
  SetAlign(paTitle_Properties, TAlign::alTop);
  imgPropertiesTitle = MakeImage(paTitle_Properties, QStringLiteral("imgPropertiesTitle"),
                                 TitleBarPicture(QSize(800, kTitleBarHeight)));
  SetAlign(imgPropertiesTitle, TAlign::alClient);
  imgArrowRight_Properties = MakeImage(paTitle_Properties, QStringLiteral("imgArrowRight_Properties"), ArrowRightPicture(kArrowSize));
  imgArrowDown_Properties = MakeImage(paTitle_Properties, QStringLiteral("imgArrowDown_Properties"), ArrowDownPicture(kArrowSize));
  imgArrowRight_Properties->hide();
  imgArrowDown_Properties->move(S(10), S((kTitleBarHeight - kArrowSize) / 2));
  Label1 = MakeLabel(paTitle_Properties, QStringLiteral("Label1"), ToQString(kSProperties), kTitleTextLeft, 4);
  paExtra_Properties = new TPanel(paSequence, QStringLiteral("paExtra_Properties"));
  paExtra_Properties->resize(S(800), S(30));
  SetAlign(paExtra_Properties, TAlign::alTop);
  laChangeAddPhrase = MakeLabel(paExtra_Properties, QStringLiteral("laChangeAddPhrase"), QString(), 8, 7);
  paPropertyToolBarButtons = new TPanel(paExtra_Properties, QStringLiteral("paPropertyToolBarButtons"));
  paPropertyToolBarButtons->resize(S(200), S(30));
  SetAlign(paPropertyToolBarButtons, TAlign::alRight);
  sbtChange = MakeButton(paPropertyToolBarButtons, QStringLiteral("sbtChange"), kSChange, 4, 4, 60);
  paExtraLower_Properties = new TPanel(paSequence, QStringLiteral("paExtraLower_Properties"));
  paExtraLower_Properties->resize(S(800), S(30));
  SetAlign(paExtraLower_Properties, TAlign::alBottom);
  paPropertiesSaveCancelButtons = new TPanel(paExtraLower_Properties, QStringLiteral("paPropertiesSaveCancelButtons"));
  paPropertiesSaveCancelButtons->resize(S(130), S(30));
  SetAlign(paPropertiesSaveCancelButtons, TAlign::alRight);
  sbtSaveChange = MakeButton(paPropertiesSaveCancelButtons, QStringLiteral("sbtSaveChange"), kSSave, 4, 4, 55);
  sbtCancelChange = MakeButton(paPropertiesSaveCancelButtons, QStringLiteral("sbtCancelChange"), kSCancel, 64, 4, 60);
  paPropertiesSaveCancelButtons->hide();
  paPropertyValues = new QScrollArea(paSequence);
  paPropertyValues->setObjectName(QStringLiteral("paPropertyValues"));
  paPropertyValues->setFrameShape(QFrame::NoFrame);
  paPropertyValues->setWidget(new TPanel(nullptr, QStringLiteral("paPropertyValues_Content")));
  SetAlign(paPropertyValues, TAlign::alClient);

  // The detail panels, each a title bar over its content.
  std::tie(paErrors, paTitle_Errors, imgTitleBar_Errors, imgArrowRight_Errors, imgArrowDown_Errors, laTitle_Errors, laMouseOver_Errors, paDetail_Errors, paExtra_Errors, std::ignore) =
      CreateDetailPanel(QStringLiteral("paErrors"), QStringLiteral("_Errors")).Values();
  ScrollBox_Errors = MakeScrollBox(paDetail_Errors, QStringLiteral("ScrollBox_Errors"), 780, 30);

  std::tie(paDetail, paTitle_Detail, imgTitleBar_Detail, imgArrowRight_Detail, imgArrowDown_Detail, laTitle_Detail, laMouseOver_Detail, paDetail_Detail, paExtra_Detail, std::ignore) =
      CreateDetailPanel(QStringLiteral("paDetail"), QStringLiteral("_Detail")).Values();
  ScrollBox_Detail = MakeScrollBox(paDetail_Detail, QStringLiteral("ScrollBox_Detail"), 780, 122);
  QWidget* hints = ScrollBox_Detail->widget();
  laSettingName_Hint = MakeLabel(hints, QStringLiteral("laSettingName_Hint"), QString(), 8, 4);
  laHintUse = MakeLabel(hints, QStringLiteral("laHintUse"), ToQString(kSUse), 8, 24);
  laSettingUse = MakeLabel(hints, QStringLiteral("laSettingUse"), QString(), 70, 24);
  laHintDefault = MakeLabel(hints, QStringLiteral("laHintDefault"), ToQString(kSDefault), 8, 42);
  laSettingDefault = MakeLabel(hints, QStringLiteral("laSettingDefault"), QString(), 70, 42);
  meSettingDetail = new QPlainTextEdit(hints);
  meSettingDetail->setObjectName(QStringLiteral("meSettingDetail"));
  meSettingDetail->setReadOnly(true);
  meSettingDetail->setGeometry(S(8), S(62), S(760), S(56));

  std::tie(paVariables, paTitle_Variables, imgTitleBar_Variables, imgArrowRight_Variables, imgArrowDown_Variables, laTitle_Variables, laMouseOver_Variables, paDetail_Variables, paExtra_Variables, std::ignore) =
      CreateDetailPanel(QStringLiteral("paVariables"), QStringLiteral("_Variables")).Values();
  tviewVariables = new QTreeWidget(paDetail_Variables);
  tviewVariables->setObjectName(QStringLiteral("tviewVariables"));
  SetupTreeView(tviewVariables, FShared.ImageList1, false);
  SetAlign(tviewVariables, TAlign::alClient);

  std::tie(paConfigSource, paTitle_ConfigSource, imgTitleBar_ConfigSource, imgArrowRight_ConfigSource, imgArrowDown_ConfigSource, laTitle_ConfigSource, laMouseOver_ConfigSource, paDetail_ConfigSource, paExtra_ConfigSource, std::ignore) =
      CreateDetailPanel(QStringLiteral("paConfigSource"), QStringLiteral("_ConfigSource")).Values();
  ScrollBox_ConfigSource = MakeScrollBox(paDetail_ConfigSource, QStringLiteral("ScrollBox_ConfigSource"), 780, 136);
  QWidget* source = ScrollBox_ConfigSource->widget();
  laSettingName_ConfigSource = MakeLabel(source, QStringLiteral("laSettingName_ConfigSource"), QString(), 8, 2);
  const std::pair<QLabel**, const char16_t*> captions[] = {{&laBranch, kSBranch}, {&laKey, kSKey},
                                                           {&laFile, kSFile},     {&laXPath, kSXpath},
                                                           {&laTag, kSTag},       {&laAttribute, kSAttribute}};
  QLineEdit** edits[] = {&edBranch, &edKey, &edFile, &edXPath, &edTag, &edAttribute};
  const char* editNames[] = {"edBranch", "edKey", "edFile", "edXPath", "edTag", "edAttribute"};
  for (int32_t row = 0; row < 6; ++row) {
    const int32_t top = 20 + row * 19;
    *captions[row].first = MakeLabel(source, QStringLiteral("la") + ToQString(captions[row].second), ToQString(captions[row].second), 8, top + 2);
    *edits[row] = MakeReadOnlyEdit(source, QString::fromLatin1(editNames[row]), 70, top, 560);
  }
  sbtViewConfigSource = MakeButton(source, QStringLiteral("sbtViewConfigSource"), kSViewSource, 640, 20, 100);
  sbtEditConfigSource = MakeButton(source, QStringLiteral("sbtEditConfigSource"), kSEditSource, 640, 46, 100);

  std::tie(paContextValues, paTitle_Context, imgTitleBar_Context, imgArrowRight_Context, imgArrowDown_Context, laTitle_Context, laMouseOver_Context, paDetail_Context, paExtra_Context, std::ignore) =
      CreateDetailPanel(QStringLiteral("paContextValues"), QStringLiteral("_Context")).Values();
  laSettingName_Overrides = MakeLabel(paDetail_Context, QStringLiteral("laSettingName_Overrides"), QString(), 8, 0);
  laSettingName_Overrides->setIndent(S(8));
  laSettingName_Overrides->resize(S(800), S(20));
  SetAlign(laSettingName_Overrides, TAlign::alTop);
  ScrollBox_Context = MakeScrollBox(paDetail_Context, QStringLiteral("ScrollBox_Context"), 780, 110);
  paContextOverridesContainer = new TPanel(ScrollBox_Context->widget(), QStringLiteral("paContextOverridesContainer"));
  paContextOverridesContainer->setGeometry(S(8), S(2), S(500), S(104));
  meSettingContext = new QPlainTextEdit(paContextOverridesContainer);
  meSettingContext->setObjectName(QStringLiteral("meSettingContext"));
  meSettingContext->setReadOnly(true);
  SetAlign(meSettingContext, TAlign::alClient);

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
  FBranchTrees->ConnectTrees();
  for (QTreeWidget* tree : {FBranchTrees->tviewOVBranch, FBranchTrees->tviewOVLocal}) WatchTreeMouseDown(tree);
  connect(tviewDetail, &QTreeWidget::currentItemChanged, this,
          Guard([this](QTreeWidgetItem* ANode, QTreeWidgetItem*) { tviewDetailChange(ANode); }));
  connect(tviewDetail, &QTreeWidget::customContextMenuRequested, this,
          Guard([this](const QPoint& APos) { tviewDetailContextPopup(APos); }));
  TControlEvents::Of(tviewVariables).OnEnter = [this](QWidget*) { tviewVariablesEnter(); };

  CreateMenus();
  // The menu bar keeps the font it starts with: the window's font size is for its content, and
  // a taller bar would push the bottom of the panels below the status bar.
  menuBar()->setFont(font());
}

}  // namespace vrd
