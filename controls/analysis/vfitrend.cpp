/*
 * Fits the index against age and projects the line only when the fit is valid and has enough
 * fields and years.
 */
#include "controls/analysis/vfitrend.h"

#include <algorithm>

VfiTrend VfiTrend::Of(const std::vector<double>& ages, const std::vector<double>& values) {
  VfiTrend t;
  t.ages = ages;
  t.values = values;
  t.fit = TrendFit::Of(ages, values);
  // The extremes of an empty range cannot be dereferenced.
  if (ages.empty()) return t;
  const auto [low, high] = std::minmax_element(ages.begin(), ages.end());
  t.span = *high - *low;
  // This relies on ages being in ascending order; the span above does not.
  t.lastAge = ages.back();
  t.projected = t.fit.valid && t.fit.n >= kMinFields && t.span >= kMinYears;
  if (t.projected) t.projectedPercent = t.At(t.lastAge + kProjectionYears);
  return t;
}

double VfiTrend::At(double age) const { return std::clamp(fit.intercept + fit.slope * age, 0.0, 100.0); }
