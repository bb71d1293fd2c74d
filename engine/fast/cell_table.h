// The lattice cells a span of noise lookups falls in, hashed once per cell.
#pragma once

#include <cstdint>

#include "engine/fast/frame_plan.h"
#include "engine/noise.h"

namespace brimvale::fast {

// Spans crossing more cells than this (only at extreme Scatter Scale values)
// go through valueNoise pixel by pixel.
inline constexpr std::int32_t kMaxCells = 64;

// Cells are indexed in int32 only for floors within +-2^30, so that the
// indices and their differences never overflow; spans beyond go through
// valueNoise.
inline constexpr float kCellIndexLimit = 1073741824.0f;

// Where every point of a span lies: its fade weights and the slot of its cell
// in a table of nx by ny cells starting at cell (iMin, jMin).
struct CellSpan {
    float ux[kSpan], uy[kSpan];
    std::int32_t slot[kSpan];
    std::int32_t row[kSpan];  // scratch: the cell row of each point
    std::int32_t iMin, jMin, nx, ny;
    bool usable;  // false: too many cells, or coordinates beyond the range of int32
};

// The blend of every cell of the table, by slot.
struct CellTable {
    float a[kMaxCells], b[kMaxCells], c[kMaxCells], d[kMaxCells];
};

// Hashes the corners of every cell of the span for the seed coordinate z,
// exactly as valueNoise does. Every whole-number float within the int32 range
// converts exactly both ways, so the cell hashed is the cell the pixel's
// floor names.
inline void buildCellTable(const CellSpan& cells, float z, CellTable& table) {
    const float Z = seedTerm(z);
    for (std::int32_t r = 0; r < cells.ny; ++r) {
        for (std::int32_t c = 0; c < cells.nx; ++c) {
            const CellBlend cell =
                cellBlend(static_cast<float>(cells.iMin + c), static_cast<float>(cells.jMin + r), Z);
            const std::int32_t slot = r * cells.nx + c;
            table.a[slot] = cell.a;
            table.b[slot] = cell.b;
            table.c[slot] = cell.c;
            table.d[slot] = cell.d;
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
