#include "controls/charts/singlechart.h"

#include "controls/charts/fieldpainter.h"
#include "controls/charts/normativepainter.h"
#include "controls/charts/numbertext.h"

#include <QPainter>

using namespace Qt::StringLiterals;

const QString SingleChart::kClsid = u"{7C541D4C-CD41-11D0-BC1F-FFD6B612D73A}"_s;

SingleChart::SingleChart(QWidget* parent) : ChartControl({4, 15, 2, 7, 0}, u"Enkelt analyse"_s, parent) {}

namespace {

// A map cell with its caption above.
QRectF Captioned(QPainter& p, const QRectF& cell, const QString& caption) {
  const double line = p.fontMetrics().height() + 2;
  p.drawText(QRectF(cell.left(), cell.top(), cell.width(), line), Qt::AlignHCenter | Qt::AlignVCenter, caption);
  return cell.adjusted(0, line, 0, 0);
}

}  // namespace

void SingleChart::PaintField(QPainter& p, const QRectF& area, const ExaminationRecord& r, bool compact) {
  const FieldAnalysis f = FieldAnalysis::Of(r);
  const NormativeAnalysis a = NormativeAnalysis::Of(r, NormativeModel::Builtin24d2());
  QRectF rest = area.adjusted(8, 8, -8, -8);
  const double header = FieldPainter::Header(p, rest, r);
  rest.setTop(rest.top() + header + 6);
  rest.setBottom(rest.bottom() - NormativePainter::Source(p, rest) - 2);
  const double line = p.fontMetrics().height() + 2;
  const double indicesHeight = (compact ? 4 : 2) * line;
  const QRectF indices(rest.left(), rest.bottom() - indicesHeight, rest.width(), indicesHeight);
  rest.setBottom(indices.top() - 6);
  const auto cell = [&](int column, int row, int columns) {
    const double w = rest.width() / columns, h = rest.height() / 2;
    return QRectF(rest.left() + column * w + 3, rest.top() + row * h, w - 6, h - 4);
  };
  if (compact) {
    FieldPainter::Grayscale(p, cell(0, 0, 2), f);
    FieldPainter::Numbers(p, Captioned(p, cell(1, 0, 2), u"Terskel (dB)"_s), f, FieldPainter::kThreshold);
    NormativePainter::SymbolMap(p, cell(0, 1, 2), a, NormativePainter::kTotal);
    NormativePainter::SymbolMap(p, cell(1, 1, 2), a, NormativePainter::kPattern);
    const QString gh = a.valid ? u"GH %1 dB   "_s.arg(NumberText::Decimal(a.gh, 1)) : QString();
    const QStringList lines = {NormativePainter::FiguresLine(a), gh + NormativePainter::CoverageNote(a)};
    for (int i = 0; i < 2; ++i)
      p.drawText(QRectF(indices.left(), indices.top() + i * line, indices.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                 p.fontMetrics().elidedText(lines[i], Qt::ElideRight, static_cast<int>(indices.width())));
    FieldPainter::Indices(p, indices.adjusted(0, 2 * line, 0, 0), r, f);
    return;
  }
  FieldPainter::Grayscale(p, Captioned(p, cell(0, 0, 4), u"Gråtone"_s), f);
  FieldPainter::Numbers(p, Captioned(p, cell(1, 0, 4), u"Terskel (dB)"_s), f, FieldPainter::kThreshold);
  NormativePainter::NumberMap(p, cell(2, 0, 4), a, NormativePainter::kTotal);
  NormativePainter::NumberMap(p, cell(3, 0, 4), a, NormativePainter::kPattern);
  FieldPainter::Numbers(p, Captioned(p, cell(0, 1, 4), u"Totalavvik, postens normaler (dB)"_s), f,
                        FieldPainter::kTotalDeviation);
  const QRectF middle = cell(1, 1, 4).adjusted(8, 4, 0, 0);
  const double used = NormativePainter::Figures(p, middle, a);
  NormativePainter::Legend(p, middle.adjusted(0, used + line, 0, 0));
  NormativePainter::SymbolMap(p, cell(2, 1, 4), a, NormativePainter::kTotal);
  NormativePainter::SymbolMap(p, cell(3, 1, 4), a, NormativePainter::kPattern);
  FieldPainter::Indices(p, indices, r, f);
}

void SingleChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  const ExaminationRecord* r = FirstRecord();
  if (!r) {
    p.drawText(area, Qt::AlignCenter, u"Ingen undersøkelse"_s);
    return;
  }
  PaintField(p, area, *r, false);
}
