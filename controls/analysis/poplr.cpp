#include "controls/analysis/poplr.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

namespace {

// One location with its values centred, so that each visit order costs one dot product.
struct Centred {
  std::vector<double> deviations;  // value − mean, per visit
  double syy = 0;
};

// The lower-tail p of the slope when the years are given in the order of `order`.
double PermutedP(const Centred& c, const std::vector<double>& years, const std::vector<int>& order, double sxx,
                 int n) {
  if (c.syy <= 0) return 0.5;  // all values equal
  double sxy = 0;
  for (int j = 0; j < n; ++j) sxy += years[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])] * c.deviations[static_cast<std::size_t>(j)];
  const double slope = sxy / sxx;
  const double rss = c.syy - slope * sxy;
  if (rss <= 1e-12 * c.syy) return slope < 0 ? 0 : 1;  // an exact fit
  const double t = slope / std::sqrt(rss / (n - 2) / sxx);
  return TrendFit::StudentCdf(t, n - 2);
}

double Statistic(const std::vector<Centred>& centred, const std::vector<double>& years, const std::vector<int>& order,
                 double sxx, int n) {
  double s = 0;
  for (const Centred& c : centred) s -= std::log(PermutedP(c, years, order, sxx, n));
  return s;
}

// Uniform in [0, bound), the same on every standard library (unlike std::uniform_int_distribution).
std::uint64_t Below(std::mt19937_64& engine, std::uint64_t bound) {
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
  std::uint64_t v;
  do v = engine();
  while (v >= limit);
  return v % bound;
}

}  // namespace

Poplr Poplr::Of(const PointwiseRegression& regression, int permutations, std::uint64_t seed) {
  Poplr result;
  result.permutations = std::max(0, permutations);
  const int n = static_cast<int>(regression.years.size());
  if (!regression.valid || n < 3) return result;
  // Years centred: the sum of squares is the same for every order.
  std::vector<double> years = regression.years;
  const double meanYear = std::accumulate(years.begin(), years.end(), 0.0) / n;
  double sxx = 0;
  for (double& y : years) {
    y -= meanYear;
    sxx += y * y;
  }
  std::vector<Centred> centred;
  for (const PointwiseRegression::Location& l : regression.locations) {
    Centred c;
    const double mean = std::accumulate(l.values.begin(), l.values.end(), 0.0) / n;
    for (double v : l.values) {
      c.deviations.push_back(v - mean);
      c.syy += (v - mean) * (v - mean);
    }
    centred.push_back(std::move(c));
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  result.s = Statistic(centred, years, order, sxx, n);
  result.locations = static_cast<int>(centred.size());
  result.valid = true;
  // Ties (orders that only swap equal fields) count as at least the observed S.
  const double threshold = result.s - 1e-10 * std::max(1.0, std::fabs(result.s));
  std::mt19937_64 engine(seed);
  int atLeast = 0;
  for (int k = 0; k < result.permutations; ++k) {
    for (int i = n - 1; i > 0; --i)
      std::swap(order[static_cast<std::size_t>(i)], order[Below(engine, static_cast<std::uint64_t>(i) + 1)]);
    if (Statistic(centred, years, order, sxx, n) >= threshold) ++atLeast;
  }
  result.p = (1.0 + atLeast) / (1.0 + result.permutations);
  return result;
}
