// Inputs whose exact result lies extremely close to a rounding boundary or
// needs an exact reduction: the worst cases verify_math found over every
// float (or its random pairs), the floats nearest multiples of pi/2, exact and
// halfway powers. Each must give the correctly rounded result (from MPFR) in
// the scalar, combined and span forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/math/atan2.h"
#include "engine/math/cbrt.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/srgb_pow.h"
#include "engine/math/sin_cos.h"
#include "support/spans/math_spans.h"

namespace brimvale::math {
namespace {

enum class Fn { Sin, Cos, Exp, Cbrt, Pow, Atan2 };

struct HardCase {
    Fn fn;
    float a, b;  // b: pow's exponent, atan2's x
    float want;
};

constexpr HardCase kCases[] = {
    // The floats nearest multiples of pi/2, and 16367173 * 2^72, whose
    // distance to one is the smallest of all floats relative to its size.
    {Fn::Cos, 0x1.921fb6p+0f, 0, -0x1.777a5cp-25f},
    {Fn::Sin, 0x1.921fb6p+1f, 0, -0x1.777a5cp-24f},
    {Fn::Sin, 0x1.921fb6p+2f, 0, 0x1.777a5cp-23f},
    {Fn::Cos, 0x1.2d97c8p+2f, 0, 0x1.99bc5cp-27f},
    {Fn::Cos, 0x1.f37c8ap+95f, 0, -0x1.bbdd52p-30f},
    {Fn::Sin, -0x1.f37c8ap+95f, 0, -0x1p+0f},
    {Fn::Sin, 0x1.fffffep+127f, 0, -0x1.0b3366p-1f},
    {Fn::Cos, 0x1.fffffep+127f, 0, 0x1.b4bf2cp-1f},
    {Fn::Sin, 0x1.921fb6p+20f, 0, 0x1.7758b6p-5f},
    {Fn::Sin, 0x1.fffffep+16f, 0, -0x1.ffb2f2p-1f},
    // The worst cases over every float, from verify_math: the C library's
    // double result is itself a float midpoint (0 ulp) or within 2^-28 ulp of one.
    {Fn::Sin, 0x1.33333p+13f, 0, -0x1.63f4bap-2f},
    {Fn::Sin, -0x1.33333p+13f, 0, 0x1.63f4bap-2f},
    {Fn::Sin, 0x1.487e0cp+103f, 0, 0x1.287508p-2f},
    {Fn::Sin, 0x1.e35bc6p+7f, 0, 0x1.c5b4acp-3f},
    {Fn::Sin, 0x1.95f654p+44f, 0, -0x1.fcf42ep-1f},
    {Fn::Sin, 0x1.411b04p+63f, 0, 0x1.58ed1p-1f},
    {Fn::Sin, 0x1.524856p+80f, 0, -0x1.ff5702p-1f},
    {Fn::Cos, 0x1.887814p+51f, 0, 0x1.84bec4p-1f},
    {Fn::Cos, 0x1.3170fp+63f, 0, 0x1.fe2976p-1f},
    {Fn::Cos, 0x1.2b9622p+67f, 0, 0x1.f0285ep-1f},
    {Fn::Cos, -0x1.96344ep+117f, 0, 0x1.f8a9b4p-1f},
    {Fn::Exp, -0x1.d2259ap+3f, 0, 0x1.fa6636p-22f},
    {Fn::Exp, 0x1.036492p+1f, 0, 0x1.e59a28p+2f},
    {Fn::Exp, 0x1.62b666p+1f, 0, 0x1.ff48fap+3f},
    // e^x just above the midpoint below 1; the least subnormal.
    {Fn::Exp, -0x1p-25f, 0, 0x1p+0f},
    {Fn::Exp, 0x1p-24f, 0, 0x1.000002p+0f},
    {Fn::Exp, -0x1.9d1d9ep+6f, 0, 0x1p-149f},
    // Exact roots, the least subnormal, the largest float.
    {Fn::Cbrt, 27.0f, 0, 3.0f},
    {Fn::Cbrt, 0x1p-149f, 0, 0x1.428a3p-50f},
    {Fn::Cbrt, -0x1.fffffep+127f, 0, -0x1.965feap+42f},
    // Powers exactly halfway between two floats: ties to even.
    {Fn::Pow, 0x1.0201p+0f, 1.5f, 0x1.0303p+0f},  // (257/256)^3
    {Fn::Pow, 0x1.e08p-1f, 2.5f, 0x1.b4d8ap-1f},  // (31/32)^5
    {Fn::Pow, 0x1p-75f, 2.0f, 0.0f},              // half the least subnormal
    // The worst bases of the two sRGB powers over every float, and the worst
    // pairs of the Curve powers in 10^9 random ones (verify_math); for several
    // the C library's double power is itself a float midpoint.
    {Fn::Pow, 0x1.66b236p+17f, 2.4f, 0x1.f4ba98p+41f},
    {Fn::Pow, 0x1.bcb026p+13f, 2.4f, 0x1.14a882p+33f},
    {Fn::Pow, 0x1.351922p-21f, 2.4f, 0x1.30fcf6p-50f},
    {Fn::Pow, 0x1.5b79bcp-7f, 2.4f, 0x1.3218a4p-16f},
    {Fn::Pow, 0x1.7d8ef2p-4f, 2.4f, 0x1.b8243cp-9f},
    {Fn::Pow, 0x1.1d6c46p-23f, 0.41666666f, 0x1.6590e8p-10f},
    {Fn::Pow, 0x1.20eb96p-20f, 0.41666666f, 0x1.ab621ep-9f},
    {Fn::Pow, 0x1.7302dap+70f, 0.41666666f, 0x1.4f6502p+29f},
    {Fn::Pow, 0x1.d86242p-123f, 0.41666666f, 0x1.15de4cp-51f},
    // Bases of [2^-15, 1] whose table estimate of the encoding's power rounds
    // the wrong way without its error bound (verify_math --mutate).
    {Fn::Pow, 0x1.df3c0cp-14f, 0.41666666f, 0x1.752432p-6f},
    {Fn::Pow, 0x1.32ff4p-10f, 0.41666666f, 0x1.ec01bp-5f},
    {Fn::Pow, 0x1.dccecep-10f, 0.41666666f, 0x1.278964p-4f},
    {Fn::Pow, 0x1.103d12p-9f, 0.41666666f, 0x1.3856d8p-4f},
    {Fn::Pow, 0x1.abe82ep-8f, 0.41666666f, 0x1.f75f2ep-4f},
    {Fn::Pow, 0x1.664decp-7f, 0.41666666f, 0x1.3801c6p-3f},
    {Fn::Pow, 0x1.499452p-4f, 0.41666666f, 0x1.665808p-2f},
    {Fn::Pow, 0x1.262e06p-2f, 0.41666666f, 0x1.307c5cp-1f},
    {Fn::Pow, 0x1.fb4a54p-2f, 0.41666666f, 0x1.7e17bp-1f},
    {Fn::Pow, 0x1.3e0c54p-1f, 0x1.30c84p+0f, 0x1.227674p-1f},
    {Fn::Pow, 0x1.e9e298p-3f, 0x1.486a8ep+0f, 0x1.46dc22p-3f},
    {Fn::Pow, 0x1.0e0fcep-30f, 0x1.174cd6p+0f, 0x1.471f0ap-33f},
    {Fn::Pow, 0x1.bae81p-6f, 0x1.7a1482p+0f, 0x1.3ca67ap-8f},
    {Fn::Pow, 0x1.08f1acp+0f, 0x1.005c36p+0f, 0x1.08f4f4p+0f},
    {Fn::Pow, 0x1.134a7p+0f, 0x1.00004p+0f, 0x1.134a74p+0f},
    {Fn::Pow, 0x1.f088cp-5f, 0x1.71643p-1f, 0x1.0f02acp-3f},
    {Fn::Pow, 0x1.22b752p-59f, 0x1.ff4c2ep-1f, 0x1.337084p-59f},
    // The worst atan2 pairs of 10^9 random ones (any floats, Oklab-sized),
    // the first with a subnormal result.
    {Fn::Atan2, -0x1.70da86p-28f, 0x1.997p+111f, -0x1.cdp-140f},
    {Fn::Atan2, 0x1.5feff4p-37f, 0x1.5b2ebap-45f, 0x1.91232ap+0f},
    {Fn::Atan2, -0x1.04f42cp+85f, 0x1.380e9cp+66f, -0x1.921f9p+0f},
    {Fn::Atan2, -0x1.15fap-5f, 0x1.19786cp-2f, -0x1.f7196cp-4f},
    {Fn::Atan2, -0x1.47ae14p-8f, -0x1.2d8948p-9f, -0x1.004254p+1f},
    {Fn::Atan2, 0x1.461816p-8f, -0x1.30879p-4f, 0x1.8991f2p+1f},
    {Fn::Atan2, 1.0f, 1.0f, 0x1.921fb6p-1f},
    {Fn::Atan2, 0x1p-149f, 0x1.fffffep+127f, 0.0f},
};

float scalar(const HardCase& c) {
    switch (c.fn) {
        case Fn::Sin: return sin(c.a);
        case Fn::Cos: return cos(c.a);
        case Fn::Exp: return exp(c.a);
        case Fn::Cbrt: return cbrt(c.a);
        case Fn::Pow: return pow(c.a, c.b);
        case Fn::Atan2: return atan2(c.a, c.b);
    }
    return 0.0f;
}

// The span forms, with the case in every lane position of a short span.
float spanAt(const HardCase& c, std::size_t lane) {
    float in[9], in2[9], out[9], out2[9];
    for (std::size_t i = 0; i < 9; ++i) {
        in[i] = i == lane ? c.a : 0.5f;
        in2[i] = i == lane ? c.b : 0.5f;
    }
    switch (c.fn) {
        case Fn::Sin: sinSpan(in, out, 9); break;
        case Fn::Cos: cosSpan(in, out, 9); break;
        case Fn::Exp: expSpan(in, out, 9); break;
        case Fn::Cbrt: cbrtSpan(in, out, 9); break;
        case Fn::Pow: powSpan(in, c.b, out, 9); break;
        case Fn::Atan2: atan2Span(in, in2, out, 9); break;
    }
    if (c.fn == Fn::Sin || c.fn == Fn::Cos) {
        float s[9];
        sinCosSpan(in, s, out2, 9);
        const float both = c.fn == Fn::Sin ? s[lane] : out2[lane];
        if (std::memcmp(&both, &out[lane], 4) != 0) return -1e30f;  // sinCosSpan disagrees
    }
    return out[lane];
}

::testing::AssertionResult sameBits(float got, float want) {
    if (std::memcmp(&got, &want, 4) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << std::hexfloat << got << ", want " << want;
}

TEST(MathHardCases, CorrectlyRoundedInEveryForm) {
    for (const HardCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "function " << static_cast<int>(c.fn) << " at " << std::hexfloat << c.a
                                          << ", " << c.b);
        EXPECT_TRUE(sameBits(scalar(c), c.want));
        if (c.fn == Fn::Sin || c.fn == Fn::Cos) {
            float s, co;
            sinCos(c.a, &s, &co);
            EXPECT_TRUE(sameBits(c.fn == Fn::Sin ? s : co, c.want));
        }
        for (std::size_t lane = 0; lane < 9; ++lane) EXPECT_TRUE(sameBits(spanAt(c, lane), c.want)) << "lane " << lane;
        if (c.fn == Fn::Pow && c.b == kSrgbPowExponent) {
            EXPECT_TRUE(sameBits(srgbPow(c.a), c.want)) << "srgbPow";
            float in[9], out[9];
            for (std::size_t i = 0; i < 9; ++i) in[i] = i % 2 == 0 ? c.a : 0.5f;
            srgbPowSpan(in, out, 9);
            for (std::size_t i = 0; i < 9; i += 2) EXPECT_TRUE(sameBits(out[i], c.want)) << "srgbPowSpan, lane " << i;
        }
    }
}

}  // namespace
}  // namespace brimvale::math
