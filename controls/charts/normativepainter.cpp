/*
 * Draws the results of a normative analysis and of the trend over a series: maps of numbers or
 * symbols, their key, the global figures and the notes on what they rest on. Maps share one grid
 * that turns degrees into cells, square for symbols and wider for numbers. A map first takes a
 * caption line off its area, then draws either the field or, without a valid analysis, the reason
 * in its place. The key and the figures can run as a measuring pass that draws nothing yet returns
 * the same height, and the text items are meant for FieldPainter::Flow.
 */
#include "controls/charts/normativepainter.h"

#include "controls/charts/cellnumbers.h"
#include "controls/charts/fieldpainter.h"
#include "controls/charts/numbertext.h"
#include "platform/system/uitext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kExtent = 30;   // degrees from fixation shown: the 24-2 grid and a margin
constexpr double kSpacing = 6;   // degrees between neighbouring locations

// Maps degrees from fixation to cells in a field centred in the area. The height is always the
// area's smaller side, and only the width may grow. In a 300 × 200 area a map is 200 × 200 with
// cells of 200 / 60 × 6 = 20; with a widest factor of 1.25 it would be 250 × 200 with cells 25
// wide and 20 high.
struct Grid {
  QRectF map;        // the square the field is drawn in (wider for numbers)
  double cell;       // one location's height
  double cellWidth;  // and width

  // A grid of squares; a map of numbers may widen its cells up to `widest` times their height.
  explicit Grid(const QRectF& area, double widest = 1) {
    const double side = std::min(area.width(), area.height());
    const double width = std::min(area.width(), side * widest);
    map = QRectF(area.center().x() - width / 2, area.center().y() - side / 2, width, side);
    cell = side / (2 * kExtent) * kSpacing;
    cellWidth = width / (2 * kExtent) * kSpacing;
  }
  QRectF At(int x, int y) const {
    const double sx = map.width() / (2 * kExtent), sy = map.height() / (2 * kExtent);
    // y is subtracted because the upper field has positive y while the painter's y grows
    // downwards.
    const QPointF c(map.center().x() + x * sx, map.center().y() - y * sy);
    return {c.x() - cellWidth / 2, c.y() - cell / 2, cellWidth, cell};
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
  p.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
             p.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(area.width())));
  return area.adjusted(0, line, 0, 0);
}

QString DeviationName(NormativePainter::Deviation d) {
  return d == NormativePainter::kTotal ? UI_TR("Lumetra", "Totalavvik (dB)") : UI_TR("Lumetra", "Mønsteravvik (dB)");
}

double Value(const NormativeAnalysis::Point& p, NormativePainter::Deviation d) {
  return d == NormativePainter::kTotal ? p.td : p.pd;
}

ProbabilityLevel LevelOf(const NormativeAnalysis::Point& p, NormativePainter::Deviation d) {
  return d == NormativePainter::kTotal ? p.tdLevel : p.pdLevel;
}

// The cells of the locations of the points in the grid of the area, as wide as
// the area allows a map of numbers.
template <typename Points>
CellNumbers::Place PlaceOn(const Points& points) {
  // The points are captured by reference, so they must outlive the returned function. Callers pass
  // a local vector or the analysis itself, not a temporary.
  return [&points](const QRectF& area) {
    // The same widest factor is used when the axes are drawn, so that they cross at the centre of
    // these cells.
    const Grid g(area, CellNumbers::kWidest);
    CellNumbers::Cells cells{g.cellWidth, g.cell, {}};
    for (const auto& pt : points) cells.centres.push_back(g.At(pt.x, pt.y).center());
    return cells;
  };
}

// In the map's place when there is nothing to draw.
void NoMap(QPainter& p, const QRectF& area, const NormativeAnalysis& a) {
  p.save();
  p.setPen(QColor(110, 110, 110));
  p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, NormativePainter::CoverageNote(a));
  p.restore();
}

}  // namespace

