/*
 * Paints the program icon from shapes scaled to the requested size, and collects five sizes in one
 * QIcon.
 */
#include "res/icons.h"

#include <QPainter>

QPixmap ProgramIconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient field(size / 2.0, size / 2.0, size / 2.0);
  field.setColorAt(0.0, QColor(250, 250, 250));
  field.setColorAt(0.7, QColor(150, 150, 150));
  field.setColorAt(1.0, QColor(40, 40, 40));
  p.setBrush(field);
  p.setPen(QPen(QColor(30, 60, 110), size / 16.0));
  p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  // At size 64 the spot is centred at 43.52, 35.2 with radii 4.48 and 6.4; without NoPen the rim's
  // outline would enlarge it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 20));
  p.drawEllipse(QPointF(size * 0.68, size * 0.55), size * 0.07, size * 0.1);
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(ProgramIconPixmap(size));
  return icon;
}
