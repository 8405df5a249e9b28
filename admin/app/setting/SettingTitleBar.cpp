// The setting page's controls in the detail title.
#include "veredav/admin/app/setting/SettingTitleBar.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/PanelParts.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/controls/Shape.h"
#include "veredav/admin/model/ScreenScaling.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

int32_t S(int32_t N) { return ScaleForDpi(N); }

}  // namespace

// Parented to the detail title as a QObject, so the bar is destroyed with the title. The context
// panel is aligned left and the button panel right. Every size goes through S, so the parts scale
// together.
TSettingTitleBar::TSettingTitleBar(TPanel* ADetailTitle) : QObject(ADetailTitle), FDetailTitle(ADetailTitle) {
  paContext = new TPanel(ADetailTitle, QStringLiteral("paContext"));
  paContext->resize(S(420), S(30));
  SetAlign(paContext, TAlign::alLeft);
  laSettingsWhenContextIs = MakeLabel(paContext, QStringLiteral("laSettingsWhenContextIs"), ToQString(kSSettingsWhenContextIs), 8, 7);
  shContextOverride = new TOVShape(paContext);
  shContextOverride->setObjectName(QStringLiteral("shContextOverride"));
  shContextOverride->setGeometry(S(170), S(9), S(12), S(12));
  cboxContextValues = new QComboBox(paContext);
  cboxContextValues->setObjectName(QStringLiteral("cboxContextValues"));
  cboxContextValues->setGeometry(S(188), S(4), S(220), S(22));
  paChangeSaveCancel = new TPanel(ADetailTitle, QStringLiteral("paChangeSaveCancel"));
  paChangeSaveCancel->resize(S(140), S(30));
  SetAlign(paChangeSaveCancel, TAlign::alRight);
  sbtEdit = MakeButton(paChangeSaveCancel, QStringLiteral("sbtEdit"), kSChange, 65, 4, 60);
  sbtCancelEdit = MakeButton(paChangeSaveCancel, QStringLiteral("sbtCancelEdit"), kSCancel, 65, 4, 60);
  sbtSaveEdit = MakeButton(paChangeSaveCancel, QStringLiteral("sbtSaveEdit"), kSSave, 10, 4, 50);
  sbtCancelEdit->hide();
  sbtSaveEdit->hide();
  // The buttons at the right end of the title, in the title's own small font.
  sbtSaveEdit->move(paChangeSaveCancel->width() - S(130), sbtSaveEdit->y());
  sbtCancelEdit->move(paChangeSaveCancel->width() - S(75), sbtCancelEdit->y());
  sbtEdit->move(paChangeSaveCancel->width() - S(75), sbtEdit->y());
  for (QWidget* button : {sbtSaveEdit, sbtCancelEdit, sbtEdit}) button->setFont(QFont(ToQString(kSFontName), 9));

  connect(sbtEdit, &QToolButton::clicked, this, &TSettingTitleBar::ChangeClicked);
  connect(sbtSaveEdit, &QToolButton::clicked, this, &TSettingTitleBar::SaveClicked);
  connect(sbtCancelEdit, &QToolButton::clicked, this, &TSettingTitleBar::CancelClicked);
  // Each current-index change, including one made by code, is reported as ContextChosen. Only
  // FillContexts blocks it.
  connect(cboxContextValues, &QComboBox::currentIndexChanged, this, &TSettingTitleBar::ContextChosen);
}

QWidget* TSettingTitleBar::DetailTitle() const { return FDetailTitle; }

void TSettingTitleBar::ShowContext(bool AOverrides) {
  // The label is resized to the new phrase. The square stays at x S(170), so a longer phrase runs
  // under it unless the panel is laid out again.
  laSettingsWhenContextIs->setText(ToQString(AOverrides ? kSOverridesWhenContextIs : kSSettingsWhenContextIs));
  laSettingsWhenContextIs->adjustSize();
  // The square is green when the chosen context overrides values, and the pale free colour
  // otherwise.
  const QColor fill = ToQColor(AOverrides ? kContextOverrideShape : kContextFreeShape, QPalette());
  shContextOverride->SetBrush(QBrush(fill));
  shContextOverride->SetShape(TShapeType::stRoundSquare);
  paContext->show();
}

void TSettingTitleBar::HideContext() { paContext->hide(); }

// isHidden reads the panel's own flag, so the answer holds even while the title itself is not on
// screen.
bool TSettingTitleBar::IsContextShown() const { return !paContext->isHidden(); }

void TSettingTitleBar::FillContexts(const TStringList& AItems, int32_t AIndex) {
  // Clearing, adding and setting the index would each emit currentIndexChanged. The blocker
  // silences the combo box until the end of this scope, so refilling never fires ContextChosen.
  const QSignalBlocker block(cboxContextValues);
  cboxContextValues->clear();
  for (int i = 0; i < AItems.GetCount(); ++i) cboxContextValues->addItem(ToQString(AItems.GetStrings(i)));
  cboxContextValues->setCurrentIndex(AIndex);
}

void TSettingTitleBar::SetContextEnabled(bool AEnabled) { cboxContextValues->setEnabled(AEnabled); }

void TSettingTitleBar::ShowChange(bool AShown) { sbtEdit->setVisible(AShown); }

// Reads sbtEdit's own hidden flag. This is why Hide hides sbtEdit explicitly as well as its panel.
bool TSettingTitleBar::IsChangeShown() const { return !sbtEdit->isHidden(); }

// Exactly one of the two states is visible: Change alone, or Save with Cancel.
void TSettingTitleBar::ShowEditButtons(bool AEditing) {
  sbtEdit->setVisible(!AEditing);
  sbtSaveEdit->setVisible(AEditing);
  sbtCancelEdit->setVisible(AEditing);
}

// Save and Cancel are not named because hiding paChangeSaveCancel hides them with it. sbtEdit is
// hidden explicitly so that IsChangeShown reports false.
void TSettingTitleBar::Hide() {
  for (QWidget* control : {static_cast<QWidget*>(sbtEdit), static_cast<QWidget*>(paChangeSaveCancel),
                           static_cast<QWidget*>(paContext)})
    control->hide();
}

// The title bar itself and both panels get the same colour, so the faded or unfaded state covers
// the whole title.
void TSettingTitleBar::SetColor(TColor ABars) {
  for (QWidget* bar : {static_cast<QWidget*>(FDetailTitle), static_cast<QWidget*>(paChangeSaveCancel),
                       static_cast<QWidget*>(paContext)})
    SetControlColor(bar, ABars);
}

}  // namespace vrd
