#pragma once
// The generator's random numbers: xoshiro256** (Blackman and Vigna, 2018), seeded through
// splitmix64. Integer arithmetic only, so the same seed gives the same sequence on every platform
// and compiler, native and in the browser; no standard library distribution is used (their results
// differ between libraries). Real numbers are drawn on a grid (Grid), as exact binary fractions,
// so the documents written from them print the same everywhere.

#include <cstdint>

namespace generator {

/// splitmix64: one step of the sequence from `state` (advanced), also used to mix seeds.
constexpr std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class Rng {
 public:
  explicit constexpr Rng(std::uint64_t seed) {
    std::uint64_t s = seed;
    for (std::uint64_t& word : s_) word = SplitMix64(s);
  }

  /// The generator in that exact state (the reference implementation's outputs are published for
  /// states such as {1, 2, 3, 4}).
  static constexpr Rng FromState(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    Rng r(0);
    r.s_[0] = a, r.s_[1] = b, r.s_[2] = c, r.s_[3] = d;
    return r;
  }

  /// The next 64 bits (xoshiro256**).
  constexpr std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

  /// Uniform in [0, n) (n >= 1), without modulo bias (rejection of the short last stretch).
  constexpr std::uint64_t Below(std::uint64_t n) {
    const std::uint64_t limit = ~0ull - (~0ull % n);
    std::uint64_t x = Next();
    while (x >= limit) x = Next();
    return x % n;
  }
  /// Uniform integer in [lo, hi].
  constexpr int Range(int lo, int hi) {
    return lo + static_cast<int>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
  }
  /// True with probability percent / 100.
  constexpr bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
  /// A multiple of 1/steps in [lo, hi] (lo and hi multiples too): lo + k / steps, exact in binary
  /// for steps a power of two.
  constexpr double Grid(double lo, double hi, int steps) {
    const int k = static_cast<int>((hi - lo) * steps + 0.5);
    return lo + static_cast<double>(Range(0, k)) / steps;
  }

 private:
  static constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4]{};
};

}  // namespace generator
