// The progression analyses that run when a trend opens, in a plain process and
// inside a GUI application (offscreen), where the program runs them: the state a
// GUI start-up leaves in the processor must not slow them down.
//
// The benchmarks without a GUI application run first; the first one that needs
// it starts it, and it lives until the end. The plain ones refuse to run after it.
#include "controls/analysis/poplr.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/analysis/studentt.h"
#include "controls/analysis/vectorunit.h"
#include "controls/charts/trendchart.h"
#include "exam/torvadataexporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <random>
#include <thread>

namespace {

int g_argc = 1;
char g_name[] = "lumetra_analysis_bench";
char* g_argv[] = {g_name, nullptr};
std::unique_ptr<QApplication> g_app;

std::vector<ExaminationRecord> Records(int visits);

// The block a chart receives for the records.
std::vector<TorvaDataExporter::Cell> Block(const std::vector<ExaminationRecord>& records) {
  std::vector<TorvaDataExporter::Cell> cells = {static_cast<TorvaDataExporter::Cell>(records.size())};
  for (const ExaminationRecord& r : records) cells.push_back(reinterpret_cast<TorvaDataExporter::Cell>(&r));
  return cells;
}

// 1 when the upper halves of the vector registers are marked in use, 0 when
// not, -1 when the processor does not tell.
int UpperVectorStateInUse() {
  const std::optional<bool> inUse = VectorUnit::UpperStateInUse();
  return inUse ? int(*inUse) : -1;
}

// A GUI application as the program runs one: started, and views painted just
// before the analysis is asked for.
void StartGuiApplication(benchmark::State& state) {
  if (!g_app) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = std::make_unique<QApplication>(g_argc, g_argv);
  }
  QImage image(1260, 820, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.fillRect(image.rect(), Qt::white);
  painter.end();
  state.counters["upper_in_use"] = UpperVectorStateInUse();
}

bool Plain(benchmark::State& state) {
  state.counters["upper_in_use"] = UpperVectorStateInUse();
  if (!QCoreApplication::instance()) return true;
  state.SkipWithError("a GUI application already runs: run the plain benchmarks first");
  return false;
}

// A 24-2 series of one eye, visits half a year apart: a slow general decline,
// an arcuate loss at a third of the locations, test–retest noise.
std::vector<ExaminationRecord> Records(int visits) {
  const NormativeModel& model = NormativeModel::Builtin24d2();
  std::mt19937 rng(11);
  std::normal_distribution<double> noise(0, 1.5);
  std::vector<ExaminationRecord> records;
  for (int v = 0; v < visits; ++v) {
    ExaminationRecord r{};
    r.TestIdfEye = 'D';
    r.TestIdfPatientenAge = 60;
    r.TestIdfTestDateYear = static_cast<std::int16_t>(2010 + v / 2);
    r.TestIdfTestDateMonth = static_cast<std::int16_t>(v % 2 ? 9 : 3);
    r.TestIdfTestDateDay = 1;
    r.PtNrMax = static_cast<std::int16_t>(model.Locations().size());
    for (std::size_t i = 0; i < model.Locations().size(); ++i) {
      const auto& l = model.Locations()[i];
      const double loss = (i % 3 == 0 ? 1.0 : 0.1) * v / 2.0;
      r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(l.x);
      r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(l.y);
      r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(std::lround(std::max(0.0, 30 - loss + noise(rng))));
    }
    records.push_back(r);
  }
  return records;
}

std::vector<NormativeAnalysis> Fields(const std::vector<ExaminationRecord>& records, std::vector<double>& years) {
  std::vector<NormativeAnalysis> fields;
  for (std::size_t v = 0; v < records.size(); ++v) {
    fields.push_back(NormativeAnalysis::Of(records[v], NormativeModel::Builtin24d2()));
    years.push_back(static_cast<double>(v) / 2.0);
  }
  return fields;
}

// PoPLR of 54 locations (52 outside the blind spot) × 20 visits.
void Poplr5000(benchmark::State& state) {
  std::vector<double> years;
  const std::vector<NormativeAnalysis> fields = Fields(Records(20), years);
  for (auto _ : state) {
    const PointwiseRegression plr = PointwiseRegression::Of(fields, years);
    const Poplr p = Poplr::Of(plr, 5000);
    benchmark::DoNotOptimize(p.p);
  }
}

void BM_Poplr5000Permutations20Visits(benchmark::State& state) {
  if (Plain(state)) Poplr5000(state);
}
BENCHMARK(BM_Poplr5000Permutations20Visits)->Unit(benchmark::kMillisecond);

// PoPLR of a long series, 500 visits of one eye, on one thread (threads:1) against
// every thread the processor runs at once (threads:0): the same blocks of orders,
// the same p.
void BM_Poplr5000Permutations500Visits(benchmark::State& state) {
  if (!Plain(state)) return;
  std::vector<double> years;
  const std::vector<NormativeAnalysis> fields = Fields(Records(500), years);
  const PointwiseRegression plr = PointwiseRegression::Of(fields, years);
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Poplr::Of(plr, 5000, Poplr::kDefaultSeed, threads).p);
  state.counters["hardware_threads"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_Poplr5000Permutations500Visits)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime();

// The Student-t CDF of a block of PoPLR's orders, 32 orders × 52 locations of t
// as permuted orders give them, with the degrees of 20 and of 500 visits: in one
// call of the array form beside one value at a time.
std::vector<double> PermutedTs() {
  std::mt19937_64 rng(5);
  std::normal_distribution<double> t(0, 1.1);
  std::vector<double> ts(32 * 52);
  for (double& v : ts) v = t(rng);
  return ts;
}

void BM_StudentTCdfArray(benchmark::State& state) {
  const StudentT student(static_cast<double>(state.range(0)));
  const std::vector<double> t = PermutedTs();
  std::vector<double> p(t.size());
  for (auto _ : state) {
    student.Cdf(t, p);
    benchmark::DoNotOptimize(p.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}
BENCHMARK(BM_StudentTCdfArray)->ArgName("dof")->Arg(18)->Arg(498)->Unit(benchmark::kMicrosecond);

void BM_StudentTCdfOneByOne(benchmark::State& state) {
  const StudentT student(static_cast<double>(state.range(0)));
  const std::vector<double> t = PermutedTs();
  std::vector<double> p(t.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < t.size(); ++i) p[i] = student.Cdf(t[i]);
    benchmark::DoNotOptimize(p.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}
BENCHMARK(BM_StudentTCdfOneByOne)->ArgName("dof")->Arg(18)->Arg(498)->Unit(benchmark::kMicrosecond);

std::vector<const ExaminationRecord*> Pointers(const std::vector<ExaminationRecord>& records) {
  std::vector<const ExaminationRecord*> pointers;
  for (const ExaminationRecord& r : records) pointers.push_back(&r);
  return pointers;
}

// What the trend view computes when it loads: every field's normative analysis,
// pointwise regression and PoPLR with 5000 permutations.
void BM_TrendAnalysis20Visits(benchmark::State& state) {
  if (!Plain(state)) return;
  const std::vector<ExaminationRecord> records = Records(20);
  const std::vector<const ExaminationRecord*> pointers = Pointers(records);
  for (auto _ : state) benchmark::DoNotOptimize(SeriesProgression::Of(pointers).poplr.p);
}
BENCHMARK(BM_TrendAnalysis20Visits)->Unit(benchmark::kMillisecond);

void BM_NormativeAnalysisOneField(benchmark::State& state) {
  ExaminationRecord r{};
  r.TestIdfEye = 'D';
  r.TestIdfPatientenAge = 60;
  const NormativeModel& model = NormativeModel::Builtin24d2();
  r.PtNrMax = static_cast<std::int16_t>(model.Locations().size());
  for (std::size_t i = 0; i < model.Locations().size(); ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(model.Locations()[i].x);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(model.Locations()[i].y);
    r.PointValues[i].PointBasedB1 = 27;
  }
  for (auto _ : state) benchmark::DoNotOptimize(NormativeAnalysis::Of(r, model).md);
}
BENCHMARK(BM_NormativeAnalysisOneField)->Unit(benchmark::kMicrosecond);

// --- Inside a GUI application ------------------------------------------------

void BM_Poplr5000Permutations20VisitsInGuiApp(benchmark::State& state) {
  StartGuiApplication(state);
  Poplr5000(state);
}
BENCHMARK(BM_Poplr5000Permutations20VisitsInGuiApp)->Unit(benchmark::kMillisecond);

// The trend view of the series as the program shows it: the chart made, sized
// as in a maximised window, the block loaded (the analyses run) and painted.
void BM_TrendView20Visits(benchmark::State& state) {
  StartGuiApplication(state);
  const std::vector<ExaminationRecord> records = Records(20);
  std::vector<TorvaDataExporter::Cell> cells = Block(records);
  const QSize size(1260, 820);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  bool valid = true;
  for (auto _ : state) {
    TrendChart chart;
    chart.resize(size);
    if (!chart.LoadData(QString::fromLatin1(TorvaDataExporter::kOwnerTag), cells.data())) valid = false;
    chart.render(&image);
    valid = valid && chart.Progression().poplr.valid;
  }
  if (!valid) state.SkipWithError("the trend has no PoPLR");
}
BENCHMARK(BM_TrendView20Visits)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_app.reset();
  return 0;
}
