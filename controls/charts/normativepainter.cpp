#include "controls/charts/normativepainter.h"

#include "controls/charts/numbertext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kExtent = 30;   // degrees from fixation shown: the 24-2 grid and a margin
constexpr double kSpacing = 6;   // degrees between neighbouring locations

struct Grid {
  QRectF map;   // the square the field is drawn in
  double cell;  // one location's square

  explicit Grid(const QRectF& area) {
    const double side = std::min(area.width(), area.height());
    map = QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    cell = side / (2 * kExtent) * kSpacing;
  }
  QRectF At(int x, int y) const {
    const double s = map.width() / (2 * kExtent);
    const QPointF c(map.center().x() + x * s, map.center().y() - y * s);
    return {c.x() - cell / 2, c.y() - cell / 2, cell, cell};
  }
  void Axes(QPainter& p) const {
    p.save();
    p.setPen(QPen(QColor(190, 190, 190), 0));
    p.drawLine(QPointF(map.left(), map.center().y()), QPointF(map.right(), map.center().y()));
    p.drawLine(QPointF(map.center().x(), map.top()), QPointF(map.center().x(), map.bottom()));
    p.restore();
  }
};

// The caption line of a map cell; returns the area left for the map.
QRectF Caption(QPainter& p, const QRectF& area, const QString& text) {
  const double line = p.fontMetrics().height() + 2;
  p.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignHCenter | Qt::AlignVCenter, text);
  return area.adjusted(0, line, 0, 0);
}

QString DeviationName(NormativePainter::Deviation d) {
  return d == NormativePainter::kTotal ? u"Totalavvik, normativ (dB)"_s : u"Mønsteravvik (dB)"_s;
}

double Value(const NormativeAnalysis::Point& p, NormativePainter::Deviation d) {
  return d == NormativePainter::kTotal ? p.td : p.pd;
}

ProbabilityLevel LevelOf(const NormativeAnalysis::Point& p, NormativePainter::Deviation d) {
  return d == NormativePainter::kTotal ? p.tdLevel : p.pdLevel;
}

void NumberFont(QPainter& p, double cell, double share = 0.4) {
  QFont font = p.font();
  font.setPixelSize(std::max(5, static_cast<int>(cell * share)));
  p.setFont(font);
}

// In the map's place when there is nothing to draw.
void NoMap(QPainter& p, const QRectF& area, const NormativeAnalysis& a) {
  p.save();
  p.setPen(QColor(110, 110, 110));
  p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, NormativePainter::CoverageNote(a));
  p.restore();
}

}  // namespace

void NormativePainter::Symbol(QPainter& p, const QRectF& cell, ProbabilityLevel level) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const double side = cell.width() * 0.72;
  const QRectF box(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
  // Dots in an n × n grid, ever denser; the rarest level a solid square.
  const auto dots = [&](int n, double size) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const QPointF c(box.left() + (i + 0.5) * side / n, box.top() + (j + 0.5) * side / n);
        p.drawRect(QRectF(c.x() - size / 2, c.y() - size / 2, size, size));
      }
  };
  switch (level) {
    case ProbabilityLevel::None: dots(1, side * 0.14); break;
    case ProbabilityLevel::P5: dots(2, side * 0.2); break;
    case ProbabilityLevel::P2: dots(3, side * 0.2); break;
    case ProbabilityLevel::P1:
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          if ((i + j) % 2 == 0) p.drawRect(QRectF(box.left() + i * side / 4, box.top() + j * side / 4, side / 4, side / 4));
      break;
    case ProbabilityLevel::P0_5: p.drawRect(box); break;
  }
  p.restore();
}

void NormativePainter::NumberMap(QPainter& p, const QRectF& area, const NormativeAnalysis& a, Deviation d) {
  const QRectF rest = Caption(p, area, DeviationName(d));
  if (!a.valid) return NoMap(p, rest, a);
  const Grid g(rest);
  g.Axes(p);
  p.save();
  NumberFont(p, g.cell);
  for (const NormativeAnalysis::Point& pt : a.points) {
    if (pt.blindSpot) continue;
    p.setPen(LevelOf(pt, d) == ProbabilityLevel::None ? Qt::black : QColor(170, 0, 0));
    p.drawText(g.At(pt.x, pt.y), Qt::AlignCenter, NumberText::Decimal(Value(pt, d), 0));
  }
  p.restore();
}

void NormativePainter::SymbolMap(QPainter& p, const QRectF& area, const NormativeAnalysis& a, Deviation d) {
  const QRectF rest = Caption(p, area, d == kTotal ? u"Totalavvik, sannsynlighet"_s : u"Mønsteravvik, sannsynlighet"_s);
  if (!a.valid) return NoMap(p, rest, a);
  const Grid g(rest);
  g.Axes(p);
  for (const NormativeAnalysis::Point& pt : a.points)
    if (!pt.blindSpot) Symbol(p, g.At(pt.x, pt.y), LevelOf(pt, d));
}

double NormativePainter::Legend(QPainter& p, const QRectF& area) {
  const double line = p.fontMetrics().height() + 3;
  const ProbabilityLevel levels[] = {ProbabilityLevel::None, ProbabilityLevel::P5, ProbabilityLevel::P2,
                                     ProbabilityLevel::P1, ProbabilityLevel::P0_5};
  double y = area.top();
  for (ProbabilityLevel l : levels) {
    Symbol(p, QRectF(area.left(), y + 1, line - 2, line - 2), l);
    p.drawText(QRectF(area.left() + line + 4, y, area.width() - line - 4, line), Qt::AlignLeft | Qt::AlignVCenter,
               l == ProbabilityLevel::None ? u"innenfor normalen"_s : LevelText(l));
    y += line;
  }
  return y - area.top();
}

