/*
 * Analyses every record of a series, selects those that may enter the trends, and fits the trends
 * to them. Each record adds one entry to fields, vfi, years and regressed, so one index means the
 * same record in all four, while the local vectors hold only the selected fields.
 */
#include "controls/analysis/seriesprogression.h"

#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/recordfacts.h"
#include "controls/analysis/vectorunit.h"

#include <algorithm>

SeriesProgression SeriesProgression::Of(const std::vector<const ExaminationRecord*>& records, const Options& options) {
  VectorUnit::ClearUpperState();
  SeriesProgression s;
  s.options = options;
  const bool td = options.values == PointwiseRegression::Values::kTotalDeviation;
  std::vector<NormativeAnalysis> used;
  std::vector<double> usedYears;
  std::vector<double> vfiAges, vfiValues;
  for (const ExaminationRecord* r : records) {
    s.fields.push_back(NormativeAnalysis::Of(*r, NormativeModel::Builtin24d2()));
    s.vfi.push_back(VisualFieldIndex::Of(s.fields.back(), NormativeModel::Builtin24d2()));
    s.years.push_back(FieldAnalysis::YearsBetween(*records.front(), *r));
    bool take = true;
    const std::size_t field = s.fields.size() - 1;
    // The first reason that applies is the only one counted. A field beyond the end of the choices
    // is not excluded by them, and a chosen field must still pass the checks below.
    if (field < options.chosen.size() && !options.chosen[field]) {
      ++s.chosenLeftOut;
      take = false;
    } else if (!options.allFields && RecordFacts::Unreliable(*r)) {
      ++s.unreliableLeftOut;
      take = false;
    } else if (td && !s.fields.back().ageKnown) {
      ++s.withoutAgeLeftOut;
      take = false;
    }
    s.regressed.push_back(take);
    if (take) {
      used.push_back(s.fields.back());
      usedYears.push_back(s.years.back());
      // An invalid index keeps the field out of the VFI trend only.
      if (s.vfi.back().valid) {
        vfiAges.push_back(s.fields.back().age);
        vfiValues.push_back(s.vfi.back().percent);
      }
    }
  }
  s.plr = PointwiseRegression::Of(used, usedYears, options.values);
  s.poplr = Poplr::Of(s.plr, options.permutations, options.seed, options.threads);
  s.vfiTrend = VfiTrend::Of(vfiAges, vfiValues);
  return s;
}

int SeriesProgression::Regressed() const {
  return static_cast<int>(std::count(regressed.begin(), regressed.end(), true));
}
