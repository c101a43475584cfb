#pragma once

#include "controls/analysis/trendfit.h"

#include <vector>

// The visual field index of one eye against age: its least-squares line in %
// per year and, when the series is long enough to judge, the line projected
// five years beyond the last examination, held to 0–100 %.
struct VfiTrend {
  static constexpr int kMinFields = 5;          // for a projection
  static constexpr double kMinYears = 2;        // from the first to the last field
  static constexpr double kProjectionYears = 5;

  std::vector<double> ages, values;  // the fitted fields, oldest first
  TrendFit fit;
  double span = 0;                   // years from the first to the last field
  bool projected = false;
  double lastAge = 0;                // of the last field
  double projectedPercent = 0;       // at lastAge + kProjectionYears

  static VfiTrend Of(const std::vector<double>& ages, const std::vector<double>& values);
  // The fitted line at an age, held to 0–100 %.
  double At(double age) const;
  // Half the width of the slope's two-sided 95 % confidence interval.
  double SlopeHalfWidth95() const { return fit.SlopeHalfWidth95(); }
};
