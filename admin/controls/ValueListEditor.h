#pragma once
// The value-list editor: a grid of key and value over a TTagListKeyValues model. It draws every
// row itself, marks the rows whose value a context overrides, scales its sizes with its row
// font size and, in edit mode, adds, inserts, deletes, renames and changes keys and adds or
// removes overrides through the keyboard, a pop-up menu and the shared data-entry form. It
// changes only the model; its owner saves the model.
#include <cstdint>
#include <functional>
#include <vector>

#include "veredav/admin/controls/Colors.h"
#include "veredav/admin/controls/ValueListGrid.h"
#include "veredav/admin/model/TagListKeyValues.h"
#include "veredav/platform/Strings.h"

class QAction;
class QMenu;

namespace vrd {

enum class TKeyValueAction { kvNone, kvAdd, kvInsert, kvDelete, kvRename, kvChange, kvAddOverride, kvRemoveOverride };
enum class TContextShapeType { csCircle, csSquare };

// What a row carries besides its line: the key's data-entry parameters and the context its
// value was taken from ("" for the context-free value).
struct TStringsDetail {
  TKeyValueDataEntryParams sdDataEntryParams;
  String sdContext;
};
using TStringsDetailArray = std::vector<TStringsDetail>;

class TOVValueListEditor;

// The editor's mouse-down event: the cell under the mouse, its rectangle and whether the
// click hit the context indicator.
using TOVValueListMouseEvent =
    std::function<void(TOVValueListEditor* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X,
                       int32_t Y, int32_t ACol, int32_t ARow, const QRect& ARect, bool AContextIndicatorClicked)>;

// The action named exactly by AText, kvNone for any other text.
TKeyValueAction KeyValueActionFromStr(const String& AText);

// A value title taken apart at its emphasis: the text before "<em>", the emphasised text up
// to "</em>" (to the end without one) and the text after it. Without "<em>" the whole title
// is Before.
struct TValueTitleParts {
  String Before, Emphasised, After;
  bool Emphasis = false;
};
TValueTitleParts ValueTitleParts(const String& ATitle);

class TOVValueListEditor : public TValueListGrid {
  Q_OBJECT

 public:
  explicit TOVValueListEditor(QWidget* AOwner);
  TOVValueListEditor(QWidget* AOwner, const String& AActiveContext);
  ~TOVValueListEditor() override;

  // Refills the rows from the model, each with the value of ActiveContext when the model
  // takes it. Raises Exception "OVValueListEditor.TagListKeyValues is nil" without a model.
  void RefreshValueLists();
  // Deletes every row; no row is remembered as selected.
  void ClearValueLists();
  // The selection becomes the title row's first cell.
  void ClearSelection();
  // Selects a row, scrolls it into view and selects its key in the model (ARow 0: none).
  // Raises "OVValueListEditor.TagListKeyValues is nil" without a model.
  void SetSelectionRow(int32_t ARow);
  // The value column is fitted to the width again.
  void RefreshWidths();
  // Runs an action by its name ("Add", "Insert", "Delete", "Rename", "Change",
  // "Add Override", "Remove Override") through the shared data-entry form.
  void DoValueListAction(const String& KVActionAsStr);
  // A menu item's click: its caption without "&" as the action.
  void ValueListPopupAction(QAction* Sender);
  // The context stored for line I (0-based).
  String GetStringsContext(int32_t I) const;
  // Row ARow's cell as it reads: its key name or value; the titles in row 0 (without the
  // emphasis marks).
  QString CellText(int32_t ACol, int32_t ARow) const override;
  // The key name and display value of line I (0-based).
  String GetStringsKeyName(int32_t I) const;
  String GetStringsValue(int32_t I) const;
  // The row (0-based line) of the key, ignoring ASCII case; -1 when none.
  int32_t IndexOfStringsKey(const String& AKeyName) const;

  TColor GetHighlightColor() const { return FHighlightColor; }
  // Also sets HighlightColorKey.
  void SetHighlightColor(TColor AValue);
  TColor GetHighlightColorNotFocused() const { return FHighlightColorNotFocused; }
  // Also sets HighlightColorKeyNotFocused.
  void SetHighlightColorNotFocused(TColor AValue);
  TColor GetHighlightColorEditing() const { return FHighlightColorEditing; }
  void SetHighlightColorEditing(TColor AValue);
  TColor GetHighlightColorKey() const { return FHighlightColorKey; }
  void SetHighlightColorKey(TColor AValue);
  TColor GetHighlightColorKeyNotFocused() const { return FHighlightColorKeyNotFocused; }
  void SetHighlightColorKeyNotFocused(TColor AValue);
  TColor GetKeyColor() const { return FKeyColor; }
  void SetKeyColor(TColor AValue);
  TColor GetValueColor() const { return FValueColor; }
  void SetValueColor(TColor AValue);
  bool GetRetainHighlight() const { return FRetainHighlight; }
  void SetRetainHighlight(bool AValue);

