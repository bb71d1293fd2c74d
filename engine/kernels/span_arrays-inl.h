// The per-span arrays and the small loops the kernels share.
#if defined(BRIMVALE_KERNELS_SPAN_ARRAYS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_KERNELS_SPAN_ARRAYS_INL_H_
#undef BRIMVALE_KERNELS_SPAN_ARRAYS_INL_H_
#else
#define BRIMVALE_KERNELS_SPAN_ARRAYS_INL_H_
#endif

#include <cstddef>
#include <initializer_list>

#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/span.h"
#include "engine/step_inline.h"
#include "engine/types.h"

BRIMVALE_KERNELS_BEGIN

struct SpanRgb {
    float r[kSpan], g[kSpan], b[kSpan];
};
struct SpanLab {
    float L[kSpan], a[kSpan], b[kSpan];
};

inline void fill(float* a, float v, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) a[k] = v;
}

BRIMVALE_STEP void store(SpanLab& lab, std::size_t k, OklabColor c) {
    lab.L[k] = c.L;
    lab.a[k] = c.a;
    lab.b[k] = c.b;
}

// How many leading positions of t the per-position functions must be
// evaluated for: 1 when the whole span has one ramp position (a ramp along
// the other axis), n otherwise.
inline std::size_t distinctPrefix(const float* t, std::size_t n) {
    int same = 1;
    for (std::size_t k = 0; k < n; ++k) same &= t[k] == t[0];
    return same ? 1 : n;
}

// Copies element 0 over the rest of each array when only it was evaluated.
inline void spread(std::size_t evaluated, std::size_t n, std::initializer_list<float*> arrays) {
    if (evaluated == n) return;
    for (float* a : arrays) fill(a + 1, a[0], n - 1);
}

BRIMVALE_KERNELS_END

#endif
