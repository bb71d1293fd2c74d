// Noise cells of a span on whole vectors. Included inside the Highway target
// namespace (with hn = hwy::HWY_NAMESPACE), before span_kernels-inl.h.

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

template <class D, class V>
HWY_INLINE V fade(D d, V t) {
    // ((6t - 15)t + 10) t (t t), as smootherstep groups it.
    const V poly = hn::Add(hn::Mul(hn::Sub(hn::Mul(hn::Set(d, 6.0f), t), hn::Set(d, 15.0f)), t), hn::Set(d, 10.0f));
    return hn::Mul(hn::Mul(poly, t), hn::Mul(t, t));
}

inline void prepareCells(const float* x, const float* y, std::size_t n, CellSpan& cells) {
    cells.usable = false;
    cells.iMin = cells.jMin = cells.nx = cells.ny = 0;
    if (n == 0) return;
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const std::size_t lanes = hn::Lanes(df);
    const auto lo = hn::Set(df, -1073741824.0f);
    const auto hi = hn::Set(df, 1073741824.0f);
    auto inRange = hn::FirstN(df, lanes);
    auto iMin = hn::Set(di, INT32_MAX), jMin = hn::Set(di, INT32_MAX);
    auto iMax = hn::Set(di, INT32_MIN), jMax = hn::Set(di, INT32_MIN);
    for (std::size_t k = 0; k < n; k += lanes) {
        const auto fx = hn::Floor(loadSpan(df, x, k, n));
        const auto fy = hn::Floor(loadSpan(df, y, k, n));
        // False for NaN and infinities too.
        inRange = hn::And(inRange, hn::And(hn::And(hn::Ge(fx, lo), hn::Le(fx, hi)), hn::And(hn::Ge(fy, lo), hn::Le(fy, hi))));
        const auto ii = hn::ConvertTo(di, fx);
        const auto jj = hn::ConvertTo(di, fy);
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
        hn::StoreU(fade(df, hn::Sub(vx, hn::Floor(vx))), df, cells.ux + k);
        hn::StoreU(fade(df, hn::Sub(vy, hn::Floor(vy))), df, cells.uy + k);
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
        const auto v = hn::Add(hn::Add(hn::Add(a, hn::Mul(b, ux)), hn::Mul(c, uy)), hn::Mul(hn::Mul(d, ux), uy));
        if (live == lanes) {
            hn::StoreU(v, df, out + k);
        } else {
            hn::Store(v, df, tail);
            for (std::size_t i = 0; i < live; ++i) out[k + i] = tail[i];
        }
    }
}
