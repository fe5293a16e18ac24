// The jump's own elementary functions: values worked out to 400 bits and
// rounded once, and the property that makes every build agree: for every
// argument the jump can pass, the rounding of the result is decided, so the
// result is the correctly rounded value whatever compiler, library or
// processor computed it.
#include "core/det_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>

#include "game/game_data.h"

namespace hop {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Hex(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// The same bits, the sign of zero included.
#define EXPECT_SAME_BITS(actual, expected) \
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected)) \
      << Hex(actual) << " should be " << Hex(expected)

// hi rounds hi + lo; the exact value lies within bound × |hi| of hi + lo.
// The result is decided when that whole interval rounds to hi.
bool RoundingDecided(DoubleDouble v, double bound) {
  if (v.hi == 0) return v.lo == 0;
  const double gap = std::min(std::nextafter(v.hi, kInf) - v.hi, v.hi - std::nextafter(v.hi, -kInf));
  return 2 * (std::fabs(v.lo) + bound * std::fabs(v.hi)) < gap;
}

constexpr double kBound = 0x1p-98;

TEST(DetMathTest, KnownValues) {
  // Among them arguments where the system library of the day is one bit off.
  const struct {
    double degrees, sine;
  } sines[] = {
      {0x0.0p+0, 0x0.0p+0},  // 0.0
      {0x1.e000000000000p+4, 0x1.fffffffffffffp-2},  // 30.0
      {0x1.6800000000000p+5, 0x1.6a09e667f3bccp-1},  // 45.0
      {0x1.6800000000000p+6, 0x1.0000000000000p+0},  // 90.0
      {0x1.6800000000000p+7, 0x1.1a62633145c07p-53},  // 180.0
      {0x1.0e00000000000p+8, -0x1.0000000000000p+0},  // 270.0
      {0x1.6700000000000p+8, -0x1.1df0b2b89de2cp-6},  // 359.0
      {-0x1.e000000000000p+4, -0x1.fffffffffffffp-2},  // -30.0
      {0x1.c924924924925p+3, 0x1.f95bf14901cbdp-3},  // 14.285714285714286
      {0x1.2900000000000p+8, -0x1.c83201d3d2c6dp-1},  // 297.0
      {-0x1.6000000000000p+8, 0x1.1d06c968d9e29p-3},  // -352.0
      {0x1.aeccccccccccdp+7, -0x1.28978ab4ccfa1p-1},  // 215.4
      {0x1.b0fac687d6344p+3, 0x1.df28f6f4810e9p-3},  // 13.53061224489796
      {0x1.8600000000000p+8, 0x1.fffffffffffffp-2},  // 390.0
      {0x1.5752a1e000000p+28, 0x1.fffffffffffffp-2},  // 360000030.0
      {-0x1.6ac0000000000p+9, -0x1.88958e488ed58p-4},  // -725.5
      {0x1.d7e7e70161236p+996, -0x1.1d06c968d9e29p-3},  // 1.2345e+300
      {0x1.0000000000000p+1023, 0x1.1d06c968d9e19p-3},  // 8.98846567431158e+307
  };
  for (const auto& c : sines) {
    SCOPED_TRACE("sine of " + Hex(c.degrees));
    EXPECT_SAME_BITS(SineOfDegrees(c.degrees), c.sine);
  }

  const struct {
    double x, arcTangent;
  } arcTangents[] = {
      {0x0.0p+0, 0x0.0p+0},  // 0.0
      {0x1.0000000000000p+0, 0x1.921fb54442d18p-1},  // 1.0
      {-0x1.0000000000000p+0, -0x1.921fb54442d18p-1},  // -1.0
      {0x1.0000000000000p-1, 0x1.dac670561bb4fp-2},  // 0.5
      {0x1.0000000000000p+1, 0x1.1b6e192ebbe44p+0},  // 2.0
      {0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997},  // 1e-300
      {0x1.5af1d78b58c40p+66, 0x1.921fb54442d18p+0},  // 1e+20
      {kInf, 0x1.921fb54442d18p+0},  // kInf
      {-kInf, -0x1.921fb54442d18p+0},  // -kInf
      {0x1.1df46a2529d39p-6, 0x1.1decfb9daa380p-6},  // 0.017453292519943295
      {0x1.9b0f58956c201p-4, 0x1.99b030801e114p-4},  // 0.10035643198967394
      {0x1.9d9cf4f5c111fp-3, 0x1.981f97d8df0a9p-3},  // 0.2019595277307724
      {0x1.00e9975d63941p-1, 0x1.dc3beb190bd89p-2},  // 0.5017821599483697
      {0x1.95b2c364b9bdbp-1, 0x1.57145477252d6p-1},  // 0.7923794804054255
      {0x1.ab715954e285ap+0, 0x1.07fb4c3d7f8bfp+0},  // 1.669698317741242
      {0x1.4352e68fd690ap-2, 0x1.392dee42c2c1ep-2},  // 0.31574592831533776
  };
  for (const auto& c : arcTangents) {
    SCOPED_TRACE("arc tangent of " + Hex(c.x));
    EXPECT_SAME_BITS(ArcTangent(c.x), c.arcTangent);
  }

  const struct {
    double x;
    int n;
    double power;
  } powers[] = {
      {0x1.0000000000000p+1, 32, 0x1.0000000000000p+32},  // 2.0^32
      {0x0.0p+0, 32, 0x0.0p+0},  // 0.0^32
      {0x1.0000000000000p+0, 32, 0x1.0000000000000p+0},  // 1.0^32
      {-0x1.0000000000000p+1, 3, -0x1.0000000000000p+3},  // -2.0^3
      {0x1.0000000000000p-1, -3, 0x1.0000000000000p+3},  // 0.5^-3
      {0x1.8000000000000p+1, 0, 0x1.0000000000000p+0},  // 3.0^0
      {0x1.82d82d82d82d8p-3, 32, 0x1.0ac7ec4a0059dp-77},  // 0.18888888888888888^32
      {0x1.82d82d82d82d8p+0, 32, 0x1.0ac7ec4a0059dp+19},  // 1.511111111111111^32
      {0x1.8469ee58469eep+0, 32, 0x1.2faeb828c1133p+19},  // 1.5172413793103448^32
      {0x1.7ef130a941963p+0, 32, 0x1.81bab11259b0bp+18},  // 1.4958677685950412^32
      {0x1.199999999999ap+0, 13, 0x1.b9e405ed5ecb8p+1},  // 1.1^13
  };
  for (const auto& c : powers) {
    SCOPED_TRACE(Hex(c.x) + " to the " + std::to_string(c.n));
    EXPECT_SAME_BITS(IntegerPower(c.x, c.n), c.power);
  }

  EXPECT_TRUE(std::isnan(SineOfDegrees(kInf)));
  EXPECT_TRUE(std::isnan(SineOfDegrees(-kInf)));
  EXPECT_TRUE(std::isnan(SineOfDegrees(std::nan(""))));
  EXPECT_TRUE(std::isnan(ArcTangent(std::nan(""))));
}

