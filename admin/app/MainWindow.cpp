// Creation and tear-down of the main window, its command line, and what it does across its
// parts.
#include "veredav/admin/app/MainWindow.h"

#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <thread>

#include "veredav/Source/map/Orvanix.h"
#include "veredav/Source/map/OrvanixSetup.h"
#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/PanelParts.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/Splitter.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/app/accordion/Accordion.h"
#include "veredav/admin/app/branches/BranchTrees.h"
#include "veredav/admin/app/custom/CustomPanels.h"
#include "veredav/admin/app/detail/DetailView.h"
#include "veredav/admin/app/menus/MainMenus.h"
#include "veredav/admin/app/setting/SettingPage.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ScrollBarStyle.h"
#include "veredav/admin/model/ScreenScaling.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

int32_t S(int32_t N) { return ScaleForDpi(N); }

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

// An argument that names a built-in panel rather than a branch with a custom panel.
bool NamesBuiltInPanel(const String& AArgument) {
  return SameText(AArgument, kSPanelOVConfiguration) || SameText(AArgument, kSPanelOVLocalKeybox);
}

}  // namespace

TfmMain::TfmMain(const std::vector<String>& AArguments, QWidget* AParent)
    : QMainWindow(AParent),
      FMainMenus(std::make_unique<TMainMenus>(FShared, this)),
      FAccordion(std::make_unique<TAccordion>(FShared)),
      FBranchTrees(std::make_unique<TBranchTrees>(FShared)),
      FDetailView(std::make_unique<TDetailView>(FShared)),
      FCustomPanels(std::make_unique<TCustomPanels>(FShared)) {
  FShared.FWindow = this;
  // The custom panels' files are read before the controls are built, so that their load's
  // transient memory and the window's own never add up; their panels are made in order below.
  FShared.FOVForCustomPanels = std::make_unique<TOrvanix>(nullptr);
  {
    // The toolkit reads the system's fonts when the first control asks for one: that is done
    // on a thread of its own meanwhile (the font database guards itself).
    std::jthread fonts;
    for (const String& argument : AArguments) {
      if (NamesBuiltInPanel(argument)) continue;
      if (!fonts.joinable()) fonts = std::jthread([] { QFontDatabase::families(); });
      FCustomPanels->ReadCommandLineBranch(argument);
    }
  }
  FCustomPanels->StartContextValues();
  CreateControls();
  WireParts();
  new TDialogReturn(this);
  FCustomPanels->FinishContextValues();
  FormCreate(AArguments);
  // Every scroll area of the window exists by now, those of the custom panels too.
  UseBandedScrollBars(this, new TBandedScrollBarStyle(this));
  // A scroll area that is no list or tree draws no focus: Tab passes it by, to the controls
  // inside it, which it scrolls into sight.
  for (QAbstractScrollArea* area : findChildren<QAbstractScrollArea*>())
    if (qobject_cast<QAbstractItemView*>(area) == nullptr && qobject_cast<QPlainTextEdit*>(area) == nullptr &&
        qobject_cast<QTextEdit*>(area) == nullptr)
      area->setFocusPolicy(Qt::NoFocus);
}

TfmMain::~TfmMain() { FormDestroy(); }

void TfmMain::FormCreate(const std::vector<String>& AArguments) {
  TOVPanelArray& panels = FAccordion->Get_OVPanels();
  ScaleImages();

  resize(width(), S(724));
  // Centred on the screen, and never larger than its free area: a large font or a scaled
  // screen would otherwise put the menus and the title bar out of reach.
  // The frame the window system draws around the window counts too, where it is known.
  if (const QScreen* screen = this->screen()) {
    winId();
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    const QRect room = screen->availableGeometry();
    // At a fractional scale the screen's size in device-independent pixels is rounded, up as
    // often as down: one pixel less keeps the window inside the screen's real pixels.
    const qreal ratio = screen->devicePixelRatio();
    const int rounding = std::floor(ratio) == ratio ? 0 : 1;
    resize(std::min(width(), room.width() - frame.left() - frame.right() - rounding),
           std::min(height(), room.height() - frame.top() - frame.bottom() - rounding));
    const QSize whole = size().grownBy(frame);
    move(room.left() + std::max(0, room.width() - rounding - whole.width()) / 2,
         room.top() + std::max(0, room.height() - rounding - whole.height()) / 2);
  }
  RealignClient();

  FShared.FOVSetup = std::make_unique<TOrvanixSetup>(nullptr);
  FShared.FOV = std::make_unique<TOrvanix>(nullptr);
  FShared.FParamList = std::make_unique<TStringList>();
  FShared.FPAramListHints = std::make_unique<TStringList>();

  FAccordion->InitControls();

  // FDetailView->tviewDetail fills its parent through its alignment.
  FDetailView->FillNodeSpecs();
  InitOVPanels(AArguments);

  laDetailTitle->clear();
  paDetailTitle->hide();
  CentreDetailTitle();

  FShared.FOVPanelIndex = 1;
  PopulateActiveTreeView();
  FShared.FOVPanelIndex = 0;
  PopulateActiveTreeView();

  const auto last = static_cast<int32_t>(panels.size()) - 1;
  if (last <= 1) {
    // The built-in panel asked for: the local one when it alone is on the command line.
    const int32_t asked = !panels[0].ovpInCommandLine && panels[1].ovpInCommandLine ? 1 : 0;
    if (asked != 0) FAccordion->OVPanelClose(0);
    FAccordion->OVPanelOpen(asked);
    FShared.FOVPanelIndex = asked;
  } else {
    FAccordion->OVPanelClose(0);
    FAccordion->OVPanelOpen(last);
    FShared.FOVPanelIndex = last;
  }
  FSettingPage->UpdateLowerPanelVisibility();
  for (int32_t i = 0; i < 2; ++i)
    if (!panels[static_cast<size_t>(i)].ovpInCommandLine) FAccordion->OVPanelHide(i);

  FMainMenus->SetApplicationTitle();
  FAccordion->RecordFormHeight();

  FSettingPage->SetUpDetailPanels();

  FMainMenus->RecordMenuPositions();
  FMainMenus->PopulatePanelsMenu();
  FSettingPage->FinishFormCreate();

  // The active panel's selection shows its detail now, as the tree shows it when it takes the
  // focus; the panels opened and closed above have hidden what its selection showed while it
  // was built.
  if (QTreeWidget* tree = ActiveTreeView(); tree != nullptr && tree->currentItem() != nullptr) OVPanelTreeViewEnter(tree);
}