// The share of black grows with rarity: about 2 % of the box for a normal point, then 16 %, 36 %,
// 50 % and 100 %. The side is taken from the cell's width alone, so the cell has to be square, as
// those of a default Grid and of the key are.
void NormativePainter::Symbol(QPainter& p, const QRectF& cell, ProbabilityLevel level) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const double side = cell.width() * 0.72;
  const QRectF box(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
  // Dots in an n × n grid, ever denser; the rarest level a solid square.
  const auto dots = [&](int n, double size) {
    // Each dot sits in the middle of its part of the box: with n = 2 the centres are at a quarter
    // and three quarters of the side.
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
      // A checkerboard of 4 × 4 squares with 8 filled, which gives the 50 %.
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          if ((i + j) % 2 == 0) p.drawRect(QRectF(box.left() + i * side / 4, box.top() + j * side / 4, side / 4, side / 4));
      break;
    case ProbabilityLevel::P0_5: p.drawRect(box); break;
  }
  p.restore();
}

// Shows the deviations as numbers, red where the point has a probability level, with the blind
// spot left out. The points shown are collected in a vector of their own beside the numbers, so
// that the cells CellNumbers gets match the numbers one for one. That vector is read through the
// placing function until the last call here.
void NormativePainter::NumberMap(QPainter& p, const QRectF& area, const NormativeAnalysis& a, Deviation d) {
  const QRectF rest = Caption(p, area, DeviationName(d));
  if (!a.valid) return NoMap(p, rest, a);
  std::vector<NormativeAnalysis::Point> shown;
  std::vector<CellNumbers::Number> numbers;
  for (const NormativeAnalysis::Point& pt : a.points) {
    if (pt.blindSpot) continue;
    shown.push_back(pt);
    numbers.push_back({double(pt.x), double(pt.y), Value(pt, d), 0,
                       LevelOf(pt, d) == ProbabilityLevel::None ? QColor(Qt::black) : QColor(170, 0, 0), {}});
  }
  const CellNumbers::Place place = PlaceOn(shown);
  // The area comes from the same numbers, place and 0.4 as the Paint call below; a change in one
  // needs the same change in the other, or the axes and numbers part. The axes go first so that
  // the numbers lie over them.
  Grid(CellNumbers::MapArea(p, rest, numbers, place, 0.4), CellNumbers::kWidest).Axes(p);
  CellNumbers::Paint(p, rest, numbers, place, 0.4);
}

void NormativePainter::SymbolMap(QPainter& p, const QRectF& area, const NormativeAnalysis& a, Deviation d) {
  const QRectF rest =
      Caption(p, area, d == kTotal ? UI_TR("Lumetra", "Totalavvik (p)") : UI_TR("Lumetra", "Mønsteravvik (p)"));
  if (!a.valid) return NoMap(p, rest, a);
  // The default factor gives square cells, which Symbol relies on.
  const Grid g(rest);
  g.Axes(p);
  for (const NormativeAnalysis::Point& pt : a.points)
    if (!pt.blindSpot) Symbol(p, g.At(pt.x, pt.y), LevelOf(pt, d));
}

double NormativePainter::Legend(QPainter& p, const QRectF& area, bool inLine, bool draw) {
  const double line = p.fontMetrics().height() + 3;
  const ProbabilityLevel levels[] = {ProbabilityLevel::None, ProbabilityLevel::P5, ProbabilityLevel::P2,
                                     ProbabilityLevel::P1, ProbabilityLevel::P0_5};
  double x = area.left(), y = area.top();
  for (ProbabilityLevel l : levels) {
    const QString text = l == ProbabilityLevel::None ? UI_TR("Lumetra", "normal") : LevelText(l);
    // In a line, an entry is as wide as its text but no wider than the room left, where the text
    // is then elided. In a column each entry has the full width.
    const double width = inLine ? std::min(area.right() - x - line - 4, p.fontMetrics().horizontalAdvance(text) + 2.0)
                                : area.width() - line - 4;
    if (draw) {
      Symbol(p, QRectF(x, y + 1, line - 2, line - 2), l);
      p.drawText(QRectF(x + line + 4, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                 p.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(width)));
    }
    // The step is the symbol, the gap of 4, the text and one line height of space before the next
    // symbol.
    if (inLine) x += line + 4 + width + line;
    else y += line;
  }
  // The line form is always one line high; the column form is five, one for each level.
  return inLine ? line : y - area.top();
}

