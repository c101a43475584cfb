#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Block b's orders come from a generator of its own: xoshiro256** (Blackman and
// Vigna), its state filled by SplitMix64 from the seed and the block's number.
// Both are defined here to the bit, so every platform draws the same orders.
class BlockGenerator {
  __extension__ typedef unsigned __int128 Wide;  // GCC's and Clang's, on 64-bit targets

 public:
  BlockGenerator(std::uint64_t seed, std::uint64_t block) {
    std::uint64_t z = seed ^ (block * 0xD1B54A32D192ED03ull);
    for (std::uint64_t& word : m_state) word = SplitMix(z);
  }
  std::uint64_t operator()() {
    const std::uint64_t result = Rotate(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotate(m_state[3], 45);
    return result;
  }
  // The order's elements in a uniformly random order (Fisher and Yates, from the
  // last place down).
  void Shuffle(std::vector<int>& order) {
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[Below(i)]);
  }
  // Uniform in [0, bound), without a division but for the rare redraw (Lemire's
  // multiply and shift, unbiased).
  std::uint64_t Below(std::uint64_t bound) {
    Wide m = static_cast<Wide>((*this)()) * bound;
    if (static_cast<std::uint64_t>(m) < bound) {
      const std::uint64_t threshold = (0 - bound) % bound;
      while (static_cast<std::uint64_t>(m) < threshold) m = static_cast<Wide>((*this)()) * bound;
    }
    return static_cast<std::uint64_t>(m >> 64);
  }

 private:
  static std::uint64_t Rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  static std::uint64_t SplitMix(std::uint64_t& z) {
    std::uint64_t r = (z += 0x9E3779B97F4A7C15ull);
    r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
    r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
    return r ^ (r >> 31);
  }
  std::uint64_t m_state[4];
};
