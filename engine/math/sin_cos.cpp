#include "sin_cos.h"

#include "double_double.h"
#include "float_bits.h"
#include "reduce_quarter_turns.h"
#include "rounding.h"
#include "sin_cos_kernel.h"

namespace brimvale::math {
namespace {

// Taylor series in double-double of sin r and cos r, |r| <= pi/4, to r^27 and
// r^26 (truncation below 2^-100).
DoubleDouble sinSeries(DoubleDouble r) {
    const DoubleDouble z = mul(r, r);
    DoubleDouble term = r;
    DoubleDouble sum = r;
    for (int n = 3; n <= 27; n += 2) {
        term = div(mul(term, z), -static_cast<double>((n - 1) * n));
        sum = add(sum, term);
    }
    return sum;
}

DoubleDouble cosSeries(DoubleDouble r) {
    const DoubleDouble z = mul(r, r);
    DoubleDouble term = {1.0, 0.0};
    DoubleDouble sum = term;
    for (int n = 2; n <= 26; n += 2) {
        term = div(mul(term, z), -static_cast<double>((n - 1) * n));
        sum = add(sum, term);
    }
    return sum;
}

// The angle as quadrant and remainder, exact for every finite float.
ReducedAngle reduce(float x) {
    const double ax = x < 0.0f ? -static_cast<double>(x) : static_cast<double>(x);
    if (ax < 0x1.921fb54442d18p-1) return {0u, {x, 0.0}};
    return reduceQuarterTurns(x);
}

float accurate(float x, bool wantSin) {
    const ReducedAngle a = reduce(x);
    const bool useSin = ((a.quadrant & 1u) == 0) == wantSin;
    DoubleDouble v = useSin ? sinSeries(a.r) : cosSeries(a.r);
    const bool negate = wantSin ? (a.quadrant & 2u) != 0 : ((a.quadrant + 1u) & 2u) != 0;
    if (negate) v = neg(v);
    return roundToFloat(v);
}

// The double-precision values of sin x and cos x, from the kernel.
void approximate(float x, double* s, double* c) {
    const double xd = x;
    if (xd < kernel::kSinCosFastLimit && xd > -kernel::kSinCosFastLimit) {
        kernel::sinCosSmall(xd, s, c);
        return;
    }
    const ReducedAngle a = reduceQuarterTurns(x);
    kernel::sinCosOfReduced(a.r.hi, a.quadrant, s, c);
}

float finish(double v, float x, bool wantSin) {
    float out;
    const double err = (v < 0.0 ? -v : v) * kernel::kSinCosError;
    if (roundIfSafe(v, err, &out)) return out;
    return accurate(x, wantSin);
}

// Infinities give NaN; a NaN passes through, quieted.
float nanResult(float x) { return isNaN(x) ? quieted(x) : defaultNaN(); }

// Whether the small-argument kernel applies: 0 < |x| < 2^20 (false for NaN).
bool smallArgument(float x) {
    const double xd = x;
    return xd < kernel::kSinCosFastLimit && xd > -kernel::kSinCosFastLimit && x != 0.0f;
}

// Everything but a small argument whose kernel result decides: zeros,
// infinities, NaN, large arguments and undecided results. Kept out of line,
// so that the usual path stays short and spills nothing.
[[gnu::noinline]] float sinSlow(float x) {
    if (!isFinite(x)) return nanResult(x);
    if (x == 0.0f) return x;  // keeps the sign of zero
    double s, c;
    approximate(x, &s, &c);
    return finish(s, x, true);
}

[[gnu::noinline]] float cosSlow(float x) {
    if (!isFinite(x)) return nanResult(x);
    double s, c;
    approximate(x, &s, &c);
    return finish(c, x, false);
}

[[gnu::noinline]] void sinCosSlow(float x, float* s, float* c) {
    if (!isFinite(x)) {
        *s = *c = nanResult(x);
        return;
    }
    if (x == 0.0f) {
        *s = x;
        *c = 1.0f;
        return;
    }
    double sv, cv;
    approximate(x, &sv, &cv);
    *s = finish(sv, x, true);
    *c = finish(cv, x, false);
}

bool decide(double v, float* out) { return roundIfSafe(v, (v < 0.0 ? -v : v) * kernel::kSinCosError, out); }

// The small-argument path of sin (wantSin) or cos, the slow path for the rest.
template <bool wantSin>
float sinOrCos(float x) {
    if (smallArgument(x)) {
        double s, c;
        kernel::sinCosSmall(x, &s, &c);
        float out;
        if (decide(wantSin ? s : c, &out)) return out;
    }
    return wantSin ? sinSlow(x) : cosSlow(x);
}

}  // namespace

float sin(float x) { return sinOrCos<true>(x); }

float cos(float x) { return sinOrCos<false>(x); }

void sinCos(float x, float* s, float* c) {
    if (smallArgument(x)) {
        double sv, cv;
        kernel::sinCosSmall(x, &sv, &cv);
        if (decide(sv, s) && decide(cv, c)) return;
    }
    sinCosSlow(x, s, c);
}

}  // namespace brimvale::math
