// The 8-bit compositing straight from the clipped linear colour to the
// stored codes, without the correctly rounded encoding power where it
// cannot matter: the power lies between the two ends of a short float
// estimate's bracket (engine/math/srgb_pow_bracket.h), and for a fixed
// linear value, input channel and opacity the truncated value blendCode
// gives only rises or only falls with the power (clamp01 and the encoding
// are non-decreasing in it, blendCode is monotone in g). So where both ends
// give the same value, every power between them does, the correctly rounded
// one included; elsewhere the channel takes the exact chain.
#if defined(BRIMVALE_KERNELS_COMPOSITE_CODES_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_KERNELS_COMPOSITE_CODES_SPAN_INL_H_
#undef BRIMVALE_KERNELS_COMPOSITE_CODES_SPAN_INL_H_
#else
#define BRIMVALE_KERNELS_COMPOSITE_CODES_SPAN_INL_H_
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/clamp.h"
#include "engine/color.h"
#include "engine/composite.h"
#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/math/srgb_pow.h"
#include "engine/math/srgb_pow_bracket-inl.h"
#include "engine/pixel_buffer.h"
#include "engine/types.h"

BRIMVALE_KERNELS_BEGIN

static_assert(kSrgbEncodeThreshold >= math::kernel::kSrgbBracketLowest);

// code[i] for the first n pixels: blendCode of the encoded linear[i]
// (clipped to [0, 1]) over raw[i] (the input channel's value, 0 without
// input).
template <BlendMode Mode, class Channel>
inline void compositeChannelCodes(const float* raw, const float* linear, float opacity, std::int32_t* code,
                                  std::size_t n) {
    float lo[kSpan], hi[kSpan];
    math::HWY_NAMESPACE::srgbBracketSpan(linear, kSrgbEncodeThreshold, lo, hi, n);
    std::int32_t codeHi[kSpan];
    int undecided = 0;
    if (opacity >= 0.0f && opacity <= 1.0f) {
        // blendValue is then a number well inside the 32-bit range, where
        // truncateSaturating is the plain conversion.
        for (std::size_t i = 0; i < n; ++i) {
            const float c = linear[i];
            code[i] = static_cast<std::int32_t>(blendValue<Mode, Channel>(raw[i], clamp01(srgbEncode(c, lo[i])), opacity));
            codeHi[i] = static_cast<std::int32_t>(blendValue<Mode, Channel>(raw[i], clamp01(srgbEncode(c, hi[i])), opacity));
            undecided |= code[i] != codeHi[i] ? 1 : 0;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const float c = linear[i];
            code[i] = blendCode<Mode, Channel>(raw[i], clamp01(srgbEncode(c, lo[i])), opacity);
            codeHi[i] = blendCode<Mode, Channel>(raw[i], clamp01(srgbEncode(c, hi[i])), opacity);
            undecided |= code[i] != codeHi[i] ? 1 : 0;
        }
    }
    if (undecided == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (code[i] == codeHi[i]) continue;
        const float g = clamp01(srgbEncode(linear[i], math::srgbPow(linear[i])));
        code[i] = blendCode<Mode, Channel>(raw[i], g, opacity);
    }
}

// compositeSpan for 8-bit pixels, from the clipped linear colour.
template <BlendMode Mode>
inline void compositeCodesSpanMode(const Pixel8* in, std::size_t inCount, Pixel8* out, const SpanRgb& linear,
                                   float opacity, std::size_t n) {
    using Channel = std::uint8_t;
    // A pixel as one little-endian word, alpha in the low byte: one store each.
    using Word = std::uint32_t;
    static_assert(sizeof(Word) == sizeof(Pixel8) && std::endian::native == std::endian::little);
    // Columns without input composite over transparent black.
    const std::size_t covered = inCount < n ? inCount : n;
    float red[kSpan], green[kSpan], blue[kSpan];
    Word alpha[kSpan];
    for (std::size_t i = 0; i < covered; ++i) {
        alpha[i] = in[i].alpha;
        red[i] = static_cast<float>(in[i].red);
        green[i] = static_cast<float>(in[i].green);
        blue[i] = static_cast<float>(in[i].blue);
    }
    for (std::size_t i = covered; i < n; ++i) {
        alpha[i] = 0;
        red[i] = green[i] = blue[i] = 0.0f;
    }
    std::int32_t r[kSpan], g[kSpan], b[kSpan];
    compositeChannelCodes<Mode, Channel>(red, linear.r, opacity, r, n);
    compositeChannelCodes<Mode, Channel>(green, linear.g, opacity, g, n);
    compositeChannelCodes<Mode, Channel>(blue, linear.b, opacity, b, n);
    // The low bits of each code, as the per-pixel path stores them.
    constexpr unsigned kBits = 8 * sizeof(Channel);
    constexpr Word kMask = (Word{1} << kBits) - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const Word w = alpha[i] | (static_cast<Word>(static_cast<std::uint32_t>(r[i])) & kMask) << kBits |
                       (static_cast<Word>(static_cast<std::uint32_t>(g[i])) & kMask) << (2 * kBits) |
                       (static_cast<Word>(static_cast<std::uint32_t>(b[i])) & kMask) << (3 * kBits);
        std::memcpy(out + i, &w, sizeof w);
    }
}
// `mode` is an effective blend mode (FramePlan::blendMode).
inline void compositeCodesSpan(BlendMode mode, const Pixel8* in, std::size_t inCount, Pixel8* out,
                               const SpanRgb& linear, float opacity, std::size_t n) {
    withBlendMode(mode, [&](auto m) { compositeCodesSpanMode<m.value>(in, inCount, out, linear, opacity, n); });
}

BRIMVALE_KERNELS_END

#endif
