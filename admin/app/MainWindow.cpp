// Creation and tear-down of the main window, its command line, and the operations of its
// detail area.
#include "admin/app/MainWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include "Source/map/Orvanix.h"
#include "Source/map/OrvanixSetup.h"
#include "admin/app/AlignPanel.h"
#include "admin/app/AppMessages.h"
#include "admin/app/Guard.h"
#include "admin/app/MessageBox.h"
#include "admin/app/QtText.h"
#include "admin/app/SpeedButton.h"
#include "admin/app/Splitter.h"
#include "admin/controls/ControlTag.h"
#include "admin/controls/ScrollBarStyle.h"
#include "admin/controls/Shape.h"
#include "admin/controls/ValueListEditor.h"
#include "admin/model/ScreenScaling.h"
#include "admin/model/TagListKeyValues.h"

namespace vrd {

namespace {

int32_t S(int32_t N) { return ScaleForDpi(N); }

constexpr TColor kPropertyValuesColor = 16119285;
constexpr TColor kContextBorderColor = 10066329;
constexpr TColor kContextShapeColor = 14475748;
constexpr TColor kSettingNameColor = 2237106;

// The approximate (width, height) of a character per font size: sizes 0-9, then 10 to 16.
constexpr std::pair<int32_t, int32_t> kApproxSmall{8, 15};
constexpr std::pair<int32_t, int32_t> kApproxBySize[] = {{9, 18},  {10, 20}, {11, 22}, {11, 22},
                                                         {13, 26}, {13, 26}, {13, 26}};

// What the detail panels are built from, in their order.
struct TDetailPanelSpec {
  const char16_t* Name;
  const char16_t* Title;
  int32_t MinHeight;
};
constexpr TDetailPanelSpec kDetailPanelSpecs[] = {{kSDetailErrors, kSDetailErrors, 55},
                                                  {kSDetailHints, kSDetailHints, 151},
                                                  {kSDetailVariables, kSDetailVariables, 115},
                                                  {kSDetailConfigSourceName, kSDetailConfigSourceTitle, 165},
                                                  {kSDetailOverridesName, kSDetailOverridesTitle, 158}};

// Gives the window back the activation when one of its dialogs closes and nothing else took
// it: without a window manager (a bare X server) no one does, and the window would take clicks
// without ever getting the focus, so that its controls' enter handlers never ran.
class TDialogReturn : public QObject {
 public:
  explicit TDialogReturn(QWidget* AWindow) : QObject(AWindow), FWindow(AWindow) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Hide) {
      auto* dialog = qobject_cast<QDialog*>(AWatched);
      if (dialog != nullptr && dialog->isWindow() && dialog->parentWidget() != nullptr &&
          dialog->parentWidget()->window() == FWindow) {
        QTimer::singleShot(0, FWindow, [window = FWindow] {
          const QWidget* active = QApplication::activeWindow();
          if (window->isVisible() && QApplication::activeModalWidget() == nullptr &&
              (active == nullptr || !active->isVisible()))
            window->activateWindow();
        });
      }
    }
    return false;
  }

 private:
  QWidget* FWindow;
};

}  // namespace

TfmMain::TfmMain(const std::vector<String>& AArguments, QWidget* AParent)
    : QMainWindow(AParent), FBranchTrees(std::make_unique<TBranchTrees>(FShared)) {
  FShared.FWindow = this;
  CreateControls();
  WireBranchTrees();
  new TDialogReturn(this);
  FormCreate(AArguments);
  // Every scroll area of the window exists by now, those of the custom panels too.
  UseBandedScrollBars(this, new TBandedScrollBarStyle(this));
}

TfmMain::~TfmMain() { FormDestroy(); }