// The tests run from the most basic obstacle to the mildest, and the first that holds gives the
// note: a field without points is reported as such even if the age is unknown too. An empty result
// means that there is nothing to remark, and callers test for it.
QString NormativePainter::CoverageNote(const NormativeAnalysis& a) {
  if (a.points.empty()) return UI_TR("Lumetra", "Ingen normativ analyse: feltet har ingen 24-2-punkter");
  if (!a.ageKnown) return UI_TR("Lumetra", "Ingen normativ analyse: alderen er ukjent");
  if (!a.valid) return UI_TR("Lumetra", "Ingen normativ analyse");
  if (!a.complete)
    return UI_TR("Lumetra", "Ufullstendig 24-2 (%1 av 52 punkter): MD og PSD uten signifikansnivå").arg(a.used);
  if (a.uncovered > 0)
    return UI_TR("Lumetra", "Normativ analyse på 24-2-punktene (%1 av %2 punkter)")
        .arg(a.points.size())
        .arg(a.recordPoints);
  return {};
}

// The instrument's own index is added whenever it is given, also behind the text that says why
// there is no computed one.
QString NormativePainter::VfiText(const VisualFieldIndex& vfi, std::optional<double> device) {
  const QString own = vfi.valid ? u"VFI %1 %"_s.arg(NumberText::Decimal(vfi.percent, 0))
                                : Translated(VisualFieldIndex::AbsenceText(vfi.absence));
  if (!device) return own;
  return own + u' ' + UI_TR("Lumetra", "(enhet %1 %)").arg(NumberText::Decimal(*device, 0));
}

