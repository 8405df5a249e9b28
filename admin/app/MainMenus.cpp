// The menus of the main window: the fixed items, the Action menu with its pop-up twin, the
// panels of View > "Configuration for", and the window title.
#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>

#include "admin/app/AboutBox.h"
#include "admin/app/AppMessages.h"
#include "admin/app/Guard.h"
#include "admin/app/MainWindow.h"
#include "admin/app/MessageBox.h"
#include "admin/app/QtText.h"
#include "admin/controls/ControlTag.h"

namespace vrd {

namespace {

// Adds an item with caption ACaption and stores ATag as its control tag; the Setting detail items
// use tags 1 to 4 and the font items 8 and up.
QAction* AddItem(QMenu* AMenu, const char16_t* ACaption, intptr_t ATag = 0) {
  QAction* item = AMenu->addAction(ToQString(ACaption));
  SetControlTag(item, ATag);
  return item;
}

// A menu item of the recorded kind, captioned ACaption; "-" gives a separator, which has no
// text (styles draw a separator's text).
std::unique_ptr<QAction> NewMenuItem(const String& ACaption, const TfmMain::TMenuClickEvent& AOnClick, bool AEnabled) {
  // The item has no Qt parent: the caller's vector of unique pointers owns it. A caption equal to
  // kSMenuSeparator makes it a separator instead of a text item.
  auto item = std::make_unique<QAction>();
  if (ACaption == kSMenuSeparator) item->setSeparator(true);
  else item->setText(ToQString(ACaption));
  item->setEnabled(AEnabled);
  if (AOnClick) {
    QAction* sender = item.get();
    // With the item itself as the context object, the connection ends when the item is destroyed;
    // the item pointer is handed to AOnClick so that one handler can tell its items apart.
    QObject::connect(sender, &QAction::triggered, sender, Guard([AOnClick, sender] { AOnClick(sender); }));
  }
  return item;
}

// The index of AItem among AMenu's actions, or -1 when AItem is not among them.
int32_t PositionOf(const QWidget* AMenu, const QAction* AItem) {
  return static_cast<int32_t>(AMenu->actions().indexOf(const_cast<QAction*>(AItem)));
}

}  // namespace

// The Action menu starts empty, so EnableActionMenuTitle leaves its title disabled until
// AddActionMenuItem adds an item.
void TfmMain::CreateMenus() {
  QMenuBar* MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  File1 = MainMenu1->addMenu(ToQString(kSMenuFile));
  Exit1 = AddItem(File1, kSMenuExit);
  connect(Exit1, &QAction::triggered, this, Guard([this] { Exit1Click(); }));

  Action1 = MainMenu1->addMenu(ToQString(kSMenuAction));
  EnableActionMenuTitle();

  View1 = MainMenu1->addMenu(ToQString(kSMenuView));
  ConfigurationFor1 = View1->addMenu(ToQString(kSMenuConfigurationFor));
  SettingDetail1 = View1->addMenu(ToQString(kSMenuSettingDetail));
  Hints1 = AddItem(SettingDetail1, kSDetailHints, 1);
  Variables1 = AddItem(SettingDetail1, kSDetailVariables, 2);
  ConfigSource1 = AddItem(SettingDetail1, kSDetailConfigSourceTitle, 3);
  OverridesByContext1 = AddItem(SettingDetail1, kSDetailOverridesTitle, 4);
  // Covers just the four items added above: each toggles its detail panel through
  // DetailPanelToggleVisible.
  for (QAction* item : SettingDetail1->actions()) {
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, Guard([this, item] { DetailPanelToggleVisible(item); }));
  }
  Font1 = View1->addMenu(ToQString(kSMenuFont));
  // Item i gets tag 8 + i, so the third item (i = 2) has tag 10 and starts checked.
  // kSMenuFontSizes needs at least as many entries as FontSizeItems.
  for (size_t i = 0; i < FontSizeItems.size(); ++i) {
    QAction* item = AddItem(Font1, kSMenuFontSizes[i], static_cast<intptr_t>(8 + i));
    item->setCheckable(true);
    item->setChecked(i == 2);
    connect(item, &QAction::triggered, this, Guard([this, item] { SetFontSizeClick(item); }));
    FontSizeItems[i] = item;
  }

  Help1 = MainMenu1->addMenu(ToQString(kSMenuHelp));
  About1 = AddItem(Help1, kSMenuAbout);
  connect(About1, &QAction::triggered, this, Guard([this] { About1Click(); }));
  LookForNewVersion1 = AddItem(Help1, kSMenuLookForNewVersion);
  LookForNewVersion1->setEnabled(false);

  // PopupMenu1 is the Action menu's pop-up twin, filled by AddActionMenuItem; PopupMenu2 holds the
  // font-size steps. Both are children of the window.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  IncreaseFontSize1 = AddItem(PopupMenu2, kSMenuIncreaseFontSize);
  DecreaseFontSize1 = AddItem(PopupMenu2, kSMenuDecreaseFontSize);
  connect(IncreaseFontSize1, &QAction::triggered, this, Guard([this] { IncreaseFontSize1Click(); }));
  connect(DecreaseFontSize1, &QAction::triggered, this, Guard([this] { DecreaseFontSize1Click(); }));
}

