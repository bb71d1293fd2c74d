// Noise cells of a span, one element at a time: the build without Highway.
// Included inside the kernels' namespace, before span_kernels-inl.h.

inline void prepareCells(const float* x, const float* y, std::size_t n, CellSpan& cells) {
    cells.usable = false;
    cells.iMin = cells.jMin = cells.nx = cells.ny = 0;
    if (n == 0) return;
    int inRange = 1;
    for (std::size_t k = 0; k < n; ++k) {
        const float fx = floorf(x[k]);
        const float fy = floorf(y[k]);
        // False for NaN and infinities too.
        inRange &= (fx >= -1073741824.0f) & (fx <= 1073741824.0f) & (fy >= -1073741824.0f) & (fy <= 1073741824.0f);
    }
    if (!inRange) return;
    std::int32_t ii[kSpan], jj[kSpan];
    std::int32_t iMax = INT32_MIN, jMax = INT32_MIN;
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
        cells.ux[k] = smootherstep(x[k] - floorf(x[k]));
        cells.uy[k] = smootherstep(y[k] - floorf(y[k]));
        cells.slot[k] = (ii[k] - cells.iMin) + (jj[k] - cells.jMin) * cells.nx;
    }
    cells.usable = true;
}

// out[k] = valueNoise(x[k], y[k], z), bit for bit, for the prepared span.
inline void evaluateCells(const CellSpan& cells, const float* x, const float* y, float z, float* out,
                          std::size_t n) {
    if (!cells.usable) {
        for (std::size_t k = 0; k < n; ++k) out[k] = valueNoise(x[k], y[k], z);
        return;
    }
    CellTable table;
    buildCellTable(cells, z, table);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t s = cells.slot[k];
        const float ux = cells.ux[k];
        const float uy = cells.uy[k];
        out[k] = table.a[s] + table.b[s] * ux + table.c[s] * uy + table.d[s] * ux * uy;
    }
}
