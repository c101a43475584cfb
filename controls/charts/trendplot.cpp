/*
 * Draws one value over time: title and note, a frame with scales, the points with their fitted
 * line and any projection, and a summary in words beneath. Paint takes its geometry from Layout,
 * which wraps the same texts with the same font metrics to learn how many lines they need, so text
 * and frame agree. The fit is made from the fitted fields alone, for the summary and for the line
 * alike, and is worked out anew on each call. The fields and the time axis' start must therefore
 * be set before painting.
 */
#include "controls/charts/trendplot.h"

#include "controls/analysis/trendfit.h"
#include "controls/charts/numbertext.h"
#include "platform/system/calendar.h"
#include "platform/system/uitext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A tick step of 1, 2 or 5 times a power of ten giving at most `most` ticks.
double NiceStep(double span, int most) {
  // A span of 7.3 with at most 5 gives 1.46, whose power of ten is 1, and so a step of 2. The span
  // must be above zero for the logarithm; the padding in Layout sees to that.
  const double raw = span / std::max(1, most);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  // Reached only if rounding puts ten times the power just below the raw step.
  return 10 * power;
}

}  // namespace

// The number of leading summary lines that are ordinary text: slope, count and, where there is
// one, the projection or its absence. What follows is the warning about a short series, so this
// must change together with the order in Summary.
int TrendPlot::Plain() const { return projection || !noProjection.isEmpty() ? 3 : 2; }

// Also hands back the times of the fitted fields, emptied first, so callers can take the span from
// the very points the line rests on.
TrendFit TrendPlot::Fit(std::vector<double>& years) const {
  std::vector<double> values;
  years.clear();
  for (const Field& f : fields)
    if (f.fitted) {
      years.push_back(f.years);
      values.push_back(f.value);
    }
  return TrendFit::Of(years, values);
}

QStringList TrendPlot::Summary() const {
  std::vector<double> xs;
  const TrendFit fit = Fit(xs);
  double span = 0;
  // The span covers the fitted fields, not all that are drawn; with none fitted it stays 0.
  if (!xs.empty()) span = *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end());
  QStringList lines;
  if (fit.valid) {
    const double half = fit.SlopeHalfWidth95();
    // A p that would round to 0,000 is written as below 0,001 instead.
    const QString p = fit.pLower < 0.001 ? u"< "_s + NumberText::Decimal(0.001, 3)
                                         : u"= "_s + NumberText::Decimal(fit.pLower, 3);
    if (percent)
      lines << UI_TR("Lumetra", "%1 %/år (95 % KI %2 til %3, tosidig), p %4 (ensidig)")
                   .arg(NumberText::Signed(fit.slope, 2), NumberText::Signed(fit.slope - half, 2),
                        NumberText::Signed(fit.slope + half, 2), p);
    else
      lines << UI_TR("Lumetra", "%1 dB/år (95 % KI %2 til %3, tosidig), p %4 (ensidig)")
                   .arg(NumberText::Signed(fit.slope, 2), NumberText::Signed(fit.slope - half, 2),
                        NumberText::Signed(fit.slope + half, 2), p);
  } else {
    lines << UI_TR("Lumetra", "Ingen helning: for få undersøkelser");
  }
  QString counted = UI_TR("Lumetra", "n = %1 over %2 år").arg(xs.size()).arg(NumberText::Decimal(span, 1));
  const int chosen = static_cast<int>(std::count_if(fields.begin(), fields.end(), [](const Field& f) { return f.chosenOut; }));
  // What is neither fitted nor chosen out must be unreliable: 12 fields with 8 fitted and 3 chosen
  // out leave 1. This holds as long as no field is both fitted and chosen out.
  const int unreliable = static_cast<int>(fields.size() - xs.size()) - chosen;
  if (chosen > 0) counted += UI_TR("Lumetra", ", %1 utelatt av klinikeren (hul firkant)").arg(chosen);
  if (unreliable > 0)
    counted += unreliable == 1 ? UI_TR("Lumetra", ", 1 upålitelig utelatt (hul, * ved kartet)")
                               : UI_TR("Lumetra", ", %1 upålitelige utelatt (hul, * ved kartet)").arg(unreliable);
  if (leftOut > 0)
    counted += percent ? UI_TR("Lumetra", ", %1 uten VFI").arg(leftOut)
                       : UI_TR("Lumetra", ", %1 uten normalverdier").arg(leftOut);
  lines << counted;
  // The years are counted from the last fitted field, so the fields must be in order of time and
  // at least one fitted: a last one at 6.5 and a projection to 11.5 read as 5 years.
  if (projection)
    lines << UI_TR("Lumetra", "Om %1 år: %2 % (framskrevet)")
                 .arg(NumberText::Decimal(projection->years - xs.back(), 0), NumberText::Decimal(projection->value, 0));
  else if (!noProjection.isEmpty())
    lines << noProjection;
  // Must stay the last line added: Plain and the warning colour go by its position.
  if (static_cast<int>(xs.size()) < kMinFields || span < kMinYears)
    lines << UI_TR("Lumetra", "For kort serie til å bedømme (under %1 undersøkelser eller %2 år)")
                 .arg(kMinFields)
                 .arg(int(kMinYears));
  return lines;
}

