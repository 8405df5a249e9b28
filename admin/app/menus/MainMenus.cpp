// The menus of the main window: the fixed items, the Action menu with its pop-up twin, the
// panels of View > "Configuration for", and the window title.
#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "veredav/admin/app/AboutBox.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/menus/MainMenus.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/WindowShared.h"
#include "veredav/admin/controls/ControlTag.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// The item is created and owned by AMenu; ATag is stored on it so that a shared handler, such as
// the one for the font sizes, can tell the items apart.
QAction* AddItem(QMenu* AMenu, const char16_t* ACaption, intptr_t ATag = 0) {
  QAction* item = AMenu->addAction(ToQString(ACaption));
  SetControlTag(item, ATag);
  return item;
}

// A menu item of the recorded kind, captioned ACaption; "-" gives a separator, which has no
// text (styles draw a separator's text).
std::unique_ptr<QAction> NewMenuItem(const String& ACaption, const TMainMenus::TMenuClickEvent& AOnClick,
                                     bool AEnabled) {
  // The item has no parent: the returned pointer owns it, and the menus it is added to only show
  // it, so clearing a menu leaves the item alive until it is retired.
  auto item = std::make_unique<QAction>();
  if (ACaption == kSMenuSeparator) item->setSeparator(true);
  else item->setText(ToQString(ACaption));
  item->setEnabled(AEnabled);
  if (AOnClick) {
    // The item itself is the connection's context, so the connection ends when the item is deleted
    // and the captured pointer is never used after that.
    QAction* sender = item.get();
    QObject::connect(sender, &QAction::triggered, sender, Guard([AOnClick, sender] { AOnClick(sender); }));
  }
  return item;
}

// The item's place among AMenu's actions, or -1 when AMenu does not hold it.
int32_t PositionOf(const QWidget* AMenu, const QAction* AItem) {
  return static_cast<int32_t>(AMenu->actions().indexOf(const_cast<QAction*>(AItem)));
}

}  // namespace

TMainMenus::TMainMenus(TWindowShared& AShared, QMainWindow* AWindow) : FShared(AShared), FWindow(AWindow) {}

TMainMenus::~TMainMenus() = default;

// Action1 starts empty, so its title is disabled until AddActionMenuItem gives it items.
void TMainMenus::CreateMenus() {
  QMenuBar* MainMenu1 = FWindow->menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  File1 = MainMenu1->addMenu(ToQString(kSMenuFile));
  Exit1 = AddItem(File1, kSMenuExit);
  QObject::connect(Exit1, &QAction::triggered, FWindow, Guard([this] { Exit1Click(); }));

  Action1 = MainMenu1->addMenu(ToQString(kSMenuAction));
  EnableActionMenuTitle();

  View1 = MainMenu1->addMenu(ToQString(kSMenuView));
  ConfigurationFor1 = View1->addMenu(ToQString(kSMenuConfigurationFor));
  SettingDetail1 = View1->addMenu(ToQString(kSMenuSettingDetail));
  // Tags 1 to 4 tell OnDetailPanelToggleVisible which detail panel an item stands for.
  Hints1 = AddItem(SettingDetail1, kSDetailHints, 1);
  Variables1 = AddItem(SettingDetail1, kSDetailVariables, 2);
  ConfigSource1 = AddItem(SettingDetail1, kSDetailConfigSourceTitle, 3);
  OverridesByContext1 = AddItem(SettingDetail1, kSDetailOverridesTitle, 4);
  // The Setting Detail menu holds only the four items just added, so each of them becomes a check
  // box with the same handler.
  for (QAction* item : SettingDetail1->actions()) {
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, FWindow,
                     Guard([this, item] { OnDetailPanelToggleVisible(item); }));
  }
  Font1 = View1->addMenu(ToQString(kSMenuFont));
  // The font items get tags 8 up, so i = 0 gives 8 and i = 2 gives 10, which is checked at the
  // start; kSMenuFontSizes needs a caption for every slot of FontSizeItems.
  for (size_t i = 0; i < FontSizeItems.size(); ++i) {
    QAction* item = AddItem(Font1, kSMenuFontSizes[i], static_cast<intptr_t>(8 + i));
    item->setCheckable(true);
    item->setChecked(i == 2);
    QObject::connect(item, &QAction::triggered, FWindow, Guard([this, item] { OnSetFontSize(item); }));
    FontSizeItems[i] = item;
  }

  Help1 = MainMenu1->addMenu(ToQString(kSMenuHelp));
  About1 = AddItem(Help1, kSMenuAbout);
  QObject::connect(About1, &QAction::triggered, FWindow, Guard([this] { About1Click(); }));
  LookForNewVersion1 = AddItem(Help1, kSMenuLookForNewVersion);
  // The item has no handler connected and stays disabled.
  LookForNewVersion1->setEnabled(false);

  // PopupMenu1 is the twin of the Action menu, filled with it by AddActionMenuItem; PopupMenu2
  // holds the font size steps. Both are children of the window and freed with it.
  PopupMenu1 = new QMenu(FWindow);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu2 = new QMenu(FWindow);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  IncreaseFontSize1 = AddItem(PopupMenu2, kSMenuIncreaseFontSize);
  DecreaseFontSize1 = AddItem(PopupMenu2, kSMenuDecreaseFontSize);
  QObject::connect(IncreaseFontSize1, &QAction::triggered, FWindow, Guard([this] { OnIncreaseFontSize(); }));
  QObject::connect(DecreaseFontSize1, &QAction::triggered, FWindow, Guard([this] { OnDecreaseFontSize(); }));
}

