#pragma once

#include "tests/controls/textrecorder.h"

#include <QRectF>

#include <memory>
#include <vector>

class ChartControl;

// A chart's printout as PagePrinter paints it: every page on A4 less 12 mm
// margins, in points, each page's texts recorded.
struct PrintedPages {
  std::vector<std::unique_ptr<TextRecorder>> pages;
  QRectF page;

  static PrintedPages Of(ChartControl& chart);
};