// Cuts each summary line into pieces at its allowed breaks, then fills lines with as many pieces
// as fit. The warning flag follows the summary line, so a wrapped warning keeps its colour
// throughout.
std::vector<TrendPlot::Line> TrendPlot::Lines(const QFontMetricsF& m, double width) const {
  std::vector<Line> lines;
  const QStringList summary = Summary();
  for (qsizetype i = 0; i < summary.size(); ++i) {
    QStringList pieces;
    QString rest = summary[i];
    // A line too wide breaks before " (", after ", " and after " til " (" to ").
    static const QRegularExpression kBreak(u" \\(|, | til | to "_s);
    // The search starts at 1 because a piece cut before " (" leaves that very break at the front
    // of the rest; from 0 it would match again and the loop would not end. A decimal comma has no
    // space after it and is no break.
    for (QRegularExpressionMatch m; (m = kBreak.match(rest, 1)).hasMatch();) {
      const qsizetype at = m.capturedStart();
      // The space goes with the next piece in each case. "-0,50 dB/år (95 % KI -0,80 til -0,20,
      // tosidig)" becomes "-0,50 dB/år", " (95 % KI -0,80 til", " -0,20," and " tosidig)".
      const qsizetype end = rest[at] == u',' ? at + 1 : rest[at + 1] == u'(' ? at : m.capturedEnd() - 1;
      pieces << rest.left(end);
      rest = rest.mid(end);
    }
    pieces << rest;
    QString current;
    for (const QString& piece : pieces) {
      // A piece wider than the area still gets a line to itself; Paint shortens it with an
      // ellipsis. The leading space is trimmed where a line starts.
      if (!current.isEmpty() && m.horizontalAdvance(current + piece) > width) {
        lines.push_back({current, i >= Plain()});
        current = piece.trimmed();
      } else {
        current += piece;
      }
    }
    lines.push_back({current, i >= Plain()});
  }
  return lines;
}

QStringList TrendPlot::NoteLines(const QFontMetricsF& m, double width) const {
  // The title is bold: allow for its wider letters.
  const double beside = width - (m.horizontalAdvance(title) * 1.2 + 1) - m.horizontalAdvance(u"  "_s);
  // An empty list means that the note fits beside the title or that there is none; Paint then
  // draws it on the title's line and Layout reserves no height for it.
  if (note.isEmpty() || m.horizontalAdvance(note) + 1 <= beside) return {};
  QStringList lines;
  QString current;
  for (const QString& word : note.split(u' ', Qt::SkipEmptyParts)) {
    const QString longer = current.isEmpty() ? word : current + u' ' + word;
    if (!current.isEmpty() && m.horizontalAdvance(longer) + 1 > width) {
      lines << current;
      current = word;
    } else {
      current = longer;
    }
  }
  if (!current.isEmpty()) lines << current;
  return lines;
}

