#include "controls/analysis/seriesprogression.h"

#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/vectorunit.h"

SeriesProgression SeriesProgression::Of(const std::vector<const ExaminationRecord*>& records, int permutations,
                                        std::uint64_t seed) {
  VectorUnit::ClearUpperState();
  SeriesProgression s;
  for (const ExaminationRecord* r : records) {
    s.fields.push_back(NormativeAnalysis::Of(*r, NormativeModel::Builtin24d2()));
    s.years.push_back(FieldAnalysis::YearsBetween(*records.front(), *r));
  }
  s.plr = PointwiseRegression::Of(s.fields, s.years);
  s.poplr = Poplr::Of(s.plr, permutations, seed);
  return s;
}
