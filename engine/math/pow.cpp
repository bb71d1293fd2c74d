#include "pow.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "double_double.h"
#include "exp.h"
#include "float_bits.h"
#include "estimates.h"
#include "pow_kernel.h"
#include "rounding.h"

namespace brimvale::math {
namespace {

constexpr double kAccurateError = 0x1p-90;

bool isIntegral(double y) {
    const double a = y < 0.0 ? -y : y;
    if (a >= 0x1p52) return true;
    return (a + 0x1p52) - 0x1p52 == a;
}

bool isOddIntegral(float y) {
    const float a = y < 0.0f ? -y : y;
    if (a >= 0x1p24f || !isIntegral(a)) return false;
    return (static_cast<std::int32_t>(a) & 1) != 0;
}

// v = odd * 2^exponent, for finite v > 0.
struct OddSplit {
    std::uint64_t odd;
    std::int64_t exponent;
};
OddSplit oddSplit(double v) {
    const std::uint64_t bits = bitsOf(v);
    std::uint64_t m = (bits & 0x000fffffffffffffULL) | 0x0010000000000000ULL;
    const std::int64_t e = static_cast<std::int64_t>(bits >> 52) - 1075;
    const int tz = std::countr_zero(m);
    m >>= tz;
    return {m, e + tz};
}

// Whether x^y equals target exactly (x > 0 a float, target > 0 of at most 25
// significant bits). With y = n / 2^k, x must be a 2^k-th power; then x^n is
// checked in integers.
bool powerEquals(double x, double y, double target) {
    for (int i = 0; i < 8 && !isIntegral(y); ++i) {
        const double s = std::sqrt(x);  // correctly rounded by IEEE 754
        const DoubleDouble sq = twoProd(s, s);
        if (sq.hi != x || sq.lo != 0.0) return false;
        x = s;
        y = y * 2.0;
    }
    if (!isIntegral(y)) return false;
    const OddSplit xs = oddSplit(x);
    const OddSplit ts = oddSplit(target);
    if (xs.odd == 1) return ts.odd == 1 && static_cast<double>(xs.exponent) * y == static_cast<double>(ts.exponent);
    if (y < 0.0 || y > 64.0) return false;
    const int n = static_cast<int>(y);
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= xs.odd;
        if (p > (1ULL << 53)) return false;
    }
    return p == ts.odd && xs.exponent * n == ts.exponent;
}

DoubleDouble logAccurate(double x) {
    const kernel::LogSplit l = kernel::logSplit(x);
    // ln(1 + r) to r^15: |r| <= 2^-7 leaves less than 2^-109.
    const DoubleDouble r = {l.r, 0.0};
    DoubleDouble power = r;
    DoubleDouble sum = r;
    for (int n = 2; n <= 15; ++n) {
        power = mul(power, l.r);
        const DoubleDouble term = div(power, static_cast<double>(n));
        sum = add(sum, (n & 1) ? term : neg(term));
    }
    DoubleDouble e = {l.e * kernel::kLn2N1, 0.0};
    e = add(e, twoProd(l.e, kernel::kLn2N2));
    e = add(e, l.e * kernel::kLn2N3);
    return add(add(e, DoubleDouble{kernel::kLogHi[l.j], kernel::kLogLo[l.j]}), sum);
}

float powAccurate(double x, float y) {
    DoubleDouble t = mul(logAccurate(x), static_cast<double>(y));
    if (t.hi > kernel::kPowClamp) t = {kernel::kPowClamp, 0.0};
    if (t.hi < -kernel::kPowClamp) t = {-kernel::kPowClamp, 0.0};
    const DoubleDouble v = expAccurate(t);
    const double err = v.hi * kAccurateError;
    float out;
    if (roundIfSafe(v, err, &out)) return out;
    const float a = roundToFloat({v.hi, v.lo - err});
    const float b = roundToFloat({v.hi, v.lo + err});
    if (isFinite(b)) {
        const double mid = 0.5 * (static_cast<double>(a) + static_cast<double>(b));
        if (mid > 0.0 && powerEquals(x, y, mid)) return static_cast<float>(mid);  // ties to even
    }
    return roundToFloat(v);
}

// x^y for finite x > 0 and finite nonzero y from the kernel, else the
// accurate path. Kept out of line, so that the estimate's path in
// powPositive stays short and spills nothing.
[[gnu::noinline]] float powFromKernel(float x, float y) {
    const double v = kernel::powKernel(x, y);
    float out;
    if (roundIfSafe(v, v * kernel::kPowError, &out)) return out;
    return powAccurate(x, y);
}

// x^y for finite x > 0 and finite nonzero y: the short estimate where it
// decides (the vector form's own operations), else the kernel.
inline float powPositive(float x, float y) {
    using namespace kernel;
    const double yd = y;
    if (yd <= kPowEstimateMaxExponent && yd >= -kPowEstimateMaxExponent) {
        const double t = yd * logEstimate(x);
        if (t >= kExpEstimateLow && t <= kExpEstimateHigh) {
            const double e = expEstimate(t);
            float out;
            if (roundIfSafe(e, e * kPowEstimateError, &out)) return out;
        }
    }
    return powFromKernel(x, y);
}

}  // namespace

float pow(float x, float y) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The usual case first: a finite positive base and a finite nonzero exponent.
    if (x > 0.0f && x < inf && y != 0.0f && isFinite(y)) return powPositive(x, y);
    if (y == 0.0f || x == 1.0f) return 1.0f;
    if (isNaN(x) || isNaN(y)) return firstNaNQuieted(x, y);
    const float ax = x < 0.0f ? -x : x;
    if (!isFinite(y)) {
        if (ax == 1.0f) return 1.0f;
        return (ax < 1.0f) == (y < 0.0f) ? inf : 0.0f;
    }
    const bool odd = isOddIntegral(y);
    if (!isFinite(x) || x == 0.0f) {
        // 0^y and inf^y: zero or infinity, signed by x when y is an odd integer.
        const bool toZero = (x == 0.0f) == (y > 0.0f);
        const float magnitude = toZero ? 0.0f : inf;
        const bool negative = (bitsOf(x) >> 31) != 0;
        return odd && negative ? -magnitude : magnitude;
    }
    if (x < 0.0f) {
        if (!isIntegral(y)) return defaultNaN();
        const float r = powPositive(ax, y);
        return odd ? -r : r;
    }
    return powPositive(x, y);
}

}  // namespace brimvale::math
