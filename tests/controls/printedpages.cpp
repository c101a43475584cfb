/*
 * Lays a chart out twice on recording devices: a throwaway pass yields the page count, then each
 * page is painted onto its own recorder.
 */
#include "tests/controls/printedpages.h"

#include "controls/charts/chartcontrol.h"
#include "controls/charts/pageidentity.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

PrintedPages PrintedPages::Of(ChartControl& chart) {
  const QPageLayout layout(QPageSize(QPageSize::A4), chart.PageOrientation(), QMarginsF(12, 12, 12, 12),
                           QPageLayout::Millimeter);
  PrintedPages out;
  // The paint rectangle starts 12 mm, about 34 points, in; keeping only its size puts the origin
  // at 0, 0.
  out.page = QRectF(QPointF(0, 0), layout.paintRect(QPageLayout::Point).size());
  const PageIdentity identity = chart.PrintIdentity();
  TextRecorder probe(out.page.size().toSize());
  QPainter counter(&probe);
  const int count = chart.PrintedPageCount(counter, out.page);
  counter.end();
  for (int index = 0; index < count; ++index) {
    out.pages.push_back(std::make_unique<TextRecorder>(out.page.size().toSize()));
    // Destroyed each iteration, so painting has ended before the recorder is read.
    QPainter painter(out.pages.back().get());
    chart.PaintPrintedPage(painter, out.page, identity, index, count);
  }
  return out;
}
