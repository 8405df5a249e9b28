/*
 * A non-editable combo box that paints every item itself, both in the open list and in the closed
 * box. The list's delegate and paintEvent both go through PrepareAndDrawItem. That function sets
 * up the painter and calls DrawItem, which hands off to FOnDrawItem when one is set and otherwise
 * paints with the focused or selected colours. Items are plain strings or name=value pairs: the
 * display value is the part after the first '=' and the option value the part before. Each item's
 * accessible text follows its display value through the model's insert and change signals.
 */
#include "veredav/admin/controls/ButtonedComboBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include "veredav/admin/controls/ControlsAccessibility.h"
#include "veredav/admin/controls/ScreenMetrics.h"

namespace vrd {

// Draws the items of the drop-down list through the combo box, one item height each.
class TOVComboItemDelegate : public QStyledItemDelegate {
 public:
  explicit TOVComboItemDelegate(TOVButtonedComboBox* ACombo) : QStyledItemDelegate(ACombo), FCombo(ACombo) {}

  // Only the view's selected state is passed on; focus in the list is not. Row painting is left to
  // the combo box, so list items and the closed box share one drawing path.
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    TOwnerDrawState state;
    if (AOption.state & QStyle::State_Selected) state.Include(TOwnerDrawStateItem::odSelected);
    FCombo->PrepareAndDrawItem(*APainter, AIndex.row(), AOption.rect, state);
  }

  // The default width is kept, but each row is exactly ItemHeight high to match the owner-drawn
  // text.
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    return QSize(QStyledItemDelegate::sizeHint(AOption, AIndex).width(), FCombo->ItemHeight());
  }

 private:
  TOVButtonedComboBox* FCombo;  // the parent
};

TOVButtonedComboBox::TOVButtonedComboBox(QWidget* AOwner) : QComboBox(AOwner), TOVTextControlStyle(this) {
  setEditable(false);
  setBackgroundRole(QPalette::Base);
  setItemDelegate(new TOVComboItemDelegate(this));
  CreateStyle(false);
  FFocusedColor = clHighlight;
  FFocusedFontColor = clHighlightText;
  FSelectedColor = clHighlight;
  FSelectedFontColor = clHighlightText;
  UseControlsAccessibility();
  // A screen reader reads each item of the list as it shows.
  connect(model(), &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int AFirst, int ALast) { NameItems(AFirst, ALast); });
  // An empty role list means every role changed, so the items are renamed then too. Otherwise
  // renaming happens only when the display text changed.
  connect(model(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& AFrom, const QModelIndex& ATo, const QList<int>& ARoles) {
            if (ARoles.isEmpty() || ARoles.contains(Qt::DisplayRole)) NameItems(AFrom.row(), ATo.row());
          });
}

void TOVButtonedComboBox::NameItems(int AFirst, int ALast) {
  // The range is clamped to the existing items. For an empty box, count()-1 is -1 and the loop
  // does not run.
  for (int i = std::max(AFirst, 0); i <= ALast && i < count(); ++i) {
    const QString shown = GetDisplayValueFromIndex(i);
    // Compares first, so an unchanged name is not written again.
    if (itemData(i, Qt::AccessibleTextRole).toString() != shown) setItemData(i, shown, Qt::AccessibleTextRole);
  }
}

TOVButtonedComboBox::~TOVButtonedComboBox() { FreeSideButtons(); }

// A change of type changes what every item displays, so all accessible names are refreshed and the
// box repainted.
void TOVButtonedComboBox::SetItemsType(TOVComboBoxItemsType AType) {
  if (FItemsType == AType) return;
  FItemsType = AType;
  NameItems(0, count() - 1);
  update();
}

QString TOVButtonedComboBox::GetDisplayValueFromIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= count()) return {};
  const QString item = itemText(AIndex);
  if (FItemsType == TOVComboBoxItemsType::cbitString) return item;
  // Only the first '=' splits. For "a=b=c" the display value is "b=c" and the option value "a". In
  // name=value mode an item without '=' gives empty text for both.
  const qsizetype separator = item.indexOf(u'=');
  return separator < 0 ? QString() : item.mid(separator + 1);
}

