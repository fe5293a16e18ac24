#pragma once
// The jump's own elementary functions. The system's maths library gives
// results that differ in the last bit from one C library to another (and
// from one compiler or processor to another), and one bit can move a pixel
// probe and change a landing. These routines use nothing but IEEE double
// addition, subtraction, multiplication and division in a fixed order, so
// every build gives the same bits. Each computes its result to about 100
// bits in double-double arithmetic and rounds it once: the result is the
// correctly rounded value (the one a perfect maths library would give) for
// every argument the game passes, which the tests check.
//
// They rely on double arithmetic without extended precision and without
// fused multiply-adds: the build compiles the game with -ffp-contract=off.

namespace hop {

// sin(degrees × π/180), where degrees × π/180 is first evaluated in double
// as (degrees × π) / 180, as the jump always did; angles of 360 degrees or
// more are first reduced exactly by whole turns. NaN for NaN and infinities.
double SineOfDegrees(double degrees);

// The arc tangent, in radians (−π/2 … π/2).
double ArcTangent(double x);

// x to the power n (1 for n = 0; 1/x^−n for n < 0). Correctly rounded while the result
// lies between 2^−900 and 2^900 in magnitude; outside that, still the same
// on every machine.
double IntegerPower(double x, int n);

// For the tests: the value before its final rounding, hi + lo with
// hi = hi + lo rounded, within 2^−98 × |hi| of the exact value (for
// IntegerPower: within n × 2^−100 × |hi|).
struct DoubleDouble {
  double hi = 0;
  double lo = 0;
};
DoubleDouble SineOfDegreesUnrounded(double degrees);
DoubleDouble ArcTangentUnrounded(double x);
DoubleDouble IntegerPowerUnrounded(double x, int n);

}  // namespace hop
