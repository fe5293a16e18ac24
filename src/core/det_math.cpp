#include "core/det_math.h"

#include <cfloat>
#include <cmath>
#include <cstddef>

namespace hop {

// Extended-precision intermediates (the 387 unit) would round twice and
// break the exact error terms below.
static_assert(FLT_EVAL_METHOD == 0, "the jump's arithmetic needs plain double evaluation (SSE2 or better)");

namespace {

using DD = DoubleDouble;

// ---- Exact building blocks (Dekker, Knuth) ----

// a + b = s + e exactly.
DD TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a + b = s + e exactly, for |a| ≥ |b| (or a = 0).
DD FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo with hi and lo of 26 significant bits each.
DD Split(double a) {
  constexpr double kBig = 0x1p995;
  if (a > kBig || a < -kBig) {
    const DD parts = Split(a * 0x1p-28);
    return {parts.hi * 0x1p28, parts.lo * 0x1p28};
  }
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a × b = p + e exactly (while nothing overflows or underflows).
DD TwoProduct(double a, double b) {
  const double p = a * b;
  if (!std::isfinite(p)) return {p, 0};
  const DD x = Split(a), y = Split(b);
  const double e = ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
  return {p, e};
}

// ---- Double-double arithmetic, each result normalised ----

DD Add(DD a, DD b) {
  DD s = TwoSum(a.hi, b.hi);
  const DD t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = FastTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return FastTwoSum(s.hi, s.lo);
}

DD Negate(DD a) { return {-a.hi, -a.lo}; }

DD Multiply(DD a, DD b) {
  DD p = TwoProduct(a.hi, b.hi);
  if (!std::isfinite(p.hi)) return p;
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return FastTwoSum(p.hi, p.lo);
}

DD Divide(DD a, DD b) {
  const double q1 = a.hi / b.hi;
  DD r = Add(a, Negate(Multiply({q1, 0}, b)));
  const double q2 = r.hi / b.hi;
  r = Add(r, Negate(Multiply({q2, 0}, b)));
  const double q3 = r.hi / b.hi;
  return Add(FastTwoSum(q1, q2), {q3, 0});
}

// c[0] + s × (c[1] + s × (c[2] + …)).
template <std::size_t N>
DD Horner(const DD (&c)[N], DD s) {
  DD sum = c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) sum = Add(Multiply(sum, s), c[i]);
  return sum;
}

// ---- Sine ----

// (−1)^j / (2j + 1)! and (−1)^j / (2j)!, j = 0 … 14 and 0 … 15, as
// double-doubles. With |r| ≤ π/4 + a little the next terms are below 2^−110.
constexpr DD kSinSeries[] = {
    {0x1p+0, 0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
};
constexpr DD kCosSeries[] = {
    {0x1p+0, 0},
    {-0x1p-1, 0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {-0x1.3932c5047d60ep-108, -0x1.832b7b530a627p-162},
};

// π/2 in five pieces, the first four of 33 bits, so that k times each of
// them is exact for the small k used here; together within 2^−197 of π/2.
constexpr double kHalfPi[] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34, 0x1.3198a2e000000p-69,
                              0x1.b839a25200000p-104, 0x1.27044533e63a0p-142};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// The sine of x, 0 ≤ x ≤ 2π (rounded).
DD SineOfRadians(double x) {
  // x = k × π/2 + r with |r| ≤ π/4 + a little; x − k × (first piece) is
  // exact, and so is every k × piece but the last.
  const int k = static_cast<int>(x * kTwoOverPi + 0.5);
  const double kd = k;
  DD r = {x - kd * kHalfPi[0], 0};
  for (int i = 1; i < 5; ++i) r = Add(r, {-(kd * kHalfPi[i]), 0});
  const DD s = Multiply(r, r);
  const DD v = k % 2 == 0 ? Multiply(r, Horner(kSinSeries, s)) : Horner(kCosSeries, s);
  return (k / 2) % 2 == 0 ? v : Negate(v);
}

// ---- Arc tangent ----

// atan(k/8), k = 0 … 8.
constexpr DD kArcTanEighths[] = {
    {0, 0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
constexpr DD kHalfPiDD = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// (−1)^j / (2j + 1), j = 0 … 14: with |u| ≤ 1/16 the next term is below 2^−120.
constexpr DD kArcTanSeries[] = {
    {0x1p+0, 0},
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {-0x1.af286bca1af28p-5, -0x1.af286bca1af28p-59},
    {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {-0x1.642c8590b2164p-5, -0x1.642c8590b2164p-60},
    {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
    {-0x1.2f684bda12f68p-5, -0x1.2f684bda12f68p-59},
    {0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61},
};

// atan(x) for 0 ≤ x < 2^60.
DD ArcTanOfNonNegative(double x) {
  // Above 1, atan(x) = π/2 − atan(1/x).
  const bool inverted = x > 1;
  const DD t = inverted ? Divide({1, 0}, {x, 0}) : DD{x, 0};
  // atan(t) = atan(c) + atan((t − c)/(1 + t·c)) with c = k/8 the nearest
  // eighth, so that |u| ≤ 1/16; t.hi − c is exact.
  const int k = static_cast<int>(t.hi * 8 + 0.5);
  const double c = k / 8.0;
  const DD u = k == 0 ? t : Divide(Add({t.hi - c, 0}, {t.lo, 0}), Add({1, 0}, Multiply(t, {c, 0})));
  const DD a = Add(kArcTanEighths[k], Multiply(u, Horner(kArcTanSeries, Multiply(u, u))));
  return inverted ? Add(kHalfPiDD, Negate(a)) : a;
}

// a − m·⌊a/m⌋ for a ≥ 0 and m = 360, exactly: binary long division, each
// subtraction exact because the two numbers are within a factor of two.
double WholeTurnsRemoved(double a) {
  if (a < 360) return a;
  double m = 360;
  while (m * 2 <= a) m *= 2;
  for (; m >= 360; m /= 2)
    if (a >= m) a -= m;
  return a;
}

}  // namespace

DoubleDouble SineOfDegreesUnrounded(double degrees) {
  if (!std::isfinite(degrees)) return {degrees - degrees, 0};  // NaN
  const bool negative = degrees < 0;
  const double a = WholeTurnsRemoved(negative ? -degrees : degrees);
  const double radians = a * 3.14159265358979323846 / 180;
  const DD v = SineOfRadians(radians);
  return negative ? Negate(v) : v;
}

DoubleDouble ArcTangentUnrounded(double x) {
  if (std::isnan(x)) return {x, 0};
  const bool negative = x < 0;
  const double a = negative ? -x : x;
  // Beyond 2^60 the arc tangent rounds to π/2 (which infinity gives too).
  const DD v = a >= 0x1p60 ? DD{kHalfPiDD.hi, 0} : ArcTanOfNonNegative(a);
  return negative ? Negate(v) : v;
}

DoubleDouble IntegerPowerUnrounded(double x, int n) {
  // By squaring: x^13 = x × x^4 × x^8.
  unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  DD result = {1, 0};
  DD power = {x, 0};
  for (;;) {
    if (m % 2 != 0) result = Multiply(result, power);
    m /= 2;
    if (m == 0) break;
    power = Multiply(power, power);
  }
  return n < 0 ? Divide({1, 0}, result) : result;
}

double SineOfDegrees(double degrees) { return SineOfDegreesUnrounded(degrees).hi; }
double ArcTangent(double x) { return ArcTangentUnrounded(x).hi; }
double IntegerPower(double x, int n) { return IntegerPowerUnrounded(x, n).hi; }

}  // namespace hop
