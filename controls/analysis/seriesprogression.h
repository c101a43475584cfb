#pragma once

#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/pointwiseregression.h"
#include "controls/analysis/poplr.h"

#include <vector>

// The progression of one eye's series, in the order given (oldest first): the
// normative analysis of every field, pointwise regression and PoPLR.
struct SeriesProgression {
  std::vector<NormativeAnalysis> fields;
  std::vector<double> years;  // since the first field
  PointwiseRegression plr;
  Poplr poplr;

  static SeriesProgression Of(const std::vector<const ExaminationRecord*>& records,
                              int permutations = Poplr::kDefaultPermutations,
                              std::uint64_t seed = Poplr::kDefaultSeed);
};
