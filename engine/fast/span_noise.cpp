#include "engine/fast/span_noise.h"

#include <cmath>
#include <cstdint>

#include "engine/noise.h"
#include "engine/smootherstep.h"

namespace brimvale::fast {
namespace {

// Larger spans of cells (only at extreme Scatter Scale values) go through
// valueNoise pixel by pixel.
constexpr std::size_t kMaxCells = 64;

// The bilinear blend of one cell, as valueNoise groups it:
// a + b*ux + c*uy + d*ux*uy with a = h00, b = h10 - h00, c = h01 - h00 and
// d = h00 - h10 - h01 + h11, all of which depend on the cell alone.
struct CellTable {
    float a[kMaxCells], b[kMaxCells], c[kMaxCells], d[kMaxCells];
};

// The four corners of cell (i, j), hashed exactly as valueNoise hashes them.
void fillCell(CellTable& table, std::size_t slot, float i, float j, float z) {
    const float X = i * 12.9898f;
    const float X1 = (i + 1.0f) * 12.9898f;
    const float Y = j * 78.233f;
    const float Y1 = (j + 1.0f) * 78.233f;
    const float Z = z * 43.2f;
    const float h00 = latticeHash((X + Y) + Z);
    const float h10 = latticeHash((X1 + Y) + Z);
    const float h01 = latticeHash((X + Y1) + Z);
    const float h11 = latticeHash((X1 + Y1) + Z);
    table.a[slot] = h00;
    table.b[slot] = h10 - h00;
    table.c[slot] = h01 - h00;
    table.d[slot] = h00 - h10 - h01 + h11;
}

}  // namespace

void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    if (n == 0) return;
    float fi[kSpan];
    float fj[kSpan];
    float iMin = INFINITY, iMax = -INFINITY, jMin = INFINITY, jMax = -INFINITY;
    bool finite = true;
    for (std::size_t k = 0; k < n; ++k) {
        fi[k] = floorf(x[k]);
        fj[k] = floorf(y[k]);
        finite = finite && (x[k] - x[k] == 0.0f) && (y[k] - y[k] == 0.0f);
        iMin = fi[k] < iMin ? fi[k] : iMin;
        iMax = fi[k] > iMax ? fi[k] : iMax;
        jMin = fj[k] < jMin ? fj[k] : jMin;
        jMax = fj[k] > jMax ? fj[k] : jMax;
    }
    // Counts in float: both are whole numbers, exact far beyond kMaxCells.
    const float columns = iMax - iMin + 1.0f;
    const float rows = jMax - jMin + 1.0f;
    if (!finite || !(columns * rows <= static_cast<float>(kMaxCells))) {
        for (std::size_t k = 0; k < n; ++k) out[k] = valueNoise(x[k], y[k], z);
        return;
    }

    const auto nx = static_cast<std::int32_t>(columns);
    const auto ny = static_cast<std::int32_t>(rows);
    CellTable table;
    for (std::int32_t r = 0; r < ny; ++r) {
        for (std::int32_t c = 0; c < nx; ++c) {
            fillCell(table, static_cast<std::size_t>(r * nx + c), iMin + static_cast<float>(c),
                     jMin + static_cast<float>(r), z);
        }
    }

    for (std::size_t k = 0; k < n; ++k) {
        const float ux = smootherstep(x[k] - fi[k]);
        const float uy = smootherstep(y[k] - fj[k]);
        const auto slot = static_cast<std::int32_t>(fi[k] - iMin) + static_cast<std::int32_t>(fj[k] - jMin) * nx;
        out[k] = table.a[slot] + table.b[slot] * ux + table.c[slot] * uy + table.d[slot] * ux * uy;
    }
}

void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n) {
    float x2[kSpan], y2[kSpan];
    for (std::size_t k = 0; k < n; ++k) {
        x2[k] = 2.0f * x[k] + 5.3f;
        y2[k] = 2.0f * y[k] + 1.7f;
    }
    float p0[kSpan], q0[kSpan], p100[kSpan], q100[kSpan], p200[kSpan], q200[kSpan];
    valueNoiseSpan(x, y, seed, p0, n);
    valueNoiseSpan(x2, y2, seed, q0, n);
    valueNoiseSpan(x, y, seed + 100.0f, p100, n);
    valueNoiseSpan(x2, y2, seed + 100.0f, q100, n);
    valueNoiseSpan(x, y, seed + 200.0f, p200, n);
    valueNoiseSpan(x2, y2, seed + 200.0f, q200, n);
    for (std::size_t k = 0; k < n; ++k) {
        out[k] = p0[k] * w.p0 + q0[k] * w.q0 + p100[k] * w.p100 + q100[k] * w.q100 + p200[k] * w.p200 +
                 q200[k] * w.q200;
    }
}

}  // namespace brimvale::fast
