/*
 * A side button drawn inside a host edit control. It shows a plain colour, a picture in a child
 * label, or a shape, and sizes itself and the shape from style values scaled to its current font.
 * Mouse presses, keys and the accessibility actions lead to OnMouseDown, OnClick or the drop-down
 * menu. The picture and shape children hand their presses to the button through an event filter.
 * Width changes and showing or hiding are reported to the parent through SideButtonChanged when it
 * is a TOVEditButtonHost; otherwise the parent is only repainted.
 */
#include "veredav/admin/controls/EditButton.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/controls/ControlsAccessibility.h"
#include "veredav/admin/controls/FocusFrame.h"
#include "veredav/admin/controls/ScreenMetrics.h"
#include "veredav/admin/model/ScreenScaling.h"

namespace vrd {

bool IsMenuKey(int AKey, Qt::KeyboardModifiers AModifiers) {
  // The keypad flag is ignored. The menu key counts alone or as Shift+F10.
  const Qt::KeyboardModifiers modifiers = AModifiers & ~Qt::KeypadModifier;
  return (AKey == Qt::Key_Menu && modifiers == Qt::NoModifier) || (AKey == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool IsMenuKey(const QKeyEvent* AEvent) { return IsMenuKey(AEvent->key(), AEvent->modifiers()); }

bool IsDropDownKey(int AKey, Qt::KeyboardModifiers AModifiers) {
  return AKey == Qt::Key_Down && (AModifiers & ~Qt::KeypadModifier) == Qt::AltModifier;
}

bool IsDropDownKey(const QKeyEvent* AEvent) { return IsDropDownKey(AEvent->key(), AEvent->modifiers()); }

void ActivateFirstItem(QMenu* AMenu) {
  // Does nothing unless the menu is already showing, so it must follow popup.
  if (AMenu == nullptr || !AMenu->isVisible()) return;
  // Separators and disabled or hidden items are skipped; if none is left, no item is made active.
  for (QAction* item : AMenu->actions())
    if (!item->isSeparator() && item->isEnabled() && item->isVisible()) {
      AMenu->setActiveAction(item);
      return;
    }
}

TOVEditButtonShape::TOVEditButtonShape(TOVEditButton* AOwner, TOVShape* AShape)
    : FOVEditButtonOwner(AOwner), FActualShape(AShape) {}

const QBrush& TOVEditButtonShape::GetBrush() const { return FActualShape->GetBrush(); }
void TOVEditButtonShape::SetBrush(const QBrush& ABrush) { FActualShape->SetBrush(ABrush); }
const QPen& TOVEditButtonShape::GetPen() const { return FActualShape->GetPen(); }
void TOVEditButtonShape::SetPen(const QPen& APen) { FActualShape->SetPen(APen); }
TShapeType TOVEditButtonShape::GetShape() const { return FActualShape->GetShape(); }
void TOVEditButtonShape::SetShape(TShapeType AShape) { FActualShape->SetShape(AShape); }

void TOVEditButtonShape::SetStyleHeight(int32_t AValue) {
  if (FStyleHeight == AValue) return;
  FStyleHeight = AValue;
  // A real change reshapes the owner; LayoutToStyle places the shape only in gmShape mode.
  FOVEditButtonOwner->LayoutToStyle();
}

void TOVEditButtonShape::SetStyleWidth(int32_t AValue) {
  if (FStyleWidth == AValue) return;
  FStyleWidth = AValue;
  FOVEditButtonOwner->LayoutToStyle();
}

TOVEditButton::TOVEditButton(QWidget* AOwner) : QWidget(AOwner), FParentAsWinControl(AOwner) {
  // Its own colour, not the host's background role (a line edit's is Base).
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
  setCursor(Qt::ArrowCursor);
  // clWindow is a system colour, resolved against this widget's palette to its Base colour.
  SetColor(clWindow);
  FImage = new QLabel(this);
  FImage->setScaledContents(true);
  FImage->hide();
  // The filter sends presses on the picture to GraphicMouseDown instead of letting the label take
  // them.
  FImage->installEventFilter(this);
  FShape = new TOVShape(this);
  FShape->hide();
  FShape->installEventFilter(this);
  FEditButtonShape = std::make_unique<TOVEditButtonShape>(this, FShape);
  setFocusPolicy(Qt::NoFocus);
  ShowFocusFrame(this);
  UseControlsAccessibility();
  const int32_t fontHeight = FontHeightOf(font());
  FEditButtonShape->SetStyleHeight(fontHeight);
  FEditButtonShape->SetStyleWidth(fontHeight);
  FStyleFontSize = FontSizeOf(font());
  // The same formula as the divisor in LayoutToStyle, so the starting width is expressed at the
  // style font size.
  FStyleWidth = FontHeightForSize(FStyleFontSize) + 10;
  LayoutToStyle();
}

TOVEditButton::~TOVEditButton() = default;

void TOVEditButton::SetColor(TColor AColor) {
  FColor = AColor;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ToQColor(AColor, colours));
  setPalette(colours);
}

void TOVEditButton::SetGraphicMode(TOVEditButtonGraphicMode AMode) {
  if (FGraphicMode == AMode) return;
  FGraphicMode = AMode;
  switch (AMode) {
    case TOVEditButtonGraphicMode::gmColor:
      FShape->hide();
      FImage->hide();
      break;
    case TOVEditButtonGraphicMode::gmPicture:
      FShape->hide();
      FImage->show();
      break;
    case TOVEditButtonGraphicMode::gmShape:
      FShape->show();
      FImage->hide();
      LayoutToStyle();
      break;
  }
}

QPixmap TOVEditButton::GetGraphicPicture() const { return FImage->pixmap(); }

void TOVEditButton::SetGraphicPicture(const QPixmap& APicture) {
  // An equal cacheKey means the same pixmap, so nothing changes.
  if (APicture.cacheKey() == FImage->pixmap().cacheKey()) return;
  FImage->setPixmap(APicture);
  // A null picture hides the label in any mode. A picture set in another mode stays hidden until
  // gmPicture is chosen.
  if (APicture.isNull())
    FImage->hide();
  else if (FGraphicMode == TOVEditButtonGraphicMode::gmPicture)
    FImage->show();
}

void TOVEditButton::SetStyleFontSize(int32_t AValue) {
  if (FStyleFontSize == AValue) return;
  FStyleFontSize = AValue;
  LayoutToStyle();
}

void TOVEditButton::SetStyleWidth(int32_t AValue) {
  if (FStyleWidth == AValue) return;
  FStyleWidth = AValue;
  LayoutToStyle();
}

void TOVEditButton::LayoutToStyle() {
  // x scales style values to the current font: a font 20 high with a style font 15 high gives x =
  // 30 / 25 = 1.2, so a style width of 25 becomes 30. Only the width is set; the height is left as
  // it is.
  const double x = (FontHeightOf(font()) + 10.0) / (FontHeightForSize(FStyleFontSize) + 10.0);
  resize(RoundHalfUp(FStyleWidth * x), height());
  if (FGraphicMode != TOVEditButtonGraphicMode::gmShape) return;
  const int32_t shapeWidth = RoundHalfUp(FEditButtonShape->GetStyleWidth() * x);
  const int32_t shapeHeight = RoundHalfUp(FEditButtonShape->GetStyleHeight() * x);
  // Centres the shape one pixel left and lower; e.g. a 30x24 button with an 18x18 shape gives x =
  // round(6) - 1 = 5 and y = round(2) + 1 = 3.
  FShape->setGeometry(RoundHalfUp((width() - shapeWidth) / 2.0) - 1,
                      RoundHalfUp((height() - shapeHeight - 2) / 2.0) + 1, shapeWidth, shapeHeight);
}

void TOVEditButton::SetDropDownMenu(QMenu* AMenu) {
  FDropDownMenu = AMenu;
  // Keyboard focus by Tab is offered only while there is a menu to open.
  setFocusPolicy(AMenu ? Qt::TabFocus : Qt::NoFocus);
}

void TOVEditButton::ShowDropDownMenu() {
  if (!FDropDownMenu) return;
  const QList<QAction*> items = FDropDownMenu->actions();
  // Only the first item receives the host's tag.
  if (!items.isEmpty()) SetControlTag(items.first(), GetControlTag(FParentAsWinControl));
  // The menu opens below the button's bottom-left corner.
  FDropDownMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TOVEditButton::ShowDropDownMenuFromKeyboard() {
  ShowDropDownMenu();
  ActivateFirstItem(FDropDownMenu);
}

bool TOVEditButton::event(QEvent* AEvent) {
  // The base handles the event first; the host hears of the visibility change afterwards.
  const bool handled = QWidget::event(AEvent);
  if (AEvent->type() == QEvent::ShowToParent || AEvent->type() == QEvent::HideToParent) NotifyHost();
  return handled;
}

bool TOVEditButton::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FImage || AWatched == FShape) {
    switch (AEvent->type()) {
      case QEvent::MouseButtonPress:
      // Presses and double clicks on the graphic are consumed and handled by GraphicMouseDown;
      // releases pass on. A context menu is swallowed on the shape and passed on from the picture.
      case QEvent::MouseButtonDblClick: GraphicMouseDown(static_cast<QMouseEvent*>(AEvent)); return true;
      case QEvent::ContextMenu:
        if (AWatched == FShape) return true;
        break;
      default: break;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TOVEditButton::resizeEvent(QResizeEvent* AEvent) {
  FImage->setGeometry(rect());
  // Only width changes reach the host; height changes don't.
  if (AEvent->size().width() != AEvent->oldSize().width()) NotifyHost();
}

void TOVEditButton::mousePressEvent(QMouseEvent* AEvent) {
  // A right press only tries the menu and never reaches OnMouseDown.
  if (AEvent->button() == Qt::RightButton) {
    ShowDropDownMenu();
    return;
  }
  if (AEvent->button() == Qt::LeftButton) {
    // A left press with neither handler but with a menu opens the menu at once; otherwise a click
    // is armed, to fire on release.
    if (!FOnMouseDown && !FOnClick && FDropDownMenu) {
      ShowDropDownMenu();
      return;
    }
    FClickPending = true;
  }
  // Other buttons reach OnMouseDown too, without arming a click.
  if (FOnMouseDown) FOnMouseDown(this, AEvent->button(), AEvent->modifiers(), AEvent->position().toPoint());
}

void TOVEditButton::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return;
  // The click fires only for a release inside the button after a left press here; releasing
  // outside cancels it.
  const bool clicked = FClickPending && rect().contains(AEvent->position().toPoint());
  FClickPending = false;
  if (clicked && FOnClick) FOnClick(this);
}

// A right click is the drop-down menu's, never the host's context menu; the Menu key opens it.
void TOVEditButton::contextMenuEvent(QContextMenuEvent* AEvent) {
  AEvent->accept();
  if (AEvent->reason() == QContextMenuEvent::Keyboard) ShowDropDownMenuFromKeyboard();
}

void TOVEditButton::keyPressEvent(QKeyEvent* AEvent) {
  const int key = AEvent->key();
  // Space, Return or Enter with no modifier (the keypad flag aside) count as a press.
  const bool press = (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
                     (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // A menu takes precedence over OnClick, for a press as for the menu and drop-down keys.
  if (FDropDownMenu && (press || IsMenuKey(AEvent) || IsDropDownKey(AEvent))) {
    ShowDropDownMenuFromKeyboard();
  } else if (FOnClick && press) {
    FOnClick(this);
  } else {
    QWidget::keyPressEvent(AEvent);
  }
}

void TOVEditButton::GraphicMouseDown(QMouseEvent* AEvent) {
  const QPoint pos = AEvent->position().toPoint();
  switch (AEvent->button()) {
    case Qt::LeftButton:
      // Unlike a press on the button itself, a left press on the graphic calls OnClick at once,
      // with no release check.
      if (FOnMouseDown)
        FOnMouseDown(this, AEvent->button(), AEvent->modifiers(), pos);
      else if (FOnClick)
        FOnClick(this);
      else
        ShowDropDownMenu();
      break;
    case Qt::RightButton:
      // With no menu, a right press on the graphic goes to OnMouseDown.
      if (FDropDownMenu)
        ShowDropDownMenu();
      else if (FOnMouseDown)
        FOnMouseDown(this, AEvent->button(), AEvent->modifiers(), pos);
      break;
    default: break;
  }
}

void TOVEditButton::NotifyHost() {
  if (!FParentAsWinControl) return;
  // Hosts that don't implement TOVEditButtonHost are only repainted.
  if (auto* host = dynamic_cast<TOVEditButtonHost*>(FParentAsWinControl))
    host->SideButtonChanged();
  else
    FParentAsWinControl->update();
}

}  // namespace vrd
