// valueNoise and scatterNoise over a span of points, bit for bit: the cells a
// span touches are hashed once per seed field instead of once per lookup.
// Needs prepareCells and blendCells (cells_hwy-inl.h or cells_portable-inl.h).
#if defined(BRIMVALE_FAST_NOISE_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_FAST_NOISE_SPAN_INL_H_
#undef BRIMVALE_FAST_NOISE_SPAN_INL_H_
#else
#define BRIMVALE_FAST_NOISE_SPAN_INL_H_
#endif

#include <cstddef>

#include "engine/fast/cell_table.h"
#include "engine/fast/kernel_namespace.h"
#include "engine/noise.h"

BRIMVALE_KERNELS_BEGIN

// out[k] = valueNoise(x[k], y[k], z), bit for bit, for the span `cells`
// prepared from x and y.
inline void evaluateCells(const CellSpan& cells, const float* x, const float* y, float z, float* out,
                          std::size_t n) {
    if (!cells.usable) {
        for (std::size_t k = 0; k < n; ++k) out[k] = valueNoise(x[k], y[k], z);
        return;
    }
    CellTable table;
    buildCellTable(cells, z, table);
    blendCells(cells, table, out, n);
}

// out[k] = valueNoise(x[k], y[k], z) for k < n <= kSpan.
inline void noiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    CellSpan cells;
    prepareCells(x, y, n, cells);
    evaluateCells(cells, x, y, z, out, n);
}

// out[k] = scatterNoise(x[k], y[k], w, seed) for k < n <= kSpan.
inline void scatterSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                        std::size_t n) {
    float x2[kSpan], y2[kSpan];
    for (std::size_t k = 0; k < n; ++k) {
        x2[k] = secondOctaveX(x[k]);
        y2[k] = secondOctaveY(y[k]);
    }
    // Each octave's cells serve all three seed fields.
    CellSpan base, second;
    prepareCells(x, y, n, base);
    prepareCells(x2, y2, n, second);
    float p0[kSpan], q0[kSpan], p100[kSpan], q100[kSpan], p200[kSpan], q200[kSpan];
    const float seed100 = seedOfField(seed, 1);
    const float seed200 = seedOfField(seed, 2);
    evaluateCells(base, x, y, seed, p0, n);
    evaluateCells(second, x2, y2, seed, q0, n);
    evaluateCells(base, x, y, seed100, p100, n);
    evaluateCells(second, x2, y2, seed100, q100, n);
    evaluateCells(base, x, y, seed200, p200, n);
    evaluateCells(second, x2, y2, seed200, q200, n);
    for (std::size_t k = 0; k < n; ++k) out[k] = sumTaps(w, p0[k], q0[k], p100[k], q100[k], p200[k], q200[k]);
}

BRIMVALE_KERNELS_END

#endif
