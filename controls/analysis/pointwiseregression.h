#pragma once

#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/trendfit.h"

#include <vector>

// Pointwise linear regression over a series of one eye: at each model location
// matched in every field (blind-spot locations left out) the total deviation
// (age-corrected by the normative model) or the sensitivity (a stimulus not
// seen as 0 dB) against years since the first field.
class PointwiseRegression {
 public:
  // Total deviation needs every field's normative analysis (a known age).
  enum class Values { kTotalDeviation, kSensitivity };

  struct Location {
    int location;                // in the model
    int x, y;                    // as recorded in the latest field
    std::vector<double> values;  // one per field, in series order
    TrendFit fit;
    double p = 1;                // one-sided lower-tail p of the slope
  };

  bool valid = false;   // at least three fields spread over time and one common location
  bool spread = false;  // at least three fields, not all on one day
  Values of = Values::kSensitivity;
  std::vector<double> years;
  std::vector<Location> locations;  // in model order

  // Fields and their years in series order (the same count).
  static PointwiseRegression Of(const std::vector<NormativeAnalysis>& fields, const std::vector<double>& years,
                                Values values = Values::kSensitivity);
  // The p of a fit; an exact fit has 0 for a falling, 1 for a rising and 0.5 for a flat line.
  static double SlopeP(const TrendFit& fit);
  // Marked on the map: falling faster than 1 dB/year at p < 1 %.
  static bool Significant(const Location& l) { return l.fit.valid && l.fit.slope < -1 && l.p < 0.01; }
};