void TfmMain::FormCreate(const std::vector<String>& AArguments) {
  FFirstDisplayedSettingIndex = -1;
  FLastHighlightedSettingIndex = -1;
  FClearingDisplayedSettings = false;

  ScaleImages();
  CreateContextDropDown();

  // The save and cancel buttons of the page stand in its tool bar.
  const bool buttonsShown = !paPropertiesSaveCancelButtons->isHidden();
  paPropertiesSaveCancelButtons->setParent(paPropertyToolBarButtons);
  SetAlign(paPropertiesSaveCancelButtons, TAlign::alRight);
  paPropertiesSaveCancelButtons->setVisible(buttonsShown);
  SetControlColor(paPropertyValues->viewport(), kPropertyValuesColor);
  SetControlColor(paPropertyValues->widget(), kPropertyValuesColor);
  meSettingContext->hide();

  FillApproxTextFontHeightWidths();
  CreateOverridesEditor();

  resize(width(), S(724));
  sbtSaveEdit->move(paChangeSaveCancel->width() - S(130), sbtSaveEdit->y());
  sbtCancelEdit->move(paChangeSaveCancel->width() - S(75), sbtCancelEdit->y());
  sbtEdit->move(paChangeSaveCancel->width() - S(75), sbtEdit->y());
  for (QWidget* button : {sbtSaveEdit, sbtCancelEdit, sbtEdit}) button->setFont(QFont(ToQString(kSFontName), 9));
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  RealignClient();

  FShared.FOVSetup = std::make_unique<TOrvanixSetup>(nullptr);
  FShared.FOV = std::make_unique<TOrvanix>(nullptr);
  FShared.FOVForCustomPanels = std::make_unique<TOrvanix>(nullptr);
  FShared.FParamList = std::make_unique<TStringList>();
  FShared.FPAramListHints = std::make_unique<TStringList>();
  FOVKeyedFile = nullptr;

  FOVPanelClosedHeight = paTitleBar_OVRoot->height();
  laImgSplitterLatchOn->clear();
  laImgSplitterLatchOn->resize(5, 50);
  SetControlWidth(Splitter1, 5);
  imgSplitterLatch->resize(Splitter1->width(), imgSplitterLatch->height());
  PositionSplitterLatch();

  // tviewDetail fills its parent through its alignment.
  FillNodeSpecs();
  InitOVPanels(AArguments);

  laDetailTitle->clear();
  paDetailTitle->hide();
  laChangeAddPhrase->clear();
  CentreDetailTitle();
  paContext->hide();

  FShared.FOVPanelIndex = 1;
  PopulateActiveTreeView();
  FShared.FOVPanelIndex = 0;
  PopulateActiveTreeView();

  const auto last = static_cast<int32_t>(FOVPanels.size()) - 1;
  if (last <= 1) {
    // The built-in panel asked for: the local one when it alone is on the command line.
    const int32_t asked = !FOVPanels[0].ovpInCommandLine && FOVPanels[1].ovpInCommandLine ? 1 : 0;
    if (asked != 0) OVPanelClose(0);
    OVPanelOpen(asked);
    FShared.FOVPanelIndex = asked;
  } else {
    OVPanelClose(0);
    OVPanelOpen(last);
    FShared.FOVPanelIndex = last;
  }
  paLower->setVisible(FShared.FOVPanelIndex > 1);
  for (int32_t i = 0; i < 2; ++i)
    if (!FOVPanels[static_cast<size_t>(i)].ovpInCommandLine) OVPanelHide(i);

  SetApplicationTitle();
  FLastFormHeight = height();

  InitDetailPanels();
  for (int32_t i = 0; i < static_cast<int32_t>(FDetailPanels.size()); ++i) DetailPanelClose(i);
  DetailPanelHide(0);
  DetailPanelHide(3);

  RecordMenuPositions();
  PopulatePanelsMenu();
  const QList<QAction*> detailItems = SettingDetail1->actions();
  for (int32_t i = 1; i <= 4; ++i) detailItems[i - 1]->setChecked(FDetailPanels[static_cast<size_t>(i)].ovpVisible);

  for (QWidget* label : {laSettingName_Hint, laSettingName_ConfigSource, laSettingName_Overrides})
    SetFontColor(label, kSettingNameColor);
  ConnectSettingPageEvents();

  // The active panel's selection shows its detail now, as the tree shows it when it takes the
  // focus; the panels opened and closed above have hidden what its selection showed while it
  // was built.
  if (QTreeWidget* tree = ActiveTreeView(); tree != nullptr && tree->currentItem() != nullptr) OVPanelTreeViewEnter(tree);
}

