// The models' colour over a span: Oklab to linear sRGB clipped to [0, 1],
// then, for the float depth, the sRGB encoding (the integer depths encode
// straight to their codes, composite_codes_span-inl.h).
#if defined(BRIMVALE_KERNELS_COLOR_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_KERNELS_COLOR_SPAN_INL_H_
#undef BRIMVALE_KERNELS_COLOR_SPAN_INL_H_
#else
#define BRIMVALE_KERNELS_COLOR_SPAN_INL_H_
#endif

#include <cstddef>

#include "engine/clamp.h"
#include "engine/color.h"
#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/math-inl.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/types.h"

BRIMVALE_KERNELS_BEGIN

// The linear channels of oklabToSrgbClamped, each clipped to [0, 1].
inline void labToLinearSpan(const SpanLab& lab, SpanRgb& out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        const RgbColor linear = oklabToLinearSrgb({lab.L[k], lab.a[k], lab.b[k]});
        out.r[k] = clamp01(linear.r);
        out.g[k] = clamp01(linear.g);
        out.b[k] = clamp01(linear.b);
    }
}

// The rest of oklabToSrgbClamped: the clipped linear channels of `rgb`
// replaced by their sRGB encoding, clipped.
inline void srgbEncodeSpan(SpanRgb& rgb, std::size_t n) {
    float powered[kSpan];
    for (float* c : {rgb.r, rgb.g, rgb.b}) {
        srgbPowSpan(c, powered, n);
        for (std::size_t k = 0; k < n; ++k) c[k] = clamp01(srgbEncode(c[k], powered[k]));
    }
}

BRIMVALE_KERNELS_END

#endif
