#pragma once
// The modal dialog through which the main window asks for the values of a command. The
// caller describes the fields as name=value lines; the dialog shows one row per line (a label
// and an edit, a drop-down list or a read-only text), the hint of the focused row in a
// collapsible hints panel, and on OK hands the values back in the same list. One instance is
// made at start-up and reused for every call.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "veredav/admin/model/PanelSpecTypes.h"
#include "veredav/platform/StringList.h"
#include "veredav/platform/Strings.h"

class QLabel;
class QWidget;
class QPlainTextEdit;
class QPushButton;

namespace vrd {

class TOVButtonedComboBox;
class TOVButtonedEdit;
class TOVStaticText;

// The dialog's collapsible hints panel: its controls (the dialog's children) and its state.
// Hidden is the main panel's own visibility.
struct THintsPanel {
  String Name;
  QWidget* Main = nullptr;
  QWidget* TitleBar = nullptr;
  QLabel* TitleImage = nullptr;
  QLabel* ArrowRight = nullptr;  // shown while closed
  QLabel* ArrowDown = nullptr;   // shown while open
  QLabel* Title = nullptr;       // bold while open
  QLabel* Resize = nullptr;
  QWidget* Content = nullptr;
  QWidget* Extra = nullptr;  // strip at the top of the content
  bool Open = false;
  int32_t Height = 0;
  int32_t LastOpenHeight = 0;
  int32_t MinHeight = 0;
};

class TfmParams : public QDialog {
  Q_OBJECT

 public:
  static constexpr int32_t mrOk = 1;
  static constexpr int32_t mrCancel = 2;

  explicit TfmParams(QWidget* AOwner = nullptr);
  ~TfmParams() override;

  // Shows one row per line of sList, in order; a line's object is the width of its edit or
  // read-only text in characters. A value "<select>" items "</select>" gives a drop-down list
  // of the "|"-separated items (a name=value item shows the value and yields the name),
  // "<readonly>" text "</readonly>" a read-only text, anything else an edit holding it. Line
  // i of sListHints (may be null) is the hint of row i; without hints the hints panel is
  // hidden. On OK sList is replaced by name=value lines of the edit and drop-down rows, in
  // row order; on Cancel it is left as it was. Returns mrOk or mrCancel.
  int32_t GetParams(const String& AMainCaption, const String& ATitle, TStringList& sList,
                    const TStringList* sListHints);

  // Settings a caller may attach; not owned, and not used by the dialog.
  TConfigSettingArray* GetDataEntrySettings() const { return FDataEntrySettings; }
  void SetDataEntrySettings(TConfigSettingArray* ASettings) { FDataEntrySettings = ASettings; }
  // The single entry: the hints panel.
  const std::vector<THintsPanel>& GetDetailPanels() const { return FDetailPanels; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;

 private:
  // One row of a call; its label and control are the dialog's children.
  struct TParamSpec {
    String pName;
    QLabel* pLabel = nullptr;
    TOVButtonedEdit* pEdit = nullptr;
    TOVButtonedComboBox* pComboBox = nullptr;
    TOVStaticText* pStaticText = nullptr;
  };
  // What a call's rows are placed by.
  struct TRowLayout {
    int32_t LabelLeft;
    int32_t ControlLeft;
    int32_t Top;
    int32_t Widest;
  };

  void CreateHintsPanel();
  void AddParamRow(int32_t ARow, const String& AName, const String& AValue, int32_t AWidthInChars, TRowLayout& ALayout);
  QWidget* RowControl(const TParamSpec& ASpec) const;
  // The larger of the row labels and the hints panel's labels.
  int32_t WidestLabel() const;
  void FreeParamRows();

  void OpenDetailPanel(int32_t AIndex);
  void CloseDetailPanel(int32_t AIndex);
  void SetDetailPanelOpen(int32_t AIndex, bool AOpen);
  void HideDetailPanel(int32_t AIndex);
  void ShowDetailPanel(int32_t AIndex);
  void ToggleDetailPanel(int32_t AIndex);
  void UpdateFormHeight();
  // Places the bottom-aligned parts: the hints panel at the bottom, the button bar above it.
  void AlignControls();
  // The panel that holds AControl's parent (a title bar).
  int32_t PanelIndexOf(const QObject* AControl) const;
  void SetTitleTextStyle(int32_t AIndex, bool ABold, bool AUnderline);

  void ParamControlEnter(QWidget* ASender);
  void ParamControlExit(QWidget* ASender);

  QWidget* FButtonBar;                                // child
  QPushButton* FOkButton;                             // child of the button bar
  QPushButton* FCancelButton;                         // child of the button bar
  QPlainTextEdit* FHintMemo;                          // child of the hints panel's content
  std::vector<QLabel*> FDesignLabels;                 // the hints panel's labels
  QLabel* FTitleLabel = nullptr;                      // child, one call long
  QWidget* FInitialFocus = nullptr;                   // a row's edit, or none
  TConfigSettingArray* FDataEntrySettings = nullptr;  // not owned
  std::vector<THintsPanel> FDetailPanels;
  int32_t FOVPanelClosedHeight = 0;
  int32_t FHeightWithoutHint = 0;
  TStringList FListHints;
  std::vector<TParamSpec> FParamSpecs;
};

}  // namespace vrd
