/*
 * Measures a font as integer base units and scales dialog units to pixels with them. Positions and
 * sizes are rounded separately, so a right edge may differ by a pixel from converting x + cx at
 * once.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

namespace ui {

QFont DialogFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

QWidget* WithDialogFont(QWidget* w) {
  w->setFont(DialogFont());
  return w;
}

BaseUnits BaseUnitsOf(const QFont& font) {
  QFontMetrics fm(font);
  int extent = fm.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  BaseUnits units;
  // An extent of 312 gives 312 / 26 = 12, then 13 / 2 = 6.
  units.cx = (extent / 26 + 1) / 2;
  units.cy = fm.height();
  if (units.cx < 1) units.cx = 1;
  if (units.cy < 1) units.cy = 1;
  return units;
}

namespace {

int MulDiv(int value, int mul, int div) {
  // The product is widened to avoid overflow. 5 * 6 / 4 gives (30 + 2) / 4 = 8, and -5 gives -8.
  long long p = static_cast<long long>(value) * mul;
  long long half = div / 2;
  return static_cast<int>(p >= 0 ? (p + half) / div : (p - half) / div);
}

}  // namespace

int UnitsToPixelsX(int x, const BaseUnits& units) { return MulDiv(x, units.cx, 4); }
int UnitsToPixelsY(int y, const BaseUnits& units) { return MulDiv(y, units.cy, 8); }

QRect UnitsToPixels(int x, int y, int cx, int cy, const BaseUnits& units) {
  return QRect(UnitsToPixelsX(x, units), UnitsToPixelsY(y, units), UnitsToPixelsX(cx, units),
               UnitsToPixelsY(cy, units));
}

}  // namespace ui
