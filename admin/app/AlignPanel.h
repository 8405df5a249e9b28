#pragma once
// Controls aligned inside their parent as the window's design places them: top-aligned ones
// stacked from the top and bottom-aligned ones from the bottom, each keeping its height, then
// left- and right-aligned ones keeping their widths, and client-aligned ones filling what is
// left. Within one alignment the order is the order in which the controls were aligned.
// Hidden controls take no room; controls without alignment keep the geometry they are given.
//
// Heights and widths of aligned controls are set through SetControlHeight and SetControlWidth,
// which realign the parent at once, also while the window is not shown yet.
#include <QFrame>
#include <cstdint>

#include "veredav/admin/controls/Colors.h"

namespace vrd {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Aligns AControl within its parent and realigns the parent. A control aligned from alNone
// goes after the others; one that changes between alignments keeps its place in the order.
void SetAlign(QWidget* AControl, TAlign AAlign);
TAlign GetAlign(const QWidget* AControl);
// Places the aligned children of AContainer and of every container below it.
void RealignControls(QWidget* AContainer);

void SetControlHeight(QWidget* AControl, int32_t AHeight);
void SetControlWidth(QWidget* AControl, int32_t AWidth);

// Background and text colours, blue-green-red: the colour behind a panel, or behind the
// text and items of an edit, a combo box or a scroll area.
void SetControlColor(QWidget* AControl, TColor AColor);
void SetFontColor(QWidget* AControl, TColor AColor);
// AColor, darkened or lightened as far as it takes to read at 4.5:1 on ABehind, the colour
// shown behind the control's text.
void SetReadableFontColor(QWidget* AControl, TColor AColor, const QColor& ABehind);

// A plain panel holding aligned or placed controls.
class TPanel : public QFrame {
  Q_OBJECT

 public:
  TPanel(QWidget* AParent, const QString& AName, TAlign AAlign = TAlign::alNone);
};

}  // namespace vrd
