// The vector forms on every instruction set this build compiles (not only the
// one the processor would choose) give the scalar forms' bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/math/atan2.h"
#include "engine/math/cbrt.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"
#include "engine/math/srgb_pow.h"
#include "tests/engine/math/nan_arguments.h"
#include "tests/engine/math/span_samples.h"

#undef HWY_TARGET_INCLUDE
// Compiles the comparisons below once per instruction set and runs them as one parametrised suite.
// foreach_target.h includes this file again through the path named here, with a different
// HWY_NAMESPACE each time, so the -inl.h headers and the test bodies have to come after it. The
// bodies compare span results with scalar ones, or with fixed NaN bits. The part under HWY_ONCE is
// compiled a single time and dispatches to the body built for the target under test.
#define HWY_TARGET_INCLUDE "tests/engine/math/spans_targets_test.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/math/atan2-inl.h"
#include "engine/math/cbrt-inl.h"
#include "engine/math/exp-inl.h"
#include "engine/math/pow-inl.h"
#include "engine/math/sin_cos-inl.h"
#include "engine/math/srgb_pow-inl.h"
#include "hwy/tests/hwy_gtest.h"

// Functions from here to HWY_AFTER_NAMESPACE are compiled with the current target's instructions
// enabled, so the pair must enclose the whole namespace.
HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// Counts elements whose bits differ, so that a broken function gives one failure rather than
// thousands. b must be at least as long as a.
std::size_t Different(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += samples::sameBits(a[i], b[i]) ? 0 : 1;
    return n;
}

void TestEveryFunctionMatchesScalar() {
    // Even indices hold arbitrary bit patterns and odd ones the given range; up to 150 in size,
    // exp both overflows and underflows to zero.
    const auto x = samples::sample(23, -150.0f, 150.0f);
    const auto small = samples::sample(29, 0.0f, 1.25f);
    const std::size_t n = x.size();
    std::vector<float> want(n), got(n), want2(n), got2(n);

    // These two arrays also serve as the reference for sinSpan and cosSpan below, so they must not
    // be overwritten before those checks.
    for (std::size_t i = 0; i < n; ++i) sinCos(x[i], &want[i], &want2[i]);
    sinCosSpan(x.data(), got.data(), got2.data(), n);
    EXPECT_EQ(Different(want, got), 0u) << "sinCos: sin";
    EXPECT_EQ(Different(want2, got2), 0u) << "sinCos: cos";
    sinSpan(x.data(), got.data(), n);
    EXPECT_EQ(Different(want, got), 0u) << "sin";
    cosSpan(x.data(), got.data(), n);
    EXPECT_EQ(Different(want2, got), 0u) << "cos";

    for (std::size_t i = 0; i < n; ++i) want[i] = exp(x[i]);
    expSpan(x.data(), got.data(), n);
    EXPECT_EQ(Different(want, got), 0u) << "exp";

    for (std::size_t i = 0; i < n; ++i) want[i] = cbrt(x[i]);
    cbrtSpan(x.data(), got.data(), n);
    EXPECT_EQ(Different(want, got), 0u) << "cbrt";

    for (float y : {2.4f, 0.41666666f, 1.9f}) {
        for (std::size_t i = 0; i < n; ++i) want[i] = pow(small[i], y);
        powSpan(small.data(), y, got.data(), n);
        EXPECT_EQ(Different(want, got), 0u) << "pow, y = " << y;
    }
    // The encoding's power from its tables: every kind of float, and [0, 1.25] (zeros, the tables' ends).
    for (const auto* in : {&x, &small}) {
        // The reference is the general pow, not the scalar srgbPow, so an error shared by both
        // table forms would still show.
        for (std::size_t i = 0; i < n; ++i) want[i] = pow((*in)[i], kSrgbPowExponent);
        srgbPowSpan(in->data(), got.data(), n);
        EXPECT_EQ(Different(want, got), 0u) << "srgbPow";
    }
    // At the estimate's largest exponents, powers that cross both ends of the float range.
    std::vector<float> large(n);
    // Odd elements run from 1.5e9 to 6e9. To the power 4 they overflow from 2^32, about 4.29e9; to
    // the power -4 they turn subnormal above about 3.04e9.
    for (std::size_t i = 0; i < n; ++i) large[i] = 1.5e9f + 3.6e9f * small[i];
    for (float y : {4.0f, -4.0f}) {
        for (std::size_t i = 0; i < n; ++i) want[i] = pow(large[i], y);
        powSpan(large.data(), y, got.data(), n);
        EXPECT_EQ(Different(want, got), 0u) << "pow near the float range, y = " << y;
    }

    // Must stay the same expressions as in the loop that fills ys and xs, or the two forms would
    // get different inputs.
    for (std::size_t i = 0; i < n; ++i) want[i] = atan2(small[i] - 0.6f, x[i] * 0.01f);
    std::vector<float> ys(n), xs(n);
    for (std::size_t i = 0; i < n; ++i) {
        ys[i] = small[i] - 0.6f;
        xs[i] = x[i] * 0.01f;
    }
    atan2Span(ys.data(), xs.data(), got.data(), n);
    EXPECT_EQ(Different(want, got), 0u) << "atan2";
}

