#pragma once
// The side button of the owner-drawn text controls: a plain colour, a picture or a shape, as
// wide as its host's font asks, reporting clicks to its owner or dropping a menu down below it.
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "veredav/admin/controls/Colors.h"
#include "veredav/admin/controls/Shape.h"

class QKeyEvent;
class QLabel;

namespace vrd {

// The keys that open a control's menu from the keyboard: the Menu key and Shift+F10.
bool IsMenuKey(int AKey, Qt::KeyboardModifiers AModifiers);
bool IsMenuKey(const QKeyEvent* AEvent);
// Alt+Down, which opens a drop-down.
bool IsDropDownKey(int AKey, Qt::KeyboardModifiers AModifiers);
bool IsDropDownKey(const QKeyEvent* AEvent);
// The first item of a menu just opened by a key becomes the active one, so that Return chooses it.
void ActivateFirstItem(QMenu* AMenu);

enum class TOVEditButtonGraphicMode { gmColor, gmPicture, gmShape };

// A control whose text margins depend on the side buttons it carries.
class TOVEditButtonHost {
 public:
  // One of its side buttons was shown, hidden or resized.
  virtual void SideButtonChanged() = 0;

 protected:
  ~TOVEditButtonHost() = default;
};

class TOVEditButton;

// The shape settings of a side button; its sizes are given at the button's style font.
class TOVEditButtonShape {
 public:
  // Remembers both; neither is owned.
  TOVEditButtonShape(TOVEditButton* AOwner, TOVShape* AShape);

  const QBrush& GetBrush() const;
  void SetBrush(const QBrush& ABrush);
  const QPen& GetPen() const;
  void SetPen(const QPen& APen);
  TShapeType GetShape() const;
  void SetShape(TShapeType AShape);
  int32_t GetStyleHeight() const { return FStyleHeight; }
  void SetStyleHeight(int32_t AValue);
  int32_t GetStyleWidth() const { return FStyleWidth; }
  void SetStyleWidth(int32_t AValue);

 private:
  TOVEditButton* FOVEditButtonOwner;  // not owned
  TOVShape* FActualShape;             // not owned: the button's child
  int32_t FStyleHeight = 0;
  int32_t FStyleWidth = 0;
};

class TOVEditButton : public QWidget {
  Q_OBJECT

 public:
  using TClickEvent = std::function<void(TOVEditButton* Sender)>;
  // APos is in the coordinates of the widget that received the press (the button, its picture
  // or its shape).
  using TMouseDownEvent = std::function<void(TOVEditButton* Sender, Qt::MouseButton AButton,
                                             Qt::KeyboardModifiers AShift, QPoint APos)>;

  // AOwner is the host control: it becomes the parent, which frees the button.
  explicit TOVEditButton(QWidget* AOwner);
  ~TOVEditButton() override;

  TColor GetColor() const { return FColor; }
  void SetColor(TColor AColor);
  TOVEditButtonGraphicMode GetGraphicMode() const { return FGraphicMode; }
  void SetGraphicMode(TOVEditButtonGraphicMode AMode);
  QPixmap GetGraphicPicture() const;
  void SetGraphicPicture(const QPixmap& APicture);
  TOVEditButtonShape& GetGraphicShape() { return *FEditButtonShape; }
  // Non-owning: the host.
  QWidget* GetParentAsWinControl() const { return FParentAsWinControl; }
  int32_t GetStyleFontSize() const { return FStyleFontSize; }
  void SetStyleFontSize(int32_t AValue);
  int32_t GetStyleWidth() const { return FStyleWidth; }
  void SetStyleWidth(int32_t AValue);
  // Non-owning; forgotten when the menu is destroyed. A button with a menu is a stop of the Tab
  // key, and its menu opens from the keyboard too.
  QMenu* GetDropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(QMenu* AMenu);
  const TClickEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TClickEvent AEvent) { FOnClick = std::move(AEvent); }
  const TMouseDownEvent& GetOnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseDownEvent AEvent) { FOnMouseDown = std::move(AEvent); }

  // Scales the width (and in gmShape the shape) from the style font to the button's font.
  void LayoutToStyle();
  // Pops the drop-down menu up directly below the button's left edge, its first item tagged
  // with the host's tag.
  void ShowDropDownMenu();
  // The same, opened by a key, with its first item active.
  void ShowDropDownMenuFromKeyboard();

 protected:
  bool event(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  void GraphicMouseDown(QMouseEvent* AEvent);
  void NotifyHost();

  std::unique_ptr<TOVEditButtonShape> FEditButtonShape;
  QLabel* FImage;     // child, freed with the button
  TOVShape* FShape;   // child, freed with the button
  int32_t FStyleFontSize = 0;
  int32_t FStyleWidth = 0;
  TOVEditButtonGraphicMode FGraphicMode = TOVEditButtonGraphicMode::gmColor;
  QPointer<QMenu> FDropDownMenu;
  QWidget* FParentAsWinControl;  // the host; it owns the button
  TColor FColor = clWindow;
  bool FClickPending = false;
  TClickEvent FOnClick;
  TMouseDownEvent FOnMouseDown;
};

}  // namespace vrd
