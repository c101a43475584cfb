/*
 * Prepares the process the fuzz harnesses run in and feeds a series to the charts. Start installs
 * one presenter and one Qt message handler, after which a Qt warning aborts the run while an
 * application message is only counted and answered. PaintCharts lets the controller fill the same
 * exporter block over and over, and each filled block goes to its own chart, which draws into a
 * shared image. Presenter, charts and image last for the whole process, so their state carries
 * over from one input to the next.
 */
#include "tests/fuzz/fuzzsupport.h"

#include "controls/charts/odoschart.h"
#include "controls/charts/serieschart.h"
#include "controls/charts/singlechart.h"
#include "controls/charts/trendchart.h"
#include "exam/ctorvadatacontroller.h"
#include "exam/torvadataexporter.h"
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class CautiousPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& m) override {
    ++count;
    return CautiousAnswer(m.buttons);
  }
  int count = 0;
};

CautiousPresenter g_presenter;

// Debug and info texts pass silently; warnings, critical and fatal messages abort, so the fuzzer
// keeps the input that caused them.
void AbortOnWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  std::fprintf(stderr, "Qt message during a fuzz run: %s\n", text.toLocal8Bit().constData());
  std::abort();
}

struct Charts {
  SeriesChart series;
  SingleChart single;
  OdOsChart odos;
  TrendChart trend;
  QImage image{480, 360, QImage::Format_RGB32};
};

// Built at the first call and not as a global, because a widget needs the QApplication that Start
// creates.
Charts& TheCharts() {
  static Charts* charts = [] {
    auto* c = new Charts;
    for (ChartControl* chart : {static_cast<ChartControl*>(&c->series), static_cast<ChartControl*>(&c->single),
                                static_cast<ChartControl*>(&c->odos), static_cast<ChartControl*>(&c->trend)})
      chart->resize(c->image.size());
    return c;
  }();
  return *charts;
}

void Paint(ChartControl& chart, TorvaDataExporter& block) {
  Charts& c = TheCharts();
  // A block the chart does not load is not painted.
  if (!chart.LoadData(QString::fromLatin1(TorvaDataExporter::kOwnerTag), block.Cells())) return;
  c.image.fill(Qt::white);
  QPainter painter(&c.image);
  chart.PaintChart(painter, c.image.rect());
}

}  // namespace

namespace fuzz {

void Start(int* argc, char*** argv) {
  // Must come before the QApplication, which picks its platform plugin while it is constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QTemporaryDir runtime;  // owner-only, as a runtime folder must be
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  // Never destroyed: the harness ends with exit(), while the database connections
  // and widgets of the last input still exist.
  new QApplication(*argc, *argv);
  SetMessagePresenter(&g_presenter);
  qInstallMessageHandler(AbortOnWarning);
  // What Qt says while it shuts down after the last input is no finding.
  std::atexit([] { qInstallMessageHandler(nullptr); });
}

void PaintCharts(CTorvaDataController& controller) {
  Charts& c = TheCharts();
  TorvaDataExporter block;
  if (controller.BuildSeriesBlock(block)) Paint(c.series, block);
  // The first few entries are enough: every entry takes the same road.
  const int entries = std::min(controller.GetEntryCount(), 4);
  // Entries count from 1, so the bound is inclusive: with 3 entries the loop runs 1, 2, 3.
  for (int entry = 1; entry <= entries; ++entry) {
    if (controller.BuildSingleBlock(block, entry)) Paint(c.single, block);
    if (controller.BuildOdOsBlock(block, entry)) Paint(c.odos, block);
    if (controller.BuildTrendBlock(block, entry)) Paint(c.trend, block);
  }
}

// Reading also resets the count. A harness that skips this call would find the messages of earlier
// inputs in its next count.
int TakeMessageCount() {
  const int n = g_presenter.count;
  g_presenter.count = 0;
  return n;
}

}  // namespace fuzz
