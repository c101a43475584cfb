#include "controls/charts/cellnumbers.h"

#include "controls/charts/fieldpainter.h"
#include "controls/charts/numbertext.h"
#include "platform/system/uitext.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString TextOf(const CellNumbers::Number& n, int decimals) {
  return n.text.isEmpty() ? NumberText::Decimal(n.value, decimals) : n.text;
}

QFont Sized(const QFont& base, int pixels) {
  QFont f = base;
  f.setPixelSize(pixels);
  return f;
}

// The smallest type: that of any text on a screen, and on paper (in points) the
// size of footnotes, 7 of the 9 points of the body text.
int Floor(const QPainter& p) {
  const int body = QFontInfo(p.font()).pixelSize();
  return std::clamp(static_cast<int>(std::lround(body * 7.0 / 9.0)), 6, FieldPainter::kSmallestType);
}

// The dot's radius in a square of the side.
double DotRadius(double side) { return std::max(1.0, side * 0.08); }

// A hair of room on each side, so neighbouring numbers never touch.
double Room(double side) { return side - std::max(1.0, side * 0.06); }

}  // namespace

CellNumbers::Fitted CellNumbers::Fit(QPainter& p, const Cells& cells, const std::vector<Number>& numbers, double share) {
  Fitted fit;
  const int floor = Floor(p);
  const double side = cells.height;
  const double room = Room(cells.width);
  int pixels = std::max(floor, static_cast<int>(std::min(cells.width, cells.height) * share));
  // The type for the whole map: the largest in which every number fits, not below the floor.
  for (; pixels > floor; --pixels) {
    const QFontMetricsF m(Sized(p.font(), pixels), p.device());
    const bool all = std::all_of(numbers.begin(), numbers.end(), [&](const Number& n) {
      return m.horizontalAdvance(TextOf(n, n.decimals)) <= room && m.height() <= side + 1;
    });
    if (all) break;
  }
  fit.pixels = pixels;
  const QFontMetricsF m(Sized(p.font(), pixels), p.device());
  for (const Number& n : numbers) {
    QString text = TextOf(n, n.decimals);
    if (m.horizontalAdvance(text) > room && n.text.isEmpty() && n.decimals > 0) text = TextOf(n, n.decimals - 1);
    if (m.horizontalAdvance(text) <= room) {
      fit.shown.push_back(text);
      fit.noted.push_back(0);
      continue;
    }
    // The note's number beside the dot where it fits; else the note names the location.
    const QString mark = QString::number(fit.notes.size() + 1);
    if (m.horizontalAdvance(mark) + 3 * DotRadius(side) <= room)
      fit.notes << u"%1: %2"_s.arg(mark, TextOf(n, n.decimals));
    else
      fit.notes << u"%1: %2 (x %3°, y %4°)"_s
                       .arg(mark, TextOf(n, n.decimals), NumberText::Decimal(n.x, 0), NumberText::Decimal(n.y, 0));
    fit.shown.push_back({});
    fit.noted.push_back(static_cast<int>(fit.notes.size()));
  }
  return fit;
}

double CellNumbers::NotesHeight(QPainter& p, double width, const QStringList& notes, bool draw, const QRectF& at) {
  if (notes.isEmpty()) return 0;
  std::vector<FieldPainter::Item> items;
  for (const QString& n : notes) items.push_back({n, false});
  return FieldPainter::Flow(p, QRectF(at.left(), at.top(), width, at.height()), items, draw);
}

QRectF CellNumbers::MapArea(QPainter& p, const QRectF& area, const std::vector<Number>& numbers, const Place& place,
                            double share) {
  const Fitted fit = Fit(p, place(area), numbers, share);
  if (fit.notes.isEmpty()) return area;
  // The notes take the bottom; the map the rest, with the notes its smaller squares need.
  // The map keeps at least half the area whatever the notes need.
  QRectF map = area;
  const auto room = [&](const QStringList& notes) {
    return std::min(area.height() / 2, NotesHeight(p, area.width(), notes, false, area));
  };
  map.setBottom(area.bottom() - room(fit.notes));
  const Fitted smaller = Fit(p, place(map), numbers, share);
  map.setBottom(area.bottom() - room(smaller.notes));
  return map;
}

void CellNumbers::Paint(QPainter& p, const QRectF& area, const std::vector<Number>& numbers, const Place& place,
                        double share) {
  const QRectF map = MapArea(p, area, numbers, place, share);
  const Cells cells = place(map);
  const Fitted fit = Fit(p, cells, numbers, share);
  p.save();
  p.setFont(Sized(p.font(), fit.pixels));
  const QFontMetricsF m(p.font(), p.device());
  for (std::size_t i = 0; i < numbers.size() && i < cells.centres.size(); ++i) {
    const QPointF c = cells.centres[i];
    const QRectF cell(c.x() - cells.width / 2, c.y() - cells.height / 2, cells.width, cells.height);
    p.setPen(numbers[i].color);
    if (!fit.shown[i].isEmpty()) {
      p.drawText(cell, Qt::AlignCenter, fit.shown[i]);
      continue;
    }
    // A dot, and the note's number beside it where that fits.
    const QString mark = QString::number(fit.noted[i]);
    const double r = DotRadius(cells.height);
    const bool numbered = m.horizontalAdvance(mark) + 3 * r <= Room(cells.width);
    const QPointF dot = numbered ? QPointF(c.x() - m.horizontalAdvance(mark) / 2 - r, c.y()) : c;
    p.setBrush(numbers[i].color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(dot, r, r);
    if (numbered) {
      p.setPen(numbers[i].color);
      p.drawText(QRectF(dot.x() + 2 * r, cell.top(), m.horizontalAdvance(mark) + 1, cell.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, mark);
    }
  }
  p.restore();
  if (!fit.notes.isEmpty()) {
    p.save();
    p.setPen(Qt::black);
    NotesHeight(p, area.width(), fit.notes, true, QRectF(area.left(), map.bottom(), area.width(), area.bottom() - map.bottom()));
    p.restore();
  }
}
