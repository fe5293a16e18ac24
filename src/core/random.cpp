/*
 * Keeps one generator and an optional constant in file-level state. Random either answers from the
 * constant without drawing or draws from the generator, and SaveRandomState and RestoreRandomState
 * copy both, so a jump can be replayed with the same draws.
 */
#include "core/random.h"

#include <algorithm>
#include <iterator>

namespace hop {

namespace {

// xoshiro256** seeded through splitmix64: small, fast, and the same sequence
// on every platform, so a seed replays a run exactly.
struct Generator {
  // An unseeded generator starts from this fixed, nonzero state, so Random works before
  // SeedRandom.
  std::uint64_t s[4] = {1, 2, 3, 4};

  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  void Seed(std::uint64_t seed) {
    for (auto& v : s) {
      seed += 0x9E3779B97F4A7C15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      v = z ^ (z >> 31);
    }
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Generator gGenerator;
std::optional<std::uint32_t> gConstant;

}  // namespace

void SeedRandom(std::uint64_t seed) { gGenerator.Seed(seed); }

void SetRandomConstant(std::optional<std::uint32_t> constant) { gConstant = constant; }

RandomState SaveRandomState() {
  RandomState state;
  std::copy(std::begin(gGenerator.s), std::end(gGenerator.s), state.s);
  state.constant = gConstant;
  return state;
}

void RestoreRandomState(const RandomState& state) {
  std::copy(std::begin(state.s), std::end(state.s), gGenerator.s);
  gConstant = state.constant;
}

int Random(int n) {
  if (n <= 0) return 0;
  if (gConstant)
    return static_cast<int>(std::min<std::uint32_t>(*gConstant, static_cast<std::uint32_t>(n - 1)));
  // Rejection keeps every value equally likely.
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  // limit is the largest multiple of n not above UINT64_MAX. For n = 6, UINT64_MAX % 6 is 3, so
  // each remainder 0…5 has the same count of values below limit, and the few values at or above it
  // are drawn again.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t v;
  do {
    v = gGenerator.Next();
  } while (v >= limit);
  return static_cast<int>(v % range);
}

}  // namespace hop
