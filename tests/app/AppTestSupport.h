#pragma once
// Helpers of the window's tests: recorded message boxes and shell calls, a window made for a
// command line on a scratch root, and extra left-hand panels for the accordion.
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../map/MapFixture.h"
#include "Children.h"
#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/MainWindow.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/ShellActions.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/accordion/Accordion.h"
#include "veredav/admin/app/branches/BranchTrees.h"
#include "veredav/admin/app/custom/CustomPanels.h"
#include "veredav/admin/app/detail/DetailView.h"
#include "veredav/admin/app/menus/MainMenus.h"
#include "veredav/admin/app/setting/SettingPage.h"

namespace vrd {

// What the tests reach inside the window.
struct TfmMainInspector {
  static int32_t ClosedHeight(const TfmMain& W) { return W.FAccordion->Get_OVPanelClosedHeight(); }
  static void SetPanelIndex(TfmMain& W, int32_t I) { W.FShared.FOVPanelIndex = I; }
  static void InitPanel(TfmMain& W, int32_t I) { W.FAccordion->InitOVPanel(I); }
  static bool AutoEnterEditMode(const TfmMain& W) { return W.FCustomPanels->FAutoEnterEditMode; }
  static TOVButtonedComboBox* ContextDropDown(TfmMain& W) { return W.FSettingPage->FContextDropDown; }
  static int32_t ApproxCharWidth(const TfmMain& W, int32_t ASize) { return W.FSettingPage->ApproxCharWidth(ASize); }
  static TOVValueListEditor* OverridesEditor(TfmMain& W) {
    return PartChild<TOVValueListEditor>(W.FSettingPage, QStringLiteral("FOverridesByContextEditor"));
  }
  static TCustomDetailMode DetailMode(const TfmMain& W) { return W.FSettingPage->FCustomDetailMode; }
  static int32_t MenuPosition(const TfmMain& W, int32_t AWhich) {
    const TMainMenus& M = *W.FMainMenus;
    const int32_t positions[] = {M.FMainMenuItemIndex_Action, M.FMainMenuItemIndex_View, M.FMainMenuItemIndex_Help,
                                 M.FViewMenuItemIndex_ConfigurationFor, M.FViewMenuItemIndex_SettingDetail};
    return positions[AWhich];
  }
  // The window's height changed by ADelta as a resize would report it.
  static void ResizeBy(TfmMain& W, int32_t ADelta) {
    W.resize(W.width(), W.height() + ADelta);
    W.RealignClient();
    W.FAccordion->FormResize();
  }
  // The left-hand side given AHeight without the window noticing a resize.
  static void SetSideHeight(TfmMain& W, int32_t AHeight) {
    W.resize(W.width(), W.height() + AHeight - W.FAccordion->paLHS->height());
    W.RealignClient();
    W.FAccordion->FLastFormHeight = W.height();
  }
};

// Message boxes recorded instead of shown, while the recorder lives.
class TMessageRecorder {
 public:
  TMessageRecorder() : FPrevious(SetShowMessageHandler([this](const String& AText) { Texts.push_back(AText); })) {}
  ~TMessageRecorder() { SetShowMessageHandler(std::move(FPrevious)); }
  std::vector<String> Texts;

 private:
  TShowMessageHandler FPrevious;
};

// Shell calls recorded instead of handed to the desktop.
struct TShellCall {
  String Verb;
  QUrl Url;
};
class TShellRecorder {
 public:
  TShellRecorder()
      : FPrevious(SetShellOpener([this](const String& AVerb, const QUrl& AUrl) {
          Calls.push_back({AVerb, AUrl});
          return Opens;
        })) {}
  ~TShellRecorder() { SetShellOpener(std::move(FPrevious)); }
  std::vector<TShellCall> Calls;
  bool Opens = true;  // what the desktop's opener reports

 private:
  TShellOpener FPrevious;
};

// A scratch root named by "Orvanix", and the window made for a command line.
struct TWindowTest : ::testing::Test {
  TScratchRoot Files;
  TEnvGuard Env{"Orvanix", Files.Root()};
  TMessageRecorder Messages;
  std::unique_ptr<TfmMain> Window;

  TfmMain& Make(const std::vector<std::string>& AArguments = {}) {
    std::vector<String> arguments;
    for (const std::string& argument : AArguments) arguments.push_back(Utf8ToUtf16(argument));
    Window = std::make_unique<TfmMain>(arguments);
    return *Window;
  }

  // A further left-hand panel as a custom panel would stand: closed, below the others.
  int32_t AddPanel(const std::string& AName, int32_t AMinHeight) {
    TOVPanelArray& panels = Window->Accordion().Get_OVPanels();
    TOVPanel panel = Window->Accordion().CreatePanel(QStringLiteral("_") + QString::fromStdString(AName), Utf8ToUtf16(AName));
    SetControlHeight(panel.ovpPanel, TfmMainInspector::ClosedHeight(*Window));
    panel.ovpPanel->SetMinHeight(AMinHeight);
    panel.ovpPanel->SetLastOpenHeight(AMinHeight);
    panels.push_back(std::move(panel));
    const auto index = static_cast<int32_t>(panels.size()) - 1;
    TfmMainInspector::InitPanel(*Window, index);
    return index;
  }

  TOVPanel& Panel(int32_t I) { return Window->Accordion().Get_OVPanels()[static_cast<size_t>(I)]; }

  // Sets a panel's state as the accordion keeps it.
  void Place(int32_t I, bool AOpen, int32_t AHeight, int32_t AMinHeight, int32_t ALastOpenHeight) {
    TCollapsiblePanel& panel = *Panel(I).ovpPanel;
    panel.ShowOpen(AOpen);
    panel.show();
    panel.SetPlannedHeight(AHeight);
    panel.SetMinHeight(AMinHeight);
    panel.SetLastOpenHeight(ALastOpenHeight);
    SetControlHeight(&panel, AHeight);
  }

  std::vector<int32_t> Heights() {
    std::vector<int32_t> heights;
    for (const TOVPanel& panel : Window->Accordion().Get_OVPanels()) heights.push_back(panel.ovpPanel->PlannedHeight());
    return heights;
  }
  std::vector<bool> OpenFlags() {
    std::vector<bool> open;
    for (const TOVPanel& panel : Window->Accordion().Get_OVPanels()) open.push_back(panel.ovpPanel->IsOpen());
    return open;
  }
};

}  // namespace vrd