// Call after CreateMenus, since the menus must exist; a position is -1 for an item its menu does
// not hold.
void TMainMenus::RecordMenuPositions() {
  FMainMenuItemIndex_Action = PositionOf(FWindow->menuBar(), Action1->menuAction());
  FMainMenuItemIndex_View = PositionOf(FWindow->menuBar(), View1->menuAction());
  FMainMenuItemIndex_Help = PositionOf(FWindow->menuBar(), Help1->menuAction());
  FViewMenuItemIndex_ConfigurationFor = PositionOf(View1, ConfigurationFor1->menuAction());
  FViewMenuItemIndex_SettingDetail = PositionOf(View1, SettingDetail1->menuAction());
}

void TMainMenus::SetApplicationTitle() {
  const TOVPanelArray& FOVPanels = OnGetPanels();
  // Custom panels come from index 2 up: with five panels, index 3 gives the prefix, panel 3's name
  // and the suffix, while index 0, 1 or 5 gives the plain application title.
  const bool custom = FShared.FOVPanelIndex > 1 && FShared.FOVPanelIndex < static_cast<int32_t>(FOVPanels.size());
  const String title = custom ? kSCustomPanelTitlePrefix + FOVPanels[static_cast<size_t>(FShared.FOVPanelIndex)].ovpName +
                                    kSCustomPanelTitleSuffix
                              : String(kSApplicationTitle);
  SetApplicationTitleText(title);
  FWindow->setWindowTitle(ToQString(title));
  // Pending events are handled before this returns, so other handlers can run in the middle of the
  // caller.
  QCoreApplication::processEvents();
}

// Each caption gets two separate items, one per menu, at the same index in both lists;
// EnableActionMenuItem relies on that index.
void TMainMenus::AddActionMenuItem(const String& ACaption, TMenuClickEvent AOnClick, bool AEnabled) {
  FActionMenuItems.push_back(NewMenuItem(ACaption, AOnClick, AEnabled));
  Action1->addAction(FActionMenuItems.back().get());
  FPUMenuItems.push_back(NewMenuItem(ACaption, AOnClick, AEnabled));
  PopupMenu1->addAction(FPUMenuItems.back().get());
  EnableActionMenuTitle();
}

// at() throws std::out_of_range for an index past the items added.
void TMainMenus::EnableActionMenuItem(size_t AIndex, bool AEnabled) {
  FActionMenuItems.at(AIndex)->setEnabled(AEnabled);
  FPUMenuItems.at(AIndex)->setEnabled(AEnabled);
}

