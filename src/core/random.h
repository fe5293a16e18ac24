#pragma once
// The game's one random generator. Every draw of the game (the farewell line,
// the computer jumpers, gusts, judges, falls) comes from Random.
#include <cstdint>
#include <optional>

namespace hop {

// Seeds the generator; with a constant, every Random(N) returns
// min(constant, N - 1) and draws nothing (a testing aid).
void SeedRandom(std::uint64_t seed);
void SetRandomConstant(std::optional<std::uint32_t> constant);

// A uniform integer 0 … n − 1 (0 when n ≤ 0).
int Random(int n);

}  // namespace hop
