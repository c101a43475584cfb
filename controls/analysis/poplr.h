#pragma once

#include "controls/analysis/pointwiseregression.h"

#include <cstdint>

// Permutation analyses of pointwise linear regression (PoPLR): S = −Σ ln p over
// the locations of a regression; p = the share of visit orders, the observed one
// included, whose S is at least the observed S. The orders are drawn in blocks,
// each from a generator seeded from the seed and the block's number, and the
// blocks are spread over threads: one series gives the same p on every run and
// platform, whatever the number of threads.
class Poplr {
 public:
  static constexpr int kDefaultPermutations = 5000;
  static constexpr std::uint64_t kDefaultSeed = 20261218;

  bool valid = false;
  double s = 0;
  double p = 1;
  int permutations = 0;
  int locations = 0;

  // threads 0: as many as the processor runs at once.
  static Poplr Of(const PointwiseRegression& regression, int permutations = kDefaultPermutations,
                  std::uint64_t seed = kDefaultSeed, int threads = 0);
};
