#include "controls/analysis/poplr.h"

#include "controls/analysis/studentt.h"
#include "controls/analysis/vectorunit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <random>

namespace {

// The locations with their values centred, so that each visit order costs one
// dot product per location; the deviations of all locations in one block.
struct Centred {
  int n = 0;                       // visits
  std::vector<double> deviations;  // value − mean, location by location, visit by visit
  std::vector<double> syy;         // per location
  double sxx = 0;
};

// The lower-tail p of the slope at location k with the years in the given order.
double PermutedP(const Centred& c, std::size_t k, const double* years, const StudentT& student) {
  const double syy = c.syy[k];
  if (syy <= 0) return 0.5;  // all values equal
  const double* deviations = c.deviations.data() + k * static_cast<std::size_t>(c.n);
  double sxy = 0;
  for (int j = 0; j < c.n; ++j) sxy += years[j] * deviations[j];
  const double slope = sxy / c.sxx;
  const double rss = syy - slope * sxy;
  if (rss <= 1e-12 * syy) return slope < 0 ? 0 : 1;  // an exact fit
  const double t = slope / std::sqrt(rss / (c.n - 2) / c.sxx);
  return student.Cdf(t);
}

// S = −Σ ln p, as −ln Π p: one logarithm per order. The product is kept as a
// mantissa and a power of two, so that no p small enough to underflow it is lost.
double Statistic(const Centred& c, const double* years, const StudentT& student) {
  constexpr double kRescaleBelow = 0x1p-500;
  double product = 1;
  long exponent = 0;
  const std::size_t locations = c.syy.size();
  for (std::size_t k = 0; k < locations; ++k) {
    product *= PermutedP(c, k, years, student);
    if (product < kRescaleBelow) {
      if (product == 0) return std::numeric_limits<double>::infinity();
      int e = 0;
      product = std::frexp(product, &e);
      exponent += e;
    }
  }
  return -(std::log(product) + static_cast<double>(exponent) * std::numbers::ln2);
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
  // Runs after painting in the GUI program: no wait on stale vector state.
  VectorUnit::ClearUpperState();
  Poplr result;
  result.permutations = std::max(0, permutations);
  const int n = static_cast<int>(regression.years.size());
  if (!regression.valid || n < 3) return result;
  // Years centred: the sum of squares is the same for every order.
  Centred c;
  c.n = n;
  std::vector<double> years = regression.years;
  const double meanYear = std::accumulate(years.begin(), years.end(), 0.0) / n;
  for (double& y : years) {
    y -= meanYear;
    c.sxx += y * y;
  }
  for (const PointwiseRegression::Location& l : regression.locations) {
    const double mean = std::accumulate(l.values.begin(), l.values.end(), 0.0) / n;
    double syy = 0;
    for (double v : l.values) {
      c.deviations.push_back(v - mean);
      syy += (v - mean) * (v - mean);
    }
    c.syy.push_back(syy);
  }
  const StudentT student(n - 2);
  result.s = Statistic(c, years.data(), student);
  result.locations = static_cast<int>(c.syy.size());
  result.valid = true;
  // Ties (orders that only swap equal fields) count as at least the observed S.
  const double threshold = result.s - 1e-10 * std::max(1.0, std::fabs(result.s));
  std::mt19937_64 engine(seed);
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> permuted(static_cast<std::size_t>(n));
  int atLeast = 0;
  for (int k = 0; k < result.permutations; ++k) {
    for (int i = n - 1; i > 0; --i)
      std::swap(order[static_cast<std::size_t>(i)], order[Below(engine, static_cast<std::uint64_t>(i) + 1)]);
    for (std::size_t j = 0; j < permuted.size(); ++j) permuted[j] = years[static_cast<std::size_t>(order[j])];
    if (Statistic(c, permuted.data(), student) >= threshold) ++atLeast;
  }
  result.p = (1.0 + atLeast) / (1.0 + result.permutations);
  return result;
}
