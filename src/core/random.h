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

// Where the generator stands, and its testing constant: a copy taken before
// a jump lets the jump be played again off-screen with the same draws, and
// put back afterwards as if nothing had been drawn.
struct RandomState {
  std::uint64_t s[4] = {};
  std::optional<std::uint32_t> constant;
};
RandomState SaveRandomState();
void RestoreRandomState(const RandomState& state);

}  // namespace hop
