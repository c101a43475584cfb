#include "controls/charts/singlechart.h"

#include "controls/charts/fieldpainter.h"
#include "platform/system/uitext.h"

#include <QPainter>

using namespace Qt::StringLiterals;

const QString SingleChart::kClsid = u"{7C541D4C-CD41-11D0-BC1F-FFD6B612D73A}"_s;

SingleChart::SingleChart(QWidget* parent)
    : ChartControl({4, 15, 2, 7, 0}, UI_TR("Lumetra", "Enkelt analyse"), parent) {}

void SingleChart::PaintField(QPainter& p, const QRectF& area, const ExaminationRecord& r, bool patient) {
  const FieldAnalysis f = FieldAnalysis::Of(r);
  QRectF rest = area;
  rest.setTop(rest.top() + FieldPainter::Header(p, rest, r, patient) + 2);
  rest.setTop(rest.top() + FieldPainter::Warnings(p, rest, {&r}) + 4);
  const double indicesHeight = FieldPainter::Indices(p, rest, r, f, false);
  const QRectF indices(rest.left(), rest.bottom() - indicesHeight, rest.width(), indicesHeight);
  rest.setBottom(indices.top() - 4);

  // Four panels, each under its label: grayscale and thresholds, then total and
  // pattern deviation.
  const double label = p.fontMetrics().height() + 2;
  const double w = rest.width() / 2, h = rest.height() / 2;
  const auto panel = [&](int column, int row, const QString& title) {
    const QRectF box(rest.left() + column * w, rest.top() + row * h, w, h);
    p.setPen(Qt::black);
    p.drawText(QRectF(box.left(), box.top(), box.width(), label), Qt::AlignHCenter | Qt::AlignVCenter,
               p.fontMetrics().elidedText(title, Qt::ElideRight, static_cast<int>(box.width())));
    return box.adjusted(4, label, -4, -4);
  };
  FieldPainter::Grayscale(p, panel(0, 0, UI_TR("Lumetra", "Gråtone")), f);
  FieldPainter::Numbers(p, panel(1, 0, UI_TR("Lumetra", "Terskel (dB)")), f, FieldPainter::kThreshold);
  if (f.normals) {
    FieldPainter::Numbers(p, panel(0, 1, UI_TR("Lumetra", "Totalavvik (dB)")), f, FieldPainter::kTotalDeviation);
    FieldPainter::Numbers(p, panel(1, 1, UI_TR("Lumetra", "Mønsteravvik (dB)")), f,
                          FieldPainter::kPatternDeviation);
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
  PaintField(p, QRectF(area).adjusted(8, 8, -8, -8), *r, true);
}

void SingleChart::PaintPage(QPainter& p, const QRectF& content, int) {
  if (const ExaminationRecord* r = FirstRecord()) PaintField(p, content, *r, false);
}