double NormativePainter::Figures(QPainter& p, const QRectF& area, const NormativeAnalysis& a, bool column, bool draw,
                                 std::optional<double> device) {
  const VisualFieldIndex vfi = VisualFieldIndex::Of(a, NormativeModel::Builtin24d2());
  // A field without a normative analysis says why once, in the coverage note.
  const bool vfiShown = a.valid;
  // In this form Flow does the wrapping, and the coverage note is one more item at the end.
  if (!column) {  // in lines across the area, each figure with a level in red
    std::vector<FieldPainter::Item> items;
    if (a.valid) {
      const auto figure = [](const QString& name, double v, ProbabilityLevel l) {
        return FieldPainter::Item{name + u' ' + NumberText::Decimal(v, 1) + u" dB"_s +
                                      (l == ProbabilityLevel::None ? QString() : u"  "_s + LevelText(l)),
                                  l != ProbabilityLevel::None};
      };
      // Only MD and PSD carry a level and can turn red; VFI and GH are passed without a warning.
      items = {figure(u"MD"_s, a.md, a.mdLevel), figure(u"PSD"_s, a.psd, a.psdLevel),
               {VfiText(vfi, device), false},
               {UI_TR("Lumetra", "GH %1 dB (normativ)").arg(NumberText::Signed(a.gh, 1)), false}};
    }
    if (!CoverageNote(a).isEmpty()) items.push_back({CoverageNote(a), false});
    return FieldPainter::Flow(p, area, items, draw);
  }
  // In a column: each figure on a line, its level beside it when there is
  // room, else under it; a figure with a level in red.
  const QString note = CoverageNote(a);
  const double line = p.fontMetrics().height() + 2;
  double y = area.top();
  // Writes one line of the column and moves y down, also when only measuring. The font and pen are
  // restored after each line, so a bold red row does not affect the next one.
  const auto row = [&](const QString& text, bool significant) {
    if (draw) {
      p.save();
      QFont f = p.font();
      f.setBold(significant);
      p.setFont(f);
      p.setPen(significant ? QColor(170, 0, 0) : Qt::black);
      p.drawText(QRectF(area.left(), y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                 p.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(area.width())));
      p.restore();
    }
    y += line;
  };
  if (a.valid) {
    const struct {
      QString name;
      double value;
      ProbabilityLevel level;
    } figures[] = {{u"MD"_s, a.md, a.mdLevel}, {u"PSD"_s, a.psd, a.psdLevel}};
    for (const auto& f : figures) {
      const QString text = f.name + u' ' + NumberText::Decimal(f.value, 2) + u" dB"_s;
      const bool significant = f.level != ProbabilityLevel::None;
      const QString both = text + u"   "_s + LevelText(f.level);
      QFont bold = p.font();
      // Significant rows are drawn in bold, so the fit is tested with bold metrics for the
      // painter's own device. Metrics of the normal font would be too narrow, and the level could
      // be cut off.
      bold.setBold(true);
      if (!significant) row(text, false);
      else if (QFontMetricsF(bold, p.device()).horizontalAdvance(both) <= area.width()) row(both, true);
      else {
        // When the pair does not fit, the level gets its own line, indented by three spaces to
        // show which figure it belongs to.
        row(text, true);
        row(u"   "_s + LevelText(f.level), true);
      }
    }
    // The VFI and GH share a line where they fit.
    const QString gh = u"GH "_s + NumberText::Signed(a.gh, 1) + u" dB"_s;
    const QString both = VfiText(vfi, device) + u"   "_s + gh;
    // Only a valid VFI shares the line with GH. The text given in place of a missing one gets its
    // own line, as does a VFI too wide for both.
    if (vfiShown && vfi.valid && p.fontMetrics().horizontalAdvance(both) <= area.width()) {
      row(both, false);
    } else {
      if (vfiShown) row(VfiText(vfi, device), false);
      row(gh, false);
    }
  }
  if (!note.isEmpty()) {
    const QRectF box(area.left(), y, area.width(), area.bottom() - y);
    // The note can wrap over several lines, so its height is measured with the same box and flags
    // as the drawing.
    const QRectF used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, note);
    if (draw) p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, note);
    y += used.height();
  }
  return y - area.top();
}

// Shows the slope at each location. A location that passes the significance test is white on a red
// cell, a falling slope with p below 0.05 that does not pass is red text, and the others are
// black. Without a valid regression the map's place holds the reason: no common locations when the
// examinations are spread enough, otherwise too few examinations.
void NormativePainter::RegressionMap(QPainter& p, const QRectF& area, const PointwiseRegression& plr) {
  const QRectF rest = Caption(p, area, UI_TR("Lumetra", "Punktvis trend (dB/år)"));
  if (!plr.valid) {
    p.drawText(rest, Qt::AlignCenter | Qt::TextWordWrap,
               plr.spread ? UI_TR("Lumetra", "Ingen felles 24-2-punkter for punktvis trend")
                          : UI_TR("Lumetra", "For få undersøkelser for punktvis trend"));
    return;
  }
  std::vector<CellNumbers::Number> numbers;
  for (const PointwiseRegression::Location& l : plr.locations) {
    const bool marked = PointwiseRegression::Significant(l);
    numbers.push_back({double(l.x), double(l.y), l.fit.slope, 1,
                       marked                              ? QColor(Qt::white)
                       : l.p < 0.05 && l.fit.slope < 0 ? QColor(170, 0, 0)
                                                           : QColor(Qt::black),
                       {}});
  }
  const CellNumbers::Place place = PlaceOn(plr.locations);
  const Grid g(CellNumbers::MapArea(p, rest, numbers, place, 0.33), CellNumbers::kWidest);  // four characters a slope
  g.Axes(p);
  // Every mark first, then every number over them: no mark covers a neighbour's sign.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(170, 0, 0));
  // The cell shrinks by 1 on each side, which leaves a gap of 2 between the marks of neighbouring
  // locations.
  for (const PointwiseRegression::Location& l : plr.locations)
    if (PointwiseRegression::Significant(l)) p.drawRect(g.At(l.x, l.y).adjusted(1, 1, -1, -1));
  p.restore();
  CellNumbers::Paint(p, rest, numbers, place, 0.33);
}

