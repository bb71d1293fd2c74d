// The span forms, as dispatched for this processor (or the plain loop of the
// Windows build), give the scalar forms' bits.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/atan2.h"
#include "engine/math/cbrt.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"
#include "engine/math/srgb_pow.h"
#include "support/spans/math_spans.h"
#include "span_samples.h"

namespace brimvale::math {
namespace {

using samples::sample;
using samples::sameBits;

// Counts the positions where the two results differ, so a failed expectation shows how many inputs
// went wrong. The loop runs to a.size() and indexes b without a check, so b must be at least as
// long.
std::size_t countDifferent(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t n = 0;
    // A plain == would not do here: it takes 0.0f and -0.0f as equal and never matches a NaN with
    // itself.
    for (std::size_t i = 0; i < a.size(); ++i) n += sameBits(a[i], b[i]) ? 0 : 1;
    return n;
}

TEST(MathSpans, OneArgumentFunctionsMatchScalar) {
    struct Case {
        const char* name;
        float (*scalar)(float);
        void (*span)(const float*, float*, std::size_t);
        float lo, hi;
    };
    // Inside brimvale::math the bare names sin, cos, exp and cbrt find this namespace's functions
    // before the C library's global ones. The sine range ends at 2^17, below the 2^20 from which
    // verify_math leaves the sine spans out.
    const Case cases[] = {
        {"sin", sin, sinSpan, 1e-3f, 131072.0f},
        {"cos", cos, cosSpan, -10.0f, 10.0f},
        {"exp", exp, expSpan, -20.0f, 0.0f},
        {"cbrt", cbrt, cbrtSpan, -0.1f, 1.2f},
    };
    for (const Case& c : cases) {
        const std::vector<float> x = sample(7, c.lo, c.hi);
        std::vector<float> want(x.size()), got(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) want[i] = c.scalar(x[i]);
        c.span(x.data(), got.data(), x.size());
        EXPECT_EQ(countDifferent(want, got), 0u) << c.name << " on " << spanTarget();
    }
}

TEST(MathSpans, SinCosMatchesScalar) {
    const std::vector<float> x = sample(11, -200.0f, 200.0f);
    std::vector<float> s(x.size()), c(x.size()), ws(x.size()), wc(x.size());
    // The scalar sinCos is the reference for both outputs, and each output is counted separately,
    // so an error in one half cannot hide behind the other.
    for (std::size_t i = 0; i < x.size(); ++i) sinCos(x[i], &ws[i], &wc[i]);
    sinCosSpan(x.data(), s.data(), c.data(), x.size());
    EXPECT_EQ(countDifferent(ws, s), 0u);
    EXPECT_EQ(countDifferent(wc, c), 0u);
}

TEST(MathSpans, PowMatchesScalarForEachExponent) {
    // With y = 1e-30f a positive base gives 1 after rounding: 1.25^y exceeds 1 by only about
    // 2.2e-31. A zero base still gives 0, unlike y = 0.0f, where it gives 1.
    for (float y : {2.4f, 0.41666666f, 1.0f, 1.75f, 2.5f, -3.0f, 4.0f, -4.0f, 7.5f, 0.0f, 1e-30f}) {
        const std::vector<float> x = sample(13, 0.0f, 1.25f);
        std::vector<float> want(x.size()), got(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) want[i] = pow(x[i], y);
        powSpan(x.data(), y, got.data(), x.size());
        EXPECT_EQ(countDifferent(want, got), 0u) << "y = " << y;
        // In place: a lane the kernel leaves undecided must still see its input.
        std::vector<float> inPlace = x;
        powSpan(inPlace.data(), y, inPlace.data(), inPlace.size());
        EXPECT_EQ(countDifferent(want, inPlace), 0u) << "in place, y = " << y;
    }
}

// The encoding's power from its tables, scalar and span, is the general
// power: at the tables' ends, their neighbours and the special floats, in
// every lane position, and in place.
TEST(MathSpans, SrgbPowIsThePowerAtItsEdges) {
    // 2^-15 and 1.0f each appear with the next float below and above, so a range test that is off
    // by one float shows up.
    const float edges[] = {0.0f, -0.0f, 0x1p-15f, 0x1.fffffep-16f, 0x1.000002p-15f, 1.0f, 0x1.fffffep-1f,
                           0x1.000002p+0f, 0.0031308f, 0x1p-149f, 0x1.fffffep+127f, -0x1p-15f, -1.0f,
                           0.5f, 0x1.0fffffp-1f, 0x1.1p-1f, 1.0f / 0.0f, -1.0f / 0.0f, 0.0f / 0.0f};
    std::vector<float> x;
    for (int shift = 0; shift < 9; ++shift) {
        for (float e : edges) x.push_back(e);
        x.push_back(0.25f);  // moves the edges across the lanes
    }
    std::vector<float> want(x.size()), got(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The expected value comes from the general pow, not from srgbPow, so a table error shared
        // by the scalar and span forms is still found.
        want[i] = pow(x[i], kSrgbPowExponent);
        EXPECT_TRUE(sameBits(srgbPow(x[i]), want[i])) << std::hexfloat << x[i];
    }
    srgbPowSpan(x.data(), got.data(), x.size());
    EXPECT_EQ(countDifferent(want, got), 0u);
    // This call overwrites the inputs, so it has to stay last; want was filled from the original
    // values.
    srgbPowSpan(x.data(), x.data(), x.size());
    EXPECT_EQ(countDifferent(want, x), 0u) << "in place";
}

TEST(MathSpans, Atan2MatchesScalar) {
    const std::vector<float> y = sample(17, -0.4f, 0.4f);
    // The output size and the span length come from x alone, so y must hold at least as many
    // values.
    const std::vector<float> x = sample(19, -0.4f, 0.4f);
    std::vector<float> want(x.size()), got(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) want[i] = atan2(y[i], x[i]);
    atan2Span(y.data(), x.data(), got.data(), x.size());
    EXPECT_EQ(countDifferent(want, got), 0u);
}

}  // namespace
}  // namespace brimvale::math
