/*
 * Fits a least squares line and turns the slope's standard error into a one-sided p-value through
 * StudentT. Of fills the result in stages and returns early when the points cannot support the
 * next one.
 */
#include "controls/analysis/trendfit.h"

#include "controls/analysis/studentt.h"

#include <algorithm>
#include <cmath>
#include <limits>

double TrendFit::StudentCdf(double t, double dof) { return StudentT(dof).Cdf(t); }

double TrendFit::StudentQuantile(double probability, double dof) { return StudentT(dof).Quantile(probability); }

double TrendFit::SlopeHalfWidth95() const {
  // 0.975 leaves 2.5 % in each tail.
  return valid ? StudentQuantile(0.975, n - 2) * slopeSe : std::numeric_limits<double>::quiet_NaN();
}

TrendFit TrendFit::Of(const std::vector<double>& years, const std::vector<double>& values) {
  TrendFit f;
  f.n = static_cast<int>(std::min(years.size(), values.size()));
  if (f.n < 2) return f;
  double mx = 0, my = 0;
  for (int i = 0; i < f.n; ++i) {
    mx += years[static_cast<std::size_t>(i)];
    my += values[static_cast<std::size_t>(i)];
  }
  mx /= f.n;
  my /= f.n;
  double sxx = 0, sxy = 0;
  for (int i = 0; i < f.n; ++i) {
    const double dx = years[static_cast<std::size_t>(i)] - mx;
    sxx += dx * dx;
    sxy += dx * (values[static_cast<std::size_t>(i)] - my);
  }
  // Points that share one time have no spread to divide by; slope and intercept stay 0.
  if (sxx <= 0) return f;
  f.slope = sxy / sxx;
  f.intercept = my - f.slope * mx;
  // Two points fix a line but leave 0 degrees of freedom, so the slope is set while valid stays
  // false.
  if (f.n < 3) return f;
  double rss = 0;
  for (int i = 0; i < f.n; ++i) {
    const double e = values[static_cast<std::size_t>(i)] - (f.intercept + f.slope * years[static_cast<std::size_t>(i)]);
    rss += e * e;
  }
  f.slopeSe = std::sqrt(rss / (f.n - 2) / sxx);
  f.valid = true;
  if (f.slopeSe > 0) {
    f.t = f.slope / f.slopeSe;
    f.pLower = StudentCdf(f.t, f.n - 2);
  } else {
    // A perfect fit has no error to divide by: a falling line gets p = 0, a flat or rising one p =
    // 1.
    f.t = f.slope < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    f.pLower = f.slope < 0 ? 0 : 1;
  }
  return f;
}
