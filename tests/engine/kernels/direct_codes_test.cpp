// The 8-bit path straight to codes must store what the per-pixel chain
// stores (compositePixel of oklabToSrgbClamped's encoding) for every linear
// value, input code, opacity and blend mode, on every kernel target: where
// the float estimate's bracket decides the code and where it leaves the
// channel to the exact chain. verify_math covers far more samples.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "each_kernel_target.h"
#include "engine/clamp.h"
#include "engine/color.h"
#include "engine/composite.h"
#include "engine/kernels/span.h"
#include "engine/math/srgb_pow.h"
#include "engine/math/srgb_pow_bracket.h"
#include "support/spans/codes_spans.h"
#include "support/spans/math_spans.h"

namespace brimvale::fast {
namespace {

using DirectCodes = EachKernelTarget;

constexpr BlendMode kModes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Overlay};

// The per-pixel renderer's encoding of a clipped linear colour.
RgbColor encoded(float r, float g, float b) {
    return {clamp01(linearToSrgb(r)), clamp01(linearToSrgb(g)), clamp01(linearToSrgb(b))};
}

bool samePixel(const Pixel8& a, const Pixel8& b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Linear values through every input code, the three channels taking
// successive values; `inCount` pixels have input, the rest composite over
// transparent black. Returns the pixels that differ from the per-pixel chain.
long compareSpans(const std::vector<float>& linear, BlendMode mode, float opacity, std::size_t inCount) {
    long differ = 0;
    float r[kSpan], g[kSpan], b[kSpan];
    RgbColor colour[kSpan];
    Pixel8 in[kSpan], out[kSpan];
    for (std::size_t begin = 0; begin < linear.size(); begin += 3 * kSpan) {
        const std::size_t n = std::min(kSpan, (linear.size() - begin + 2) / 3);
        for (std::size_t k = 0; k < n; ++k) {
            const auto at = [&](std::size_t i) { return linear[std::min(begin + i, linear.size() - 1)]; };
            r[k] = at(3 * k);
            g[k] = at(3 * k + 1);
            b[k] = at(3 * k + 2);
            colour[k] = encoded(r[k], g[k], b[k]);
        }
        for (std::uint32_t code = 0; code < 256; ++code) {
            for (std::size_t k = 0; k < n; ++k) {
                const auto c = static_cast<std::uint8_t>(code + k);
                in[k] = Pixel8{static_cast<std::uint8_t>(255 - c), c, static_cast<std::uint8_t>(c ^ 0x55), code == 0 ? c : static_cast<std::uint8_t>(code)};
            }
            compositeCodesSpan(mode, in, std::min(inCount, n), out, r, g, b, opacity, n);
            for (std::size_t k = 0; k < n; ++k) {
                const Pixel8 want = compositePixel(k < inCount ? in[k] : Pixel8{}, colour[k], mode, opacity);
                differ += !samePixel(out[k], want);
            }
        }
    }
    return differ;
}

TEST_P(DirectCodes, EqualsThePerPixelChainOnSamples) {
    std::vector<float> linear = {0.0f, 1.0f, kSrgbEncodeThreshold, std::nextafter(kSrgbEncodeThreshold, 1.0f), 0x1p-9f, 0.5f};
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0x1p-9f); bits <= std::bit_cast<std::uint32_t>(1.0f); bits += 16381)
        linear.push_back(std::bit_cast<float>(bits));
    for (std::uint32_t bits = 1; bits < std::bit_cast<std::uint32_t>(0x1p-9f); bits += 4000037)
        linear.push_back(std::bit_cast<float>(bits));
    for (BlendMode mode : kModes) {
        for (float opacity : {0.0f, 0.5f, 1.0f, 0.3f}) {
            EXPECT_EQ(compareSpans(linear, mode, opacity, kSpan), 0) << static_cast<int>(mode) << " " << opacity;
        }
        EXPECT_EQ(compareSpans(linear, mode, 1.0f, 37), 0) << "partly without input";
    }
}

// Opacities outside [0, 1] take the saturating truncation.
TEST_P(DirectCodes, EqualsThePerPixelChainForAnyOpacity) {
    std::vector<float> linear;
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0x1p-9f); bits <= std::bit_cast<std::uint32_t>(1.0f); bits += 524287)
        linear.push_back(std::bit_cast<float>(bits));
    linear.push_back(0.001f);
    const float inf = std::numeric_limits<float>::infinity();
    for (BlendMode mode : kModes) {
        for (float opacity : {-0.25f, 1.5f, -0.0f, 3e9f, -inf, inf, std::numeric_limits<float>::quiet_NaN()}) {
            EXPECT_EQ(compareSpans(linear, mode, opacity, kSpan), 0) << static_cast<int>(mode) << " " << opacity;
        }
    }
}