QString NormativePainter::CoverageNote(const NormativeAnalysis& a) {
  if (a.points.empty()) return u"Ingen normativ analyse: feltet har ingen 24-2-punkter"_s;
  if (!a.ageKnown) return u"Ingen normativ analyse: alderen er ukjent"_s;
  if (!a.valid) return u"Ingen normativ analyse"_s;
  if (!a.complete) return u"Ufullstendig 24-2 (%1 av 52 punkter): MD og PSD uten signifikansnivå"_s.arg(a.used);
  if (a.uncovered > 0) return u"Normativ analyse på 24-2-punktene (%1 av %2 punkter)"_s.arg(a.points.size()).arg(a.recordPoints);
  return {};
}

QString NormativePainter::FiguresLine(const NormativeAnalysis& a) {
  if (!a.valid) return {};
  const auto withLevel = [](double v, ProbabilityLevel l) -> QString {
    return NumberText::Decimal(v, 1) + u" dB"_s + (l == ProbabilityLevel::None ? QString() : u"  "_s + LevelText(l));
  };
  return u"MD %1   PSD %2"_s.arg(withLevel(a.md, a.mdLevel), withLevel(a.psd, a.psdLevel));
}

double NormativePainter::Figures(QPainter& p, const QRectF& area, const NormativeAnalysis& a) {
  QStringList lines;
  if (a.valid) {
    const auto level = [](ProbabilityLevel l) -> QString { return l == ProbabilityLevel::None ? QString() : LevelText(l); };
    lines << u"MD\t%1 dB\t%2"_s.arg(NumberText::Decimal(a.md, 2), level(a.mdLevel))
          << u"PSD\t%1 dB\t%2"_s.arg(NumberText::Decimal(a.psd, 2), level(a.psdLevel))
          << u"GH\t%1 dB"_s.arg(NumberText::Decimal(a.gh, 1))
          << u"Normal for alder %1 år"_s.arg(NumberText::Decimal(a.age, 0));
  }
  const QString note = CoverageNote(a);
  const double line = p.fontMetrics().height() + 2;
  double y = area.top();
  p.save();
  QFont bold = p.font();
  bold.setBold(true);
  // Columns wide enough for the bold type of a significant figure.
  const QFontMetricsF metrics(bold, p.device());
  const double columns[] = {0, metrics.horizontalAdvance(u"PSD  "_s), metrics.horizontalAdvance(u"-00,00 dB  "_s)};
  const QFont plain = p.font();
  for (const QString& text : lines) {
    const QStringList parts = text.split(u'\t');
    const bool significant = parts.size() > 2 && !parts[2].isEmpty();
    p.setFont(significant ? bold : plain);
    p.setPen(significant ? QColor(170, 0, 0) : Qt::black);
    double x = area.left();
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0) x += columns[std::min<qsizetype>(i, 2)];
      p.drawText(QRectF(x, y, area.right() - x, line), Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
    }
    y += line;
  }
  p.restore();
  if (!note.isEmpty()) {
    const QRectF box(area.left(), y, area.width(), area.bottom() - y);
    const QRectF used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, note);
    p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, note);
    y += used.height();
  }
  return y - area.top();
}

void NormativePainter::RegressionMap(QPainter& p, const QRectF& area, const PointwiseRegression& plr) {
  const QRectF rest = Caption(p, area, u"Punktvis trend (dB/år)"_s);
  if (!plr.valid) {
    p.drawText(rest, Qt::AlignCenter | Qt::TextWordWrap, u"For få undersøkelser for punktvis trend"_s);
    return;
  }
  const Grid g(rest);
  g.Axes(p);
  p.save();
  NumberFont(p, g.cell, 0.33);  // four characters a slope
  for (const PointwiseRegression::Location& l : plr.locations) {
    const QRectF cell = g.At(l.x, l.y);
    const bool marked = PointwiseRegression::Significant(l);
    if (marked) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(170, 0, 0));
      p.drawRect(cell.adjusted(1, 1, -1, -1));
    }
    p.setPen(marked ? Qt::white : l.p < 0.05 && l.fit.slope < 0 ? QColor(170, 0, 0) : Qt::black);
    p.drawText(cell, Qt::AlignCenter, NumberText::Decimal(l.fit.slope, 1));
  }
  p.restore();
}

QString NormativePainter::MdSlopeText(const TrendFit& fit) {
  if (!fit.valid) return u"MD (normativ): for få undersøkelser for en trend"_s;
  return u"MD (normativ): %1 ± %2 dB/år (95 % KI)"_s.arg(NumberText::Signed(fit.slope, 2),
                                                         NumberText::Decimal(fit.SlopeHalfWidth95(), 2));
}

QString NormativePainter::PoplrText(const Poplr& poplr) {
  if (!poplr.valid) return u"PoPLR: for få undersøkelser"_s;
  const QString p = poplr.p < 0.001 ? u"< 0,001"_s : u"= "_s + NumberText::Decimal(poplr.p, 3);
  return u"PoPLR: S = %1, p %2 (%3 permutasjoner, %4 punkter)"_s.arg(NumberText::Decimal(poplr.s, 1), p)
      .arg(poplr.permutations)
      .arg(poplr.locations);
}

double NormativePainter::Source(QPainter& p, const QRectF& area) {
  p.save();
  QFont f = p.font();
  f.setPixelSize(std::max(6, QFontMetrics(f).height() * 3 / 4));
  p.setFont(f);
  p.setPen(QColor(90, 90, 90));
  const double h = p.fontMetrics().height() + 2;
  p.drawText(QRectF(area.left(), area.bottom() - h, area.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
             NormativeModel::SourceNotice());
  p.restore();
  return h;
}
