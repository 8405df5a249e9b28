/*
 * Builds and runs the modal parameter dialog. GetParams clears the previous call's rows and adds
 * one labelled row per input line through AddParamRow. It then sets the tab order, moves the
 * control column past the widest label, sizes the window and shows or hides the hints panel before
 * exec. The hints panel is built once in the constructor, and SetDetailPanelOpen, UpdateFormHeight
 * and AlignControls keep its height, the window height and the bottom-aligned button bar in step.
 * An event filter on the rows, the arrows and the panel title drives focus colouring, the hint
 * text and panel toggling, and FreeParamRows deletes the row widgets after every call and on
 * destruction.
 */
#include "veredav/admin/controls/ParamsDialog.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <string_view>

#include "veredav/admin/controls/ButtonedComboBox.h"
#include "veredav/admin/controls/ButtonedEdit.h"
#include "veredav/admin/controls/Colors.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ParamsDialogTexts.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/controls/StaticText.h"
#include "veredav/admin/model/ScreenScaling.h"

using namespace vrd::controls_texts;

namespace vrd {

namespace {

constexpr TColor kWindowColor = 15658734;
constexpr TColor kHintsAreaColor = 14475748;
constexpr TColor kFocusedRowColor = 12189695;  // light yellow

// Marks the per-call title label so that WidestLabel leaves it out of the label width.
constexpr int32_t kTitleLabelTag = 99999;

// Design sizes at 96 pixels per inch; only those that go through ScaleForDpi are scaled.
constexpr int32_t kFontHeight = 16;
constexpr int32_t kButtonBarHeight = 47;
constexpr int32_t kButtonWidth = 85;
constexpr int32_t kButtonHeight = 28;
constexpr int32_t kButtonRightMargin = 12;
constexpr int32_t kButtonGap = 8;
constexpr int32_t kHintsPanelHeight = 147;
constexpr int32_t kHintsTitleHeight = 27;
constexpr int32_t kHintsTitleFontHeight = 15;
constexpr QPoint kHintsTitlePos{30, 5};
constexpr int32_t kHintsExtraHeight = 24;
constexpr int32_t kHintMemoLeft = 27;
constexpr int32_t kHintMemoRight = 33;
constexpr int32_t kHintMemoBottom = 6;

inline QString ToQString(std::u16string_view AText) { return QString::fromStdU16String(String(AText)); }
inline String FromQString(const QString& AText) { return AText.toStdU16String(); }

// Changes only the colour of the control's own background role, in a copy of its palette, then
// asks for a repaint.
void SetBackground(QWidget* AControl, TColor AColor) {
  QPalette colours = AControl->palette();
  colours.setColor(AControl->backgroundRole(), ToQColor(AColor, colours));
  AControl->setPalette(colours);
  AControl->update();
}

// The text between AOpen, at the start of AValue, and the first AClose after it; nothing
// without AClose.
String MarkedText(std::u16string_view AValue, std::u16string_view AOpen, std::u16string_view AClose) {
  // Searching from AOpen.size() relies on AValue starting with AOpen, which the callers check with
  // starts_with; e.g. "<readonly>ab</readonly>" finds the close at 12 and gives substr(10, 2) =
  // "ab".
  const size_t end = AValue.find(AClose, AOpen.size());
  return end == std::u16string_view::npos ? String() : String(AValue.substr(AOpen.size(), end - AOpen.size()));
}

// The items split at "|" from the left, up to the first empty one.
std::vector<String> SelectItems(std::u16string_view AItems) {
  std::vector<String> items;
  for (size_t from = 0;;) {
    const size_t bar = AItems.find(u'|', from);
    // With no further bar, the piece runs to the end; e.g. "a|b||c" yields a and b, then stops at
    // the empty piece at 4, and "a|" stops at its empty tail.
    const std::u16string_view piece = AItems.substr(from, bar == std::u16string_view::npos ? bar : bar - from);
    if (piece.empty()) break;
    items.emplace_back(piece);
    if (bar == std::u16string_view::npos) break;
    from = bar + 1;
  }
  return items;
}

// Draws a filled triangle pointing right or down on a transparent pixmap; sizes below one pixel
// are raised to one so the pixmap is never empty.
QPixmap ArrowPicture(int32_t AWidth, int32_t AHeight, bool ADown) {
  QPixmap picture(std::max(AWidth, 1), std::max(AHeight, 1));
  picture.fill(Qt::transparent);
  QPainter canvas(&picture);
  canvas.setRenderHint(QPainter::Antialiasing);
  canvas.setPen(Qt::NoPen);
  canvas.setBrush(QColor(64, 64, 64));
  const QPointF right[] = {{0, 0}, {qreal(AWidth), AHeight / 2.0}, {0, qreal(AHeight)}};
  const QPointF down[] = {{0, 0}, {qreal(AWidth), 0}, {AWidth / 2.0, qreal(AHeight)}};
  canvas.drawPolygon(ADown ? down : right, 3);
  return picture;
}

// A one-pixel-wide vertical gradient from white to the window colour; the title image stretches it
// across the bar through setScaledContents.
QPixmap TitlePicture(const QColor& AWindowColor) {
  QPixmap picture(1, kHintsTitleHeight);
  QPainter canvas(&picture);
  QLinearGradient gradient(0, 0, 0, kHintsTitleHeight);
  gradient.setColorAt(0, Qt::white);
  gradient.setColorAt(1, AWindowColor);
  canvas.fillRect(picture.rect(), gradient);
  return picture;
}

// A row's control at AAt, tagged with its row, with the rows' border.
template <class TControl>
TControl* NewRowControl(QWidget* AOwner, int32_t ARow, QPoint AAt) {
  auto* control = new TControl(AOwner);
  control->move(AAt);
  // The tag is the row index, which ParamControlEnter uses to pick the row's hint line.
  SetControlTag(control, ARow);
  control->SetBorderColor(clBlue);
  return control;
}

QLabel* NewLabel(QWidget* AParent, std::u16string_view ACaption, QPoint APos) {
  auto* label = new QLabel(ToQString(ACaption), AParent);
  label->move(APos);
  // Sizes the label to its caption so that WidestLabel and the layout can read its width.
  label->adjustSize();
  return label;
}

}  // namespace

// Only the button bar and the hints panel are built here; the rows are made per call in GetParams.
TfmParams::TfmParams(QWidget* AOwner) : QDialog(AOwner) {
  QFont font(ToQString(kParamsFontName));
  font.setPixelSize(kFontHeight);
  setFont(font);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ToQColor(kWindowColor, colours));
  setPalette(colours);

