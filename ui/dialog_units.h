#pragma once
// Dialog units to pixels by the old base-unit rule: one horizontal unit is a quarter of
// the dialog font's average character width, one vertical unit an eighth of its height.
#include <QFont>
#include <QRect>

class QWidget;

namespace ui {

// The dialog font: 8-point sans serif.
QFont DialogFont();
// Gives w the dialog font and returns it (for base classes that measure it at once).
QWidget* WithDialogFont(QWidget* w);

struct BaseUnits {
  int cx = 6;   // average character width in pixels
  int cy = 13;  // character height in pixels
};

// Average width as the old platform measured it: the extent of "A".."Z""a".."z" over 26,
// plus one, halved; the height is the font's line height.
BaseUnits BaseUnitsOf(const QFont& font);

// MulDiv rounding: x * cx / 4 and y * cy / 8, rounded half away from zero.
int UnitsToPixelsX(int x, const BaseUnits& units);
int UnitsToPixelsY(int y, const BaseUnits& units);
QRect UnitsToPixels(int x, int y, int cx, int cy, const BaseUnits& units);

}  // namespace ui
