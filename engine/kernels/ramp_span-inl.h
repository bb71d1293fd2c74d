// rampAt over a span of one row.
#if defined(BRIMVALE_KERNELS_RAMP_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_KERNELS_RAMP_SPAN_INL_H_
#undef BRIMVALE_KERNELS_RAMP_SPAN_INL_H_
#else
#define BRIMVALE_KERNELS_RAMP_SPAN_INL_H_
#endif

#include <cstddef>

#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/ramp.h"

// Writes the ramp positions of n points that share one y: whatever depends on y alone is computed
// once before the loop, which then needs only x[i] for each point.
BRIMVALE_KERNELS_BEGIN

inline void rampSpan(const RampPlan& ramp, const float* x, float y, float* t, std::size_t n) {
    switch (ramp.kind) {
        case RampPlan::Kind::Linear: {
            const float along = linearRampRow(ramp, y);
            for (std::size_t i = 0; i < n; ++i) t[i] = linearRamp(ramp, along, x[i]);
            return;
        }
        case RampPlan::Kind::Radial: {
            const float py2 = radialRampRow(ramp, y);
            for (std::size_t i = 0; i < n; ++i) t[i] = radialRamp(ramp, py2, x[i]);
            return;
        }
        case RampPlan::Kind::Zero:
            break;
    }
    // Linear and Radial have returned by now, so this serves the Zero kind; t gets n values on
    // every path.
    fill(t, 0.0f, n);
}

BRIMVALE_KERNELS_END

#endif
