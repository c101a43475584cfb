// Series controller: filling a patient's series and building the series block.
#include "exam/ctorvadatacontroller.h"
#include "exam/torvadataexporter.h"
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Counts messages instead of showing them.
class CountingPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message&) override {
    ++count;
    return MsgAnswer::Ok;
  }
  int count = 0;
};

// Examinations of both eyes: a visit every 23 days from 1990, left eye at
// about 09:00 and right eye a quarter of an hour later, in order of arrival.
std::vector<ExaminationRecord> Visits(int count) {
  std::vector<ExaminationRecord> records;
  int year = 1990, month = 1, day = 1;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int visit = 0; visit < count / 2; ++visit) {
    for (int side = 0; side < 2; ++side) {
      ExaminationRecord r{};
      r.TestIdfEye = side == 0 ? 'S' : 'D';
      r.TestIdfTestDateYear = static_cast<std::int16_t>(year);
      r.TestIdfTestDateMonth = static_cast<std::int16_t>(month);
      r.TestIdfTestDateDay = static_cast<std::int16_t>(day);
      r.TestIdfTestTimeHour = 9;
      r.TestIdfTestTimeMinute = static_cast<std::int16_t>(visit % 30 + 15 * side);
      r.TestIdfDevice = 1;
      r.TestIdfProgrammNumber = 30;
      r.PtNrMax = 54;
      records.push_back(r);
    }
    day += 23;
    while (day > kDays[month - 1]) {
      day -= kDays[month - 1];
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  return records;
}

// Adding the examinations one by one; beyond 999 entries the series refuses
// (with its message, counted here).
void BM_AddAndBuildSeries(benchmark::State& state) {
  const std::vector<ExaminationRecord> records = Visits(static_cast<int>(state.range(0)));
  CountingPresenter presenter;
  MessagePresenter* previous = SetMessagePresenter(&presenter);
  int entries = 0;
  for (auto _ : state) {
    CTorvaDataController controller;
    for (const ExaminationRecord& r : records) controller.Add(r, -1);
    TorvaDataExporter exporter;
    benchmark::DoNotOptimize(controller.BuildSeriesBlock(exporter));
    entries = controller.GetEntryCount();
  }
  SetMessagePresenter(previous);
  state.counters["entries"] = entries;
  state.counters["refused_per_run"] =
      static_cast<double>(presenter.count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AddAndBuildSeries)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same examinations in one batch, as opening a patient adds them.
void BM_AddBatchAndBuildSeries(benchmark::State& state) {
  const std::vector<ExaminationRecord> records = Visits(static_cast<int>(state.range(0)));
  int entries = 0;
  std::size_t refused = 0;
  for (auto _ : state) {
    state.PauseTiming();  // the items as the reads deliver them
    std::vector<ExaminationItem> items(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) items[k] = {records[k], -1};
    state.ResumeTiming();
    CTorvaDataController controller;
    const auto results = controller.TryAddBatch(std::move(items));
    refused = static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](auto r) { return r != CTorvaDataController::AddResult::Added; }));
    TorvaDataExporter exporter;
    benchmark::DoNotOptimize(controller.BuildSeriesBlock(exporter));
    entries = controller.GetEntryCount();
  }
  state.counters["entries"] = entries;
  state.counters["refused_per_run"] = static_cast<double>(refused);
}
BENCHMARK(BM_AddBatchAndBuildSeries)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BuildSeriesBlock(benchmark::State& state) {
  const std::vector<ExaminationRecord> records = Visits(1000);
  CountingPresenter presenter;
  MessagePresenter* previous = SetMessagePresenter(&presenter);
  CTorvaDataController controller;
  for (const ExaminationRecord& r : records) controller.Add(r, -1);
  SetMessagePresenter(previous);
  for (auto _ : state) {
    TorvaDataExporter exporter;
    benchmark::DoNotOptimize(controller.BuildSeriesBlock(exporter));
  }
}
BENCHMARK(BM_BuildSeriesBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