TrendPlot::Drawn TrendPlot::Layout(const QFontMetricsF& m, const QRectF& area) const {
  // Returned with its empty frame when the area is too small or there are no fields; Paint takes
  // that as the sign to stop after the title and note.
  Drawn d;
  const double line = m.height();
  const double labelWidth = m.horizontalAdvance(u"-30,0"_s) + 6;
  const double top = static_cast<double>(1 + NoteLines(m, area.width()).size()) * line + 4;
  const QRectF frame(area.left() + labelWidth, area.top() + top, area.width() - labelWidth - 4,
                     area.height() - top - line - 4 - Lines(m, area.width()).size() * line - 4);
  if (frame.height() < 2 * line || frame.width() < 2.5 * labelWidth || fields.empty()) return d;
  d.frame = frame;
  // Scales with room around the points, so none sits on the frame.
  d.x1 = projection ? projection->years : 0;
  d.y0 = d.y1 = fields.front().value;
  for (const Field& f : fields) {
    d.x1 = std::max(d.x1, f.years);
    d.y0 = std::min(d.y0, f.value);
    d.y1 = std::max(d.y1, f.value);
  }
  // The least padding keeps the axis from having no length: a single field at 0 gives -0.1 to 0.1,
  // and the mapping below divides by that length.
  const double xPad = std::max(0.1, d.x1 * 0.05);
  d.x0 = -xPad;
  d.x1 += xPad;
  if (percent) {  // the whole scale, so that a loss looks as large as it is
    d.y0 = -8;
    d.y1 = 108;
  } else {
    // Values from -5 to -2 get a padding of 1, since a tenth of 3 is less, and the scale runs from
    // -6 to -1.
    const double yPad = std::max(1.0, (d.y1 - d.y0) * 0.1);
    d.y0 -= yPad;
    d.y1 += yPad;
    // At least the least span, around the fields' middle: ageing of a healthy eye stays flat.
    if (d.y1 - d.y0 < kMinSpan) {
      const double middle = (d.y0 + d.y1) / 2;
      d.y0 = middle - kMinSpan / 2;
      d.y1 = middle + kMinSpan / 2;
    }
  }
  // Uses the scales, so they must be final before the first call. Values grow upwards while y on
  // the screen grows downwards, hence the subtraction from the bottom.
  const auto At = [&](double x, double y) {
    return QPointF(frame.left() + (x - d.x0) / (d.x1 - d.x0) * frame.width(),
                   frame.bottom() - (y - d.y0) / (d.y1 - d.y0) * frame.height());
  };
  // In the same order as the fields, one for one: Paint picks each marker's style by the same
  // index.
  for (const Field& f : fields) d.points.push_back(At(f.years, f.value));
  // The line over the span of the fitted fields, never beyond.
  std::vector<double> xs;
  const TrendFit fit = Fit(xs);
  // Two fields give a line to draw but no valid statistics; it is shown without a projection.
  if (fit.valid || (fit.n == 2 && fit.slope != 0)) {
    const double a = *std::min_element(xs.begin(), xs.end()), b = *std::max_element(xs.begin(), xs.end());
    d.fit = QLineF(At(a, fit.intercept + fit.slope * a), At(b, fit.intercept + fit.slope * b));
    d.hasFit = true;
    if (projection && fit.valid) {
      // Along the line, held to the scale's 0–100 %: straight to where it meets a bound, then flat.
      const auto held = [&](double x) { return std::clamp(fit.intercept + fit.slope * x, 0.0, 100.0); };
      d.projected.push_back(At(b, held(b)));
      // A level line meets no bound, and dividing by its slope must be avoided. With intercept 60,
      // slope -10, last field at 5 and projection to 10, the bound 0 is met at 6, and the points
      // are (5, 10), (6, 0) and (10, 0).
      if (fit.slope != 0) {
        const double bound = fit.slope < 0 ? 0 : 100;
        const double meets = (bound - fit.intercept) / fit.slope;
        if (meets > b && meets < projection->years) d.projected.push_back(At(meets, bound));
      }
      d.projected.push_back(At(projection->years, held(projection->years)));
    }
  }
  return d;
}

