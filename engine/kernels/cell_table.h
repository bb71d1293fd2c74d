// The lattice cells a span of noise lookups falls in, hashed once per cell.
#pragma once

#include <cstdint>

#include "engine/kernels/span.h"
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

// The lattice points of at most kMaxCells cells: (nx + 1)(ny + 1) with
// nx ny <= kMaxCells is at most 2 kMaxCells + 2.
inline constexpr std::int32_t kMaxLatticePoints = 2 * kMaxCells + 2;

// The blend of every cell of the table, by slot.
struct CellTable {
    float a[kMaxCells], b[kMaxCells], c[kMaxCells], d[kMaxCells];
};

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