// The result is split into three items so that Flow can break between them on a narrow area. The
// first two turn red together when p is below 0.05.
std::vector<FieldPainter::Item> NormativePainter::PoplrItems(const Poplr& poplr, const PointwiseRegression& plr) {
  if (!poplr.valid)
    return {
        {plr.spread ? u"PoPLR: ingen felles 24-2-punkter"_s : UI_TR("Lumetra", "PoPLR: for få undersøkelser"), false}};
  const bool significant = poplr.p < 0.05;
  // With three decimals a p of 0.0004 would round to zero, so values below 0.001 are shown as less
  // than that limit.
  return {{u"PoPLR: S = %1,"_s.arg(NumberText::Decimal(poplr.s, 1)), significant},
          {UI_TR("Lumetra", "ensidig p %1").arg(poplr.p < 0.001 ? u"< "_s + NumberText::Decimal(0.001, 3) : u"= "_s + NumberText::Decimal(poplr.p, 3)),
           significant},
          {UI_TR("Lumetra", "(%1 permutasjoner, %2 punkter)").arg(poplr.permutations).arg(poplr.locations), false}};
}

// States what the slopes were computed from and how many examinations were used. Each reason for
// leaving examinations out is added only when its count is above 0, so a series used in full has
// just the first part.
std::vector<FieldPainter::Item> NormativePainter::RegressionBasis(const SeriesProgression& s) {
  std::vector<FieldPainter::Item> items;
  items.push_back({s.options.values == PointwiseRegression::Values::kTotalDeviation
                       ? UI_TR("Lumetra", "Helninger og PoPLR på totalavvik (alderskorrigert),")
                       : UI_TR("Lumetra", "Helninger og PoPLR på målt følsomhet (med normal aldring),"),
                   false});
  QString fields = UI_TR("Lumetra", "%1 av %2 undersøkelser").arg(s.Regressed()).arg(s.fields.size());
  if (s.unreliableLeftOut == 1) fields += UI_TR("Lumetra", ", 1 upålitelig utelatt");
  else if (s.unreliableLeftOut > 1) fields += UI_TR("Lumetra", ", %1 upålitelige utelatt").arg(s.unreliableLeftOut);
  if (s.withoutAgeLeftOut > 0) fields += UI_TR("Lumetra", ", %1 uten kjent alder").arg(s.withoutAgeLeftOut);
  if (s.chosenLeftOut > 0) fields += UI_TR("Lumetra", ", %1 utelatt av klinikeren").arg(s.chosenLeftOut);
  items.push_back({fields, false});
  return items;
}

double NormativePainter::Source(QPainter& p, const QRectF& area) {
  p.save();
  QFont f = p.font();
  // Three quarters of the current line height, but never below the smallest type: a height of 16
  // gives 12, while a height of 10 gives 7 and is raised to 8.
  f.setPixelSize(std::max(FieldPainter::kSmallestType, QFontMetrics(f).height() * 3 / 4));
  p.setFont(f);
  p.setPen(QColor(90, 90, 90));
  const double h = p.fontMetrics().height() + 2;
  // The notice sits at the bottom edge of the area, and the returned height tells the caller how
  // much to keep free there.
  p.drawText(QRectF(area.left(), area.bottom() - h, area.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
             Translated(NormativeModel::SourceNotice()));
  p.restore();
  return h;
}

// The grid and axes are drawn here, while the look of a mark is left to the caller. The kind is
// passed on unread; EventPainter puts its run of flagged tests in it. The cells are square.
void NormativePainter::MarkMap(QPainter& p, const QRectF& area, const std::vector<Mark>& marks,
                               const std::function<void(QPainter&, const QRectF&, int)>& draw) {
  const Grid g(area);
  g.Axes(p);
  for (const Mark& m : marks) draw(p, g.At(m.x, m.y), m.kind);
}
