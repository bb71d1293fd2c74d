// Noise cells of a span on whole vectors, with Highway.
#if defined(BRIMVALE_KERNELS_CELLS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_KERNELS_CELLS_INL_H_
#undef BRIMVALE_KERNELS_CELLS_INL_H_
#else
#define BRIMVALE_KERNELS_CELLS_INL_H_
#endif

#include <cstddef>
#include <cstdint>

#include "engine/kernels/cell_table.h"
#include "engine/kernels/span.h"
#include "engine/kernels/kernel_namespace.h"
#include "engine/step_inline.h"
#include "engine/noise.h"
#include "engine/smootherstep.h"

BRIMVALE_KERNELS_BEGIN

// blendCell for this target's vectors.
#include "engine/cell_blend-inl.h"

// Loads lanes k.. of x; past n the last element is repeated, so that every
// lane holds a value of the span.
template <class D>
HWY_INLINE hn::Vec<D> loadSpan(D d, const float* x, std::size_t k, std::size_t n) {
    const std::size_t lanes = hn::Lanes(d);
    if (k + lanes <= n) return hn::LoadU(d, x + k);
    HWY_ALIGN float padded[hn::MaxLanes(d)];
    for (std::size_t i = 0; i < lanes; ++i) padded[i] = x[k + i < n ? k + i : n - 1];
    return hn::Load(d, padded);
}

inline void prepareCells(const float* x, const float* y, std::size_t n, CellSpan& cells) {
    cells.usable = false;
    cells.iMin = cells.jMin = cells.nx = cells.ny = 0;
    if (n == 0) return;
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const std::size_t lanes = hn::Lanes(df);
    const auto lo = hn::Set(df, -kCellIndexLimit);
    const auto hi = hn::Set(df, kCellIndexLimit);
    auto inRange = hn::FirstN(df, lanes);
    auto iMin = hn::Set(di, INT32_MAX), jMin = hn::Set(di, INT32_MAX);
    auto iMax = hn::Set(di, INT32_MIN), jMax = hn::Set(di, INT32_MIN);
    for (std::size_t k = 0; k < n; k += lanes) {
        const auto fx = hn::Floor(loadSpan(df, x, k, n));
        const auto fy = hn::Floor(loadSpan(df, y, k, n));
        // False for NaN and infinities too.
        const auto here = hn::And(hn::And(hn::Ge(fx, lo), hn::Le(fx, hi)), hn::And(hn::Ge(fy, lo), hn::Le(fy, hi)));
        inRange = hn::And(inRange, here);
        // Only lanes in range are converted: the conversion of NaN or of a
        // value beyond int32 is undefined on the portable targets, even when
        // the span is then discarded. Other lanes convert 0.
        const auto ii = hn::ConvertTo(di, hn::IfThenElseZero(here, fx));
        const auto jj = hn::ConvertTo(di, hn::IfThenElseZero(here, fy));
        iMin = hn::Min(iMin, ii);
        iMax = hn::Max(iMax, ii);
        jMin = hn::Min(jMin, jj);
        jMax = hn::Max(jMax, jj);
        hn::StoreU(ii, di, cells.slot + k);
        hn::StoreU(jj, di, cells.row + k);
    }
    if (!hn::AllTrue(df, inRange)) return;
    cells.iMin = hn::GetLane(hn::MinOfLanes(di, iMin));
    cells.jMin = hn::GetLane(hn::MinOfLanes(di, jMin));
    if (!finishCellSpan(cells, hn::GetLane(hn::MaxOfLanes(di, iMax)), hn::GetLane(hn::MaxOfLanes(di, jMax)))) return;
    const auto i0 = hn::Set(di, cells.iMin);
    const auto j0 = hn::Set(di, cells.jMin);
    const auto nx = hn::Set(di, cells.nx);
    for (std::size_t k = 0; k < n; k += lanes) {
        const auto vx = loadSpan(df, x, k, n);
        const auto vy = loadSpan(df, y, k, n);
        const auto jj = hn::LoadU(di, cells.row + k);
        const auto ii = hn::LoadU(di, cells.slot + k);
        hn::StoreU(hn::Add(hn::Sub(ii, i0), hn::Mul(hn::Sub(jj, j0), nx)), di, cells.slot + k);
        hn::StoreU(hn::Sub(vx, hn::Floor(vx)), df, cells.ux + k);
        hn::StoreU(hn::Sub(vy, hn::Floor(vy)), df, cells.uy + k);
    }
    // The fractions become fade weights; a plain loop, vectorised for this target.
    for (std::size_t k = 0; k < n; ++k) {
        cells.ux[k] = smootherstep(cells.ux[k]);
        cells.uy[k] = smootherstep(cells.uy[k]);
    }
    cells.usable = true;
}

// out[k] = the blend of each point's cell from `table`, for a usable span.
inline void blendCells(const CellSpan& cells, const CellTable& table, float* out, std::size_t n) {
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const std::size_t lanes = hn::Lanes(df);
    HWY_ALIGN float tail[hn::MaxLanes(df)];
    for (std::size_t k = 0; k < n; k += lanes) {
        const auto slot = hn::LoadU(di, cells.slot + k);
        const auto ux = hn::LoadU(df, cells.ux + k);
        const auto uy = hn::LoadU(df, cells.uy + k);
        hn::Vec<decltype(df)> a, b, c, d;
        // Lanes past n repeat the last point, so every slot is valid.
        const std::int32_t first = hn::GetLane(slot);
        const std::size_t live = n - k < lanes ? n - k : lanes;
        if (hn::AllTrue(di, hn::Eq(slot, hn::Set(di, first)))) {
            // The usual case: the whole vector lies in one cell.
            a = hn::Set(df, table.a[first]);
            b = hn::Set(df, table.b[first]);
            c = hn::Set(df, table.c[first]);
            d = hn::Set(df, table.d[first]);
        } else {
            a = hn::GatherIndex(df, table.a, slot);
            b = hn::GatherIndex(df, table.b, slot);
            c = hn::GatherIndex(df, table.c, slot);
            d = hn::GatherIndex(df, table.d, slot);
        }
        const auto v = blendCell(a, b, c, d, ux, uy);
        if (live == lanes) {
            hn::StoreU(v, df, out + k);
        } else {
            hn::Store(v, df, tail);
            for (std::size_t i = 0; i < live; ++i) out[k + i] = tail[i];
        }
    }
}

BRIMVALE_KERNELS_END

#endif
