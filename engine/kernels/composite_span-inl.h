// compositePixel over a span, one loop per blend mode.
#if defined(BRIMVALE_KERNELS_COMPOSITE_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_KERNELS_COMPOSITE_SPAN_INL_H_
#undef BRIMVALE_KERNELS_COMPOSITE_SPAN_INL_H_
#else
#define BRIMVALE_KERNELS_COMPOSITE_SPAN_INL_H_
#endif

#include <cstddef>

#include "engine/composite.h"
#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/types.h"

// Blends n colours from rgb with the input pixels into out: compositeSpan picks the loop for the
// mode once per span, and compositeSpanMode runs it with the mode as a template constant, so no
// pixel tests it.
BRIMVALE_KERNELS_BEGIN

template <BlendMode Mode, class Pixel>
inline void compositeSpanMode(const Pixel* in, std::size_t inCount, Pixel* out, const SpanRgb& rgb,
                              float opacity, std::size_t n) {
    // Columns without input composite over transparent black.
    const std::size_t covered = inCount < n ? inCount : n;
    // Input is read only below covered, so a short row is not overrun: with inCount 100 and n 256,
    // columns 100 to 255 fall to the second loop.
    for (std::size_t i = 0; i < covered; ++i) {
        out[i] = blendPixel<Mode>(in[i], RgbColor{rgb.r[i], rgb.g[i], rgb.b[i]}, opacity);
    }
    const Pixel none{};
    for (std::size_t i = covered; i < n; ++i) {
        out[i] = blendPixel<Mode>(none, RgbColor{rgb.r[i], rgb.g[i], rgb.b[i]}, opacity);
    }
}

// `mode` is an effective blend mode (FramePlan::blendMode).
template <class Pixel>
inline void compositeSpan(BlendMode mode, const Pixel* in, std::size_t inCount, Pixel* out, const SpanRgb& rgb,
                          float opacity, std::size_t n) {
    // The mode is carried by the type of m, which makes m.value a constant usable as a template
    // argument.
    withBlendMode(mode, [&](auto m) { compositeSpanMode<m.value>(in, inCount, out, rgb, opacity, n); });
}

BRIMVALE_KERNELS_END

#endif
