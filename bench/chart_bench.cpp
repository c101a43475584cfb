// Chart painting: the series chart with 200 entries and the single analysis,
// each rendered into an image of a typical view size.
#include "controls/charts/serieschart.h"
#include "controls/charts/singlechart.h"
#include "exam/examinationrecord.h"
#include "exam/torvadataexporter.h"
#include "demo/demofield.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <random>
#include <vector>

namespace {

// Makes n records in pairs, one pair every 30 days, 'S' at 09:00 and 'D' ten minutes later. For i
// = 5 that gives 'D', 5 / 2 * 30 = 60 days after the start, at 09:10. The fixed seed repeats the
// same random sequence in each run, so timings stay comparable.
std::vector<ExaminationRecord> Fields(int n) {
  std::mt19937 rng(3);
  std::vector<ExaminationRecord> records;
  const QDateTime start(QDate(2000, 1, 1), QTime(9, 0));
  for (int i = 0; i < n; ++i)
    records.push_back(DemoField::Make(1, QDate(1950, 1, 1), i % 2 ? 'D' : 'S', start.addDays(i / 2 * 30).addSecs(i % 2 * 600),
                                      0.5, i, rng));
  return records;
}

// Times PaintChart alone: the image is allocated once outside the loop and painted over in each
// pass, while setting up the painter counts towards the time.
template <typename Chart>
void Render(benchmark::State& state, Chart& chart, QSize size) {
  chart.resize(size);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart.PaintChart(painter, QRect(QPoint(0, 0), size));
  }
}

void BM_SeriesChart200(benchmark::State& state) {
  const std::vector<ExaminationRecord> records = Fields(200);
  // The block starts with the number of records, followed by one address for each. The count must
  // match Fields(200), and the vector must not grow afterwards, or the addresses would dangle.
  std::vector<std::intptr_t> cells = {200};
  for (const ExaminationRecord& r : records) cells.push_back(reinterpret_cast<std::intptr_t>(&r));
  SeriesChart chart;
  chart.LoadData(QString::fromLatin1(TorvaDataExporter::kOwnerTag), cells.data());
  Render(state, chart, QSize(350, 900));
}
BENCHMARK(BM_SeriesChart200)->Unit(benchmark::kMillisecond);

// A patient with 1000 examinations, as the series view shows them: the first
// rows, and the last after scrolling to the end.
void SeriesChart1000(benchmark::State& state, bool end) {
  const std::vector<ExaminationRecord> records = Fields(1000);
  std::vector<std::intptr_t> cells = {1000};
  for (const ExaminationRecord& r : records) cells.push_back(reinterpret_cast<std::intptr_t>(&r));
  SeriesChart chart;
  chart.resize(350, 780);
  chart.LoadData(QString::fromLatin1(TorvaDataExporter::kOwnerTag), cells.data());
  // The scroll bar is moved once, before the timed loop, so only painting at that position is
  // measured.
  if (end) chart.ScrollBar()->setValue(chart.ScrollBar()->maximum());
  QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) chart.render(&image);
}
void BM_SeriesChart1000Top(benchmark::State& state) { SeriesChart1000(state, false); }
BENCHMARK(BM_SeriesChart1000Top)->Unit(benchmark::kMillisecond);
void BM_SeriesChart1000End(benchmark::State& state) { SeriesChart1000(state, true); }
BENCHMARK(BM_SeriesChart1000End)->Unit(benchmark::kMillisecond);

void BM_SingleChart(benchmark::State& state) {
  const std::vector<ExaminationRecord> records = Fields(1);
  // The same block layout for one record: the count 1, then its address.
  std::intptr_t cells[2] = {1, reinterpret_cast<std::intptr_t>(&records[0])};
  SingleChart chart;
  chart.LoadData(QString::fromLatin1(TorvaDataExporter::kOwnerTag), cells);
  Render(state, chart, QSize(920, 820));
}
BENCHMARK(BM_SingleChart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when QApplication is constructed, so the variable must be set
  // before that. A value already set is kept, which allows a run on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