  const String& GetKeyTitle() const { return FKeyTitle; }
  void SetKeyTitle(const String& AValue);
  // May hold one part between "<em>" and "</em>", drawn in ValueTitleFontEmsColor.
  const String& GetValueTitle() const { return FValueTitle; }
  void SetValueTitle(const String& AValue);
  TColor GetValueTitleFontEmsColor() const { return FValueTitleFontEmsColor; }
  void SetValueTitleFontEmsColor(TColor AValue);
  TColor GetTitlesColor() const { return FTitlesColor; }
  // Also sets ValueTitleFontEmsColor.
  void SetTitlesColor(TColor AValue);

  // Sizes: the Base values are the design at BaseRowFontSize; with AutoSize a change of
  // RowFontSize rescales them.
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);
  int32_t GetBaseHeight() const { return FBaseHeight; }
  // A positive value sets the height.
  void SetBaseHeight(int32_t AValue);
  int32_t GetBaseKeyColWidth() const { return FBaseKeyColWidth; }
  // Sets the key column width and refits the value column.
  void SetBaseKeyColWidth(int32_t AValue);
  int32_t GetBaseRowFontSize() const { return FBaseRowFontSize; }
  void SetBaseRowFontSize(int32_t AValue) { FBaseRowFontSize = AValue; }
  int32_t GetBaseRowHeight() const { return FBaseRowHeight; }
  // Sets the default row height.
  void SetBaseRowHeight(int32_t AValue);
  int32_t GetBaseTitlesFontSize() const { return FBaseTitlesFontSize; }
  void SetBaseTitlesFontSize(int32_t AValue) { FBaseTitlesFontSize = AValue; }
  int32_t GetBaseTitlesHeight() const { return FBaseTitlesHeight; }
  // A change sets the title row height.
  void SetBaseTitlesHeight(int32_t AValue);
  int32_t GetBaseWidth() const { return FBaseWidth; }
  // A positive change sets the width.
  void SetBaseWidth(int32_t AValue);
  const String& GetFontName() const { return FFontName; }
  void SetFontName(const String& AValue);
  int32_t GetRowFontSize() const { return FRowFontSize; }
  void SetRowFontSize(int32_t AValue);
  // The title font size in use (8 for 0).
  int32_t GetTitlesFontSize() const { return FTitlesFontSize == 0 ? 8 : FTitlesFontSize; }
  // Data rows the design height shows, as set by the last rescaling.
  double GetRowsToShow() const { return FRowsToShow; }
  // Width kept free for a vertical scroll bar when the value column is fitted.
  int32_t GetScrollBarAdjustment() const { return FScrollBarAdjustment; }

  TColor GetContextShapeColor() const { return FContextShapeColor; }
  void SetContextShapeColor(TColor AValue);
  TColor GetContextShapeOverrideColor() const { return FContextShapeOverrideColor; }
  void SetContextShapeOverrideColor(TColor AValue);
  TContextShapeType GetContextShapeType() const { return FContextShapeType; }
  void SetContextShapeType(TContextShapeType AValue);
  TContextShapeType GetContextShapeOverrideType() const { return FContextShapeOverrideType; }
  void SetContextShapeOverrideType(TContextShapeType AValue);
  // Show the context indicators; a change rescales.
  bool GetContextUsed() const { return FContextUsed; }
  void SetContextUsed(bool AValue);
  // The context whose overrides are shown and edited.
  const String& GetActiveContext() const { return FActiveContext; }
  void SetActiveContext(const String& AValue) { FActiveContext = AValue; }
  // ContextUsed and ActiveContext not empty.
  bool GetContextOverrideActive() const { return FContextUsed && !FActiveContext.empty(); }

  // What a key is called in the data-entry form.
  const String& GetKeyNickName() const { return FKeyNickName; }
  void SetKeyNickName(const String& AValue) { FKeyNickName = AValue; }
  // The model, not owned. A different model refreshes the rows; none just empties them.
  TTagListKeyValues* GetTagListKeyValues() const { return FTagListKeyValues; }
  void SetTagListKeyValues(TTagListKeyValues* AValue);
  // The model's key-list type and what a new key's value is entered as.
  TKeyListType GetKeyListType() const;
  TCustomDataType GetValueDataTypeOnAdd() const;
  String GetValueSelectOptionsOnAdd() const;