void TfmMain::FormDestroy() {
  ClearActionMenuItems();
  ClearPanelsMenuItems();
  FreeRetiredMenuItems();
  FShared.FParamList.reset();
  FShared.FPAramListHints.reset();
  // The panel specifications go before the map that holds their documents.
  for (TOVPanel& panel : FOVPanels) {
    panel.ovpOrvanix = nullptr;  // never filled
    panel.ovpKeyDocs.clear();
    panel.ovpToolBarLabels.clear();
    panel.ovpToolBarButtons.clear();
    panel.ovpCustomPanelSpec.reset();
  }
  FOVPanels.clear();
  FShared.FOV.reset();
  FShared.FOVForCustomPanels.reset();
  FShared.FOVSetup.reset();
  delete FOverridesByContextEditor;
  FOverridesByContextEditor = nullptr;
  FOverridesByContextEditorTagListKeyValues.reset();
}

void TfmMain::ScaleImages() {
  FShared.ImageList1.SetSize(S(16), S(16));
  for (QTreeWidget* tree : {tviewOVBranch, tviewOVLocal, tviewDetail, tviewVariables})
    tree->setIconSize(QSize(FShared.ImageList1.GetWidth(), FShared.ImageList1.GetHeight()));
  const std::pair<QLabel*, QLabel*> arrows[] = {
      {imgArrowRight_Properties, imgArrowDown_Properties}, {imgArrowRight_ConfigSource, imgArrowDown_ConfigSource},
      {imgArrowRight_Context, imgArrowDown_Context},       {imgArrowRight_Detail, imgArrowDown_Detail},
      {imgArrowRight_Errors, imgArrowDown_Errors},         {imgArrowRight_OVLocal, imgArrowDown_OVLocal},
      {imgArrowRight_OVRoot, imgArrowDown_OVRoot},         {imgArrowRight_Variables, imgArrowDown_Variables}};
  for (const auto& [right, down] : arrows)
    for (QLabel* arrow : {right, down}) arrow->resize(S(arrow->pixmap().width()), S(arrow->pixmap().height()));
  // Image1 and the title-bar pictures fill their parents through their alignment.
}

void TfmMain::CreateContextDropDown() {
  FContextDropDown = new TOVButtonedComboBox(paExtra_Properties);
  FContextDropDown->setObjectName(QStringLiteral("FContextDropDown"));
  FContextDropDown->move(S(100), S(2));
  FContextDropDown->SetBorderColor(kContextBorderColor);
  FContextDropDown->clear();
  FContextDropDown->SetStyleFontSize(10);
  FContextDropDown->SetBorderStyleSpecial(TBorderStyle::bsSingle);
  QFont font = FContextDropDown->font();
  font.setPointSize(10);
  FContextDropDown->setFont(font);
  FContextDropDown->SetStyleWidth(S(230));
  SetControlColor(FContextDropDown, clWhite);
  FContextDropDown->SetItemsType(TOVComboBoxItemsType::cbitNameEqualsValue);
  connect(FContextDropDown, &QComboBox::currentIndexChanged, this,
          Guard([this] { ContextDropDownChange(FContextDropDown); }));
  FContextDropDown->SetOnDrawItem([this](TOVButtonedComboBox* AControl, QPainter& ACanvas, int32_t AIndex,
                                         const QRect& ARect, TOwnerDrawState AState) {
    DrawContextDropDownItem(AControl, ACanvas, AIndex, ARect, AState);
  });
  TOVEditButton* button = FContextDropDown->GetLeftButton();
  button->SetGraphicMode(TOVEditButtonGraphicMode::gmShape);
  const QColor shape = ToQColor(kContextShapeColor, button->palette());
  button->GetGraphicShape().SetBrush(QBrush(shape));
  button->GetGraphicShape().SetPen(QPen(shape));
  button->setVisible(true);
  button->SetColor(clWhite);
}

void TfmMain::FillApproxTextFontHeightWidths() {
  for (size_t size = 0; size < FApproxTextFontHeightWidths.size(); ++size) {
    const auto& [width, height] = size < 10 ? kApproxSmall : kApproxBySize[size - 10];
    FApproxTextFontHeightWidths[size] = {S(width), S(height)};
  }
}

