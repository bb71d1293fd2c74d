// Zeros with their signs, infinities and NaN: the results the C standard's
// annex F gives, from every function and its span form, and the bits of every
// NaN result.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/math/atan2.h"
#include "engine/math/cbrt.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"
#include "support/spans/math_spans.h"
#include "tests/engine/math/nan_arguments.h"

namespace brimvale::math {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 0x1.921fb6p+1f;
constexpr float kHalfPi = 0x1.921fb6p+0f;
constexpr float kQuarterPi = 0x1.921fb6p-1f;
constexpr float kThreeQuarterPi = 0x1.2d97c8p+1f;

// The same bits: zeros by sign, NaNs by sign and payload (kNaN is the
// default quiet NaN 0x7FC00000, which the functions make from numbers).
::testing::AssertionResult same(float got, float want) {
    const auto g = std::bit_cast<std::uint32_t>(got);
    const auto w = std::bit_cast<std::uint32_t>(want);
    if (g == w) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got 0x" << std::hex << g << ", want 0x" << w;
}

struct OneArg {
    float x, sin, cos, exp, cbrt;
};

TEST(MathSpecialCases, OneArgumentFunctions) {
    const OneArg cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {-0.0f, -0.0f, 1.0f, 1.0f, -0.0f},
        {kInf, kNaN, kNaN, kInf, kInf},
        {-kInf, kNaN, kNaN, 0.0f, -kInf},
        {kNaN, kNaN, kNaN, kNaN, kNaN},
        // exp: the largest argument with a finite result, the first that
        // overflows, the last whose result rounds to the least subnormal and
        // the first that rounds to zero.
        {0x1.62e42ep+6f, 0x1.6012b8p-1f, 0x1.73bcb8p-1f, 0x1.ffff08p+127f, 0x1.1d725ep+2f},
        {0x1.62e430p+6f, 0x1.601372p-1f, 0x1.73bc08p-1f, kInf, 0x1.1d725ep+2f},
        {-0x1.9fe368p+6f, 0x1.2e2458p-2f, -0x1.e9347cp-1f, 0x1p-149f, -0x1.2cf1a4p+2f},
        {-0x1.9fe36ap+6f, 0x1.2e264p-2f, -0x1.e93432p-1f, 0.0f, -0x1.2cf1a4p+2f},
        // An exact cube root; a subnormal whose sine is itself.
        {-27.0f, -0x1.e9aa1cp-1f, -0x1.2b267p-2f, 0x1.08852ap-39f, -3.0f},
        {0x1p-147f, 0x1p-147f, 1.0f, 1.0f, 0x1p-49f},
    };
    for (const OneArg& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x = " << std::hexfloat << c.x);
        EXPECT_TRUE(same(sin(c.x), c.sin));
        EXPECT_TRUE(same(cos(c.x), c.cos));
        float s, co;
        sinCos(c.x, &s, &co);
        EXPECT_TRUE(same(s, c.sin));
        EXPECT_TRUE(same(co, c.cos));
        EXPECT_TRUE(same(exp(c.x), c.exp));
        EXPECT_TRUE(same(cbrt(c.x), c.cbrt));
        float v;
        sinSpan(&c.x, &v, 1);
        EXPECT_TRUE(same(v, c.sin));
        expSpan(&c.x, &v, 1);
        EXPECT_TRUE(same(v, c.exp));
        cbrtSpan(&c.x, &v, 1);
        EXPECT_TRUE(same(v, c.cbrt));
    }
}

struct TwoArg {
    float a, b, want;
};

TEST(MathSpecialCases, Pow) {
    const TwoArg cases[] = {
        // y = +-0 gives 1, even for NaN; so does x = 1.
        {kNaN, 0.0f, 1.0f},
        {kNaN, -0.0f, 1.0f},
        {1.0f, kNaN, 1.0f},
        {1.0f, -kInf, 1.0f},
        {kNaN, 2.0f, kNaN},
        {2.0f, kNaN, kNaN},
        // Zero bases.
        {0.0f, -3.0f, kInf},
        {-0.0f, -3.0f, -kInf},
        {-0.0f, -2.0f, kInf},
        {-0.0f, -0.5f, kInf},
        {0.0f, 3.0f, 0.0f},
        {-0.0f, 3.0f, -0.0f},
        {-0.0f, 2.0f, 0.0f},
        {-0.0f, 0.5f, 0.0f},
        {-0.0f, -kInf, kInf},
        // Infinite exponents.
        {-1.0f, kInf, 1.0f},
        {-1.0f, -kInf, 1.0f},
        {0.5f, -kInf, kInf},
        {-0.5f, kInf, 0.0f},
        {1.5f, -kInf, 0.0f},
        {-1.5f, kInf, kInf},
        // Infinite bases.
        {-kInf, -3.0f, -0.0f},
        {-kInf, -2.0f, 0.0f},
        {-kInf, 3.0f, -kInf},
        {-kInf, 2.5f, kInf},
        {kInf, -1e-30f, 0.0f},
        {kInf, 1e-30f, kInf},
        // Negative finite bases: integer exponents only.
        {-2.0f, 0.5f, kNaN},
        {-2.0f, 3.0f, -8.0f},
        {-2.0f, -2.0f, 0.25f},
        {-0x1.000002p+0f, 0x1p+24f, 0x1.d8e648p+2f},
        // Overflow and underflow.
        {10.0f, 39.0f, kInf},
        {10.0f, -46.0f, 0.0f},
        {0x1p-75f, 2.0f, 0.0f},  // exactly half the least subnormal: ties to even
        {0x1.8p-75f, 2.0f, 0x1p-149f},
    };
    for (const TwoArg& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pow(" << std::hexfloat << c.a << ", " << c.b << ")");
        EXPECT_TRUE(same(pow(c.a, c.b), c.want));
        float v;
        powSpan(&c.a, c.b, &v, 1);
        EXPECT_TRUE(same(v, c.want));
    }
}

