#include "controls/charts/singlechart.h"

#include "controls/charts/fieldpainter.h"
#include "platform/system/uitext.h"

#include <QPainter>

using namespace Qt::StringLiterals;

const QString SingleChart::kClsid = u"{7C541D4C-CD41-11D0-BC1F-FFD6B612D73A}"_s;

SingleChart::SingleChart(QWidget* parent) : ChartControl({4, 15, 2, 7, 0}, UI_TR("Lumetra", "Enkelt analyse"), parent) {}

void SingleChart::PaintField(QPainter& p, const QRectF& area, const ExaminationRecord& r, bool compact) {
  const FieldAnalysis f = FieldAnalysis::Of(r);
  QRectF rest = area.adjusted(8, 8, -8, -8);
  const double header = FieldPainter::Header(p, rest, r);
  rest.setTop(rest.top() + header + 6);
  const double indicesHeight = 2 * (p.fontMetrics().height() + 2);
  const QRectF indices(rest.left(), rest.bottom() - indicesHeight, rest.width(), indicesHeight);
  rest.setBottom(indices.top() - 6);
  if (compact) {
    const double h = rest.height() / 2;
    FieldPainter::Grayscale(p, QRectF(rest.left(), rest.top(), rest.width(), h - 4), f);
    FieldPainter::Numbers(p, QRectF(rest.left(), rest.top() + h, rest.width(), h), f, FieldPainter::kThreshold);
  } else {
    const double w = rest.width() / 2;
    const double h = rest.height() / 2;
    FieldPainter::Grayscale(p, QRectF(rest.left(), rest.top(), w - 6, h - 6), f);
    FieldPainter::Numbers(p, QRectF(rest.left() + w, rest.top(), w, h - 6), f, FieldPainter::kThreshold);
    p.drawText(QRectF(rest.left() + w, rest.top() + h, w, 16), Qt::AlignHCenter, UI_TR("Lumetra", "Totalavvik (dB)"));
    FieldPainter::Numbers(p, QRectF(rest.left() + w, rest.top() + h + 16, w, h - 16), f, FieldPainter::kTotalDeviation);
    p.drawText(QRectF(rest.left(), rest.top() + h, w, 16), Qt::AlignHCenter, UI_TR("Lumetra", "Terskel (dB)"));
  }
  FieldPainter::Indices(p, indices, r, f);
}

void SingleChart::PaintChart(QPainter& p, const QRect& area) {
  p.fillRect(area, Qt::white);
  const ExaminationRecord* r = FirstRecord();
  if (!r) {
    p.drawText(area, Qt::AlignCenter, UI_TR("Lumetra", "Ingen undersøkelse"));
    return;
  }
  PaintField(p, area, *r, false);
}