// Run after CreateMenus. Each stored index is -1 when that menu is not in its parent.
void TfmMain::RecordMenuPositions() {
  FMainMenuItemIndex_Action = PositionOf(menuBar(), Action1->menuAction());
  FMainMenuItemIndex_View = PositionOf(menuBar(), View1->menuAction());
  FMainMenuItemIndex_Help = PositionOf(menuBar(), Help1->menuAction());
  FViewMenuItemIndex_ConfigurationFor = PositionOf(View1, ConfigurationFor1->menuAction());
  FViewMenuItemIndex_SettingDetail = PositionOf(View1, SettingDetail1->menuAction());
}

void TfmMain::SetApplicationTitle() {
  // Indexes 0 and 1 are the built-in panels. For example, index 2 gives prefix + that panel's name
  // + suffix, while 0, 1 or an out-of-range index gives the plain application title.
  const bool custom = FShared.FOVPanelIndex > 1 && FShared.FOVPanelIndex < static_cast<int32_t>(FOVPanels.size());
  const String title = custom ? kSCustomPanelTitlePrefix + FOVPanels[static_cast<size_t>(FShared.FOVPanelIndex)].ovpName +
                                    kSCustomPanelTitleSuffix
                              : String(kSApplicationTitle);
  SetApplicationTitleText(title);
  setWindowTitle(ToQString(title));
  // Runs pending events so that the new title is shown before the caller goes on.
  QCoreApplication::processEvents();
}

// Each menu gets its own item with the same caption, handler and state, owned by its own vector.
void TfmMain::AddActionMenuItem(const String& ACaption, TMenuClickEvent AOnClick, bool AEnabled) {
  FActionMenuItems.push_back(NewMenuItem(ACaption, AOnClick, AEnabled));
  Action1->addAction(FActionMenuItems.back().get());
  FPUMenuItems.push_back(NewMenuItem(ACaption, AOnClick, AEnabled));
  PopupMenu1->addAction(FPUMenuItems.back().get());
  EnableActionMenuTitle();
}

// An Action menu without items has its title disabled: opened, the empty menu would be an
// invisible pop-up that swallows the next click or key.
void TfmMain::EnableActionMenuTitle() { Action1->menuAction()->setEnabled(!FActionMenuItems.empty()); }

// Entries whose QPointer went null were already deleted by deleteLater and are dropped first. Each
// item is then handed to deleteLater, so one cleared while its handler runs lives until control
// returns to the event loop.
void TfmMain::RetireMenuItems(std::vector<std::unique_ptr<QAction>>& AItems) {
  std::erase_if(FRetiredMenuItems, [](const QPointer<QAction>& AItem) { return AItem.isNull(); });
  for (std::unique_ptr<QAction>& item : AItems) {
    FRetiredMenuItems.emplace_back(item.get());
    item.release()->deleteLater();
  }
  AItems.clear();
}

// Deletes the retired items that the event loop has not freed yet; a null QPointer gives delete on
// null, which does nothing.
void TfmMain::FreeRetiredMenuItems() {
  for (const QPointer<QAction>& item : FRetiredMenuItems) delete item.data();
  FRetiredMenuItems.clear();
}

// The menus drop the items before they are retired, so neither menu keeps a pointer to an item
// about to be freed.
void TfmMain::ClearActionMenuItems() {
  Action1->clear();
  PopupMenu1->clear();
  RetireMenuItems(FActionMenuItems);
  RetireMenuItems(FPUMenuItems);
  FMenuTree = nullptr;
  EnableActionMenuTitle();
}

// PopulatePanelsMenu calls this first, so a refill never doubles the list.
void TfmMain::ClearPanelsMenuItems() {
  ConfigurationFor1->clear();
  RetireMenuItems(FPanelsMenuItems);
}

void TfmMain::PopulatePanelsMenu() {
  ClearPanelsMenuItems();
  for (size_t i = 0; i < FOVPanels.size(); ++i) {
    // The tag is the panel's index in FOVPanels, and the check mark follows ovpVisible.
    auto item = NewMenuItem(FOVPanels[i].ovpName, [this](QAction* ASender) { PanelsMenuItemClick(ASender); }, true);
    SetControlTag(item.get(), static_cast<intptr_t>(i));
    item->setCheckable(true);
    item->setChecked(FOVPanels[i].ovpVisible);
    ConfigurationFor1->addAction(item.get());
    FPanelsMenuItems.push_back(std::move(item));
  }
}

// The tag gives the panel back: checked opens it, unchecked hides it. The scan then finds whether
// any panel is open and whether a custom one (index 2 and up) is; with only panel 1 open, Setting
// detail is disabled, and with none open the Action menu is emptied.
void TfmMain::PanelsMenuItemClick(QAction* Sender) {
  const auto index = static_cast<int32_t>(GetControlTag(Sender));
  if (Sender->isChecked()) OVPanelOpen(index);
  else OVPanelHide(index);
  bool anyOpen = false;
  bool customOpen = false;
  for (size_t i = 0; i < FOVPanels.size(); ++i) {
    anyOpen = anyOpen || FOVPanels[i].ovpOpen;
    customOpen = customOpen || (i >= 2 && FOVPanels[i].ovpOpen);
  }
  if (!anyOpen) ClearActionMenuItems();
  SettingDetail1->setEnabled(customOpen);
}

void TfmMain::Exit1Click() { close(); }

void TfmMain::About1Click() {
  // The About box runs modally only once it has been set.
  if (FAboutBox != nullptr) FAboutBox->exec();
}

}  // namespace vrd
