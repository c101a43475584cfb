#include "controls/analysis/poplr.h"

#include "controls/analysis/blockgenerator.h"
#include "controls/analysis/studentt.h"
#include "controls/analysis/vectorunit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <system_error>
#include <thread>

namespace {

// The locations with their values centred, so that each visit order costs one
// dot product per location. The deviations are kept visit by visit, every
// location of a visit side by side: the dot products of all locations then run
// as one loop over the locations for each visit, which the compiler vectorises
// without changing the order of any sum.
struct Centred {
  int n = 0;                       // visits
  std::size_t locations = 0;
  std::vector<double> deviations;  // value − mean: [visit * locations + location]
  std::vector<double> syy;         // per location
  double sxx = 0;
};

// What one thread needs for a visit order, kept from one order to the next.
struct Scratch {
  std::vector<double> sxy, t, p;
  explicit Scratch(std::size_t locations) : sxy(locations), t(locations), p(locations) {}
};

// S = −Σ ln p, as −ln Π p: one logarithm per order. The product is kept as a
// mantissa and a power of two, so that no p small enough to underflow it is lost.
// p is the lower-tail p of each location's slope with the years in the given order.
double Statistic(const Centred& c, const double* years, const StudentT& student, Scratch& s) {
  const std::size_t locations = c.locations;
  double* sxy = s.sxy.data();
  std::fill(s.sxy.begin(), s.sxy.end(), 0.0);
  for (int j = 0; j < c.n; ++j) {
    const double y = years[j];
    const double* deviations = c.deviations.data() + static_cast<std::size_t>(j) * locations;
    for (std::size_t k = 0; k < locations; ++k) sxy[k] += y * deviations[k];
  }
  // The t of each slope; a location without a t (flat, or fitted exactly) has its
  // p already. Selects, not branches, and no errno from the square root (this file
  // is built without errno and traps): the compiler vectorises the loop.
  constexpr double kNoT = std::numeric_limits<double>::quiet_NaN();
  const double* syys = c.syy.data();
  double* __restrict ts = s.t.data();
  double* __restrict ps = s.p.data();
  for (std::size_t k = 0; k < locations; ++k) {
    const double syy = syys[k];
    const double slope = sxy[k] / c.sxx;
    const double rss = syy - slope * sxy[k];
    const bool flat = syy <= 0;
    const bool none = flat | (rss <= 1e-12 * syy);
    const double sign = slope < 0 ? 0.0 : 1.0;
    ps[k] = flat ? 0.5 : sign;
    const double t = slope / std::sqrt(rss / (c.n - 2) / c.sxx);
    ts[k] = none ? kNoT : t;
  }
  for (std::size_t k = 0; k < locations; ++k)
    if (!std::isnan(s.t[k])) s.p[k] = student.Cdf(s.t[k]);

  constexpr double kRescaleBelow = 0x1p-500;
  double product = 1;
  long exponent = 0;
  for (std::size_t k = 0; k < locations; ++k) {
    product *= s.p[k];
    if (product < kRescaleBelow) {
      if (product == 0) return std::numeric_limits<double>::infinity();
      int e = 0;
      product = std::frexp(product, &e);
      exponent += e;
    }
  }
  return -(std::log(product) + static_cast<double>(exponent) * std::numbers::ln2);
}

// Orders are drawn in blocks of this many, each from its own generator.
constexpr int kBlock = 32;

// How many of block b's orders have an S of at least threshold.
int CountBlock(const Centred& c, const std::vector<double>& years, const StudentT& student, double threshold,
               std::uint64_t seed, int block, int orders, Scratch& scratch) {
  BlockGenerator engine(seed, static_cast<std::uint64_t>(block));
  const std::size_t n = years.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> permuted(n);
  int atLeast = 0;
  for (int k = 0; k < orders; ++k) {
    engine.Shuffle(order);
    for (std::size_t j = 0; j < n; ++j) permuted[j] = years[static_cast<std::size_t>(order[j])];
    if (Statistic(c, permuted.data(), student, scratch) >= threshold) ++atLeast;
  }
  return atLeast;
}

}  // namespace

Poplr Poplr::Of(const PointwiseRegression& regression, int permutations, std::uint64_t seed, int threads) {
  // Runs after painting in the GUI program: no wait on stale vector state.
  VectorUnit::ClearUpperState();
  Poplr result;
  result.permutations = std::max(0, permutations);
  const int n = static_cast<int>(regression.years.size());
  if (!regression.valid || n < 3) return result;
  // Years centred: the sum of squares is the same for every order.
  Centred c;
  c.n = n;
  c.locations = regression.locations.size();
  std::vector<double> years = regression.years;
  const double meanYear = std::accumulate(years.begin(), years.end(), 0.0) / n;
  for (double& y : years) {
    y -= meanYear;
    c.sxx += y * y;
  }
  c.deviations.resize(static_cast<std::size_t>(n) * c.locations);
  for (std::size_t k = 0; k < c.locations; ++k) {
    const std::vector<double>& values = regression.locations[k].values;
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    double syy = 0;
    for (std::size_t j = 0; j < values.size(); ++j) {
      const double d = values[j] - mean;
      c.deviations[j * c.locations + k] = d;
      syy += d * d;
    }
    c.syy.push_back(syy);
  }
  const StudentT student(n - 2);
  Scratch scratch(c.locations);
  result.s = Statistic(c, years.data(), student, scratch);
  result.locations = static_cast<int>(c.locations);
  result.valid = true;
  // Ties (orders that only swap equal fields) count as at least the observed S.
  const double threshold = result.s - 1e-10 * std::max(1.0, std::fabs(result.s));

  // Each thread takes the next block not yet taken; the counts add up the same
  // whichever thread counted which block.
  const int blocks = (result.permutations + kBlock - 1) / kBlock;
  std::atomic<int> next{0};
  std::atomic<int> atLeast{0};
  const auto work = [&] {
    VectorUnit::ClearUpperState();
    Scratch own(c.locations);
    int counted = 0;
    for (int b = next++; b < blocks; b = next++) {
      const int orders = std::min(kBlock, result.permutations - b * kBlock);
      counted += CountBlock(c, years, student, threshold, seed, b, orders, own);
    }
    atLeast += counted;
  };
  const int available = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::jthread> helpers;
  for (int t = 1; t < std::min(available, blocks); ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads now: those running take the rest
    }
  }
  work();
  helpers.clear();  // joins them
  result.p = (1.0 + atLeast) / (1.0 + result.permutations);
  return result;
}
