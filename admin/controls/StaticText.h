#pragma once
// Read-only text with side buttons. While its own caption is empty it shows SpecialCaption
// (or lets its owner draw through OnDrawText) after the padding and the visible left button.
#include <QLabel>
#include <QString>
#include <functional>

#include "veredav/admin/controls/TextControlStyle.h"

namespace vrd {

enum class TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

class TOVStaticText : public QLabel, public TOVTextControlStyle {
  Q_OBJECT

 public:
  // Rect is the client rectangle, ClipRect what the text may cover, (X, Y) where it starts.
  using TDrawTextEvent = std::function<void(TOVStaticText* Control, QPainter& Canvas, const QRect& Rect,
                                            const QRect& ClipRect, int32_t X, int32_t Y)>;
  using TEnterEvent = std::function<void(TOVStaticText* Sender)>;

  explicit TOVStaticText(QWidget* AOwner = nullptr);
  ~TOVStaticText() override;

  using TOVTextControlStyle::GetRightButton;
  using TOVTextControlStyle::GetStyleHeight;
  using TOVTextControlStyle::SetStyleHeight;

  // sbsSingle draws the flat border, sbsSunken Qt's sunken panel.
  TStaticBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle AStyle);
  const QString& GetSpecialCaption() const { return FSpecialCaption; }
  void SetSpecialCaption(const QString& ACaption);
  const TDrawTextEvent& GetOnDrawText() const { return FOnDrawText; }
  void SetOnDrawText(TDrawTextEvent AEvent) { FOnDrawText = std::move(AEvent); }
  const TEnterEvent& GetOnEnter() const { return FOnEnter; }
  void SetOnEnter(TEnterEvent AEvent) { FOnEnter = std::move(AEvent); }
  // The special caption is longer than the room it has: it ends in an ellipsis, and without a
  // tooltip of its own the control shows it whole as its tooltip.
  bool SpecialCaptionCut() const;

 protected:
  bool event(QEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  int32_t HeightRule() const override;
  bool BorderDrawn() const override;

 private:
  TStaticBorderStyle FBorderStyle = TStaticBorderStyle::sbsSingle;
  QString FSpecialCaption;
  TDrawTextEvent FOnDrawText;
  TEnterEvent FOnEnter;
};

}  // namespace vrd
