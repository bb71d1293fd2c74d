// oklabToSrgbClamped over a span.
#if defined(BRIMVALE_FAST_COLOR_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_FAST_COLOR_SPAN_INL_H_
#undef BRIMVALE_FAST_COLOR_SPAN_INL_H_
#else
#define BRIMVALE_FAST_COLOR_SPAN_INL_H_
#endif

#include <cstddef>

#include "engine/clamp.h"
#include "engine/color.h"
#include "engine/fast/kernel_namespace.h"
#include "engine/fast/math-inl.h"
#include "engine/fast/span_arrays-inl.h"
#include "engine/types.h"

BRIMVALE_KERNELS_BEGIN

// oklabToSrgbClamped of every element; `lab` is overwritten.
inline void labToSrgbSpan(SpanLab& lab, SpanRgb& out, std::size_t n) {
    // Every Oklab component of an element is read here, before the arrays are reused, so this loop
    // has to finish for the whole span first.
    for (std::size_t k = 0; k < n; ++k) {
        const RgbColor linear = oklabToLinearSrgb({lab.L[k], lab.a[k], lab.b[k]});
        out.r[k] = clamp01(linear.r);
        out.g[k] = clamp01(linear.g);
        out.b[k] = clamp01(linear.b);
    }
    // The arrays pair up as L with r, a with g and b with b, and the last loop relies on that same
    // pairing.
    srgbPowSpan(out.r, lab.L, n);
    srgbPowSpan(out.g, lab.a, n);
    srgbPowSpan(out.b, lab.b, n);
    for (std::size_t k = 0; k < n; ++k) {
        // The second clamp keeps the stored value in [0, 1] however the encoding rounds.
        out.r[k] = clamp01(srgbEncode(out.r[k], lab.L[k]));
        out.g[k] = clamp01(srgbEncode(out.g[k], lab.a[k]));
        out.b[k] = clamp01(srgbEncode(out.b[k], lab.b[k]));
    }
}

BRIMVALE_KERNELS_END

#endif
