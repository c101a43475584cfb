#include "controls/charts/trendchart.h"

#include "controls/analysis/fieldanalysis.h"
#include "controls/charts/fieldpainter.h"
#include "controls/analysis/trendfit.h"
#include "controls/charts/numbertext.h"
#include "platform/system/uitext.h"

#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString TrendChart::kClsid = u"{1EBE3B23-CE3F-11D1-B12E-444553540000}"_s;

TrendChart::TrendChart(QWidget* parent) : ChartControl({4, 15, 5, 7, 0}, UI_TR("Lumetra", "Trend analyse"), parent) {}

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
    summary += UI_TR("Lumetra", "%1 dB/år, p %2")
                   .arg(fit.slope, 0, 'f', 2)
                   .arg(fit.pLower < 0.001 ? u"< "_s + NumberText::Decimal(0.001, 3)
                                           : u"= "_s + NumberText::Decimal(fit.pLower, 3));
  } else {
    summary += UI_TR("Lumetra", "for få undersøkelser for en trend");
  }
  p.setPen(Qt::black);
  p.drawText(QRectF(area.left() + 4, area.top() + 2, area.width() - 8, 18), Qt::AlignLeft, summary);
  p.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), 16), Qt::AlignRight,
             UI_TR("Lumetra", "år fra første undersøkelse (%1)").arg(x1, 0, 'f', 1));
}

}  // namespace

void TrendChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  const std::vector<const ExaminationRecord*> records = Records();
  if (records.empty()) {
    p.drawText(area, Qt::AlignCenter, UI_TR("Lumetra", "Ingen undersøkelser"));
    return;
  }
  std::vector<double> years, ms, mtd;
  for (const ExaminationRecord* r : records) {
    const FieldAnalysis f = FieldAnalysis::Of(*r);
    years.push_back(FieldAnalysis::YearsBetween(*records.front(), *r));
    ms.push_back(f.ms);
    mtd.push_back(f.mtd);
  }
  QRectF rest = QRectF(area).adjusted(10, 8, -10, -8);
  const double header = FieldPainter::Header(p, rest, *records.back());
  rest.setTop(rest.top() + header + 8);
  const double plotHeight = rest.height() * 0.3;
  Plot(p, QRectF(rest.left(), rest.top(), rest.width() / 2 - 10, plotHeight), u"MS"_s, years, ms);
  Plot(p, QRectF(rest.left() + rest.width() / 2 + 10, rest.top(), rest.width() / 2 - 10, plotHeight), u"MTD"_s,
       years, mtd);
  // The maps in order, as many rows as needed.
  const double top = rest.top() + plotHeight + 28;
  const int perRow = std::max(1, static_cast<int>(rest.width() / 110));
  const double cell = rest.width() / perRow;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double x = rest.left() + (i % perRow) * cell;
    const double y = top + (i / perRow) * (cell + 16);
    if (y + cell > rest.bottom()) break;
    FieldPainter::Grayscale(p, QRectF(x + 4, y + 16, cell - 8, cell - 8), FieldAnalysis::Of(*records[i]));
    p.drawText(QRectF(x, y, cell, 16), Qt::AlignHCenter, FieldPainter::DateTime(*records[i]).left(10));
  }
}