// Every slope the scan ahead of the skis can measure: the depth of the
// ground (at most the screen's height plus how far the jumper is above it)
// over the column's distance, 1 to 11.
TEST(DetMathTest, EverySlopeOfTheScanIsCorrectlyRounded) {
  int undecided = 0;
  for (int depth = 1; depth <= 2000; ++depth)
    for (int j = 1; j <= 11; ++j) {
      const double x = std::numbers::pi * (static_cast<double>(depth) / j) / 180;
      const DoubleDouble v = ArcTangentUnrounded(x);
      EXPECT_SAME_BITS(ArcTangent(x), v.hi);
      if (!RoundingDecided(v, kBound)) ++undecided;
    }
  EXPECT_EQ(undecided, 0);
}

// Body angles (and three times them) are any real the keys, the gusts and
// the take-off make: a fine grid and a spread of arbitrary values.
TEST(DetMathTest, BodyAngleSinesAreCorrectlyRounded) {
  int undecided = 0;
  auto check = [&](double degrees) {
    const DoubleDouble v = SineOfDegreesUnrounded(degrees);
    if (!RoundingDecided(v, kBound)) {
      ++undecided;
      ADD_FAILURE() << "undecided at " << Hex(degrees);
    }
  };
  for (int i = -360 * 64; i < 360 * 64; ++i) check(i / 64.0);
  std::uint64_t state = 1;
  for (int i = 0; i < 50000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    check(static_cast<double>(state >> 11) * 0x1p-53 * 800 - 400);
  }
  EXPECT_EQ(undecided, 0);
}

// The fall risk raises distance / K to the 32nd power, for every distance
// a jump can be given on every hill.
TEST(DetMathTest, FallRiskPowersAreCorrectlyRounded) {
  int undecided = 0;
  for (const std::int16_t k : kHillKPoints)
    for (int distance = 0; distance <= 1000; ++distance) {
      const DoubleDouble v = IntegerPowerUnrounded(static_cast<double>(distance) / k, 32);
      if (!RoundingDecided(v, 32 * 0x1p-100)) ++undecided;
    }
  EXPECT_EQ(undecided, 0);
}

// Whole turns come off exactly, and the sine is odd, so an angle gives the
// same bits however many turns it carries and whichever way it points.
TEST(DetMathTest, WholeTurnsAndTheSignDoNotChangeTheBits) {
  for (const double degrees : {0.5, 13.53061224489796, 100.0 / 7, 89.99, 359.75}) {
    SCOPED_TRACE(Hex(degrees));
    EXPECT_SAME_BITS(SineOfDegrees(-degrees), -SineOfDegrees(degrees));
    for (const double turns : {1.0, 7.0, 1000.0, 0x1p30}) {
      const double turned = degrees + 360 * turns;
      if (turned - 360 * turns != degrees) continue;  // not representable exactly
      EXPECT_SAME_BITS(SineOfDegrees(turned), SineOfDegrees(degrees));
      EXPECT_SAME_BITS(SineOfDegrees(-turned), -SineOfDegrees(degrees));
    }
  }
}

}  // namespace
}  // namespace hop