  // Actions allowed.
  bool GetEditModeActive() const { return FEditModeActive; }
  void SetEditModeActive(bool AValue) { FEditModeActive = AValue; }
  // The action menu, owned.
  QMenu* GetPopupMenu() const { return FPopupMenu; }
  // Row of the last click or selection, -1 for none, and the clicks counted on it.
  int32_t GetLastSelectedRow() const { return FLastSelectedRow; }
  int32_t GetSelectionCount() const { return FSelectionCount; }

  // Raised after the rows change, with the row list as sender.
  std::function<void(const TStringList* Sender)> OnStringsChange;
  // Raised after every mouse press on the editor.
  TOVValueListMouseEvent OnMouseDown;

 protected:
  void StringsChanged() override;
  void DrawCell(QPainter& ACanvas, int32_t ACol, int32_t ARow, const QRect& ARect) override;
  TColor CellColor(int32_t ACol, int32_t ARow) const override;
  bool SelectCell(int32_t ACol, int32_t ARow) override;
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) override;
  void DoEnter() override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  // A cell whose text is cut shows it whole as its tooltip.
  bool viewportEvent(QEvent* AEvent) override;

 private:
  void ApplyFontScaling();
  // The value column takes the width left by the key column and the scroll-bar allowance.
  void FitValueColumn();
  // The preset enter handler: selects the first row when the model has no key selected, and
  // raises OnSelectCell for the row selected.
  void EditorEnter();
  int32_t AddStringsDetailArrayElement(const TKeyValueDataEntryParams& AParams, const String& AContext);
  const TStringsDetail& DetailOfLine(int32_t I) const;
  TTagListKeyValues& Model() const;
  // Keys may be added or inserted: a variable list, or a pick list with names left.
  bool KeysCanBeAdded() const;
  // The selected row is a data row.
  bool DataRowSelected() const;
  // Row r's line shows an override.
  bool RowIsOverride(int32_t ARow) const;
  void BuildPopupMenu(const std::vector<String>& ACaptions);
  // The menu of the selected row's key cell, by the key list's type.
  std::vector<String> KeyCellMenu() const;
  // The menu a right click on the selected row's key cell, or any click on its indicator,
  // would open, opened by a key with its first item active.
  void OpenRowMenuFromKeyboard();
  // Where row ARow's text in column ACol starts, and the room it has up to the cell's end.
  void TextPlace(int32_t ACol, int32_t ARow, int32_t& X, int32_t& ARoom) const;
  // The highlight of the selected row's key or value part.
  TColor SelectedPartColor(bool AValuePart) const;
  void DrawTitleCell(QPainter& ACanvas, int32_t ACol, const QRect& ARect);
  void DrawDataRow(QPainter& ACanvas, int32_t ARow, const QRect& AKeyRect);
  void DrawContextShape(QPainter& ACanvas, const QRect& ARect, TContextShapeType AShape, TColor AColor);
  QColor Q(TColor AColor) const;

  TColor FHighlightColor;
  TColor FHighlightColorNotFocused;
  TColor FHighlightColorEditing;
  TColor FHighlightColorKey;
  TColor FHighlightColorKeyNotFocused;
  TColor FKeyColor = clBlack;
  TColor FValueColor = clBlack;
  bool FRetainHighlight = true;
  int32_t FScrollBarAdjustment = 0;
  bool FValuesWidthCalculated = false;
  String FKeyTitle;
  String FValueTitle;
  TColor FValueTitleFontEmsColor = clBlack;
  bool FAutoSize = false;
  int32_t FBaseHeight = 110;
  int32_t FBaseKeyColWidth = 120;
  int32_t FBaseRowFontSize = 10;
  int32_t FBaseRowHeight = 22;
  int32_t FBaseTitlesFontSize = 8;
  int32_t FBaseTitlesHeight = 22;
  int32_t FBaseWidth = 0;
  String FFontName;
  int32_t FRowFontSize = 10;
  int32_t FTitlesFontSize = 8;
  TColor FTitlesColor = clBlack;
  TColor FContextShapeColor;
  TColor FContextShapeOverrideColor;
  TContextShapeType FContextShapeType = TContextShapeType::csCircle;
  TContextShapeType FContextShapeOverrideType = TContextShapeType::csSquare;
  bool FContextUsed = false;
  // Owned through the widget tree.
  QMenu* FPopupMenu = nullptr;
  String FKeyNickName;
  double FRowsToShow = 0;
  // Not owned.
  TTagListKeyValues* FTagListKeyValues = nullptr;
  bool FEditModeActive = false;
  int32_t FLastSelectedRow = -1;
  int32_t FSelectionCount = 0;
  TStringsDetailArray FStringsDetail;
  String FActiveContext;
  bool FClearingValueLists = false;
};

}  // namespace vrd
