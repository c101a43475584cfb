// The progression analyses that run when a trend opens.
#include "controls/analysis/poplr.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A 24-2 series of 20 visits half a year apart: a slow general decline, an
// arcuate loss at a third of the locations, test–retest noise.
std::vector<NormativeAnalysis> Series(int visits, std::vector<double>& years) {
  const NormativeModel& model = NormativeModel::Builtin24d2();
  std::mt19937 rng(11);
  std::normal_distribution<double> noise(0, 1.5);
  std::vector<NormativeAnalysis> fields;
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
    fields.push_back(NormativeAnalysis::Of(r, model));
    years.push_back(v / 2.0);
  }
  return fields;
}

void BM_Poplr5000Permutations20Visits(benchmark::State& state) {
  std::vector<double> years;
  const std::vector<NormativeAnalysis> fields = Series(20, years);
  for (auto _ : state) {
    const PointwiseRegression plr = PointwiseRegression::Of(fields, years);
    const Poplr p = Poplr::Of(plr, 5000);
    benchmark::DoNotOptimize(p.p);
  }
}
BENCHMARK(BM_Poplr5000Permutations20Visits)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