  FButtonBar = new QWidget(this);
  // Only the height matters here, because AlignControls stretches the bar to the dialog's width.
  FButtonBar->resize(FButtonBar->width(), ScaleForDpi(kButtonBarHeight));
  FOkButton = new QPushButton(ToQString(kParamsOk), FButtonBar);
  FOkButton->resize(kButtonWidth, kButtonHeight);
  // As the default button it is pressed by Enter in a row, which accepts the dialog.
  FOkButton->setDefault(true);
  connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
  FCancelButton = new QPushButton(ToQString(kParamsCancel), FButtonBar);
  FCancelButton->resize(ScaleForDpi(kButtonWidth), ScaleForDpi(kButtonHeight));
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

  CreateHintsPanel();
}

// The row widgets are deleted explicitly; the panel and button widgets are children and go with
// the dialog.
TfmParams::~TfmParams() { FreeParamRows(); }

void TfmParams::CreateHintsPanel() {
  // The panel's height while closed; SetDetailPanelOpen uses it, and it is also the starting
  // Height.
  FOVPanelClosedHeight = ScaleForDpi(24);
  // The hints panel is entry 0 of FDetailPanels, the index that UpdateFormHeight, AlignControls
  // and eventFilter read.
  THintsPanel& panel = FDetailPanels.emplace_back();
  panel.Name = kParamsHints;

  auto* main = new QFrame(this);
  main->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  main->resize(main->width(), ScaleForDpi(kHintsPanelHeight));
  // Tag 0 is the panel's index: PanelIndexOf climbs from a title-bar child to this frame and reads
  // it.
  SetControlTag(main, 0);
  panel.Main = main;

  panel.TitleBar = new QWidget(main);
  panel.TitleBar->resize(panel.TitleBar->width(), kHintsTitleHeight);
  panel.TitleImage = new QLabel(panel.TitleBar);
  panel.TitleImage->setScaledContents(true);
  panel.TitleImage->setPixmap(TitlePicture(palette().color(QPalette::Window)));

  const auto arrow = [&](int32_t AWidth, int32_t AHeight, int32_t ALeft, bool ADown) {
    const int32_t width = ScaleForDpi(AWidth), height = ScaleForDpi(AHeight);
    auto* image = new QLabel(panel.TitleBar);
    image->setScaledContents(true);
    image->setPixmap(ArrowPicture(width, height, ADown));
    // Centred vertically in the title bar; ALeft is already scaled by the caller.
    image->setGeometry(ALeft, (kHintsTitleHeight - height) / 2, width, height);
    // Through the filter, a left click on the right arrow opens the panel and a click on the down
    // arrow closes it.
    image->installEventFilter(this);
    return image;
  };
  panel.ArrowRight = arrow(7, 10, ScaleForDpi(13), false);
  panel.ArrowDown = arrow(10, 7, ScaleForDpi(10), true);
  // The panel starts closed, so only the right arrow shows.
  panel.ArrowDown->hide();

  panel.Title = NewLabel(panel.TitleBar, kParamsHints, kHintsTitlePos);
  QFont titleFont = panel.Title->font();
  titleFont.setPixelSize(kHintsTitleFontHeight);
  panel.Title->setFont(titleFont);
  panel.Title->adjustSize();
  // Through the filter, a click toggles the panel and hovering underlines the title.
  panel.Title->installEventFilter(this);
  panel.Resize = NewLabel(panel.TitleBar, kParamsResize, kHintsTitlePos);
  panel.Resize->hide();

  panel.Content = new QWidget(main);
  panel.Content->setAutoFillBackground(true);
  SetBackground(panel.Content, kHintsAreaColor);
  panel.Extra = new QWidget(panel.Content);
  QLabel* required = NewLabel(panel.Extra, kParamsRequired, {60, 4});
  QFont bold = required->font();
  bold.setBold(true);
  required->setFont(bold);
  required->adjustSize();
  QLabel* defaultCaption = NewLabel(panel.Extra, kParamsDefault, {140, 4});
  QLabel* defaultValue = NewLabel(panel.Extra, kParamsDefault, {200, 4});
  defaultCaption->hide();
  defaultValue->hide();
  // These labels count in WidestLabel, hidden ones included, so they can push the control column
  // to the right.
  FDesignLabels = {panel.Title,
                   panel.Resize,
                   NewLabel(panel.Extra, kParamsUse, {kHintMemoLeft, 4}),
                   required,
                   defaultCaption,
                   defaultValue};

  FHintMemo = new QPlainTextEdit(panel.Content);
  FHintMemo->setReadOnly(true);
  FHintMemo->setFrameStyle(QFrame::NoFrame);
  FHintMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // ClickFocus keeps the read-only memo out of the Tab chain while the mouse can still focus it.
  FHintMemo->setFocusPolicy(Qt::ClickFocus);

  panel.LastOpenHeight = ScaleForDpi(130);
  panel.MinHeight = ScaleForDpi(130);
  panel.Open = false;
  // Opening later sets MinHeight, so an opened panel is 130 scaled pixels high.
  panel.Height = FOVPanelClosedHeight;
}

