#include "controls/analysis/trendfit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The continued fraction of the regularized incomplete beta function (modified Lentz).
double BetaFraction(double a, double b, double x) {
  constexpr double kTiny = 1e-300;
  constexpr double kEps = 1e-16;
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double c = 1, d = 1 - qab * x / qap;
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 10000; ++m) {
    const int m2 = 2 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kEps) break;
  }
  return h;
}

// I_x(a, b).
double RegularizedBeta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                                b * std::log1p(-x));
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
  return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

}  // namespace

double TrendFit::StudentCdf(double t, double dof) {
  if (!(dof > 0)) return std::numeric_limits<double>::quiet_NaN();
  const double x = dof / (dof + t * t);
  const double tail = 0.5 * RegularizedBeta(dof / 2, 0.5, x);  // P(T ≤ −|t|)
  return t < 0 ? tail : 1 - tail;
}

double TrendFit::StudentQuantile(double probability, double dof) {
  if (!(dof > 0) || !(probability > 0 && probability < 1)) return std::numeric_limits<double>::quiet_NaN();
  double lo = -1e6, hi = 1e6;  // the CDF rises monotonically: bisect to full precision
  for (int i = 0; i < 200 && hi - lo > 1e-13 * std::max(1.0, std::fabs(lo)); ++i) {
    const double mid = (lo + hi) / 2;
    (StudentCdf(mid, dof) < probability ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

double TrendFit::SlopeHalfWidth95() const {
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
  if (sxx <= 0) return f;
  f.slope = sxy / sxx;
  f.intercept = my - f.slope * mx;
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
    f.t = f.slope < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    f.pLower = f.slope < 0 ? 0 : 1;
  }
  return f;
}