void TrendPlot::Paint(QPainter& p, const QRectF& area) const {
  p.save();
  // Taken before the font turns bold, since wrapping and layout all measure in the plain type.
  const QFontMetricsF m(p.font());
  const double line = m.height();
  const QStringList summary = Summary();
  const bool tooShort = summary.size() > Plain();
  const std::vector<Line> lines = Lines(m, area.width());

  // Title and note above, summary below, scales left and under the frame.
  QFont bold = p.font();
  bold.setBold(true);
  p.setFont(bold);
  const double titleWidth = QFontMetricsF(bold).horizontalAdvance(title) + 1;
  p.setPen(Qt::black);
  p.drawText(QRectF(area.left(), area.top(), titleWidth, line), Qt::AlignLeft | Qt::AlignVCenter, title);
  QFont plain = bold;
  plain.setBold(false);
  p.setFont(plain);
  const QStringList noteLines = NoteLines(m, area.width());
  if (noteLines.isEmpty()) {
    const double noteLeft = area.left() + titleWidth + m.horizontalAdvance(u"  "_s);
    p.drawText(QRectF(noteLeft, area.top(), area.right() - noteLeft, line), Qt::AlignLeft | Qt::AlignVCenter, note);
  }
  for (qsizetype i = 0; i < noteLines.size(); ++i)
    p.drawText(QRectF(area.left(), area.top() + static_cast<double>(i + 1) * line, area.width(), line),
               Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(noteLines[i], Qt::ElideRight, area.width()));

  const Drawn d = Layout(m, area);
  if (d.frame.isEmpty()) {
    p.restore();
    return;
  }
  const QRectF frame = d.frame;
  const double labelWidth = frame.left() - area.left();
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
  const double x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1;
  // The same mapping as in Layout, repeated for the ticks; the two must stay alike or the points
  // would no longer match the scales.
  const auto X = [&](double x) { return frame.left() + (x - x0) / (x1 - x0) * frame.width(); };
  const auto Y = [&](double y) { return frame.bottom() - (y - y0) / (y1 - y0) * frame.height(); };

  // dB ticks.
  const int most = std::max(2, static_cast<int>(frame.height() / (line * 1.6)));
  const double step = percent ? (most >= 5 ? 25 : most >= 3 ? 50 : 100) : NiceStep(y1 - y0, most);
  const int decimals = step < 1 ? 1 : 0;
  std::vector<QRectF> labelled;  // a label that would lie on another is left out
  // Starts at the first multiple of the step inside the scale. The small allowance keeps a top
  // tick that repeated adding has pushed just past the end.
  for (double v = std::ceil(y0 / step) * step; v <= y1 + 1e-9; v += step) {
    const double y = Y(v);
    p.setPen(QPen(QColor(225, 225, 225), 0));
    p.drawLine(QPointF(frame.left() + 1, y), QPointF(frame.right() - 1, y));
    p.setPen(Qt::black);
    p.drawLine(QPointF(frame.left() - 3, y), QPointF(frame.left(), y));
    // A label that would reach past the frame is left out; the 0 and 100 % of a
    // percent scale are moved inside it instead, so its whole range is named.
    double labelTop = y - line / 2;
    if (percent) labelTop = std::clamp(labelTop, frame.top() - 1, frame.bottom() + 1 - line);
    const QRectF label(area.left(), labelTop, labelWidth - 5, line);
    // Earlier labels are shrunk by one unit at top and bottom, so labels that merely touch are
    // both kept.
    const bool apart = std::none_of(labelled.begin(), labelled.end(), [&](const QRectF& r) {
      return r.adjusted(0, 1, 0, -1).intersects(label);
    });
    if (apart && labelTop >= frame.top() - 1 && labelTop + line <= frame.bottom() + 1) {
      p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, NumberText::Decimal(v, decimals));
      labelled.push_back(label);
    }
  }

  // Calendar year ticks (1 January), or whole years of age, every k-th labelled so
  // labels never collide.
  std::vector<std::pair<double, int>> ticks;
  // Whole years of age, placed relative to the starting age: from 62.4 the first tick is 63, at
  // 0.6.
  if (ageAtStart >= 0) {
    for (int age = static_cast<int>(std::ceil(ageAtStart + x0)); age <= ageAtStart + x1; ++age)
      ticks.emplace_back(age - ageAtStart, age);
  } else {
    // Days from the first examination to the next 1 January. For day 63 of 2014 that is 365 - 62 =
    // 303, so 2015 stands at 303 / 365.25 = 0.83. Adding each year's own length keeps leap years
    // right.
    double toNext = Calendar::DaysInYear(firstYear) - (firstDayOfYear - 1);
    for (int year = firstYear + 1;; ++year) {
      const double x = toNext / 365.25;
      if (x > x1) break;
      if (x >= x0) ticks.emplace_back(x, year);
      toNext += Calendar::DaysInYear(year);
    }
  }
  const double yearWidth = m.horizontalAdvance(u"2000"_s) + 8;
  // The unit of the time scale at the right end of its labels' row; no year label runs into it.
  const QString yearUnit = UI_TR("Lumetra", "år");
  const double unitWidth = m.horizontalAdvance(yearUnit) + 2;
  p.drawText(QRectF(area.right() - unitWidth, frame.bottom() + 3, unitWidth, line), Qt::AlignRight | Qt::AlignVCenter,
             yearUnit);
  // With labels 40 wide and 20 years over 300, a year takes 15, and every third tick is labelled.
  // The others keep their grid line.
  const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(
                                                         std::ceil(yearWidth / std::max(1.0, frame.width() / (x1 - x0)))));
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const double x = X(ticks[i].first);
    p.setPen(QPen(QColor(225, 225, 225), 0));
    p.drawLine(QPointF(x, frame.top() + 1), QPointF(x, frame.bottom() - 1));
    p.setPen(Qt::black);
    p.drawLine(QPointF(x, frame.bottom()), QPointF(x, frame.bottom() + 3));
    if (i % every == 0 && x - yearWidth / 2 >= area.left() && x + yearWidth / 2 <= area.right() - unitWidth)
      p.drawText(QRectF(x - yearWidth / 2, frame.bottom() + 3, yearWidth, line), Qt::AlignCenter,
                 QString::number(ticks[i].second));
  }

  if (d.hasFit) {
    // A series too short to judge gets a grey dashed line instead of the solid red one, so it does
    // not look like a finding.
    p.setPen(QPen(tooShort ? QColor(150, 150, 150) : QColor(170, 0, 0), 1.5, tooShort ? Qt::DashLine : Qt::SolidLine));
    p.drawLine(d.fit);
    if (d.projected.size() >= 2) {
      p.setPen(QPen(QColor(170, 0, 0), 1.5, Qt::DashLine));
      p.drawPolyline(d.projected.data(), static_cast<int>(d.projected.size()));
    }
  }
  const double r = std::max(2.5, line / 5);
  // Drawn after the lines so that the markers lie on top, the hollow ones with a white filling
  // that hides the line behind them.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    p.setPen(QPen(QColor(30, 60, 140), 1.2));
    p.setBrush(fields[i].fitted ? QBrush(QColor(30, 60, 140)) : QBrush(Qt::white));
    if (fields[i].chosenOut) p.drawRect(QRectF(d.points[i].x() - r, d.points[i].y() - r, 2 * r, 2 * r));
    else p.drawEllipse(d.points[i], r, r);
  }

  // The summary under the year labels.
  p.setBrush(Qt::NoBrush);
  // Below the year labels' row, inside the height Layout kept free; the last summary line ends one
  // unit above the area's bottom.
  double y = frame.bottom() + 3 + line + 4;
  for (const Line& l : lines) {
    p.setPen(l.warning ? QColor(150, 0, 0) : Qt::black);
    p.drawText(QRectF(area.left(), y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               m.elidedText(l.text, Qt::ElideRight, area.width()));
    y += line;
  }
  p.restore();
}
