#pragma once

#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/pointwiseregression.h"
#include "controls/analysis/poplr.h"
#include "controls/analysis/vfitrend.h"
#include "controls/analysis/visualfieldindex.h"

#include <cstdint>
#include <vector>

// The progression of one eye's series, in the order given (oldest first): the
// normative analysis of every field, pointwise regression and PoPLR. By default
// the regression runs on total deviation over the reliable fields, the same
// fields the trend lines of MS, MTD and MD are fitted to.
struct SeriesProgression {
  struct Options {
    PointwiseRegression::Values values = PointwiseRegression::Values::kTotalDeviation;
    bool allFields = false;  // unreliable fields too
    int permutations = Poplr::kDefaultPermutations;
    std::uint64_t seed = Poplr::kDefaultSeed;
    // Per field, whether the clinician's choices let it into the trend
    // (TrendSelection::UsedFields); empty: every field.
    std::vector<bool> chosen;
    int threads = 0;  // PoPLR's; 0: as many as the processor runs at once
  };

  std::vector<NormativeAnalysis> fields;  // every field given
  std::vector<VisualFieldIndex> vfi;      // of every field given
  std::vector<double> years;              // since the first field given
  std::vector<bool> regressed;            // the field entered the regression
  int unreliableLeftOut = 0;
  int withoutAgeLeftOut = 0;              // total deviation needs the age at the test
  int chosenLeftOut = 0;                  // left out, or before the baseline, by the clinician
  Options options;
  PointwiseRegression plr;
  Poplr poplr;
  VfiTrend vfiTrend;

  static SeriesProgression Of(const std::vector<const ExaminationRecord*>& records, const Options& options);
  static SeriesProgression Of(const std::vector<const ExaminationRecord*>& records) { return Of(records, Options{}); }
  // The fields the regression rests on.
  int Regressed() const;
};
