/*
 * Breaks a text into lines for a given width and shortens it when there are too many. FitLines
 * lays out each paragraph with QTextLayout, first at word boundaries, then anywhere if that was
 * too long, and elides only when both fail. LinesThatFit turns a height into a line count that can
 * serve as max_lines.
 */
#include "ui/text_fit.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <climits>

namespace ui {

namespace {

// One paragraph broken into lines of at most width pixels.
QStringList BreakParagraph(const QString& paragraph, const QFont& font, int width,
                           QTextOption::WrapMode mode) {
  // An empty paragraph still yields one empty line, so blank lines in the text are kept and count
  // towards the limit.
  if (paragraph.isEmpty()) return {QString()};
  QTextLayout layout(paragraph, font);
  QTextOption option;
  option.setWrapMode(mode);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

}  // namespace

// Measures a growing stack of "X" lines until it is too high. The first line is never tested, so a
// height below one line still gives 1.
int LinesThatFit(const QFont& font, int height) {
  QFontMetrics fm(font);
  QString probe = QStringLiteral("X");
  int lines = 1;
  for (;;) {
    probe += QStringLiteral("\nX");
    if (fm.boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2), 0, probe).height() > height)
      return lines;
    ++lines;
  }
}

FittedText FitLines(const QString& text, const QFont& font, int width, int max_lines) {
  max_lines = std::max(1, max_lines);
  auto lay_out = [&](QTextOption::WrapMode mode) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
      lines << BreakParagraph(paragraph, font, width, mode);
    return lines;
  };
  QStringList lines = lay_out(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // A long word moved whole to the next line may leave too little room: rather broken
  // anywhere than cut.
  if (lines.size() > max_lines) {
    QStringList tight = lay_out(QTextOption::WrapAnywhere);
    // If breaking anywhere doesn't fit either, the word-wrapped lines stay and are shortened
    // below.
    if (tight.size() <= max_lines) lines = tight;
  }
  FittedText fitted;
  if (lines.size() > max_lines) {
    const QString rest = lines.mid(max_lines - 1).join(QLatin1Char(' '));
    lines = lines.mid(0, max_lines - 1);
    lines << QFontMetrics(font).elidedText(rest, Qt::ElideMiddle, width);
    fitted.elided = true;
  }
  fitted.shown = lines.join(QLatin1Char('\n'));
  return fitted;
}

}  // namespace ui
