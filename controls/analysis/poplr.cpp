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
#include <span>
#include <system_error>
#include <thread>

namespace {

constexpr std::size_t kLanes = StudentT::kLanes;

// The locations with their values centred, so that each visit order costs one
// dot product per location. The deviations are kept visit by visit, every
// location of a visit side by side, in groups of kLanes (the last group filled
// up with flat locations that count for nothing): the dot products of all
// locations then run as one pass over the visits, each adding its row to the
// sums, in loops of a fixed length the compiler vectorises at any optimisation
// level, without changing the order of any sum.
struct Centred {
  int n = 0;                       // visits
  std::size_t locations = 0;
  std::size_t padded = 0;          // locations, filled up to a multiple of kLanes
  std::vector<double> deviations;  // value − mean: [visit * padded + location]
  std::vector<double> syy;         // per location, the filling ones 0
  double sxx = 0;
};

// Orders are drawn in blocks of this many, each from its own generator.
constexpr int kBlock = 32;

// What one thread needs for a block of orders, kept from one block to the next:
// the t of every location of every order go to the Student-t CDF at once.
struct Scratch {
  std::size_t padded;
  std::vector<double> sxy, t, preset, cdf, p;
  explicit Scratch(std::size_t padded_)
      : padded(padded_), sxy(padded), t(kBlock * padded), preset(kBlock * padded), cdf(kBlock * padded),
        p(padded) {}
};

// Asks GCC and Clang to unroll the loop that follows whole; others decide alone.
#if defined(__GNUC__) || defined(__clang__)
#define LUMETRA_UNROLL_WHOLE _Pragma("GCC unroll 16")
#else
#define LUMETRA_UNROLL_WHOLE
#endif

// sxy[l] = Σ_j years[j] · deviations[j][first + l] for `width` locations from
// `first`, the visits in order. The loop over the locations unrolled whole, its
// sums stay in registers from one visit to the next.
template <std::size_t width>
void Sums(const Centred& c, const double* __restrict years, std::size_t first, double* __restrict sxy) {
  double sums[width] = {};
  const double* __restrict deviations = c.deviations.data() + first;
  for (int j = 0; j < c.n; ++j) {
    const double y = years[j];
    const double* row = deviations + static_cast<std::size_t>(j) * c.padded;
    LUMETRA_UNROLL_WHOLE
    for (std::size_t l = 0; l < width; ++l) sums[l] += y * row[l];
  }
  for (std::size_t l = 0; l < width; ++l) sxy[first + l] = sums[l];
}

// The t of each slope of a group of locations, and the p of a location without
// one (flat, or fitted exactly). Selects, not branches, and no errno from the
// square root (this file is built without errno and traps); the pointers name
// arrays that do not overlap.
void Slopes(const double* __restrict sxy, const double* __restrict syys, double sxx, int n, double* __restrict ts,
            double* __restrict presets) {
  constexpr double kNoT = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t l = 0; l < kLanes; ++l) {  // vectorised
    const double syy = syys[l];
    const double slope = sxy[l] / sxx;
    const double rss = syy - slope * sxy[l];
    const bool flat = syy <= 0;
    const bool none = flat | (rss <= 1e-12 * syy);
    const double sign = slope < 0 ? 0.0 : 1.0;
    presets[l] = flat ? 0.5 : sign;
    ts[l] = none ? kNoT : slope / std::sqrt(rss / (n - 2) / sxx);
  }
}

// A group's p: the CDF's where the location has a t, else the one it had.
void Choose(const double* __restrict ts, const double* __restrict presets, const double* __restrict cdfs,
            double* __restrict ps) {
  for (std::size_t l = 0; l < kLanes; ++l) {  // vectorised
    const double t = ts[l], preset = presets[l], cdf = cdfs[l];
    ps[l] = t != t ? preset : cdf;
  }
}

