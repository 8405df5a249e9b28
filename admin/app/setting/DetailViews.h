#pragma once
// The contents of the detail panels below the setting page: each builds its controls in its
// panel's content, keeps them, and shows a setting (or the group of the page) through one call.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

#include "veredav/admin/controls/Colors.h"
#include "veredav/admin/controls/ValueListEditor.h"
#include "veredav/platform/Strings.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTreeWidget;
class QWidget;

namespace vrd {

class TCollapsiblePanel;
class TConfigGroup;
class TConfigSetting;
class TImageList;
class TSpeedButton;
class TTagListKeyValues;

// Hints: the setting's name, whether it must be given, its default and its hint.
class TSettingHintsView {
 public:
  explicit TSettingHintsView(QWidget* AContent);
  // AGroupContext: the context of the setting's group.
  void ShowSetting(const TConfigSetting& ASetting, const String& AGroupContext);
  void SetNameColor(TColor AColor);
  // The hint is read with the mouse: it takes no tab stop.
  void KeepOutOfTabOrder();

 private:
  QScrollArea* ScrollBox_Detail;
  QLabel* laSettingName_Hint;
  QLabel* laHintUse;
  QLabel* laSettingUse;
  QLabel* laHintDefault;
  QLabel* laSettingDefault;
  QPlainTextEdit* meSettingDetail;
};

// Variables: the variables of the page's group and of the files it reads.
class TVariablesView {
 public:
  TVariablesView(QWidget* AContent, const TImageList& AImages);
  void ShowGroup(TConfigGroup* AGroup);
  void SetTabStop(bool ATabStop);
  // The tree's pictures at the size of the window's.
  void ScaleImages();
  // The tree took the focus.
  std::function<void()> OnEnter;

 private:
  const TImageList& FImages;
  QTreeWidget* tviewVariables;
};

// Config Source: where the setting is read from, and the file opened or edited from there.
class TConfigSourceView {
 public:
  explicit TConfigSourceView(TCollapsiblePanel& APanel);
  void ShowSetting(const TConfigSetting& ASetting);
  void Clear();
  void SetNameColor(TColor AColor);
  // The buttons connected to the desktop's opener, and the panel kept high enough for the
  // scroll bar its content may need; AOnResized runs after the panel's height changed.
  void Connect(std::function<void()> AOnResized);

 private:
  void FitToScrollBar();

  TCollapsiblePanel& FPanel;
  std::function<void()> FOnResized;
  QScrollArea* ScrollBox_ConfigSource;
  QLabel* laSettingName_ConfigSource;
  QLabel* laBranch;
  QLabel* laKey;
  QLabel* laFile;
  QLabel* laXPath;
  QLabel* laTag;
  QLabel* laAttribute;
  QLineEdit* edBranch;
  QLineEdit* edKey;
  QLineEdit* edFile;
  QLineEdit* edXPath;
  QLineEdit* edTag;
  QLineEdit* edAttribute;
  TSpeedButton* sbtViewConfigSource;
  TSpeedButton* sbtEditConfigSource;
};

// Overrides by Context: the values the setting takes in each context, in a grid.
class TOverridesView {
 public:
  explicit TOverridesView(QWidget* AContent);
  ~TOverridesView();
  TOverridesView(const TOverridesView&) = delete;
  TOverridesView& operator=(const TOverridesView&) = delete;
  // The grid, made after the rest of the window's controls.
  void CreateGrid();
  // AFontSize: the window's font size, which the grid's rows take.
  void ShowSetting(TConfigSetting& ASetting, int32_t AFontSize);
  void SetNameColor(TColor AColor);
  // The grid is read with the mouse: it takes no tab stop.
  void KeepOutOfTabOrder();

 private:
  QLabel* laSettingName_Overrides;
  QScrollArea* ScrollBox_Context;
  QWidget* paContextOverridesContainer;
  QPlainTextEdit* meSettingContext;
  // A child of the container; gone with it, or freed before the key values it shows.
  QPointer<TOVValueListEditor> FOverridesByContextEditor;
  std::unique_ptr<TTagListKeyValues> FOverridesByContextEditorTagListKeyValues;
};

}  // namespace vrd