void TfmMain::CreateOverridesEditor() {
  FOverridesByContextEditor = new TOVValueListEditor(paContextOverridesContainer);
  FOverridesByContextEditor->setObjectName(QStringLiteral("FOverridesByContextEditor"));
  SetAlign(FOverridesByContextEditor, TAlign::alClient);
  TOVValueListEditor& editor = *FOverridesByContextEditor;
  editor.SetKeyTitle(kSOverridesKeyTitle);
  editor.SetValueTitle(kSOverridesValueTitle);
  editor.SetHighlightColor(12189695);
  editor.SetHighlightColorEditing(12189695);
  editor.SetHighlightColorNotFocused(12189695);
  editor.SetFixedColor(15663086);
  editor.SetColor(kPropertyValuesColor);
  editor.SetBaseTitlesHeight(18);
  editor.SetBaseRowFontSize(10);
  editor.SetBaseRowHeight(22);
  editor.SetBaseWidth(-1);
  editor.SetBaseHeight(-1);
  editor.SetContextUsed(true);
  editor.SetValueColor(16711680);
  editor.SetFontName(kSFontName);
  editor.SetContextShapeType(TContextShapeType::csSquare);
  editor.SetContextShapeColor(kContextShapeColor);
  editor.SetContextShapeOverrideColor(6334056);
  editor.SetAutoSize(true);
  editor.OnSelectCell = Guard([this](TValueListGrid*, int32_t ACol, int32_t ARow, bool& CanSelect) {
    OverridesGridSelectCell(ACol, ARow, CanSelect);
  });
  FOverridesByContextEditorTagListKeyValues = std::make_unique<TTagListKeyValues>(kSOverridesKeyNickName, false);
  editor.SetTagListKeyValues(FOverridesByContextEditorTagListKeyValues.get());
}

void TfmMain::InitOVPanels(const std::vector<String>& AArguments) {
  FOVPanels.clear();
  FOVPanels.push_back(NewPanelRecord(kSPanelOVConfiguration,
                                     {paOVRoot, paTitleBar_OVRoot, imgTitleBar_OVRoot, imgArrowRight_OVRoot,
                                      imgArrowDown_OVRoot, laTitle_OVRoot, laMouseOver_OVRoot, paDetail_OVRoot,
                                      paExtra_OVRoot, tviewOVBranch},
                                     200));
  FOVPanels.push_back(NewPanelRecord(kSPanelOVLocalKeybox,
                                     {paOVLocal, paTitleBar_OVLocal, imgTitleBar_OVLocal, imgArrowRight_OVLocal,
                                      imgArrowDown_OVLocal, laTitle_OVLocal, laMouseOver_OVLocal, paDetail_OVLocal,
                                      paExtra_OVLocal, tviewOVLocal},
                                     200));

  for (const String& argument : AArguments) {
    if (SameText(argument, kSPanelOVConfiguration)) FOVPanels[0].ovpInCommandLine = true;
    else if (SameText(argument, kSPanelOVLocalKeybox)) FOVPanels[1].ovpInCommandLine = true;
    else AddCommandLineBranch(argument);
  }
  // Without an argument, or when none named a panel that loaded, the central panel is shown:
  // a window without any panel would leave nothing to work with.
  const bool anyNamed = std::any_of(FOVPanels.begin(), FOVPanels.end(),
                                    [](const TOVPanel& APanel) { return APanel.ovpInCommandLine; });
  if (!anyNamed) FOVPanels[0].ovpInCommandLine = true;

  for (int32_t i = 0; i < static_cast<int32_t>(FOVPanels.size()); ++i) InitOVPanel(i);
  SetAlign(FOVPanels.back().ovpPanelMain, TAlign::alClient);
}

void TfmMain::AddCommandLineBranch(const String& ABranch) {
  TKeyedDetail detail;
  const String file = KeyedFileNameForBranch(ABranch, kSCustomPanelKeyGroup, kSCustomPanelKey, TContextUsage::cxNone,
                                             TUserNameUsage::usrNone, String(), detail);
  if (file.empty()) {
    ShowMessage(kSCustomPanelSpecBranchError + ABranch + kSErrorSeparator + detail.ErrorMessage);
    return;
  }
  TOrvaneXmlDoc* spec = FShared.FOVForCustomPanels->ActivateTempKeyDoc(file, kSCustomPanelRootNode);
  if (spec == nullptr) {
    ShowMessage(kSCustomPanelSpecError + FShared.FOVForCustomPanels->GetKeyLastError());
    return;
  }
  TOVPanel panel;
  int32_t index = -1;
  CreateCustomPanel(panel, paLHS, spec, index);
  if (index < 0) return;
  InitCustomPanelSpec(index);
  FOVPanels[static_cast<size_t>(index)].ovpInCommandLine = true;
}

