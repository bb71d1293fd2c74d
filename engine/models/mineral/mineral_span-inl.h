// The Mineral model over a span: the powers and the warped noise on whole
// spans around the model's own steps (mineral.h).
#if defined(BRIMVALE_MODELS_MINERAL_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_MODELS_MINERAL_SPAN_INL_H_
#undef BRIMVALE_MODELS_MINERAL_SPAN_INL_H_
#else
#define BRIMVALE_MODELS_MINERAL_SPAN_INL_H_
#endif

#include <cstddef>

#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/cell_table.h"
#include "engine/kernels/cells-inl.h"
#include "engine/kernels/color_span-inl.h"
#include "engine/kernels/span.h"
#include "engine/kernels/math-inl.h"
#include "engine/kernels/noise_span-inl.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/models/mineral/mineral.h"
#include "engine/noise.h"
#include "engine/ramp.h"

// Shades n points that share one y, at most kSpan, the size of the local arrays. The terrace
// weights and the power follow from the ramp position alone, so they are computed for a prefix and
// spread; the scatter depends on x and is computed for each point. Both meet in the Oklab loop,
// whose result is converted into out.
BRIMVALE_KERNELS_BEGIN

// The terrace weight of every position; `base` is scratch.
inline void terraceSpan(const MineralPlan& plan, const float* p, float* base, float* out, std::size_t n) {
    // The last loop reads p again, so neither base nor out may overlap p.
    for (std::size_t i = 0; i < n; ++i) base[i] = terraceBase(p[i]);
    powSpan(base, plan.terracePower, out, n);
    for (std::size_t i = 0; i < n; ++i) out[i] = terraceWeight(p[i], out[i]);
}

// The scatter value of every point of the span.
inline void mineralScatterSpan(const MineralPlan& plan, const float* x, float y, float* scatter, std::size_t n) {
    float wx[kSpan], wy[kSpan], r[kSpan], r2[kSpan];
    const float wyRow = mineralWarpY(plan, y);
    for (std::size_t i = 0; i < n; ++i) wx[i] = mineralWarpX(plan, x[i]);
    fill(wy, wyRow, n);
    valueNoiseSpan(wx, wy, plan.seed + kMineralWarpSeedX, r, n);
    // In place: the first noise call has already read wx, and the second point is only an offset
    // from it.
    for (std::size_t i = 0; i < n; ++i) wx[i] = mineralWarpX2(wx[i]);
    fill(wy, mineralWarpY2(wyRow), n);
    valueNoiseSpan(wx, wy, plan.seed + kMineralWarpSeedY, r2, n);

    // The warped points reuse the scratch arrays.
    float* X = wx;
    float* Y = wy;
    float X2[kSpan], Y2[kSpan];
    const float dy = plan.D * y;
    for (std::size_t i = 0; i < n; ++i) {
        // The unwarped coordinate comes from x and y, not from wx and wy, so overwriting those
        // here loses nothing.
        X[i] = mineralWarped(plan.D * x[i], r[i]);
        Y[i] = mineralWarped(dy, r2[i]);
        X2[i] = secondOctaveX(X[i]);
        Y2[i] = secondOctaveY(Y[i]);
    }
    // Each octave's cells serve both seed fields.
    float a0[kSpan], b0[kSpan], a1[kSpan], b1[kSpan];
    const float seedQ = mineralSeedQ(plan);
    CellSpan base, second;
    prepareCells(X, Y, n, base);
    prepareCells(X2, Y2, n, second);
    // Index 0 is the plan's seed and layer P, index 1 is seedQ and layer Q; z, baseOut and
    // secondOut must keep the same order, or the cross-fade mixes the wrong fields.
    const float z[2] = {plan.seed, seedQ};
    float* const baseOut[2] = {a0, a1};
    float* const secondOut[2] = {b0, b1};
    evaluateCells(base, X, Y, z, 2, baseOut, n);
    evaluateCells(second, X2, Y2, z, 2, secondOut, n);
    for (std::size_t i = 0; i < n; ++i) {
        scatter[i] = mineralScatter(plan, mineralLayer(a0[i], b0[i]), mineralLayer(a1[i], b1[i]));
    }
}

inline void shadeSpan(const MineralPlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                        std::size_t n) {
    // The functions of the ramp position alone.
    float u[kSpan], scratch[kSpan], wu[kSpan], wt[kSpan], power[kSpan];
    const std::size_t distinct = distinctPrefix(t, n);
    for (std::size_t i = 0; i < distinct; ++i) u[i] = remapMidpoint(t[i], plan.in.midpoint);
    terraceSpan(plan, u, scratch, wu, distinct);
    terraceSpan(plan, t, scratch, wt, distinct);
    powSpan(u, plan.power, power, distinct);
    // The colour loop reads these three up to n; u is not spread because nothing reads it after
    // the power.
    spread(distinct, n, {wu, wt, power});

    float scatter[kSpan];
    if (plan.in.scatterOn) {
        mineralScatterSpan(plan, x, y, scatter, n);
    } else {
        fill(scatter, 0.0f, n);
    }

    SpanLab lab;
    for (std::size_t i = 0; i < n; ++i) {
        // With Curve 1 the lift is 0.25, so wu = 1 and power = 1 shape to 1.25, which biasMix at a
        // bias of 0.5 clamps to 1.
        store(lab, i, mineralLab(plan, mineralShape(plan, wu[i], power[i]), wt[i], scatter[i]));
    }
    labToLinearSpan(lab, out, n);
}

BRIMVALE_KERNELS_END

#endif
