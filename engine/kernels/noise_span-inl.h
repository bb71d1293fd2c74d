// valueNoise and scatterNoise over a span of points, bit for bit: the cells a
// span touches are hashed once per seed field instead of once per lookup.
#if defined(BRIMVALE_KERNELS_NOISE_SPAN_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_KERNELS_NOISE_SPAN_INL_H_
#undef BRIMVALE_KERNELS_NOISE_SPAN_INL_H_
#else
#define BRIMVALE_KERNELS_NOISE_SPAN_INL_H_
#endif

#include <cstddef>
#include <cstdint>

#include "engine/kernels/cell_table.h"
#include "engine/kernels/cells-inl.h"
#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/math-inl.h"
#include "engine/kernels/span.h"
#include "engine/noise.h"

BRIMVALE_KERNELS_BEGIN

// The most seed fields evaluated over one set of cells at once.
inline constexpr std::size_t kMaxSeedFields = 3;

// Hashes every lattice point of the span's cells once for each seed
// coordinate z[s], with one vector sine over all of them, and fills tables[s].
// A corner shared by neighbouring cells is hashed once; the arguments and the
// blends are valueNoise's own expressions, so the bits are its bits.
inline void buildCellTables(const CellSpan& cells, const float* z, std::size_t seeds, CellTable* tables) {
    const std::int32_t columns = cells.nx + 1;
    const std::int32_t points = columns * (cells.ny + 1);
    float hash[kMaxSeedFields * kMaxLatticePoints];
    std::size_t count = 0;
    for (std::size_t s = 0; s < seeds; ++s) {
        const float Z = seedTerm(z[s]);
        for (std::int32_t r = 0; r <= cells.ny; ++r) {
            const float j = static_cast<float>(cells.jMin + r);
            for (std::int32_t c = 0; c <= cells.nx; ++c) {
                hash[count++] = latticeArgument(static_cast<float>(cells.iMin + c), j, Z);
            }
        }
    }
    sinSpan(hash, hash, count);
    for (std::size_t k = 0; k < count; ++k) hash[k] = hashOfSine(hash[k]);
    for (std::size_t s = 0; s < seeds; ++s) {
        const float* h = hash + s * static_cast<std::size_t>(points);
        for (std::int32_t r = 0; r < cells.ny; ++r) {
            for (std::int32_t c = 0; c < cells.nx; ++c) {
                const float* corner = h + r * columns + c;
                const CellBlend cell = blendOfCorners(corner[0], corner[1], corner[columns], corner[columns + 1]);
                const std::int32_t slot = r * cells.nx + c;
                tables[s].a[slot] = cell.a;
                tables[s].b[slot] = cell.b;
                tables[s].c[slot] = cell.c;
                tables[s].d[slot] = cell.d;
            }
        }
    }
}

// out[s][k] = valueNoise(x[k], y[k], z[s]), bit for bit, for each of `seeds`
// seed coordinates and the span `cells` prepared from x and y.
inline void evaluateCells(const CellSpan& cells, const float* x, const float* y, const float* z,
                          std::size_t seeds, float* const* out, std::size_t n) {
    if (!cells.usable) {
        for (std::size_t s = 0; s < seeds; ++s) {
            for (std::size_t k = 0; k < n; ++k) out[s][k] = valueNoise(x[k], y[k], z[s]);
        }
        return;
    }
    CellTable tables[kMaxSeedFields];
    buildCellTables(cells, z, seeds, tables);
    for (std::size_t s = 0; s < seeds; ++s) blendCells(cells, tables[s], out[s], n);
}

// out[k] = valueNoise(x[k], y[k], z) for k < n <= kSpan.
inline void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    CellSpan cells;
    prepareCells(x, y, n, cells);
    evaluateCells(cells, x, y, &z, 1, &out, n);
}

// out[k] = scatterNoise(x[k], y[k], w, seed) for k < n <= kSpan.
inline void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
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
    const float z[kMaxSeedFields] = {seed, seedOfField(seed, 1), seedOfField(seed, 2)};
    float* const base3[kMaxSeedFields] = {p0, p100, p200};
    float* const second3[kMaxSeedFields] = {q0, q100, q200};
    evaluateCells(base, x, y, z, 3, base3, n);
    evaluateCells(second, x2, y2, z, 3, second3, n);
    for (std::size_t k = 0; k < n; ++k) out[k] = sumTaps(w, p0[k], q0[k], p100[k], q100[k], p200[k], q200[k]);
}

BRIMVALE_KERNELS_END

#endif
