#include "controls/analysis/blockgenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>

// The first outputs of xoshiro256** (Blackman and Vigna) with its state filled by
// SplitMix64 from seed ^ block × 0xD1B54A32D192ED03, worked out with a separate
// implementation of both published algorithms (Python, 64-bit arithmetic).
TEST(BlockGenerator, DrawsTheKnownOutputsOfItsAlgorithm) {
  BlockGenerator engine(20240506u, 3u);
  const std::uint64_t expected[] = {0xaa0e0fb8b2797522ull, 0xba21aac01e028907ull, 0x6b43056967e33386ull,
                                    0x032543b0a12be21full};
  for (std::uint64_t e : expected) EXPECT_EQ(engine(), e);
}

// 10^6 shuffles of 20 visits: each value lands at each place with probability
// 1/20, so each of the 400 counts is binomial (n = 10^6, p = 0.05): mean 50 000,
// sd √(n p (1 − p)) ≈ 218. Every count within 5 sd; a shuffle that stops one place
// short, or draws a biased index, leaves some count tens of sd away.
TEST(BlockGenerator, ShufflesPutEveryValueAtEveryPlaceEquallyOften) {
  constexpr int kVisits = 20;
  constexpr int kShuffles = 1000000;
  std::array<std::array<int, kVisits>, kVisits> count{};
  BlockGenerator engine(7u, 0u);
  std::vector<int> order(kVisits);
  for (int k = 0; k < kShuffles; ++k) {
    std::iota(order.begin(), order.end(), 0);
    engine.Shuffle(order);
    for (int place = 0; place < kVisits; ++place) ++count[place][order[place]];
  }
  const double mean = kShuffles / double(kVisits);
  const double sd = std::sqrt(kShuffles * (1.0 / kVisits) * (1 - 1.0 / kVisits));
  for (int place = 0; place < kVisits; ++place)
    for (int value = 0; value < kVisits; ++value)
      EXPECT_LE(std::abs(count[place][value] - mean), 5 * sd) << "value " << value << " at place " << place;
}