// The t of each location's slope with the years in the given order (not a number
// where there is none) and the p it has without one, into the order's place k
// of the scratch.
void Fit(const Centred& c, const double* years, Scratch& s, std::size_t k) {
  const int n = c.n;
  double* sxy = s.sxy.data();
  // Two groups of locations at a time, sixteen sums: as many as the registers
  // hold beside what the loop needs.
  std::size_t g = 0;
  for (; g + 2 * kLanes <= c.padded; g += 2 * kLanes) Sums<2 * kLanes>(c, years, g, sxy);
  if (g < c.padded) Sums<kLanes>(c, years, g, sxy);
  double* t = s.t.data() + k * c.padded;
  double* preset = s.preset.data() + k * c.padded;
  for (std::size_t g = 0; g < c.padded; g += kLanes) Slopes(sxy + g, c.syy.data() + g, c.sxx, n, t + g, preset + g);
}

// S = −Σ ln p of the order in place k, its CDF values worked out, as −ln Π p:
// one logarithm per order. The product is kept as a mantissa and a power of
// two, so that no p small enough to underflow it is lost. p is the lower-tail p
// of each location's slope.
double Statistic(const Centred& c, Scratch& s, std::size_t k) {
  const std::size_t at = k * c.padded;
  double* ps = s.p.data();
  for (std::size_t g = 0; g < c.padded; g += kLanes)
    Choose(s.t.data() + at + g, s.preset.data() + at + g, s.cdf.data() + at + g, ps + g);
  constexpr double kRescaleBelow = 0x1p-500;
  double product = 1;
  long exponent = 0;
  for (std::size_t i = 0; i < c.locations; ++i) {
    product *= ps[i];
    if (product < kRescaleBelow) {
      if (product == 0) return std::numeric_limits<double>::infinity();
      int e = 0;
      product = std::frexp(product, &e);
      exponent += e;
    }
  }
  return -(std::log(product) + static_cast<double>(exponent) * std::numbers::ln2);
}

// The CDF of the t of the first `orders` places.
void Probabilities(const StudentT& student, Scratch& s, int orders) {
  const std::size_t values = static_cast<std::size_t>(orders) * s.padded;
  student.Cdf(std::span<const double>(s.t.data(), values), std::span<double>(s.cdf.data(), values));
}

// How many of block b's orders have an S of at least threshold.
int CountBlock(const Centred& c, const std::vector<double>& years, const StudentT& student, double threshold,
               std::uint64_t seed, int block, int orders, Scratch& scratch) {
  BlockGenerator engine(seed, static_cast<std::uint64_t>(block));
  const std::size_t n = years.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> permuted(n);
  for (int k = 0; k < orders; ++k) {
    engine.Shuffle(order);
    for (std::size_t j = 0; j < n; ++j) permuted[j] = years[static_cast<std::size_t>(order[j])];
    Fit(c, permuted.data(), scratch, static_cast<std::size_t>(k));
  }
  Probabilities(student, scratch, orders);
  int atLeast = 0;
  for (int k = 0; k < orders; ++k) atLeast += Statistic(c, scratch, static_cast<std::size_t>(k)) >= threshold;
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
  c.padded = (c.locations + kLanes - 1) / kLanes * kLanes;
  c.deviations.assign(static_cast<std::size_t>(n) * c.padded, 0.0);
  c.syy.assign(c.padded, 0.0);
  for (std::size_t k = 0; k < c.locations; ++k) {
    const std::vector<double>& values = regression.locations[k].values;
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    double syy = 0;
    for (std::size_t j = 0; j < std::min(values.size(), static_cast<std::size_t>(n)); ++j) {
      const double d = values[j] - mean;
      c.deviations[j * c.padded + k] = d;
      syy += d * d;
    }
    c.syy[k] = syy;
  }
  const StudentT student(n - 2);
  Scratch scratch(c.padded);
  Fit(c, years.data(), scratch, 0);
  Probabilities(student, scratch, 1);
  result.s = Statistic(c, scratch, 0);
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
    Scratch own(c.padded);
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
