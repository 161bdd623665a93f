#pragma once
// A static text fitted to its rectangle: broken into the lines the rectangle holds, and
// cut visibly when it needs more.
#include <QFont>
#include <QRect>
#include <QString>

namespace ui {

struct FittedText {
  QString shown;        // the lines, joined by '\n'
  bool elided = false;  // part of the text is left out ("…" marks where)
};

// How many lines of font fit in height pixels (at least one).
int LinesThatFit(const QFont& font, int height);

// text ('\n' breaks a line) laid out in width pixels: broken at word boundaries, or
// anywhere in a word wider than a line (a path), or anywhere at all when only that makes
// it fit. When it needs more than max_lines lines, the last line holds the rest elided
// in its middle, so that the text's start and its end both show.
FittedText FitLines(const QString& text, const QFont& font, int width, int max_lines);

}  // namespace ui