void TfmMain::InitOVPanel(int32_t I) {
  TOVPanel& panel = FOVPanels[static_cast<size_t>(I)];
  SetControlTag(panel.ovpPanelMain, I);
  panel.ovpPanelTitleArrowRight->move(S(13), panel.ovpPanelTitleArrowRight->y());
  panel.ovpPanelTitleArrowDown->move(S(10), panel.ovpPanelTitleArrowDown->y());
  panel.ovpPanelTitleArrowRight->show();
  if (QLabel* resize = panel.ovpPanelTitleResize) {
    resize->clear();
    const QRect title = panel.ovpPanelTitleText->geometry();
    resize->setGeometry(title.left() + title.width(), 0, panel.ovpPanelTitle->width() - (title.left() + title.width()),
                        FOVPanelClosedHeight);
  }
  panel.ovpOpen = false;
  SetTreeTabStop(panel, false);
  SetControlTag(panel.ovpPanelTreeView, I);
  panel.ovpVisible = true;
  panel.ovpHeight = FOVPanelClosedHeight;
  WireTitleBar(panel, false);
  // A custom panel built already keeps what its build found: its document is expanded.
  if (panel.ovpCustomPanelSpec == nullptr) {
    panel.ovpXmlPanelSpecExpanded = false;
    panel.ovpLastRefreshHadError = false;
  }
}

void TfmMain::InitDetailPanels() {
  FDetailPanels.clear();
  const TPanelParts parts[] = {
      {paErrors, paTitle_Errors, imgTitleBar_Errors, imgArrowRight_Errors, imgArrowDown_Errors, laTitle_Errors,
       laMouseOver_Errors, paDetail_Errors, paExtra_Errors, nullptr},
      {paDetail, paTitle_Detail, imgTitleBar_Detail, imgArrowRight_Detail, imgArrowDown_Detail, laTitle_Detail,
       laMouseOver_Detail, paDetail_Detail, paExtra_Detail, nullptr},
      {paVariables, paTitle_Variables, imgTitleBar_Variables, imgArrowRight_Variables, imgArrowDown_Variables,
       laTitle_Variables, laMouseOver_Variables, paDetail_Variables, paExtra_Variables, tviewVariables},
      {paConfigSource, paTitle_ConfigSource, imgTitleBar_ConfigSource, imgArrowRight_ConfigSource,
       imgArrowDown_ConfigSource, laTitle_ConfigSource, laMouseOver_ConfigSource, paDetail_ConfigSource,
       paExtra_ConfigSource, nullptr},
      {paContextValues, paTitle_Context, imgTitleBar_Context, imgArrowRight_Context, imgArrowDown_Context,
       laTitle_Context, laMouseOver_Context, paDetail_Context, paExtra_Context, nullptr}};
  for (size_t i = 0; i < std::size(parts); ++i) {
    TOVPanel panel = NewPanelRecord(kDetailPanelSpecs[i].Name, parts[i], kDetailPanelSpecs[i].MinHeight);
    panel.ovpPanelTitleText->setText(ToQString(kDetailPanelSpecs[i].Title));
    panel.ovpPanelTitleText->adjustSize();
    SetAlign(panel.ovpPanelMain, TAlign::alTop);
    SetControlTag(panel.ovpPanelMain, static_cast<intptr_t>(i));
    panel.ovpPanelTitleArrowRight->move(S(13), panel.ovpPanelTitleArrowRight->y());
    panel.ovpPanelTitleArrowDown->move(S(10), panel.ovpPanelTitleArrowDown->y());
    panel.ovpPanelTitleArrowRight->show();
    panel.ovpOpen = false;
    panel.ovpVisible = true;
    panel.ovpHeight = FOVPanelClosedHeight;
    WireTitleBar(panel, true);
    FDetailPanels.push_back(std::move(panel));
  }
}