// NaN arguments on this target: whole vectors of them and a partial one.
void TestNaNArguments() {
    const auto pairs = nan_arguments::nanPairs();
    // There are 8 * 8 - 4 = 60 pairs, so n is 181, an odd length that leaves a partial vector.
    const std::size_t n = 3 * pairs.size() + 1;
    std::vector<float> first(n), second(n), got(n);
    std::vector<std::uint32_t> want(n);
    for (std::size_t i = 0; i < n; ++i) {
        const nan_arguments::Pair& p = pairs[i % pairs.size()];
        first[i] = p.first;
        second[i] = p.second;
        want[i] = p.want;
    }
    atan2Span(first.data(), second.data(), got.data(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), want[i]) << "atan2, " << i;
    // The power's exponent is one value per span.
    for (const nan_arguments::Pair& p : pairs) {
        std::vector<float> x(n, p.first);
        // Index 1 is not a multiple of 3 and keeps p.first, which the check of got[1] relies on.
        // If the exponent is NaN, these lanes return NaN as well.
        for (std::size_t i = 0; i < n; i += 3) x[i] = 0.75f;  // numbers between: their own results
        powSpan(x.data(), p.second, got.data(), n);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(pow(x[i], p.second)))
                << "pow, " << i;
        // The loop above only shows that vector and scalar agree; this ties them to the required
        // bits.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got[1]), p.want) << "pow";
    }
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = std::bit_cast<float>(nan_arguments::kNaNBits[i % std::size(nan_arguments::kNaNBits)]);
    const auto quieted = [&](std::size_t i) { return nan_arguments::quietedBits(std::bit_cast<std::uint32_t>(x[i])); };
    using OneArgSpan = void (*)(const float*, float*, std::size_t);
    const std::pair<const char*, OneArgSpan> oneArg[] = {
        {"sin", sinSpan}, {"cos", cosSpan}, {"exp", expSpan}, {"cbrt", cbrtSpan}, {"srgbPow", srgbPowSpan}};
    for (const auto& [name, span] : oneArg) {
        span(x.data(), got.data(), n);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), quieted(i)) << name << ", " << i;
    }
}

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace brimvale::math {
// The tables of per-target functions must be in the namespace that encloses HWY_NAMESPACE.
HWY_EXPORT(TestEveryFunctionMatchesScalar);
HWY_EXPORT(TestNaNArguments);
}  // namespace brimvale::math

// Declares the fixture and instantiates it for the compiled targets this processor supports;
// during a test, dynamic dispatch is restricted to the target given as its parameter.
HWY_BEFORE_TEST(MathSpansOnEveryTarget);
TEST_P(MathSpansOnEveryTarget, EveryFunctionMatchesScalar) {
    HWY_DYNAMIC_DISPATCH(brimvale::math::TestEveryFunctionMatchesScalar)();
}
TEST_P(MathSpansOnEveryTarget, NaNArgumentsComeBackQuietedTheFirstOfTwo) {
    HWY_DYNAMIC_DISPATCH(brimvale::math::TestNaNArguments)();
}
#endif
