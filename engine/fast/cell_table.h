// The lattice cells a span of noise lookups falls in, hashed once per cell.
#pragma once

#include <cstdint>

#include "engine/fast/frame_plan.h"
#include "engine/noise.h"

namespace brimvale::fast {

// Spans crossing more cells than this (only at extreme Scatter Scale values)
// go through valueNoise pixel by pixel.
inline constexpr std::int32_t kMaxCells = 64;

// Where every point of a span lies: its fade weights and the slot of its cell
// in a table of nx by ny cells starting at cell (iMin, jMin).
struct CellSpan {
    float ux[kSpan], uy[kSpan];
    std::int32_t slot[kSpan];
    std::int32_t row[kSpan];  // scratch: the cell row of each point
    std::int32_t iMin, jMin, nx, ny;
    bool usable;  // false: too many cells, or coordinates beyond the range of int32
};

// The bilinear blend of one cell as valueNoise groups it,
// a + b*ux + c*uy + d*ux*uy, with a = h00, b = h10 - h00, c = h01 - h00 and
// d = h00 - h10 - h01 + h11: all depend on the cell alone.
struct CellTable {
    float a[kMaxCells], b[kMaxCells], c[kMaxCells], d[kMaxCells];
};

// Hashes the corners of every cell of the span for the seed coordinate z,
// each exactly as valueNoise hashes it. Every whole-number float within the
// int32 range converts exactly both ways, so the cell hashed is the cell the
// pixel's floor names.
inline void buildCellTable(const CellSpan& cells, float z, CellTable& table) {
    const float Z = z * 43.2f;
    for (std::int32_t r = 0; r < cells.ny; ++r) {
        for (std::int32_t c = 0; c < cells.nx; ++c) {
            const float i = static_cast<float>(cells.iMin + c);
            const float j = static_cast<float>(cells.jMin + r);
            const float X = i * 12.9898f;
            const float X1 = (i + 1.0f) * 12.9898f;
            const float Y = j * 78.233f;
            const float Y1 = (j + 1.0f) * 78.233f;
            const float h00 = latticeHash((X + Y) + Z);
            const float h10 = latticeHash((X1 + Y) + Z);
            const float h01 = latticeHash((X + Y1) + Z);
            const float h11 = latticeHash((X1 + Y1) + Z);
            const std::int32_t slot = r * cells.nx + c;
            table.a[slot] = h00;
            table.b[slot] = h10 - h00;
            table.c[slot] = h01 - h00;
            table.d[slot] = h00 - h10 - h01 + h11;
        }
    }
}

// Completes `cells` from the bounds of the cells seen; false if unusable.
inline bool finishCellSpan(CellSpan& cells, std::int32_t iMax, std::int32_t jMax) {
    const std::int64_t columns = std::int64_t{iMax} - cells.iMin + 1;
    const std::int64_t rows = std::int64_t{jMax} - cells.jMin + 1;
    if (columns * rows > kMaxCells) return false;
    cells.nx = static_cast<std::int32_t>(columns);
    cells.ny = static_cast<std::int32_t>(rows);
    return true;
}

}  // namespace brimvale::fast
