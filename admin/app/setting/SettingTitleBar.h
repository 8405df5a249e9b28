#pragma once
// The setting page's controls in the detail title: the context selector on its left ("Settings
// when Context is", the square and the list of contexts) and the Change, Save and Cancel
// buttons on its right. The part keeps them (children of the detail title) and tells the page
// of clicks and choices through its signals.
#include <QObject>
#include <cstdint>

#include "veredav/admin/controls/Colors.h"
#include "veredav/platform/StringList.h"

class QComboBox;
class QLabel;
class QWidget;

namespace vrd {

class TOVShape;
class TPanel;
class TSpeedButton;

class TSettingTitleBar : public QObject {
  Q_OBJECT

 public:
  // The controls in ADetailTitle, before its own label; Change shown, Save and Cancel hidden.
  explicit TSettingTitleBar(TPanel* ADetailTitle);

  QWidget* DetailTitle() const;
  // The selector shown for a group whose files know contexts: the phrase and the square say
  // whether the context chosen overrides the values; hidden for one whose files do not.
  void ShowContext(bool AOverrides);
  void HideContext();
  bool IsContextShown() const;
  // AItems listed, AIndex chosen, without a choice reported.
  void FillContexts(const TStringList& AItems, int32_t AIndex);
  QComboBox* ContextSelector() const { return cboxContextValues; }
  void SetContextEnabled(bool AEnabled);
  // Change offered or not.
  void ShowChange(bool AShown);
  bool IsChangeShown() const;
  // Save and Cancel in place of Change while the page is being changed; Change again after.
  void ShowEditButtons(bool AEditing);
  // Every control of the part hidden: the detail area is empty.
  void Hide();
  // The detail title and the part's panels in ABars: the page is faded or not.
  void SetColor(TColor ABars);

 signals:
  void ChangeClicked();
  void SaveClicked();
  void CancelClicked();
  // A context chosen in the selector.
  void ContextChosen();

 private:
  TPanel* FDetailTitle;  // the window's
  TPanel* paContext;
  QLabel* laSettingsWhenContextIs;
  TOVShape* shContextOverride;
  QComboBox* cboxContextValues;
  TPanel* paChangeSaveCancel;
  TSpeedButton* sbtEdit;
  TSpeedButton* sbtCancelEdit;
  TSpeedButton* sbtSaveEdit;
};

}  // namespace vrd
