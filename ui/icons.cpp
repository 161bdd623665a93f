/*
 * Keeps one map from icon names to paint functions and renders pixmaps from it on request; it also
 * draws the faces of picture buttons. Registration and lookup both pass the name through Upper, so
 * they agree on the key. ButtonFace does not use the map: it picks a glyph by id and puts the word
 * below it.
 */
#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <map>
#include <string>

namespace ui {

namespace {

std::string Upper(std::string_view name) {
  std::string s(name);
  // Only ASCII letters are folded, whatever the locale; other bytes, such as those of UTF-8
  // sequences, stay as they are.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::map<std::string, IconPainter>& Registry() {
  // Created on the first call, so icons can be registered even during static initialisation.
  static std::map<std::string, IconPainter> registry;
  return registry;
}

void PaintCheck(QPainter& p, const QRectF& r, const QColor& colour) {
  QPainterPath path;
  // Points and pen width are fractions of r, so the mark scales with the face.
  path.moveTo(r.left() + r.width() * 0.10, r.top() + r.height() * 0.55);
  path.lineTo(r.left() + r.width() * 0.40, r.top() + r.height() * 0.85);
  path.lineTo(r.left() + r.width() * 0.92, r.top() + r.height() * 0.18);
  p.setPen(QPen(colour, r.width() * 0.18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

void PaintCross(QPainter& p, const QRectF& r, const QColor& colour) {
  p.setPen(QPen(colour, r.width() * 0.18, Qt::SolidLine, Qt::RoundCap));
  QRectF in = r.adjusted(r.width() * 0.18, r.height() * 0.18, -r.width() * 0.18,
                         -r.height() * 0.18);
  p.drawLine(in.topLeft(), in.bottomRight());
  p.drawLine(in.topRight(), in.bottomLeft());
}

void PaintQuestion(QPainter& p, const QRectF& r, const QColor& colour) {
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(static_cast<int>(r.height() * 0.95));
  p.setFont(f);
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

void RegisterIcon(std::string_view name, IconPainter paint) { Registry()[Upper(name)] = paint; }

bool HasIcon(std::string_view name) { return Registry().count(Upper(name)) != 0; }

QPixmap IconPixmap(std::string_view name, int size) {
  auto it = Registry().find(Upper(name));
  // The size is tested too, so zero or less also yields a null pixmap.
  if (it == Registry().end() || size <= 0) return QPixmap();
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  it->second(painter, QRect(0, 0, size, size));
  return pixmap;
}

QIcon IconByName(std::string_view name) {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap = IconPixmap(name, size);
    // An unknown name gives no pixmap at any size, and the icon stays null.
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap ButtonFace(int id, std::string_view text, QSize size, bool enabled) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  QString word = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  word.remove(QLatin1Char('&'));
  QColor colour;
  void (*glyph)(QPainter&, const QRectF&, const QColor&) = nullptr;
  switch (id) {
    case kIdOk: glyph = PaintCheck; colour = QColor(0, 128, 0); if (word.isEmpty()) word = "OK"; break;
    case kIdCancel: glyph = PaintCross; colour = QColor(192, 0, 0); if (word.isEmpty()) word = "Cancel"; break;
    case kIdHelp: glyph = PaintQuestion; colour = QColor(0, 64, 160); if (word.isEmpty()) word = "Help"; break;
    default: break;
  }
  QColor ink = enabled ? QColor(0, 0, 0) : QColor(128, 128, 128);
  // Set after the switch so that grey replaces the glyph's own colour.
  if (!enabled) colour = QColor(150, 150, 150);

  int h = size.height();
  QRectF glyph_rect(0, 0, 0, 0);
  if (glyph) {
    qreal g = h * 0.5;
    // For a face of 80 x 40 the glyph is 20 square at x = 30, y = 3.2, and the word's band starts
    // below it at y = 24.
    glyph_rect = QRectF((size.width() - g) / 2.0, h * 0.08, g, g);
    // The glyph's pen and font (the "?" is bold) stay with the glyph, not the word.
    p.save();
    glyph(p, glyph_rect, colour);
    p.restore();
  }
  QFont f = p.font();
  // A height of 40 gives 12 pixels; a height of 20 would give 6 and is raised to 8.
  f.setPixelSize(qMax(8, h * 3 / 10));
  p.setFont(f);
  p.setPen(ink);
  QRectF text_rect = glyph ? QRectF(0, h * 0.60, size.width(), h * 0.38)
                           : QRectF(0, 0, size.width(), h);
  p.drawText(text_rect, Qt::AlignCenter, word);
  return pixmap;
}

}  // namespace ui