void TfmMain::RealignClient() {
  if (QLayout* frame = layout()) {
    frame->invalidate();
    frame->activate();
  }
  RealignControls(centralWidget());
}

void TfmMain::resizeEvent(QResizeEvent* AEvent) {
  QMainWindow::resizeEvent(AEvent);
  Guarded([this] {
    KeepDetailSideWidth();
    FormResize();
    KeepPageRoom(-1);
  });
}

void TfmMain::keyPressEvent(QKeyEvent* AEvent) {
  const bool escape = AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier;
  const bool shiftF10 = AEvent->key() == Qt::Key_F10 && AEvent->modifiers() == Qt::ShiftModifier;
  if (escape && FCustomDetailMode != TCustomDetailMode::cdmDisplay) {
    Guarded([this] { sbtCancelEditClick(); });
  } else if (shiftF10) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || !target->isEnabled() || target->window() != this) return;
    // Where the Menu key would open it: at the control's cursor, for a tree its current node.
    const QPoint pos = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos));
    QCoreApplication::sendEvent(target, &event);
  } else {
    QMainWindow::keyPressEvent(AEvent);
  }
}

bool TfmMain::OrvanixEnvVarExists() { return FShared.FOVSetup->GetOrvanixEnvVarExists(); }

QTreeWidget* TfmMain::ActiveTreeView() const {
  if (FShared.FOVPanelIndex < 0 || FShared.FOVPanelIndex >= static_cast<int32_t>(FOVPanels.size())) return nullptr;
  return FOVPanels[static_cast<size_t>(FShared.FOVPanelIndex)].ovpPanelTreeView;
}

QTreeWidgetItem* TfmMain::ActiveTreeViewSelectedNode() const {
  QTreeWidget* tree = ActiveTreeView();
  return tree != nullptr ? tree->currentItem() : nullptr;
}

void TfmMain::HideDetail() {
  // A page in Change mode takes the mode with it: the menus and the left-hand side come back.
  if (FCustomDetailMode != TCustomDetailMode::cdmDisplay) {
    FCustomDetailMode = TCustomDetailMode::cdmDisplay;
    EndEditMode();
    UnfadeLHS();
  }
  for (QWidget* control : {static_cast<QWidget*>(tviewDetail), static_cast<QWidget*>(paSequence),
                           static_cast<QWidget*>(paLower), static_cast<QWidget*>(sbtEdit),
                           static_cast<QWidget*>(paChangeSaveCancel), static_cast<QWidget*>(paContext),
                           static_cast<QWidget*>(FContextDropDown)})
    control->hide();
}

void TfmMain::UnHideDetail(bool AllowDetailPanels) {
  if (AllowDetailPanels) {
    int32_t height = 0;
    for (const TOVPanel& panel : FDetailPanels)
      if (panel.ovpVisible) height += panel.ovpPanelMain->height();
    SetControlHeight(paLower, height);
    paLower->show();
    paExtra_Properties->show();
    paExtraLower_Properties->show();
  } else {
    // A page without detail panels has no bars either: it fills the side to its bottom.
    paLower->hide();
    paExtra_Properties->hide();
    paExtraLower_Properties->hide();
  }
  paSequence->show();
  paSequence->raise();
  tviewDetail->hide();
  sbtEdit->show();
  laDetailTitle->clear();
  laChangeAddPhrase->setText(ToQString(kSView));
  SetFontColor(laChangeAddPhrase, clSilver);
  laChangeAddPhrase->adjustSize();
}

void TfmMain::SetDetailCaption(const String& S) {
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setText(ToQString(S));
  Label1->adjustSize();
}

QWidget* TfmMain::SettingRowControl(int32_t N) const {
  if (N < 0 || N >= static_cast<int32_t>(FSettingArray.size())) return nullptr;
  const TConfigSettingInfo& row = FSettingArray[static_cast<size_t>(N)];
  switch (row.csiSettingAction) {
    case TSettingAction::saUpdateContextOverride:
      return row.csiWinControlEditContextOverride;
    case TSettingAction::saUpdateGrid:
      return row.csiWinControlEditGrid;
    case TSettingAction::saDisplay:
      return row.csiWinControlDisplay;
    default:
      return row.csiWinControlEditContextFreeValue;
  }
}

}  // namespace vrd
