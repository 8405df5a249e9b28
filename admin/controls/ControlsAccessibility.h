#pragma once
// What a screen reader learns of the owner-drawn controls, which Qt's own descriptions of their
// base classes would leave empty or wrong: the text a static text paints, the shown part of a
// drop-down's name=value item, what a side button opens, and the value-list grid as a table of
// rows, cells and column titles.
class QObject;

namespace vrd {

class TValueListGrid;

// Makes the controls' descriptions known to Qt; the controls call it as they are made.
void UseControlsAccessibility();

// The grid's current cell moved or the grid took the focus: a screen reader in use hears of it.
void GridCurrentCellChanged(TValueListGrid* AGrid);

}  // namespace vrd
