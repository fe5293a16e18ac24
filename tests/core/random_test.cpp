// The random generator's first draws for a fixed seed, pinned: every
// replay a player keeps depends on them, so a change to the generator or to
// how a draw is made from it must show here (and move the replay format's
// version), not pass unnoticed.
#include "core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace hop {
namespace {

TEST(Random, AFixedSeedGivesTheSameFirstDraws) {
  const int ranges[] = {1000, 1000, 1000, 1000, 11, 2, 100, 65536};
  const struct {
    std::uint64_t seed;
    std::vector<int> draws;
  } cases[] = {
      {7, {994, 674, 638, 664, 3, 1, 16, 25052}},
      {42, {742, 102, 9, 193, 5, 0, 54, 135}},
  };
  SetRandomConstant(std::nullopt);
  for (const auto& c : cases) {
    SeedRandom(c.seed);
    std::vector<int> draws;
    for (int n : ranges) draws.push_back(Random(n));
    EXPECT_EQ(draws, c.draws) << "seed " << c.seed;
  }
}

TEST(Random, TheTestingConstantDrawsNothing) {
  SeedRandom(7);
  SetRandomConstant(5);
  EXPECT_EQ(Random(1000), 5);
  EXPECT_EQ(Random(3), 2);
  SetRandomConstant(std::nullopt);
  EXPECT_EQ(Random(1000), 994);  // the seed's first draw still to come
}

}  // namespace
}  // namespace hop
