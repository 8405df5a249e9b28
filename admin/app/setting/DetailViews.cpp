// The contents of the detail panels: Hints, Variables, Config Source and Overrides by Context.
#include "veredav/admin/app/setting/DetailViews.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <utility>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/CollapsiblePanel.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/Guard.h"
#include "veredav/admin/app/PanelParts.h"
#include "veredav/admin/app/Pictures.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/SettingPageMessages.h"
#include "veredav/admin/app/ShellActions.h"
#include "veredav/admin/app/SpeedButton.h"
#include "veredav/admin/app/TreeViews.h"
#include "veredav/admin/app/setting/SettingDetailData.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/admin/model/ConfigGroup.h"
#include "veredav/admin/model/ConfigSetting.h"
#include "veredav/admin/model/ModelMessages.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "veredav/admin/model/TagListKeyValues.h"

using namespace vrd::app_texts;

namespace vrd {

namespace {

// Turns an unscaled pixel count into one for the screen's DPI; every position and size below is
// given unscaled.
int32_t S(int32_t N) { return ScaleForDpi(N); }

}  // namespace

// ---- Hints ------------------------------------------------------------------------------------

TSettingHintsView::TSettingHintsView(QWidget* AContent) {
  // Caption labels sit at x 8 and their values at x 70, on the rows 24 and 42; the name is on top
  // at 4 and the memo below at 62.
  ScrollBox_Detail = MakeScrollBox(AContent, QStringLiteral("ScrollBox_Detail"), 780, 122);
  QWidget* hints = ScrollBox_Detail->widget();
  laSettingName_Hint = MakeLabel(hints, QStringLiteral("laSettingName_Hint"), QString(), 8, 4);
  laHintUse = MakeLabel(hints, QStringLiteral("laHintUse"), ToQString(kSUse), 8, 24);
  laSettingUse = MakeLabel(hints, QStringLiteral("laSettingUse"), QString(), 70, 24);
  laHintDefault = MakeLabel(hints, QStringLiteral("laHintDefault"), ToQString(kSDefault), 8, 42);
  laSettingDefault = MakeLabel(hints, QStringLiteral("laSettingDefault"), QString(), 70, 42);
  meSettingDetail = new QPlainTextEdit(hints);
  meSettingDetail->setObjectName(QStringLiteral("meSettingDetail"));
  meSettingDetail->setReadOnly(true);
  meSettingDetail->setGeometry(S(8), S(62), S(760), S(56));
}

void TSettingHintsView::ShowSetting(const TConfigSetting& ASetting, const String& AGroupContext) {
  const THintTexts texts = SettingHintTexts(ASetting, AGroupContext);
  laSettingName_Hint->setText(ToQString(texts.SettingName));
  laSettingUse->setText(ToQString(texts.Use));
  laSettingDefault->setText(ToQString(texts.Default));
  // CR LF line ends become single newlines before the text goes into the memo.
  meSettingDetail->setPlainText(ToQString(texts.Hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // The labels are sized to their new text so that long values are not cut.
  for (QLabel* label : {laSettingName_Hint, laSettingUse, laSettingDefault}) label->adjustSize();
}

void TSettingHintsView::SetNameColor(TColor AColor) { SetFontColor(laSettingName_Hint, AColor); }

// The memo still takes the focus on a click, but not through Tab.
void TSettingHintsView::KeepOutOfTabOrder() { meSettingDetail->setFocusPolicy(Qt::ClickFocus); }

// ---- Variables --------------------------------------------------------------------------------

TVariablesView::TVariablesView(QWidget* AContent, const TImageList& AImages) : FImages(AImages) {
  tviewVariables = new QTreeWidget(AContent);
  tviewVariables->setObjectName(QStringLiteral("tviewVariables"));
  SetupTreeView(tviewVariables, FImages, false);
  SetAlign(tviewVariables, TAlign::alClient);
  TControlEvents::Of(tviewVariables).OnEnter = [this](QWidget*) {
    if (OnEnter) OnEnter();
  };
}

// Painting is off while the tree is rebuilt. A null group leaves the tree empty.
void TVariablesView::ShowGroup(TConfigGroup* AGroup) {
  tviewVariables->setUpdatesEnabled(false);
  tviewVariables->clear();
  if (AGroup != nullptr) {
    const std::vector<TVariablesTreeNode> nodes = VariablesTreeNodes(*AGroup);
    std::vector<QTreeWidgetItem*> items;
    for (const TVariablesTreeNode& node : nodes) {
      // Nodes come parent first: Parent indexes an earlier node, whose item already exists; a
      // negative Parent makes a top-level item. E.g. nodes A(-1), B(0) put B under A.
      QTreeWidgetItem* parent = node.Parent >= 0 ? items[static_cast<size_t>(node.Parent)] : nullptr;
      QTreeWidgetItem* item = AddTreeChild(tviewVariables, parent, node.Caption, node.Data, node.Kind);
      if (node.ImageIndex >= 0) item->setIcon(0, FImages.GetIcon(node.ImageIndex));
      items.push_back(item);
    }
    // Expansion is set once the whole tree is built, so every item already has its children.
    for (size_t i = 0; i < items.size(); ++i) items[i]->setExpanded(nodes[i].Expanded);
  }
  tviewVariables->setUpdatesEnabled(true);
}

// With a tab stop the tree takes the focus by Tab or click; without one, by click only.
void TVariablesView::SetTabStop(bool ATabStop) { tviewVariables->setFocusPolicy(ATabStop ? Qt::StrongFocus : Qt::ClickFocus); }

// The icon size follows the image list's current size.
void TVariablesView::ScaleImages() { tviewVariables->setIconSize(QSize(FImages.GetWidth(), FImages.GetHeight())); }

// ---- Config Source ----------------------------------------------------------------------------

TConfigSourceView::TConfigSourceView(TCollapsiblePanel& APanel) : FPanel(APanel) {
  ScrollBox_ConfigSource = MakeScrollBox(APanel.Content(), QStringLiteral("ScrollBox_ConfigSource"), 780, 136);
  QWidget* source = ScrollBox_ConfigSource->widget();
  laSettingName_ConfigSource = MakeLabel(source, QStringLiteral("laSettingName_ConfigSource"), QString(), 8, 2);
  // Six rows, each a caption label and a read-only edit; a label's object name is "la" followed by
  // its caption.
  const std::pair<QLabel**, const char16_t*> captions[] = {{&laBranch, kSBranch}, {&laKey, kSKey},
                                                           {&laFile, kSFile},     {&laXPath, kSXpath},
                                                           {&laTag, kSTag},       {&laAttribute, kSAttribute}};
  QLineEdit** edits[] = {&edBranch, &edKey, &edFile, &edXPath, &edTag, &edAttribute};
  const char* editNames[] = {"edBranch", "edKey", "edFile", "edXPath", "edTag", "edAttribute"};
  for (int32_t row = 0; row < 6; ++row) {
    // Rows are 19 apart from 20: row 0 at 20, row 5 at 115; the caption sits 2 lower to line up
    // with its edit.
    const int32_t top = 20 + row * 19;
    *captions[row].first = MakeLabel(source, QStringLiteral("la") + ToQString(captions[row].second), ToQString(captions[row].second), 8, top + 2);
    *edits[row] = MakeReadOnlyEdit(source, QString::fromLatin1(editNames[row]), 70, top, 560);
  }
  // The two buttons stand right of the edits, at tops 20 and 46.
  sbtViewConfigSource = MakeButton(source, QStringLiteral("sbtViewConfigSource"), kSViewSource, 640, 20, 100);
  sbtEditConfigSource = MakeButton(source, QStringLiteral("sbtEditConfigSource"), kSEditSource, 640, 46, 100);
}

void TConfigSourceView::ShowSetting(const TConfigSetting& ASetting) {
  String branch, key, fileSpec, xpath, tag, attribute;
  ASetting.GetConfigSource(branch, key, fileSpec, xpath, tag, attribute);
  const std::pair<QLineEdit*, const String*> edits[] = {{edBranch, &branch}, {edKey, &key},   {edFile, &fileSpec},
                                                        {edXPath, &xpath},   {edTag, &tag},   {edAttribute, &attribute}};
  // The edits take the six strings in the order of the labels above.
  for (const auto& [edit, text] : edits) edit->setText(ToQString(*text));
  laSettingName_ConfigSource->setText(ToQString(ASetting.GetSelectedItemCaption()));
  laSettingName_ConfigSource->adjustSize();
}

// Only the six edits are emptied; the name label keeps its text.
void TConfigSourceView::Clear() {
  for (QLineEdit* edit : {edBranch, edKey, edFile, edXPath, edTag, edAttribute}) edit->clear();
}

void TConfigSourceView::SetNameColor(TColor AColor) { SetFontColor(laSettingName_ConfigSource, AColor); }

void TConfigSourceView::Connect(std::function<void()> AOnResized) {
  FOnResized = std::move(AOnResized);
  // The file is read from the File edit at the time of the click; the button is the connection's
  // context, so the connection ends with it.
  QObject::connect(sbtViewConfigSource, &QToolButton::clicked, sbtViewConfigSource,
                   Guard([this] { OpenInShell(Str(edFile->text())); }));
  QObject::connect(sbtEditConfigSource, &QToolButton::clicked, sbtEditConfigSource,
                   Guard([this] { EditInShell(Str(edFile->text())); }));
  // Each resize of the scroll box checks the panel's height again.
  TControlEvents::Of(ScrollBox_ConfigSource).OnResize = [this](QWidget*) { FitToScrollBar(); };
}

void TConfigSourceView::FitToScrollBar() {
  // The static flag stops re-entry: setting the heights resizes the scroll box, whose OnResize
  // would call back here. It is shared by every instance.
  static bool resizing = false;
  if (resizing || !FPanel.IsOpen()) return;
  resizing = true;
  // A visible horizontal scroll bar needs more height: panel 174 and scroll box 143, with the
  // panel's controls aligned again; without it the panel is 149.
  if (ScrollBox_ConfigSource->horizontalScrollBar()->isVisible()) {
    SetControlHeight(&FPanel, S(174));
    SetControlHeight(ScrollBox_ConfigSource, S(143));
    RealignControls(&FPanel);
  } else {
    SetControlHeight(&FPanel, S(149));
  }
  // Runs after either height was set, so the caller can lay the stack out again.
  if (FOnResized) FOnResized();
  resizing = false;
}

// ---- Overrides by Context ---------------------------------------------------------------------

TOverridesView::TOverridesView(QWidget* AContent) {
  // The name label runs across the top of the content, with the scroll box below it.
  laSettingName_Overrides = MakeLabel(AContent, QStringLiteral("laSettingName_Overrides"), QString(), 8, 0);
  laSettingName_Overrides->setIndent(S(8));
  laSettingName_Overrides->resize(S(800), S(20));
  SetAlign(laSettingName_Overrides, TAlign::alTop);
  ScrollBox_Context = MakeScrollBox(AContent, QStringLiteral("ScrollBox_Context"), 780, 110);
  // The container holds the memo and, once CreateGrid has run, the grid in its place.
  paContextOverridesContainer = new TPanel(ScrollBox_Context->widget(), QStringLiteral("paContextOverridesContainer"));
  paContextOverridesContainer->setGeometry(S(8), S(2), S(500), S(104));
  meSettingContext = new QPlainTextEdit(paContextOverridesContainer);
  meSettingContext->setObjectName(QStringLiteral("meSettingContext"));
  meSettingContext->setReadOnly(true);
  SetAlign(meSettingContext, TAlign::alClient);
}

TOverridesView::~TOverridesView() {
  // If the container has already destroyed the grid, the QPointer reads null and the delete does
  // nothing.
  delete FOverridesByContextEditor;
  FOverridesByContextEditorTagListKeyValues.reset();
}

void TOverridesView::CreateGrid() {
  // The grid replaces the memo and fills the container. ShowSetting and KeepOutOfTabOrder use the
  // grid, so CreateGrid must run before them.
  meSettingContext->hide();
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
  // Only the row of the selection is taken: the grid shows, it is not edited.
  editor.OnSelectCell = Guard([this](TValueListGrid*, int32_t, int32_t ARow, bool& CanSelect) {
    CanSelect = ARow == FOverridesByContextEditor->GetRow();
  });
  // The grid keeps only a raw pointer to these key values, so they must outlive it.
  FOverridesByContextEditorTagListKeyValues = std::make_unique<TTagListKeyValues>(kSOverridesKeyNickName, false);
  editor.SetTagListKeyValues(FOverridesByContextEditorTagListKeyValues.get());
}

void TOverridesView::ShowSetting(TConfigSetting& ASetting, int32_t AFontSize) {
  TOVValueListEditor& grid = *FOverridesByContextEditor;
  TTagListKeyValues& model = *FOverridesByContextEditorTagListKeyValues;
  laSettingName_Overrides->setText(ToQString(ASetting.GetSelectedItemCaption()));
  laSettingName_Overrides->adjustSize();
  grid.SetValueTitle(kSOverridesValueTitleForSetting);
  grid.SetValueTitleFontEmsColor(kCaptionHighlight);
  grid.SetRowFontSize(AFontSize);
  grid.SetFontName(kSFontName);
  // Lists and selection are cleared before the model is filled again, so nothing of the previous
  // setting stays.
  grid.ClearValueLists();
  grid.SetSelection({0, 0, 0, 0});
  FillOverridesModel(ASetting, model);
  // A setting without a parent group counts as having no context.
  const String groupContext = ASetting.GetParentGroup() != nullptr ? ASetting.GetParentGroup()->GetGroupContext() : String();
  const TColor keyColour = OverridesKeyColour(model, groupContext, grid.GetHighlightColor());
  grid.SetHighlightColorKey(keyColour);
  grid.SetHighlightColorKeyNotFocused(keyColour);
  grid.RefreshValueLists();
  const int32_t lines = grid.GetStrings().GetCount();
  // An empty grid returns here, its selection left at 0,0,0,0.
  if (lines == 0) return;
  // The line looked for is the group's context or, when that is empty, the no-context key; keys
  // compare without case, e.g. "prod" matches "PROD".
  const String name = groupContext.empty() ? String(model_texts::kSNoContextKey) : groupContext;
  int32_t line = -1;
  // The search stops at the first match; with none, line stays -1 and OverridesSelection decides
  // the row.
  for (int32_t i = 0; i < lines && line < 0; ++i)
    if (SameText(grid.GetStringsKeyName(i), name)) line = i;
  const TOverridesSelection selection = OverridesSelection(line);
  grid.SetSelection({0, selection.Row, 1, selection.Row});
  // A TopRow of -1 leaves the grid's scroll position as it is.
  if (selection.TopRow != -1) grid.SetTopRow(selection.TopRow);
}

void TOverridesView::SetNameColor(TColor AColor) { SetFontColor(laSettingName_Overrides, AColor); }

// The grid must already exist through CreateGrid.
void TOverridesView::KeepOutOfTabOrder() { FOverridesByContextEditor->setFocusPolicy(Qt::ClickFocus); }

}  // namespace vrd