// Channels whose bracket straddles a code: the exact chain decides, and it
// stores the lower end's code for `takesLo` and the upper end's for `takesHi`.
TEST_P(DirectCodes, BracketStraddlingACodeTakesTheExactChain) {
    struct Case {
        BlendMode mode;
        std::uint8_t raw;
        float opacity, takesLo, takesHi;
    };
    const Case cases[] = {
        {BlendMode::Normal, 0, 1.0f, 0x1.a0627ap-3f, 0x1.a06296p-3f},
        {BlendMode::Normal, 77, 0.5f, 0x1.9cc96ap-3f, 0x1.9cc988p-3f},
        {BlendMode::Add, 40, 1.0f, 0x1.a0627ap-3f, 0x1.a06296p-3f},
        {BlendMode::Overlay, 200, 1.0f, 0x1.9cf31cp-3f, 0x1.9cf33cp-3f},
        {BlendMode::Overlay, 60, 0.5f, 0x1.a6b994p-3f, 0x1.a6b9bp-3f},
    };
    for (const Case& c : cases) {
        withBlendMode(c.mode, [&](auto mode) {
            for (float x : {c.takesLo, c.takesHi}) {
                const math::kernel::SrgbBracket e = math::kernel::srgbBracket(x);
                const auto code = [&](float p) {
                    return blendCode<mode.value, std::uint8_t>(c.raw, clamp01(srgbEncode(x, p)), c.opacity);
                };
                ASSERT_NE(code(e.lo), code(e.hi)) << std::hexfloat << x << ": not a straddling case";
                const std::int32_t exact = code(math::srgbPow(x));
                EXPECT_EQ(exact, x == c.takesLo ? code(e.lo) : code(e.hi)) << std::hexfloat << x;
                // In every channel and at lanes inside and at the end of a vector.
                for (std::size_t n : {std::size_t{1}, std::size_t{19}, kSpan}) {
                    std::vector<float> r(n, 0.25f), g(n, x), b(n, 0.75f);
                    r[n - 1] = x;
                    b[n / 2] = x;
                    std::vector<Pixel8> in(n, Pixel8{9, c.raw, c.raw, c.raw}), out(n);
                    compositeCodesSpan(c.mode, in.data(), n, out.data(), r.data(), g.data(), b.data(), c.opacity, n);
                    EXPECT_EQ(out[n - 1].red, static_cast<std::uint8_t>(exact)) << n;
                    EXPECT_EQ(out[0].green, static_cast<std::uint8_t>(exact)) << n;
                    EXPECT_EQ(out[n / 2].blue, static_cast<std::uint8_t>(exact)) << n;
                }
            }
        });
    }
}

// The bracket's vector form gives the scalar form's bits and holds the
// correctly rounded power; lanes outside (threshold, 1] are the bracket of 1.
TEST_P(DirectCodes, BracketHoldsThePower) {
    std::vector<float> x = {0x1p-9f, std::nextafter(0x1p-9f, 1.0f), kSrgbEncodeThreshold, std::nextafter(kSrgbEncodeThreshold, 1.0f),
                            0.5f, std::nextafter(1.0f, 0.0f), 1.0f, 0.0f, 0.001f};
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0x1p-9f); bits <= std::bit_cast<std::uint32_t>(1.0f); bits += 65521)
        x.push_back(std::bit_cast<float>(bits));
    std::vector<float> lo(x.size()), hi(x.size());
    math::srgbBracketSpan(x.data(), kSrgbEncodeThreshold, lo.data(), hi.data(), x.size());
    long wrong = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const bool inside = x[i] > kSrgbEncodeThreshold && x[i] <= 1.0f;
        const math::kernel::SrgbBracket want = math::kernel::srgbBracket(inside ? x[i] : 1.0f);
        wrong += std::bit_cast<std::uint32_t>(lo[i]) != std::bit_cast<std::uint32_t>(want.lo) ||
                 std::bit_cast<std::uint32_t>(hi[i]) != std::bit_cast<std::uint32_t>(want.hi);
        if (x[i] >= 0x1p-9f) {
            const math::kernel::SrgbBracket own = math::kernel::srgbBracket(x[i]);
            const float p = math::srgbPow(x[i]);
            wrong += !(own.lo <= p && p <= own.hi);
        }
    }
    EXPECT_EQ(wrong, 0);
}

BRIMVALE_ON_EACH_KERNEL_TARGET(DirectCodes);

}  // namespace
}  // namespace brimvale::fast