QString TOVButtonedComboBox::GetOptionValueFromIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= count()) return {};
  const QString item = itemText(AIndex);
  if (FItemsType == TOVComboBoxItemsType::cbitString) return item;
  const qsizetype separator = item.indexOf(u'=');
  return separator < 0 ? QString() : item.left(separator);
}

int32_t TOVButtonedComboBox::ItemHeight() const { return FontHeightOf(font()) + 4; }

void TOVButtonedComboBox::PrepareAndDrawItem(QPainter& ACanvas, int32_t AIndex, const QRect& ARect,
                                             TOwnerDrawState AState) {
  ACanvas.save();
  ACanvas.setFont(font());
  // A negative index (no current item) is never highlighted.
  const bool highlighted = AIndex >= 0 && AState.Contains(TOwnerDrawStateItem::odSelected);
  const QColor brush = palette().color(highlighted ? QPalette::Highlight : QPalette::Base);
  ACanvas.setBrush(brush);
  ACanvas.setPen(palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text));
  // With no current item only the background is filled.
  if (AIndex >= 0)
    DrawItem(ACanvas, AIndex, ARect, AState);
  else
    ACanvas.fillRect(ARect, brush);
  ACanvas.restore();
}

void TOVButtonedComboBox::DrawItem(QPainter& Canvas, int32_t Index, const QRect& Rect, TOwnerDrawState State) {
  // A handler replaces all default drawing, including the side-button gap and padding below.
  if (FOnDrawItem) {
    FOnDrawItem(this, Canvas, Index, Rect, State);
    return;
  }
  TColor brush = FromQColor(palette().color(QPalette::Base));
  TColor fontColour = FromQColor(palette().color(QPalette::Text));
  // The edit field uses the focused colours, and only while focused. paintEvent also sets
  // odSelected there, but this branch wins, so the selected colours apply only to list rows.
  if (State.Contains(TOwnerDrawStateItem::odComboBoxEdit)) {
    if (State.Contains(TOwnerDrawStateItem::odFocused)) {
      brush = FFocusedColor;
      fontColour = FFocusedFontColor;
    }
  } else if (State.Contains(TOwnerDrawStateItem::odSelected)) {
    brush = FSelectedColor;
    fontColour = FSelectedFontColor;
  }
  QRect area = Rect;
  // Painting starts after the left side button so it is not painted over. Example: with a 20-pixel
  // button, padding 3 and Rect.left 0, the fill starts at 20 and the text at 23.
  area.setLeft(area.left() + VisibleWidth(GetLeftButton()));
  Canvas.fillRect(area, ToQColor(brush, palette()));
  if (Index < 0) return;
  Canvas.setPen(ToQColor(fontColour, palette()));
  const int32_t x = area.left() + GetPaddingLeft();
  // Width is Rect.right - x + 1 because right() is inclusive. It is kept at 0 or more for a rect
  // narrower than the button and padding.
  Canvas.drawText(QRect(x, Rect.top(), std::max(0, Rect.right() - x + 1), Rect.height()),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, GetDisplayValueFromIndex(Index));
}

void TOVButtonedComboBox::changeEvent(QEvent* AEvent) {
  QComboBox::changeEvent(AEvent);
  // The base class handles the event first, so FontChanged sees the new font.
  if (AEvent->type() == QEvent::FontChange) FontChanged();
}

// Flat: the control's colour and the drop-down arrow, then the current item owner-drawn.
void TOVButtonedComboBox::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  canvas.fillRect(rect(), palette().color(QPalette::Base));
  QStyleOption arrow(option);
  arrow.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &canvas, this);
  TOwnerDrawState state{TOwnerDrawStateItem::odComboBoxEdit};
  if (hasFocus()) state.Include(TOwnerDrawStateItem::odSelected).Include(TOwnerDrawStateItem::odFocused);
  const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  PrepareAndDrawItem(canvas, currentIndex(), edit, state);
}

// The item height and the native edge of three pixels above and below it.
int32_t TOVButtonedComboBox::HeightRule() const { return ItemHeight() + 6; }

}  // namespace vrd
