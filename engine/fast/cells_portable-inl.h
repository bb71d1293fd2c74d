// Noise cells of a span, one element at a time: the build without Highway.
#ifndef BRIMVALE_FAST_CELLS_PORTABLE_INL_H_
#define BRIMVALE_FAST_CELLS_PORTABLE_INL_H_

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/fast/cell_table.h"
#include "engine/fast/kernel_namespace.h"
#include "engine/noise.h"
#include "engine/smootherstep.h"

BRIMVALE_KERNELS_BEGIN

#include "engine/cell_blend-inl.h"

inline void prepareCells(const float* x, const float* y, std::size_t n, CellSpan& cells) {
    // Set first, so that each early return below leaves the span marked unusable.
    cells.usable = false;
    cells.iMin = cells.jMin = cells.nx = cells.ny = 0;
    if (n == 0) return;
    int inRange = 1;
    for (std::size_t k = 0; k < n; ++k) {
        const float fx = floorf(x[k]);
        const float fy = floorf(y[k]);
        // False for NaN and infinities too.
        inRange &= (fx >= -kCellIndexLimit) & (fx <= kCellIndexLimit) & (fy >= -kCellIndexLimit) & (fy <= kCellIndexLimit);
    }
    // Must precede the casts below: converting NaN or a value beyond int32 to an integer is
    // undefined.
    if (!inRange) return;
    std::int32_t ii[kSpan], jj[kSpan];
    std::int32_t iMax = INT32_MIN, jMax = INT32_MIN;
    // Starting from the opposite extremes lets the first point set all four bounds.
    cells.iMin = INT32_MAX;
    cells.jMin = INT32_MAX;
    for (std::size_t k = 0; k < n; ++k) {
        ii[k] = static_cast<std::int32_t>(floorf(x[k]));
        jj[k] = static_cast<std::int32_t>(floorf(y[k]));
        cells.iMin = ii[k] < cells.iMin ? ii[k] : cells.iMin;
        cells.jMin = jj[k] < cells.jMin ? jj[k] : cells.jMin;
        iMax = ii[k] > iMax ? ii[k] : iMax;
        jMax = jj[k] > jMax ? jj[k] : jMax;
    }
    if (!finishCellSpan(cells, iMax, jMax)) return;
    for (std::size_t k = 0; k < n; ++k) {
        // Subtracting the floor keeps the fraction non-negative left of zero too: -0.25 gives
        // 0.75.
        cells.ux[k] = smootherstep(x[k] - floorf(x[k]));
        cells.uy[k] = smootherstep(y[k] - floorf(y[k]));
        // Row by row, the same layout buildCellTable fills. With iMin 3, jMin 7 and nx 3, cell (5,
        // 8) gets slot 2 + 1 * 3 = 5.
        cells.slot[k] = (ii[k] - cells.iMin) + (jj[k] - cells.jMin) * cells.nx;
    }
    cells.usable = true;
}

// out[k] = the blend of each point's cell from `table`, for a usable span.
inline void blendCells(const CellSpan& cells, const CellTable& table, float* out, std::size_t n) {
    // The table must have been built from this same span, or the slots point at other cells. The
    // seed enters only through the table, so one prepared span can serve several seeds.
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t s = cells.slot[k];
        out[k] = blendCell(table.a[s], table.b[s], table.c[s], table.d[s], cells.ux[k], cells.uy[k]);
    }
}

BRIMVALE_KERNELS_END

#endif
