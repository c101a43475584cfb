#include "controls/charts/trendchart.h"

#include "controls/analysis/fieldanalysis.h"
#include "controls/charts/fieldpainter.h"
#include "controls/charts/normativepainter.h"
#include "controls/analysis/trendfit.h"

#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString TrendChart::kClsid = u"{1EBE3B23-CE3F-11D1-B12E-444553540000}"_s;

TrendChart::TrendChart(QWidget* parent) : ChartControl({4, 15, 5, 7, 0}, u"Trend analyse"_s, parent) {}

void TrendChart::Loaded() { m_progression = SeriesProgression::Of(Records()); }

namespace {

void Plot(QPainter& p, const QRectF& area, const QString& name, const std::vector<double>& years,
          const std::vector<double>& values) {
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(area);
  const TrendFit fit = TrendFit::Of(years, values);
  const double x0 = 0, x1 = std::max(1.0, years.empty() ? 1.0 : years.back());
  double y0 = *std::min_element(values.begin(), values.end()) - 2;
  double y1 = *std::max_element(values.begin(), values.end()) + 2;
  const auto X = [&](double x) { return area.left() + (x - x0) / (x1 - x0) * area.width(); };
  const auto Y = [&](double y) { return area.bottom() - (y - y0) / (y1 - y0) * area.height(); };
  p.setBrush(QColor(30, 60, 140));
  for (std::size_t i = 0; i < years.size(); ++i) p.drawEllipse(QPointF(X(years[i]), Y(values[i])), 3, 3);
  p.setBrush(Qt::NoBrush);
  QString summary = name + u": "_s;
  if (fit.valid) {
    p.setPen(QPen(QColor(170, 0, 0), 1.5));
    p.drawLine(QPointF(X(x0), Y(fit.intercept)), QPointF(X(x1), Y(fit.intercept + fit.slope * x1)));
    summary += u"%1 dB/år, p %2"_s.arg(fit.slope, 0, 'f', 2)
                   .arg(fit.pLower < 0.001 ? u"< 0,001"_s : u"= "_s + QString::number(fit.pLower, 'f', 3));
  } else {
    summary += u"for få undersøkelser for en trend"_s;
  }
  p.setPen(Qt::black);
  p.drawText(QRectF(area.left() + 4, area.top() + 2, area.width() - 8, 18), Qt::AlignLeft, summary);
  p.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), 16), Qt::AlignRight,
             u"år fra første undersøkelse (%1)"_s.arg(x1, 0, 'f', 1));
}

}  // namespace

void TrendChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  const std::vector<const ExaminationRecord*> records = Records();
  if (records.empty()) {
    p.drawText(area, Qt::AlignCenter, u"Ingen undersøkelser"_s);
    return;
  }
  std::vector<double> years, ms, mtd;
  for (const ExaminationRecord* r : records) {
    const FieldAnalysis f = FieldAnalysis::Of(*r);
    years.push_back(FieldAnalysis::YearsBetween(*records.front(), *r));
    ms.push_back(f.ms);
    mtd.push_back(f.mtd);
  }
  std::vector<double> mdYears, md;
  for (std::size_t i = 0; i < m_progression.fields.size(); ++i)
    if (m_progression.fields[i].valid) {
      mdYears.push_back(m_progression.years[i]);
      md.push_back(m_progression.fields[i].md);
    }
  QRectF rest = QRectF(area).adjusted(10, 8, -10, -8);
  const double header = FieldPainter::Header(p, rest, *records.back());
  rest.setTop(rest.top() + header + 8);
  rest.setBottom(rest.bottom() - NormativePainter::Source(p, rest) - 2);
  const double plotHeight = rest.height() * 0.28;
  const double plotWidth = (rest.width() - 40) / 3;
  Plot(p, QRectF(rest.left(), rest.top(), plotWidth, plotHeight), u"MS"_s, years, ms);
  Plot(p, QRectF(rest.left() + plotWidth + 20, rest.top(), plotWidth, plotHeight), u"MTD"_s, years, mtd);
  const QRectF mdPlot(rest.left() + 2 * (plotWidth + 20), rest.top(), plotWidth, plotHeight);
  if (md.empty()) p.drawText(mdPlot, Qt::AlignCenter | Qt::TextWordWrap, NormativePainter::CoverageNote(m_progression.fields.back()));
  else Plot(p, mdPlot, u"MD"_s, mdYears, md);
  // The pointwise slopes on the left, the progression figures and the maps beside them.
  const double line = p.fontMetrics().height() + 2;
  const double lower = rest.top() + plotHeight + 24;
  const double side = std::min(rest.bottom() - lower, rest.width() * 0.32);
  NormativePainter::RegressionMap(p, QRectF(rest.left(), lower, side, side), m_progression.plr);
  const double left = rest.left() + side + 16;
  int marked = 0;
  for (const auto& l : m_progression.plr.locations) marked += PointwiseRegression::Significant(l) ? 1 : 0;
  const QStringList figures = {
      NormativePainter::MdSlopeText(m_progression.md), NormativePainter::PoplrText(m_progression.poplr),
      m_progression.plr.valid ? u"Markert: fall over 1 dB/år med p < 1 % (%1 punkter)"_s.arg(marked) : QString()};
  for (int i = 0; i < figures.size(); ++i)
    p.drawText(QRectF(left, lower + i * line, rest.right() - left, line), Qt::AlignLeft | Qt::AlignVCenter, figures[i]);
  // The maps in order, as many rows as fit.
  const double top = lower + figures.size() * line + 6;
  const double width = rest.right() - left;
  const int perRow = std::max(1, static_cast<int>(width / 100));
  const double cell = width / perRow;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double x = left + (i % perRow) * cell;
    const double y = top + (i / perRow) * (cell + 16);
    if (y + cell > rest.bottom()) break;
    FieldPainter::Grayscale(p, QRectF(x + 4, y + 16, cell - 8, cell - 8), FieldAnalysis::Of(*records[i]));
    p.drawText(QRectF(x, y, cell, 16), Qt::AlignHCenter, FieldPainter::Date(*records[i]));
  }
}