// An Action menu without items has its title disabled: opened, the empty menu would be an
// invisible pop-up that swallows the next click or key.
void TMainMenus::EnableActionMenuTitle() { Action1->menuAction()->setEnabled(!FActionMenuItems.empty()); }

// Entries whose item is already deleted are dropped first, so the list holds only items still
// waiting.
void TMainMenus::RetireMenuItems(std::vector<std::unique_ptr<QAction>>& AItems) {
  std::erase_if(FRetiredMenuItems, [](const QPointer<QAction>& AItem) { return AItem.isNull(); });
  for (std::unique_ptr<QAction>& item : AItems) {
    FRetiredMenuItems.emplace_back(item.get());
    // Ownership passes to the event loop, which deletes the item later; the QPointer lets
    // FreeRetiredMenuItems delete any still waiting and becomes null once the item is gone.
    item.release()->deleteLater();
  }
  AItems.clear();
}

void TMainMenus::FreeRetiredMenuItems() {
  // A null QPointer gives a null pointer here, and deleting null does nothing.
  for (const QPointer<QAction>& item : FRetiredMenuItems) delete item.data();
  FRetiredMenuItems.clear();
}

// The menus are cleared before the items are retired, so no menu still shows an item that is about
// to be deleted.
void TMainMenus::ClearActionMenuItems() {
  Action1->clear();
  PopupMenu1->clear();
  RetireMenuItems(FActionMenuItems);
  RetireMenuItems(FPUMenuItems);
  FMenuTree = nullptr;
  EnableActionMenuTitle();
}

void TMainMenus::ClearPanelsMenuItems() {
  ConfigurationFor1->clear();
  RetireMenuItems(FPanelsMenuItems);
}

void TMainMenus::PopulatePanelsMenu() {
  ClearPanelsMenuItems();
  const TOVPanelArray& FOVPanels = OnGetPanels();
  for (size_t i = 0; i < FOVPanels.size(); ++i) {
    // An item's tag is its panel's index, which PanelsMenuItemClick reads back; its check mark
    // shows whether that panel is visible.
    auto item = NewMenuItem(FOVPanels[i].ovpName, [this](QAction* ASender) { PanelsMenuItemClick(ASender); }, true);
    SetControlTag(item.get(), static_cast<intptr_t>(i));
    item->setCheckable(true);
    item->setChecked(!FOVPanels[i].ovpPanel->isHidden());
    ConfigurationFor1->addAction(item.get());
    FPanelsMenuItems.push_back(std::move(item));
  }
}

void TMainMenus::PanelsMenuItemClick(QAction* Sender) {
  const auto index = static_cast<int32_t>(GetControlTag(Sender));
  // For a checkable item, Qt has already flipped the check mark when triggered fires, so the mark
  // gives the new state.
  if (Sender->isChecked()) OnPanelOpen(index);
  else OnPanelHide(index);
  const TOVPanelArray& FOVPanels = OnGetPanels();
  bool anyOpen = false;
  bool customOpen = false;
  for (size_t i = 0; i < FOVPanels.size(); ++i) {
    anyOpen = anyOpen || FOVPanels[i].ovpPanel->IsOpen();
    customOpen = customOpen || (i >= 2 && FOVPanels[i].ovpPanel->IsOpen());
  }
  // For example, with only panel 0 open, anyOpen is true and customOpen false, so Setting Detail
  // is disabled; with no panel open, the Action menu is emptied as well.
  if (!anyOpen) ClearActionMenuItems();
  SettingDetail1->setEnabled(customOpen);
}

void TMainMenus::Exit1Click() { FWindow->close(); }

void TMainMenus::About1Click() {
  // The box is made once, on first use; without FMakeAboutBox nothing is shown. exec() shows it
  // modally.
  if (FAboutBox == nullptr && FMakeAboutBox) FAboutBox = FMakeAboutBox();
  if (FAboutBox != nullptr) FAboutBox->exec();
}

}  // namespace vrd
