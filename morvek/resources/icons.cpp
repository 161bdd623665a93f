// The program's icons, drawn here: MORVEK1 a crescent moon over the night (the frame's
// icon), MORVEK2 the Velmoran's pointed hat with its star (the picture in the window).
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "morvek/resources/resources.h"
#include "ui/icons.h"

namespace morvek {

namespace {

void PaintStar(QPainter& p, QPointF centre, qreal outer, const QColor& colour) {
  QPainterPath star;
  for (int i = 0; i < 10; ++i) {
    qreal r = (i % 2 == 0) ? outer : outer * 0.42;
    qreal a = -M_PI / 2 + i * M_PI / 5;
    QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    if (i == 0) star.moveTo(pt);
    else star.lineTo(pt);
  }
  star.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(star);
}

void PaintMorvek1(QPainter& p, const QRect& r) {
  qreal s = r.width();
  QRectF box(r.x() + s * 0.04, r.y() + s * 0.04, s * 0.92, s * 0.92);
  p.setPen(QPen(QColor(10, 20, 60), s / 32.0));
  p.setBrush(QColor(24, 40, 110));
  p.drawRoundedRect(box, s * 0.15, s * 0.15);
  // The crescent: a full disc with a night-coloured disc taken out of it.
  QPainterPath moon;
  moon.addEllipse(QPointF(r.x() + s * 0.45, r.y() + s * 0.52), s * 0.30, s * 0.30);
  QPainterPath bite;
  bite.addEllipse(QPointF(r.x() + s * 0.58, r.y() + s * 0.44), s * 0.26, s * 0.26);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 220, 90));
  p.drawPath(moon.subtracted(bite));
  PaintStar(p, QPointF(r.x() + s * 0.76, r.y() + s * 0.25), s * 0.10, QColor(255, 250, 210));
  PaintStar(p, QPointF(r.x() + s * 0.80, r.y() + s * 0.72), s * 0.06, QColor(255, 250, 210));
}

void PaintMorvek2(QPainter& p, const QRect& r) {
  qreal s = r.width();
  // The brim.
  p.setPen(QPen(QColor(40, 10, 60), s / 32.0));
  p.setBrush(QColor(90, 40, 140));
  p.drawEllipse(QRectF(r.x() + s * 0.06, r.y() + s * 0.72, s * 0.88, s * 0.22));
  // The cone, leaning a little.
  QPainterPath cone;
  cone.moveTo(r.x() + s * 0.22, r.y() + s * 0.82);
  cone.quadTo(r.x() + s * 0.45, r.y() + s * 0.40, r.x() + s * 0.70, r.y() + s * 0.04);
  cone.quadTo(r.x() + s * 0.66, r.y() + s * 0.45, r.x() + s * 0.80, r.y() + s * 0.82);
  cone.closeSubpath();
  p.setBrush(QColor(110, 50, 170));
  p.drawPath(cone);
  // The band and the star.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 190, 60));
  p.drawRect(QRectF(r.x() + s * 0.25, r.y() + s * 0.70, s * 0.53, s * 0.07));
  PaintStar(p, QPointF(r.x() + s * 0.53, r.y() + s * 0.48), s * 0.12, QColor(250, 220, 90));
}

}  // namespace

void RegisterMorvekIcons() {
  ui::RegisterIcon("MORVEK1", PaintMorvek1);
  ui::RegisterIcon("MORVEK2", PaintMorvek2);
}

}  // namespace morvek