TEST(MathSpecialCases, Atan2) {
    const TwoArg cases[] = {
        {0.0f, -0.0f, kPi},
        {-0.0f, -0.0f, -kPi},
        {0.0f, 0.0f, 0.0f},
        {-0.0f, 0.0f, -0.0f},
        {0.0f, -1.0f, kPi},
        {-0.0f, -1.0f, -kPi},
        {0.0f, 1.0f, 0.0f},
        {-0.0f, 1.0f, -0.0f},
        {-1.0f, 0.0f, -kHalfPi},
        {-1.0f, -0.0f, -kHalfPi},
        {1.0f, 0.0f, kHalfPi},
        {1.0f, -kInf, kPi},
        {-1.0f, -kInf, -kPi},
        {1.0f, kInf, 0.0f},
        {-1.0f, kInf, -0.0f},
        {kInf, 1.0f, kHalfPi},
        {-kInf, -1.0f, -kHalfPi},
        {kInf, -kInf, kThreeQuarterPi},
        {-kInf, -kInf, -kThreeQuarterPi},
        {kInf, kInf, kQuarterPi},
        {-kInf, kInf, -kQuarterPi},
        {kNaN, 1.0f, kNaN},
        {1.0f, kNaN, kNaN},
        // A quotient far below the least subnormal rounds to a zero of y's sign.
        {-0x1p-149f, 0x1p+127f, -0.0f},
    };
    for (const TwoArg& c : cases) {
        SCOPED_TRACE(::testing::Message() << "atan2(" << std::hexfloat << c.a << ", " << c.b << ")");
        EXPECT_TRUE(same(atan2(c.a, c.b), c.want));
        float v;
        atan2Span(&c.a, &c.b, &v, 1);
        EXPECT_TRUE(same(v, c.want));
    }
}

// A NaN argument comes back quieted, and of two the first, in the scalar
// forms and the span forms alike (here on the dispatched target; every target:
// spans_targets_test.cpp).
TEST(MathSpecialCases, NaNArgumentsComeBackQuietedTheFirstOfTwo) {
    for (const std::uint32_t bits : nan_arguments::kNaNBits) {
        SCOPED_TRACE(::testing::Message() << "NaN 0x" << std::hex << bits);
        const float x = std::bit_cast<float>(bits);
        const float want = std::bit_cast<float>(nan_arguments::quietedBits(bits));
        EXPECT_TRUE(same(sin(x), want));
        EXPECT_TRUE(same(cos(x), want));
        float s, c;
        sinCos(x, &s, &c);
        EXPECT_TRUE(same(s, want));
        EXPECT_TRUE(same(c, want));
        EXPECT_TRUE(same(exp(x), want));
        EXPECT_TRUE(same(cbrt(x), want));
        float v;
        sinSpan(&x, &v, 1);
        EXPECT_TRUE(same(v, want));
        cosSpan(&x, &v, 1);
        EXPECT_TRUE(same(v, want));
        expSpan(&x, &v, 1);
        EXPECT_TRUE(same(v, want));
        cbrtSpan(&x, &v, 1);
        EXPECT_TRUE(same(v, want));
    }
    for (const nan_arguments::Pair& p : nan_arguments::nanPairs()) {
        SCOPED_TRACE(::testing::Message() << "arguments 0x" << std::hex << std::bit_cast<std::uint32_t>(p.first)
                                          << ", 0x" << std::bit_cast<std::uint32_t>(p.second));
        const float want = std::bit_cast<float>(p.want);
        EXPECT_TRUE(same(pow(p.first, p.second), want));
        EXPECT_TRUE(same(atan2(p.first, p.second), want));
        float v;
        powSpan(&p.first, p.second, &v, 1);
        EXPECT_TRUE(same(v, want));
        atan2Span(&p.first, &p.second, &v, 1);
        EXPECT_TRUE(same(v, want));
    }
}

}  // namespace
}  // namespace brimvale::math
