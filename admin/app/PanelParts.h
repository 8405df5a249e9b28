#pragma once
// The collapsible panels of the window (the left-hand panels and the detail panels): the
// controls a panel is made of, its record, and the look of its title; and the small controls
// the window's parts are built from. Lengths are design pixels for 96 dots per inch, scaled
// when they are set.
#include <QString>
#include <cstdint>
#include <tuple>

#include "veredav/admin/controls/PanelRecord.h"
#include "veredav/platform/Strings.h"

class QLabel;
class QLineEdit;
class QPixmap;
class QScrollArea;
class QTreeWidget;
class QWidget;

namespace vrd {

class TPanel;
class TSpeedButton;

constexpr int32_t kTitleBarHeight = 24;
constexpr int32_t kArrowSize = 16;
constexpr int32_t kTitleTextLeft = 32;
constexpr int32_t kExtraHeight = 8;

QLabel* MakeLabel(QWidget* AParent, const QString& AName, const QString& AText, int32_t ALeft, int32_t ATop);
QLabel* MakeImage(QWidget* AParent, const QString& AName, const QPixmap& APicture);
QLineEdit* MakeReadOnlyEdit(QWidget* AParent, const QString& AName, int32_t ALeft, int32_t ATop, int32_t AWidth);
TSpeedButton* MakeButton(QWidget* AParent, const QString& AName, const String& ACaption, int32_t ALeft, int32_t ATop,
                         int32_t AWidth);
// A scroll box filling its parent, with a plain panel to hold its controls.
QScrollArea* MakeScrollBox(QWidget* AParent, const QString& AName, int32_t AContentWidth, int32_t AContentHeight);

// The controls of a collapsible panel: main panel, title bar with its picture, arrows, title
// and resize strip, content with its extra strip, and the tree (none for most detail panels).
struct TPanelParts {
  TPanel* Main = nullptr;
  TPanel* TitleBar = nullptr;
  QLabel* TitleImage = nullptr;
  QLabel* ArrowRight = nullptr;
  QLabel* ArrowDown = nullptr;
  QLabel* Title = nullptr;
  QLabel* Resize = nullptr;
  TPanel* Content = nullptr;
  TPanel* Extra = nullptr;
  QTreeWidget* Tree = nullptr;
  auto Values() const {
    return std::make_tuple(Main, TitleBar, TitleImage, ArrowRight, ArrowDown, Title, Resize, Content, Extra, Tree);
  }
};
// The controls of a panel below AParent, AWidth design pixels wide, closed to its title bar;
// ASuffix ends the names of its controls.
TPanelParts CreatePanelParts(TPanel* AParent, const QString& AMainName, const QString& ATitleBarName,
                             const QString& ASuffix, int32_t AWidth);
// The record of a panel made of AParts, closed, with its minimum height (design pixels).
TOVPanel NewPanelRecord(const String& AName, const TPanelParts& AParts, int32_t AMinHeight);
// Title look of an open or closed panel: arrows and bold title.
void ShowPanelOpen(const TOVPanel& APanel, bool AOpen);
void UnderlineTitle(const TOVPanel& APanel, bool AUnderline);
void SetTreeTabStop(const TOVPanel& APanel, bool ATabStop);
// The index of the panel whose title bar holds Sender: its main panel's Tag.
int32_t PanelIndexOfSender(const QWidget* Sender);
// The panel's height, remembered as its last open height.
void SetPanelHeight(TOVPanel& APanel, int32_t AHeight);

}  // namespace vrd