void TfmMain::FormDestroy() {
  TOVPanelArray& panels = FAccordion->Get_OVPanels();
  FMainMenus->ClearActionMenuItems();
  FMainMenus->ClearPanelsMenuItems();
  FMainMenus->FreeRetiredMenuItems();
  FShared.FParamList.reset();
  FShared.FPAramListHints.reset();
  // The panel specifications go before the map that holds their documents.
  for (TOVPanel& panel : panels) panel.ovpCustomPanelSpec.reset();
  panels.clear();
  FShared.FOV.reset();
  FShared.FOVForCustomPanels.reset();
  FShared.FOVSetup.reset();
  // The page outlives the window's parts, as a child of the window: it tells them no more.
  QObject::disconnect(FSettingPage, nullptr, this, nullptr);
}

void TfmMain::ScaleImages() {
  FShared.ImageList1.SetSize(S(16), S(16));
  for (QTreeView* tree : std::initializer_list<QTreeView*>{FBranchTrees->tviewOVBranch, FBranchTrees->tviewOVLocal,
                                                          FDetailView->tviewDetail})
    tree->setIconSize(QSize(FShared.ImageList1.GetWidth(), FShared.ImageList1.GetHeight()));
  FAccordion->ScaleImages();
  FSettingPage->ScaleImages();
  // Image1 and the title-bar pictures fill their parents through their alignment.
}

void TfmMain::InitOVPanels(const std::vector<String>& AArguments) {
  TOVPanelArray& panels = FAccordion->Get_OVPanels();
  panels.clear();
  panels.push_back(FAccordion->BuiltInPanel(0, kSPanelOVConfiguration));
  panels.push_back(FAccordion->BuiltInPanel(1, kSPanelOVLocalKeybox));

  for (const String& argument : AArguments) {
    if (SameText(argument, kSPanelOVConfiguration)) panels[0].ovpInCommandLine = true;
    else if (SameText(argument, kSPanelOVLocalKeybox)) panels[1].ovpInCommandLine = true;
    else FCustomPanels->AddCommandLineBranch(argument);
  }
  // Without an argument, or when none named a panel that loaded, the central panel is shown:
  // a window without any panel would leave nothing to work with.
  const bool anyNamed = std::any_of(panels.begin(), panels.end(),
                                    [](const TOVPanel& APanel) { return APanel.ovpInCommandLine; });
  if (!anyNamed) panels[0].ovpInCommandLine = true;

  for (int32_t i = 0; i < static_cast<int32_t>(panels.size()); ++i) FAccordion->InitOVPanel(i);
  SetAlign(panels.back().ovpPanel, TAlign::alClient);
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
    FSettingPage->KeepDetailSideWidth();
    FAccordion->FormResize();
    FSettingPage->KeepPageRoom();
  });
}

void TfmMain::keyPressEvent(QKeyEvent* AEvent) {
  const bool escape = AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier;
  const bool shiftF10 = AEvent->key() == Qt::Key_F10 && AEvent->modifiers() == Qt::ShiftModifier;
  if (escape && FSettingPage->InChangeMode()) {
    Guarded([this] { FSettingPage->sbtCancelEditClick(); });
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

void TfmMain::closeEvent(QCloseEvent* AEvent) {
  if (FSettingPage->InChangeMode() && !FShared.AskYesNo(kSCloseInChangeMode)) {
    AEvent->ignore();
    return;
  }
  QMainWindow::closeEvent(AEvent);
}

bool TfmMain::OrvanixEnvVarExists() { return FShared.FOVSetup->GetOrvanixEnvVarExists(); }

QTreeWidget* TfmMain::ActiveTreeView() const {
  const TOVPanelArray& panels = FAccordion->Get_OVPanels();
  if (FShared.FOVPanelIndex < 0 || FShared.FOVPanelIndex >= static_cast<int32_t>(panels.size())) return nullptr;
  return panels[static_cast<size_t>(FShared.FOVPanelIndex)].ovpPanelTreeView;
}

QTreeWidgetItem* TfmMain::ActiveTreeViewSelectedNode() const {
  return SelectedNodeOf(ActiveTreeView());
}

void TfmMain::HideDetail() {
  FSettingPage->LeaveChangeMode();
  FDetailView->tviewDetail->hide();
  FSettingPage->HidePage();
}

void TfmMain::UnHideDetail(bool AllowDetailPanels) {
  FSettingPage->UnHidePage(AllowDetailPanels);
  FDetailView->tviewDetail->hide();
  FSettingPage->ShowViewButtons();
  laDetailTitle->clear();
}

void TfmMain::CentreDetailTitle() {
  QFont font = laDetailTitle->font();
  font.setBold(false);
  font.setPointSize(10);
  laDetailTitle->setFont(font);
  laDetailTitle->adjustSize();
  laDetailTitle->move(std::max((paDetailTitle->width() - laDetailTitle->width()) / 2, ScaleForDpi(1)),
                      laDetailTitle->y());
}

}  // namespace vrd
