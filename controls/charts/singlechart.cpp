/*
 * Draws one examination as a sheet of maps, figures and indices. PaintChart and PaintPage hand the
 * first record to PaintField, which computes the field and normative analyses afresh and cuts the
 * area down step by step: header and warnings off the top, source line and indices off the bottom,
 * maps in what is left. With full set to false the same routine lays out half a page.
 */
#include "controls/charts/singlechart.h"

#include "controls/charts/fieldpainter.h"
#include "controls/charts/normativepainter.h"
#include "controls/charts/pageidentity.h"
#include "platform/system/uitext.h"

#include <QPainter>

using namespace Qt::StringLiterals;

const QString SingleChart::kClsid = u"{7C541D4C-CD41-11D0-BC1F-FFD6B612D73A}"_s;

SingleChart::SingleChart(QWidget* parent)
    : ChartControl({4, 15, 2, 7, 0}, UI_TR("Lumetra", "Enkelt analyse"), parent) {}

void SingleChart::PaintField(QPainter& p, const QRectF& area, const ExaminationRecord& r, bool patient, bool full,
                             const QString& mark, std::optional<double> deviceVfi) {
  const FieldAnalysis f = FieldAnalysis::Of(r);
  const NormativeAnalysis a = NormativeAnalysis::Of(r, NormativeModel::Builtin24d2());
  QRectF rest = area;
  // The painters return the height they used, so the top must move down after each call or the
  // parts would overlap.
  rest.setTop(rest.top() + FieldPainter::Header(p, rest, r, patient) + 2);
  rest.setTop(rest.top() + FieldPainter::Warnings(p, rest, {&r}, mark) + 4);
  if (full) rest.setBottom(rest.bottom() - NormativePainter::Source(p, rest) - 2);
  // This call gives the height to reserve; the indices are painted into that strip at the end.
  const double indicesHeight = FieldPainter::Indices(p, rest, r, f, false);
  const QRectF indices(rest.left(), rest.bottom() - indicesHeight, rest.width(), indicesHeight);
  rest.setBottom(indices.top() - 4);
  const double label = p.fontMetrics().height() + 2;
  if (!full) {  // half a page: the normative figures above the indices
    const double figures = NormativePainter::Figures(p, rest, a, false, false);
    // The bottom rises by the figures' height plus 2, so the rectangle below, starting 2 under it,
    // ends at the old bottom.
    rest.setBottom(rest.bottom() - figures - 2);
    NormativePainter::Figures(p, QRectF(rest.left(), rest.bottom() + 2, rest.width(), figures), a, false, true,
                              deviceVfi);
  }
  // The full page: the maps in a grid, three by three when the area is wide
  // with the normative figures and the legend in the corner (TD maps in the
  // first column, PD in the second, the record's own in the third), two
  // columns by four rows when it is tall with them underneath; half a page:
  // two columns by two rows.
  const bool tall = full && rest.height() > rest.width();
  QRectF maps = rest;
  QRectF side;
  if (tall) {
    // The 6 is made up of the gap of 4 above the side area and the 2 between figures and legend.
    const double band = NormativePainter::Figures(p, rest, a, false, false) + NormativePainter::Legend(p, rest, true, false) + 6;
    maps.setBottom(rest.bottom() - band);
    side = QRectF(rest.left(), maps.bottom() + 4, rest.width(), band - 4);
  }
  const int columns = full && !tall ? 3 : 2, rows = !full ? 2 : tall ? 4 : 3;
  const double w = maps.width() / columns, h = maps.height() / rows;
  // Counts along the rows from zero: with three columns, index 5 is column 2 of row 1.
  const auto cell = [&](int index) {
    return QRectF(maps.left() + (index % columns) * w, maps.top() + (index / columns) * h, w, h);
  };
  // Draws the title and returns the space below it for the map. An empty title reserves no line,
  // so the map gets the full height of the box less its margin.
  const auto panel = [&](int index, const QString& title) {
    const QRectF box = cell(index);
    p.setPen(Qt::black);
    if (!title.isEmpty())
      p.drawText(QRectF(box.left(), box.top(), box.width(), label), Qt::AlignHCenter | Qt::AlignVCenter,
                 p.fontMetrics().elidedText(title, Qt::ElideRight, static_cast<int>(box.width())));
    return box.adjusted(4, title.isEmpty() ? 0 : label, -4, -4);
  };
  // Without normals in the record these two panels stay blank.
  const auto recordDeviations = [&](int total, int pattern) {
    if (!f.normals) return;
    FieldPainter::Numbers(p, panel(total, UI_TR("Lumetra", "Postens totalavvik (dB)")), f,
                          FieldPainter::kTotalDeviation);
    FieldPainter::Numbers(p, panel(pattern, UI_TR("Lumetra", "Postens mønsteravvik (dB)")), f,
                          FieldPainter::kPatternDeviation);
  };
  const QRectF gray = panel(0, UI_TR("Lumetra", "Gråtone"));
  const double key = p.fontMetrics().height();
  FieldPainter::Grayscale(p, gray.adjusted(0, 0, 0, -key - 2), f);
  FieldPainter::GrayLegend(p, QRectF(gray.left(), gray.bottom() - key, gray.width(), key));
  FieldPainter::Numbers(p, panel(1, UI_TR("Lumetra", "Terskel (dB)")), f, FieldPainter::kThreshold);
  if (full) {
    // With three columns, 3 and 4 lie in the middle row and 6 and 7 in the bottom one, so total
    // deviation stays in the first column and pattern in the second. With two columns the pairs
    // fill rows 1 and 2. The record's own deviations take the cells left over: 5 and 8, or 6 and
    // 7.
    const int totalNumbers = tall ? 2 : 3, totalSymbols = tall ? 4 : 6;
    NormativePainter::NumberMap(p, panel(totalNumbers, {}), a, NormativePainter::kTotal);
    NormativePainter::NumberMap(p, panel(totalNumbers + 1, {}), a, NormativePainter::kPattern);
    NormativePainter::SymbolMap(p, panel(totalSymbols, {}), a, NormativePainter::kTotal);
    NormativePainter::SymbolMap(p, panel(totalSymbols + 1, {}), a, NormativePainter::kPattern);
    if (tall) recordDeviations(6, 7);
    else recordDeviations(5, 8);
    // Index 2, the top right corner, has no map in this layout. Lowering its top by the label
    // height lines the figures up with the maps beside it, which sit under titles.
    if (!tall) side = cell(2).adjusted(12, label, -4, -4);
    const double used = NormativePainter::Figures(p, side, a, !tall, true, deviceVfi);
    NormativePainter::Legend(p, side.adjusted(0, used + (tall ? 2 : label / 2), 0, 0), tall, true);
  } else if (a.valid) {  // the probability maps say more than the record's deviations
    NormativePainter::SymbolMap(p, panel(2, {}), a, NormativePainter::kTotal);
    NormativePainter::SymbolMap(p, panel(3, {}), a, NormativePainter::kPattern);
  } else {
    recordDeviations(2, 3);
  }
  FieldPainter::Indices(p, indices, r, f, true);
}

void SingleChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  const ExaminationRecord* r = FirstRecord();
  if (!r) {
    p.drawText(area, Qt::AlignCenter, UI_TR("Lumetra", "Ingen undersøkelse"));
    return;
  }
  PaintField(p, QRectF(area).adjusted(8, 8, -8, -8), *r, true, true,
             PageIdentity::MarkOf(*r, AmbientText(kAmbientIdentityMarks)),
             PageIdentity::DeviceVfiOf(*r, AmbientText(kAmbientDeviceVfis)));
}

// Patient and identity mark are left out because the page identity repeats them on the printed
// page. The page index is ignored, as the content is the same for any value.
void SingleChart::PaintPage(QPainter& p, const QRectF& content, int) {
  if (const ExaminationRecord* r = FirstRecord())
    PaintField(p, content, *r, false, true, {}, PageIdentity::DeviceVfiOf(*r, AmbientText(kAmbientDeviceVfis)));
}