int32_t TfmParams::GetParams(const String& AMainCaption, const String& ATitle, TStringList& sList,
                             const TStringList* sListHints) {
  // Clears any rows and title label left from before, so only this call's rows are shown.
  FreeParamRows();
  // Labels at 26, controls at 144, the first row at 20 and a starting widest control of 200, all
  // scaled; Widest is the floor for the dialog's width.
  TRowLayout layout{ScaleForDpi(26), ScaleForDpi(144), ScaleForDpi(20), ScaleForDpi(200)};
  setWindowTitle(ToQString(AMainCaption));

  FTitleLabel = NewLabel(this, ATitle, {layout.LabelLeft - ScaleForDpi(10), layout.Top});
  QFont titleFont = font();
  // Two points larger than the dialog font, converted back to pixels; e.g. a 16-pixel font at 96
  // ppi is 12 points, so the title gets 14 points, which is 19 pixels.
  titleFont.setPixelSize(FontHeightForSize(FontSizeOf(font()) + 2));
  titleFont.setBold(true);
  FTitleLabel->setFont(titleFont);
  FTitleLabel->adjustSize();
  SetControlTag(FTitleLabel, kTitleLabelTag);
  FTitleLabel->show();
  // The rows start 15 scaled pixels below the title.
  layout.Top += FTitleLabel->height() + ScaleForDpi(15);

  // Reset so that only row 0's edit, if there is one, takes the first focus in showEvent.
  FInitialFocus = nullptr;
  for (int i = 0; i < sList.GetCount(); ++i) {
    const String name = sList.GetNames(i);
    // The row's value is looked up by its name, and the line's object gives the width in
    // characters.
    AddParamRow(i, name, sList.GetValues(name), static_cast<int32_t>(sList.GetObjects(i).AsInt()), layout);
  }
  // The tab order: the rows that take the focus, then OK and Cancel.
  QWidget* previous = nullptr;
  for (const TParamSpec& spec : FParamSpecs) {
    QWidget* control = RowControl(spec);
    // Read-only texts have NoFocus and are left out of the chain.
    if (control->focusPolicy() == Qt::NoFocus) continue;
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
  // Without any focusable row, the chain is just OK and then Cancel.
  if (previous) setTabOrder(previous, FOkButton);
  setTabOrder(FOkButton, FCancelButton);

  const int32_t widestLabel = WidestLabel();
  // E.g. a widest label of 150 at 96 ppi needs the control column at 186 or more, so every row
  // control moves from 144 to 186.
  if (layout.ControlLeft < widestLabel + ScaleForDpi(26) + ScaleForDpi(10)) {
    layout.ControlLeft = ScaleForDpi(10) + widestLabel + ScaleForDpi(26);
    for (const TParamSpec& spec : FParamSpecs) {
      QWidget* control = RowControl(spec);
      control->move(layout.ControlLeft, control->y());
    }
  }
  const int32_t rows = static_cast<int32_t>(FParamSpecs.size());
  // A base of 152 scaled pixels for one row, plus the 32 scaled row pitch for each further row and
  // the title's height; e.g. three rows and a 22-pixel title at 96 ppi give 152+64+22=238.
  FHeightWithoutHint = ScaleForDpi(152) + (rows - 1) * ScaleForDpi(32) + FTitleLabel->height();
  // The width is the control column plus the widest edit or read-only text plus a 50 scaled
  // margin; the combo widths are not counted in Widest.
  resize(layout.ControlLeft + layout.Widest + ScaleForDpi(50), FHeightWithoutHint);

  if (sListHints && sListHints->GetCount() > 0) {
    // Line by line: a hint holding a line break stays the hint of its own row.
    FListHints.Clear();
    for (int i = 0; i < sListHints->GetCount(); ++i) FListHints.Add(sListHints->GetStrings(i));
    // Closed first, so each call starts with the panel collapsed; both steps resize the window
    // through UpdateFormHeight.
    CloseDetailPanel(0);
    ShowDetailPanel(0);
  } else {
    // Hidden, so the window keeps its height without hints.
    HideDetailPanel(0);
    FListHints.Clear();
  }

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // Centred on the whole geometry of the primary screen; it is not moved when there is no
    // screen.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  // exec blocks until OK accepts or Cancel rejects the dialog.
  const int32_t result = exec() == QDialog::Accepted ? mrOk : mrCancel;

  if (result == mrOk) {
    // Read-only rows add no line, so the returned list can be shorter than the given one.
    sList.Clear();
    for (const TParamSpec& spec : FParamSpecs) {
      if (spec.pEdit)
        sList.Add(spec.pName + u'=' + FromQString(spec.pEdit->text()));
      else if (spec.pComboBox)
        sList.Add(spec.pName + u'=' +
                  FromQString(spec.pComboBox->GetOptionValueFromIndex(spec.pComboBox->currentIndex())));
    }
  }
  // The rows are freed after each call, while the dialog itself is kept for the next.
  FreeParamRows();
  return result;
}

void TfmParams::AddParamRow(int32_t ARow, const String& AName, const String& AValue, int32_t AWidthInChars,
                            TRowLayout& ALayout) {
  TParamSpec& spec = FParamSpecs.emplace_back();
  spec.pName = AName;
  spec.pLabel = NewLabel(this, AName, {ALayout.LabelLeft, ALayout.Top});
  spec.pLabel->show();
  const QPoint at(ALayout.ControlLeft, ALayout.Top);
  const std::u16string_view value = AValue;
  // An edit or read-only text is as wide as its characters ask, and never narrower than what it
  // holds; the widest sets the dialog's width.
  const auto setWidth = [&](auto* AControl, const QString& AHeld) {
    // E.g. 20 characters at 96 ppi ask for 120 pixels, raised to the held text's own width if that
    // is wider.
    AControl->SetStyleWidth(std::max(AWidthInChars * ScaleForDpi(6), AControl->WidthForText(AHeld)));
    ALayout.Widest = std::max(ALayout.Widest, static_cast<int32_t>(AControl->width()));
  };

  // The value's prefix chooses the row kind, checked as select, then readonly, else an edit;
  // "<select>a|b" without its closing marker yields no items.
  if (value.starts_with(kSelectOpen)) {
    auto* combo = NewRowControl<TOVButtonedComboBox>(this, ARow, at);
    spec.pComboBox = combo;
    for (const String& item : SelectItems(MarkedText(value, kSelectOpen, kSelectClose))) {
      // A single item containing "=" switches the whole list to name=value mode.
      if (item.find(u'=') != String::npos) combo->SetItemsType(TOVComboBoxItemsType::cbitNameEqualsValue);
      combo->addItem(ToQString(item));
    }
    combo->setCurrentIndex(0);
    const QFontMetrics metrics(combo->font());
    int32_t widest = 0;
    for (int i = 0; i < combo->count(); ++i)
      widest =
          std::max(widest, static_cast<int32_t>(metrics.horizontalAdvance(combo->GetDisplayValueFromIndex(i) + u' ')));
    // At least 30 scaled pixels for the widest display text, plus 30 more.
    combo->SetStyleWidth(std::max(ScaleForDpi(30), widest) + ScaleForDpi(30));
    combo->SetSelectedColor(kFocusedRowColor);
    combo->SetSelectedFontColor(clBlack);
    combo->SetFocusedColor(kFocusedRowColor);
    combo->SetFocusedFontColor(clBlack);
    // Through the filter, gaining focus colours the row and shows its hint.
    combo->installEventFilter(this);
    combo->show();
  } else if (value.starts_with(kReadOnlyOpen)) {
    auto* text = NewRowControl<TOVStaticText>(this, ARow, at);
    spec.pStaticText = text;
    text->SetSpecialCaption(ToQString(MarkedText(value, kReadOnlyOpen, kReadOnlyClose)));
    setWidth(text, text->GetSpecialCaption());
    // A read-only row never takes focus, so it never shows a hint and keeps its white background.
    text->setFocusPolicy(Qt::NoFocus);
    SetBackground(text, clWhite);
    text->show();
  } else {
    auto* edit = NewRowControl<TOVButtonedEdit>(this, ARow, at);
    spec.pEdit = edit;
    edit->setText(ToQString(value));
    setWidth(edit, edit->text());
    // Only an edit in row 0 becomes the initial focus; a drop-down or read-only first row leaves
    // none.
    if (ARow == 0) FInitialFocus = edit;
    edit->installEventFilter(this);
    edit->show();
  }
  // Moves down by one row pitch of 32 scaled pixels.
  ALayout.Top += ScaleForDpi(32);
}

QWidget* TfmParams::RowControl(const TParamSpec& ASpec) const {
  // AddParamRow sets just one of the three pointers, so the order of these checks does not matter.
  if (ASpec.pEdit) return ASpec.pEdit;
  if (ASpec.pComboBox) return ASpec.pComboBox;
  return ASpec.pStaticText;
}

int32_t TfmParams::WidestLabel() const {
  int32_t widest = 0;
  const auto measure = [&](const QLabel* ALabel) {
    // Labels carrying the title tag are skipped; all others are measured, hidden ones included.
    if (GetControlTag(ALabel) != kTitleLabelTag) widest = std::max(widest, static_cast<int32_t>(ALabel->width()));
  };
  for (const QLabel* label : FDesignLabels) measure(label);
  for (const TParamSpec& spec : FParamSpecs) measure(spec.pLabel);
  return widest;
}

void TfmParams::FreeParamRows() {
  for (TParamSpec& spec : FParamSpecs) {
    QWidget* control = RowControl(spec);
    control->removeEventFilter(this);
    delete control;
    delete spec.pLabel;
  }
  FParamSpecs.clear();
  // Deleting a null pointer does nothing, so this step also runs when no title label exists.
  delete FTitleLabel;
  FTitleLabel = nullptr;
  FInitialFocus = nullptr;
}

void TfmParams::OpenDetailPanel(int32_t AIndex) { SetDetailPanelOpen(AIndex, true); }

void TfmParams::CloseDetailPanel(int32_t AIndex) { SetDetailPanelOpen(AIndex, false); }

void TfmParams::SetDetailPanelOpen(int32_t AIndex, bool AOpen) {
  THintsPanel& panel = FDetailPanels[AIndex];
  panel.ArrowRight->setVisible(!AOpen);
  panel.ArrowDown->setVisible(AOpen);
  // The bold style follows the open state, while the current underline from hovering is kept.
  SetTitleTextStyle(AIndex, AOpen, panel.Title->font().underline());
  // Opening sets MinHeight, and LastOpenHeight then records that height.
  panel.Height = AOpen ? panel.MinHeight : FOVPanelClosedHeight;
  panel.Open = AOpen;
  FHintMemo->setFocusPolicy(Qt::ClickFocus);
  if (AOpen) panel.LastOpenHeight = panel.Height;
  panel.Main->resize(panel.Main->width(), panel.Height);
  // The window grows or shrinks together with the panel.
  UpdateFormHeight();
}

void TfmParams::HideDetailPanel(int32_t AIndex) {
  THintsPanel& panel = FDetailPanels[AIndex];
  // Closed first, so a later ShowDetailPanel finds it collapsed.
  if (panel.Open) CloseDetailPanel(AIndex);
  panel.Main->hide();
  UpdateFormHeight();
}

void TfmParams::ShowDetailPanel(int32_t AIndex) {
  THintsPanel& panel = FDetailPanels[AIndex];
  panel.Main->show();
  UpdateFormHeight();
}

void TfmParams::ToggleDetailPanel(int32_t AIndex) {
  if (FDetailPanels[AIndex].Open)
    CloseDetailPanel(AIndex);
  else
    OpenDetailPanel(AIndex);
}

void TfmParams::UpdateFormHeight() {
  const THintsPanel& panel = FDetailPanels[0];
  // E.g. a base of 238 with an open panel of 130 at 96 ppi gives 368; a hidden panel adds nothing.
  resize(width(), FHeightWithoutHint + (!panel.Main->isHidden() ? panel.Height : 0));
  AlignControls();
}

void TfmParams::AlignControls() {
  const THintsPanel& panel = FDetailPanels[0];
  int32_t bottom = height();
  QWidget* main = panel.Main;
  // The layout runs from the bottom up: the panel sits at the bottom, and the bar sits directly
  // above it, or at the bottom when the panel is hidden.
  if (!main->isHidden()) {
    bottom -= main->height();
    main->setGeometry(0, bottom, width(), main->height());
  }
  FButtonBar->setGeometry(0, bottom - FButtonBar->height(), width(), FButtonBar->height());
  const int32_t barHeight = FButtonBar->height();
  // Cancel is placed at the bar's right margin and OK to the left of it, both centred vertically.
  FCancelButton->move(FButtonBar->width() - kButtonRightMargin - FCancelButton->width(),
                      (barHeight - FCancelButton->height()) / 2);
  FOkButton->move(FCancelButton->x() - kButtonGap - FOkButton->width(), (barHeight - FOkButton->height()) / 2);

  // The panel's inner parts are placed even while the panel is hidden.
  const QRect inner = main->contentsRect();
  panel.TitleBar->setGeometry(inner.left(), inner.top(), inner.width(), kHintsTitleHeight);
  panel.TitleImage->setGeometry(panel.TitleBar->rect());
  QLabel* resizeLabel = panel.Resize;
  resizeLabel->move(inner.width() - resizeLabel->width() - 2, resizeLabel->y());
  QWidget* content = panel.Content;
  content->setGeometry(inner.left(), inner.top() + kHintsTitleHeight, inner.width(),
                       std::max(0, inner.height() - kHintsTitleHeight));
  panel.Extra->setGeometry(0, 0, content->width(), kHintsExtraHeight);
  // The memo is inset by its left and right margins and sits below the Extra strip.
  FHintMemo->setGeometry(kHintMemoLeft, kHintsExtraHeight,
                         std::max(0, content->width() - kHintMemoLeft - kHintMemoRight),
                         std::max(0, content->height() - kHintsExtraHeight - kHintMemoBottom));
}

int32_t TfmParams::PanelIndexOf(const QObject* AControl) const {
  // Precondition: AControl sits in a title bar whose parent is the panel frame tagged with its
  // index.
  return static_cast<int32_t>(GetControlTag(AControl->parent()->parent()));
}

void TfmParams::SetTitleTextStyle(int32_t AIndex, bool ABold, bool AUnderline) {
  QLabel* title = FDetailPanels[AIndex].Title;
  QFont font = title->font();
  font.setBold(ABold);
  font.setUnderline(AUnderline);
  title->setFont(font);
  // Resized so that the label's width follows the bold style.
  title->adjustSize();
}

void TfmParams::ParamControlEnter(QWidget* ASender) {
  const intptr_t row = GetControlTag(ASender);
  // A row beyond the hint lines, or a call without hints, empties the memo; e.g. with two hint
  // lines, row 2 shows nothing.
  if (row < FListHints.GetCount())
    FHintMemo->setPlainText(ToQString(FListHints.GetStrings(static_cast<int>(row))));
  else
    FHintMemo->clear();
  SetBackground(ASender, kFocusedRowColor);
}

// Only edits reach this, from the FocusOut case of eventFilter.
void TfmParams::ParamControlExit(QWidget* ASender) { SetBackground(ASender, clWhite); }

bool TfmParams::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Only the single panel's controls are compared; PanelIndexOf still derives the index from the
  // tags.
  const THintsPanel& panel = FDetailPanels[0];
  switch (AEvent->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(AEvent);
      const auto* control = static_cast<QWidget*>(AWatched);
      // Acts like a click: the left button must be released inside the control.
      if (mouse->button() != Qt::LeftButton || !control->rect().contains(mouse->position().toPoint())) break;
      if (AWatched == panel.Title)
        ToggleDetailPanel(PanelIndexOf(AWatched));
      else if (AWatched == panel.ArrowRight)
        OpenDetailPanel(PanelIndexOf(AWatched));
      else if (AWatched == panel.ArrowDown)
        CloseDetailPanel(PanelIndexOf(AWatched));
      break;
    }
    case QEvent::Enter:
    case QEvent::Leave:
      // Hovering underlines the title while keeping its bold state.
      if (AWatched == panel.Title) {
        const int32_t index = PanelIndexOf(AWatched);
        SetTitleTextStyle(index, FDetailPanels[index].Open, AEvent->type() == QEvent::Enter);
      }
      break;
    case QEvent::FocusIn: {
      auto* control = qobject_cast<QWidget*>(AWatched);
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(AEvent)->reason();
      // A line edit entered by the keyboard selects all its text; the rows keep the caret.
      if (qobject_cast<TOVButtonedEdit*>(control) &&
          (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)) {
        // Re-sent as OtherFocusReason while the original event is swallowed; the new event passes
        // this filter again and reaches the branch below.
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(control, &plain);
        return true;
      }
      // Both edits and drop-downs show their hint and take the highlight colour.
      if (qobject_cast<TOVButtonedEdit*>(control) || qobject_cast<TOVButtonedComboBox*>(control))
        ParamControlEnter(control);
      break;
    }
    case QEvent::FocusOut:
      if (auto* edit = qobject_cast<TOVButtonedEdit*>(AWatched)) ParamControlExit(edit);
      break;
    default: break;
  }
  // After any handling above, every event except the swallowed focus event goes on to QDialog's
  // filter.
  return QDialog::eventFilter(AWatched, AEvent);
}

void TfmParams::resizeEvent(QResizeEvent* AEvent) {
  QDialog::resizeEvent(AEvent);
  // Realigns the bottom parts on every resize, including the ones UpdateFormHeight makes.
  AlignControls();
}

void TfmParams::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // Runs on every show, so each call starts in row 0's edit when there is one.
  if (FInitialFocus) FInitialFocus->setFocus();
}

}  // namespace vrd
