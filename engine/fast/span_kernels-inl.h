// The fast renderer's kernels: plain loops over the spans of a row, written
// without branches so the compiler vectorises them, with the operations of the
// per-pixel models in the same order so that every value is the same float.
//
// Included once per instruction set inside a namespace that already holds
// powSpan, expSpan, sinCosSpan, prepareCells and evaluateCells (see
// render_fast_hwy.cpp and render_fast_scalar.cpp), hence no include guard.
//
// Needs: <cmath>, <cstdint>, <cstddef>, <initializer_list>, <type_traits>, engine/composite.h,
// engine/fast/cell_table.h, engine/pixel_buffer.h, engine/smootherstep.h.

// The span arrays are written for the first n elements and read for the same
// n; GCC cannot follow that through the calls and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

using fast::FramePlan;
using fast::kSpan;
using fast::ScatterWeights;

// ---- Shared steps -----------------------------------------------------------

// Upper bound, then lower bound, as clamp01 does (a NaN ends as 0).
inline float clampUnit(float v) {
    // A NaN fails both comparisons: this line leaves it in v and the next one replaces it with 0,
    // so the result lies in [0, 1] for every input.
    v = v > 1.0f ? 1.0f : v;
    return v > 0.0f ? v : 0.0f;
}

// Returns a whenever the comparison fails, so a NaN in a is passed on while a NaN in b is dropped.
inline float lesserOf(float a, float b) { return b < a ? b : a; }

// applyMidpoint with the clamped midpoint m; both sides are computed so the
// loop has no branch.
inline float remapMidpoint(float t, float m, float oneMinusM) {
    // The halves meet at 0.5 when t equals m. With m = 0.25, t = 0.625 gives (0.375 / 0.75 + 1) *
    // 0.5 = 0.75, and t = 0.125 gives 0.5 * 0.5 = 0.25.
    const float above = ((t - m) / oneMinusM + 1.0f) * 0.5f;
    const float below = (t / m) * 0.5f;
    return t >= m ? above : below;
}

// biasMix, both sides computed.
inline float mixWithBias(float v, float f) {
    // f = 0.5 leaves v as it is, f = 1 gives 1 and f = 0 gives 0. For v = 0.4, f = 0.75 gives 0.5
    // * 0.6 + 0.4 = 0.7, while f = 0.25 gives 0.5 * 0.4 = 0.2.
    const float towardsA = (2.0f * f - 1.0f) * (1.0f - v) + v;
    const float towardsB = 2.0f * f * v;
    return clampUnit(f >= 0.5f ? towardsA : towardsB);
}

// ---- Noise --------------------------------------------------------------------

// out[k] = valueNoise(x[k], y[k], z) for k < n <= kSpan, bit for bit.
inline void noiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    CellSpan cells;
    // The cells are prepared from x and y alone; z enters only in the evaluation, which is what
    // lets scatterSpan prepare once and evaluate for several seeds.
    prepareCells(x, y, n, cells);
    evaluateCells(cells, x, y, z, out, n);
}

// out[k] = scatterNoise(x[k], y[k], angle, seed), the angle given by its weights.
inline void scatterSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                        std::size_t n) {
    // These arrays have kSpan elements, so n must not be larger.
    float x2[kSpan], y2[kSpan];
    for (std::size_t k = 0; k < n; ++k) {
        x2[k] = 2.0f * x[k] + 5.3f;
        y2[k] = 2.0f * y[k] + 1.7f;
    }
    // Each octave's cells serve all three seed fields.
    CellSpan base, second;
    prepareCells(x, y, n, base);
    prepareCells(x2, y2, n, second);
    float p0[kSpan], q0[kSpan], p100[kSpan], q100[kSpan], p200[kSpan], q200[kSpan];
    const float seed100 = seed + 100.0f;
    const float seed200 = seed + 200.0f;
    // Each CellSpan must be evaluated with the same coordinates it was prepared from: base with x
    // and y, second with x2 and y2. Only the seed may change between calls.
    evaluateCells(base, x, y, seed, p0, n);
    evaluateCells(second, x2, y2, seed, q0, n);
    evaluateCells(base, x, y, seed100, p100, n);
    evaluateCells(second, x2, y2, seed100, q100, n);
    evaluateCells(base, x, y, seed200, p200, n);
    evaluateCells(second, x2, y2, seed200, q200, n);
    for (std::size_t k = 0; k < n; ++k) {
        // The terms are summed from left to right; another grouping could round differently and
        // break the exact match with scatterNoise.
        out[k] = p0[k] * w.p0 + q0[k] * w.q0 + p100[k] * w.p100 + q100[k] * w.q100 + p200[k] * w.p200 +
                 q200[k] * w.q200;
    }
}

// ---- Colour -------------------------------------------------------------------

struct SpanRgb {
    float r[kSpan], g[kSpan], b[kSpan];
};
struct SpanLab {
    float L[kSpan], a[kSpan], b[kSpan];
};

// oklabToSrgbClamped of every element; `lab` is overwritten.
inline void labToSrgbSpan(SpanLab& lab, SpanRgb& out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        const float L = lab.L[k];
        const float A = lab.a[k];
        const float B = lab.b[k];
        // The inverse Oklab transform: three linear mixes, a cube of each, then a matrix to linear
        // sRGB. All three inputs of an element are read into locals first.
        const float l_ = L + 0.39633778f * A + 0.21580376f * B;
        const float m_ = L - 0.105561346f * A - 0.06385417f * B;
        const float s_ = L - 0.08948418f * A - 1.2914855f * B;
        const float l = l_ * l_ * l_;
        const float m = m_ * m_ * m_;
        const float s = s_ * s_ * s_;
        // Clamping here brings colours outside the sRGB range back channel by channel and keeps
        // the inputs of powSpan within [0, 1].
        out.r[k] = clampUnit(4.0767417f * l - 3.3077116f * m + 0.23096994f * s);
        out.g[k] = clampUnit(-1.268438f * l + 2.6097574f * m - 0.34131938f * s);
        out.b[k] = clampUnit(-0.0041960864f * l - 0.7034186f * m + 1.7076147f * s);
    }
    // The Lab values are no longer needed, so their arrays take the powers. The linear values must
    // stay in out, because the next loop uses them for the threshold test and for the linear
    // segment.
    powSpan(out.r, 0.41666666f, lab.L, n);
    powSpan(out.g, 0.41666666f, lab.a, n);
    powSpan(out.b, 0.41666666f, lab.b, n);
    // linearToSrgb from the power, then the clamp.
    for (std::size_t k = 0; k < n; ++k) {
        const float r = out.r[k], g = out.g[k], b = out.b[k];
        const float er = lab.L[k] * 1.055f - 0.055f, eg = lab.a[k] * 1.055f - 0.055f, eb = lab.b[k] * 1.055f - 0.055f;
        const float lr = r * 12.92f, lg = g * 12.92f, lb = b * 12.92f;
        // The sRGB curve is linear up to 0.0031308 and a power above it. A linear 0.5 has the
        // power 0.7492, so it encodes as 0.7492 * 1.055 - 0.055, about 0.735.
        out.r[k] = clampUnit(r > 0.0031308f ? er : lr);
        out.g[k] = clampUnit(g > 0.0031308f ? eg : lg);
        out.b[k] = clampUnit(b > 0.0031308f ? eb : lb);
    }
}

// ---- Models -------------------------------------------------------------------

inline void fill(float* a, float v, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) a[k] = v;
}

// How many leading positions of t the per-position functions must be
// evaluated for: 1 when the whole span has one ramp position (a ramp along
// the other axis), n otherwise.
inline std::size_t distinctPrefix(const float* t, std::size_t n) {
    // The flag is combined with & instead of leaving the loop early, so there is no branch. A NaN
    // in t[0] differs even from itself and leads to the full n. Callers must pass n of at least 1,
    // since spread goes on to use n - 1.
    int same = 1;
    for (std::size_t k = 0; k < n; ++k) same &= t[k] == t[0];
    return same ? 1 : n;
}

// Copies element 0 over the rest of each array when only it was evaluated.
inline void spread(std::size_t evaluated, std::size_t n, std::initializer_list<float*> arrays) {
    // The count comes from distinctPrefix and is 1 or n. In a span of one element the two coincide
    // and there is nothing to copy.
    if (evaluated == n) return;
    for (float* a : arrays) fill(a + 1, a[0], n - 1);
}

inline void atmosphereSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                           std::size_t n) {
    const RenderSettings& s = plan.settings;
    float scatter[kSpan];
    if (plan.scatter) {
        float nx[kSpan], ny[kSpan], noise[kSpan];
        const float k = plan.atmosphereK;
        for (std::size_t i = 0; i < n; ++i) nx[i] = k * x[i];
        // y is the same for the whole row, so the second noise coordinate is one value repeated.
        fill(ny, k * y, n);
        scatterSpan(nx, ny, plan.atmosphereWeights, s.scatterSeed, noise, n);
        // This equals 2 * noise - 1, taken in a fixed order to keep the rounding: a noise of 0.75
        // gives 0.5, and 0.5 gives 0.
        for (std::size_t i = 0; i < n; ++i) scatter[i] = ((noise[i] - 0.5f) + noise[i]) - 0.5f;
    } else {
        fill(scatter, 0.0f, n);
    }

    const bool curveOn = s.curve >= 0.01f;
    const float oneMinusM = 1.0f - plan.midpoint;
    const OklabColor& B = plan.ends.b;
    SpanLab lab;
    for (std::size_t i = 0; i < n; ++i) {
        const float u0 = remapMidpoint(t[i], plan.midpoint, oneMinusM);
        // The curve setting blends from the plain position at 0 to the smootherstep at 1. Only the
        // input of the polynomial is clamped; the blend itself is clamped on the next line. Below
        // a curve of 0.01 the eased value is computed but not used.
        const float eased = (smootherstep(clampUnit(u0)) - u0) * s.curve + u0;
        const float p = clampUnit(curveOn ? eased : u0);
        // The fade is 0 at both ends of the ramp and full from 0.1 to 0.9, so scatter cannot
        // disturb the end colours. At p = 0.05 the two slopes give 9.5 and 0.5, and e becomes 0.5.
        const float fadeEnd = 10.0f * (1.0f - p);
        const float fadeStart = 10.0f * p;
        const float e = clampUnit(fadeEnd < fadeStart ? fadeEnd : fadeStart);
        const float f = clampUnit(e * (s.scatter * scatter[i]) + s.infiltration);
        const float m = mixWithBias(p, f);
        // m = 0 gives the colour of ends.b, and the plan's differences are added in proportion to
        // m. Only the lightness is clamped here; a and b are left to the channel clamps in
        // labToSrgbSpan.
        lab.L[i] = clampUnit(plan.dL * m + B.L);
        lab.a[i] = plan.da * m + B.a;
        lab.b[i] = plan.db * m + B.b;
    }
    labToSrgbSpan(lab, out, n);
}

// A parabola that is 0 at both ends and 1 at p = 0.5; p = 0.25 gives 0.75. The upper bound stops
// rounding from carrying it past 1.
inline float endCutOf(float p) { return lesserOf(4.0f * p * (1.0f - p), 1.0f); }
// Only the argument of the exponential. No minus sign is applied here, so the sign of the result
// is the sign of denom. At p = 0.5 the argument is 0 and the bell is 1.
inline float bellExponent(float p, float denom) {
    const float d = p - 0.5f;
    return d * d / denom;
}

inline void organicSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                        std::size_t n) {
    const RenderSettings& s = plan.settings;
    const float c = s.curve;
    const float oneMinusM = 1.0f - plan.midpoint;

    // The functions of the ramp position alone.
    float u[kSpan], arg[kSpan], power[kSpan], dip[kSpan], bellU[kSpan], bellT[kSpan];
    // For a span with one ramp position, the power and the three exponentials below are evaluated
    // for a single element and then copied by spread.
    const std::size_t distinct = distinctPrefix(t, n);
    for (std::size_t i = 0; i < distinct; ++i) u[i] = remapMidpoint(t[i], plan.midpoint, oneMinusM);
    powSpan(u, plan.organicPower, power, distinct);
    for (std::size_t i = 0; i < distinct; ++i) arg[i] = plan.organicDip * u[i];
    expSpan(arg, dip, distinct);
    // arg is reused for each exponential, so every expSpan call must come before the loop that
    // refills arg. bellU follows the remapped position and bellT the raw one.
    for (std::size_t i = 0; i < distinct; ++i) arg[i] = bellExponent(u[i], plan.organicBellDenom);
    expSpan(arg, bellU, distinct);
    for (std::size_t i = 0; i < distinct; ++i) arg[i] = bellExponent(t[i], plan.organicBellDenom);
    expSpan(arg, bellT, distinct);
    spread(distinct, n, {u, power, dip, bellU, bellT});

    float scatter[kSpan];
    if (plan.scatter) {
        float nx[kSpan], ny[kSpan], p[kSpan], q[kSpan];
        // The two fields differ in their scale along each axis, in their weights and in their
        // seed. This one also has a shift in x, and nx and ny are refilled for the second field
        // once p is complete.
        for (std::size_t i = 0; i < n; ++i) nx[i] = plan.organicG25 * x[i] + 3.7f;
        fill(ny, plan.organicG * y, n);
        scatterSpan(nx, ny, plan.organicWeightsP, s.scatterSeed + 50.0f, p, n);
        for (std::size_t i = 0; i < n; ++i) nx[i] = plan.organicG * x[i];
        fill(ny, plan.organicG04 * y, n);
        scatterSpan(nx, ny, plan.organicWeightsQ, s.scatterSeed, q, n);
        // The weights add up to 1, so two fields at 0.5 give no scatter. With p = 0.6 and q = 0.4
        // the mix is 0.47 and the scatter -0.06.
        for (std::size_t i = 0; i < n; ++i) scatter[i] = 2.0f * (0.35f * p[i] + 0.65f * q[i]) - 1.0f;
    } else {
        fill(scatter, 0.0f, n);
    }

    const OklabColor& B = plan.ends.b;
    const float halfway = plan.hB + 0.5f * plan.hueDiff;
    float hue[kSpan], chroma[kSpan];
    SpanLab lab;
    for (std::size_t i = 0; i < n; ++i) {
        // The dip is subtracted in proportion to the curve, and the bell is added with endCutOf
        // bringing it to 0 at both ends of the ramp.
        const float v = clampUnit(power[i] - 0.15f * c * dip[i] + 0.12f * bellU[i] * endCutOf(u[i]));
        const float beta = bellT[i] * endCutOf(t[i]);
        // The slope is 1 / 0.15, so the fade reaches 1 at 0.15 from either end; t = 0.075 gives
        // 0.5. It follows the raw position t, unlike the Atmosphere fade, which follows the eased
        // one.
        const float e = clampUnit(lesserOf(6.6666665f * (1.0f - t[i]), 6.6666665f * t[i]));
        const float f = clampUnit(e * (beta + 1.0f) * 0.6f * (s.scatter * scatter[i]) + s.infiltration);
        const float m = mixWithBias(v, f);
        const float L = plan.dL * m + B.L;
        const float C = plan.dC * m + plan.cB;
        const float h = plan.hB + m * plan.hueDiff;
        const float delta = halfway - h;
        // Pulls the hue towards the middle of the two end hues, by up to 35 percent of the
        // distance when beta is 1. With hB = 0.2, hueDiff = 1 and m = 0, halfway is 0.7, delta is
        // 0.5 and the hue becomes 0.375.
        hue[i] = h + 0.35f * beta * delta;
        lab.L[i] = clampUnit(L + 0.03f * beta);
        // The chroma is raised by up to 15 percent in the middle of the ramp and then held to at
        // most 0.4.
        chroma[i] = lesserOf(C * (1.0f + 0.15f * beta), 0.4f);
    }
    float sinHue[kSpan], cosHue[kSpan];
    // Hue and chroma are polar coordinates. The angles are gathered for the whole span first
    // because sinCosSpan works on arrays; the next loop turns them into a and b.
    sinCosSpan(hue, sinHue, cosHue, n);
    for (std::size_t i = 0; i < n; ++i) {
        lab.a[i] = chroma[i] * cosHue[i];
        lab.b[i] = chroma[i] * sinHue[i];
    }
    labToSrgbSpan(lab, out, n);
}

// The Mineral terrace weight of every position; `base` is scratch.
inline void terraceSpan(const float* p, float power, float* base, float* out, std::size_t n) {
    // The factor is 1 / 0.55, so the terrace rises between p = 0.25 and p = 0.8; p = 0.525 puts
    // 0.5 into the smootherstep.
    for (std::size_t i = 0; i < n; ++i) base[i] = smootherstep(clampUnit((p[i] - 0.25f) * 1.8181818f));
    powSpan(base, power, out, n);
    // p is read again after out has been written, so the two must not be the same array.
    for (std::size_t i = 0; i < n; ++i) out[i] = p[i] < 0.25f ? 0.0f : out[i];
}

inline void mineralSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                        std::size_t n) {
    const RenderSettings& s = plan.settings;
    const float oneMinusM = 1.0f - plan.midpoint;

    // The functions of the ramp position alone.
    float u[kSpan], scratch[kSpan], wu[kSpan], wt[kSpan], power[kSpan];
    const std::size_t distinct = distinctPrefix(t, n);
    for (std::size_t i = 0; i < distinct; ++i) u[i] = remapMidpoint(t[i], plan.midpoint, oneMinusM);
    terraceSpan(u, plan.terracePower, scratch, wu, distinct);
    // scratch is overwritten by each call; only wu and wt carry results onwards.
    terraceSpan(t, plan.terracePower, scratch, wt, distinct);
    powSpan(u, plan.mineralPower, power, distinct);
    // u is left out because nothing below reads it. A later use of u[i] would have to add it to
    // this list, or the elements past the first would be unset when distinct is 1.
    spread(distinct, n, {wu, wt, power});

    float scatter[kSpan];
    if (plan.scatter) {
        const float seed = s.scatterSeed;
        const float D = plan.mineralD;
        float wx[kSpan], wy[kSpan], r[kSpan], r2[kSpan];
        const float wyRow = plan.mineralHalfD * y;
        for (std::size_t i = 0; i < n; ++i) wx[i] = plan.mineralHalfD * x[i];
        fill(wy, wyRow, n);
        // r and r2 are two independent noise fields at half the scale D. They displace the points
        // at which the actual scatter noise is sampled.
        noiseSpan(wx, wy, seed + 500.0f, r, n);
        // Shifts the points in place for the second field, so r must already have been evaluated.
        // The row's y coordinate is refilled with its own offset.
        for (std::size_t i = 0; i < n; ++i) wx[i] = wx[i] + 17.3f;
        fill(wy, wyRow + 31.7f, n);
        noiseSpan(wx, wy, seed + 600.0f, r2, n);
        // The warped points reuse the scratch arrays.
        float* X = wx;
        float* Y = wy;
        float X2[kSpan], Y2[kSpan];
        const float dy = D * y;
        for (std::size_t i = 0; i < n; ++i) {
            // A noise of 0.5 leaves the point where it is, and a noise of 0.9 moves it by 0.12.
            // Writing over wx and wy is fine at this stage because r and r2 hold all that was
            // needed from them.
            X[i] = D * x[i] + 0.3f * (r[i] - 0.5f);
            Y[i] = dy + 0.3f * (r2[i] - 0.5f);
            // The second octave starts from the warped point, so X[i] and Y[i] have to be set
            // before these two lines.
            X2[i] = 2.0f * X[i] + 5.3f;
            Y2[i] = 2.0f * Y[i] + 1.7f;
        }
        float a0[kSpan], b0[kSpan], a1[kSpan], b1[kSpan];
        const float seed100 = seed + 100.0f;
        CellSpan base, second;
        prepareCells(X, Y, n, base);
        prepareCells(X2, Y2, n, second);
        evaluateCells(base, X, Y, seed, a0, n);
        evaluateCells(second, X2, Y2, seed, b0, n);
        evaluateCells(base, X, Y, seed100, a1, n);
        evaluateCells(second, X2, Y2, seed100, b1, n);
        const float sigma = plan.mineralSigma;
        for (std::size_t i = 0; i < n; ++i) {
            const float P = 0.4f * a0[i] + 0.030000001f * b0[i];
            const float Q = 0.4f * a1[i] + 0.030000001f * b1[i];
            // sigma shifts weight from the first seed's field to the second's, while the two
            // weights still add up to 2.
            const float z = (1.0f - sigma) * P + (1.0f + sigma) * Q;
            scatter[i] = 2.0f * z - 1.0f;
        }
    } else {
        fill(scatter, 0.0f, n);
    }

    const OklabColor& B = plan.ends.b;
    SpanLab lab;
    for (std::size_t i = 0; i < n; ++i) {
        // v is not clamped and may pass 1 where the lift and the power add up; mixWithBias clamps
        // only its result.
        const float v = plan.mineralLift * wu[i] + power[i];
        const float f = clampUnit((s.scatter * scatter[i]) * 0.1875f + s.infiltration);
        const float m = mixWithBias(v, f);
        // q is 1 at m = 0.5 and 0 at both ends, so the colour is muted most in the middle. For m =
        // 0.25 and no terrace, q is 0.5 and phi is 1 - 0.35 * 0.25 = 0.9125.
        const float q = 1.0f - fabsf(2.0f * m - 1.0f);
        const float phi = 1.0f - (0.35f * (q * q) + 0.1f * wt[i]);
        // The terrace weight also darkens, by up to 0.05, and is subtracted before the clamp so
        // that the lightness cannot fall below 0.
        lab.L[i] = clampUnit(plan.dL * m + B.L - 0.05f * wt[i]);
        lab.a[i] = (plan.da * m + B.a) * phi;
        lab.b[i] = (plan.db * m + B.b) * phi;
    }
    labToSrgbSpan(lab, out, n);
}

// ---- Ramp and compositing -----------------------------------------------------

inline void rampSpan(const FramePlan& plan, const float* x, float y, float* t, std::size_t n) {
    const RenderSettings& s = plan.settings;
    // Tested before the shapes, so a plan with this flag set never reaches the division by len2 or
    // the use of invRadius.
    if (plan.rampZero) {
        fill(t, 0.0f, n);
    } else if (s.rampShape == static_cast<std::int32_t>(RampShape::Linear)) {
        // The part of the dot product that depends on y is constant along the row and is computed
        // once. At the start point both parts are 0, so t is 0.
        const float along = (y - s.startY) * plan.dy;
        for (std::size_t i = 0; i < n; ++i) t[i] = clampUnit((along + (x[i] - s.startX) * plan.dx) / plan.len2);
    } else {
        const float py = y - s.startY;
        const float py2 = py * py;
        for (std::size_t i = 0; i < n; ++i) {
            // Only the horizontal distance is scaled by the aspect. Positions whose scaled
            // distance exceeds 1 are clamped to 1.
            const float px = (x[i] - s.startX) * plan.aspect;
            t[i] = clampUnit(sqrtf(px * px + py2) * plan.invRadius);
        }
    }
}

// compositeChannel for one blend mode, without branches: the truncation
// saturates as truncateSaturating does.
template <std::int32_t Mode, class Channel>
inline Channel blendChannel(Channel raw, float g, float opacity) {
    if constexpr (std::is_same_v<Channel, float>) {
        const float in = raw;
        float b = g;
        if constexpr (Mode == static_cast<std::int32_t>(BlendMode::Overlay)) {
            // A gradient value of 0.5 changes nothing: in = 0.75 takes the screen side, 1 - 0.25 *
            // 2 * 0.5 = 0.75, and in = 0.25 the multiply side, 0.25 * 2 * 0.5 = 0.25.
            const float screen = 1.0f - (1.0f - in) * 2.0f * (1.0f - g);
            const float multiply = in * 2.0f * g;
            b = in >= 0.5f ? screen : multiply;
        } else if constexpr (Mode == static_cast<std::int32_t>(BlendMode::Add)) {
            b = in + g;
        }
        // Float channels are not clamped, so results above 1 or below 0 are stored as they are.
        return (b - in) * opacity + in;
    } else {
        using Traits = ChannelTraits<Channel>;
        const float rawF = static_cast<float>(raw);
        const float in = rawF * Traits::k;
        float b = g;
        if constexpr (Mode == static_cast<std::int32_t>(BlendMode::Overlay)) {
            const float screen = 1.0f - (1.0f - in) * 2.0f * (1.0f - g);
            const float multiply = rawF * Traits::k2 * g;
            b = in >= 0.5f ? screen : multiply;
        } else if constexpr (Mode == static_cast<std::int32_t>(BlendMode::Add)) {
            const float sum = in + g;
            // Integer channels limit the sum to 1 before the opacity is applied, which the float
            // branch does not do.
            b = sum < 1.0f ? sum : 1.0f;
        }
        // Works on the raw scale, and the added 0.5 makes the later truncation round to nearest.
        // With opacity 0 this is raw + 0.5, which truncates back to raw.
        const float v = ((b - in) * opacity) * Traits::fullScale + rawF + 0.5f;
        // Converting a NaN or an out-of-range float to int32 is undefined in C++, so the value is
        // bounded first and a NaN becomes 0. 2147483520 is the largest float below 2^31.
        const float bounded = v == v ? (v < -2147483648.0f ? -2147483648.0f : (v < 2147483520.0f ? v : 2147483520.0f)) : 0.0f;
        // Values from 2^31 upwards get INT32_MAX here, which no float can represent exactly.
        const std::int32_t whole = v >= 2147483648.0f ? INT32_MAX : static_cast<std::int32_t>(bounded);
        return static_cast<Channel>(static_cast<std::uint32_t>(whole));
    }
}

template <std::int32_t Mode, class Pixel>
inline void compositeSpanMode(const Pixel* in, std::size_t inCount, Pixel* out, const SpanRgb& rgb,
                              float opacity, std::size_t n) {
    // Columns without input composite over transparent black.
    const std::size_t covered = inCount < n ? inCount : n;
    for (std::size_t i = 0; i < covered; ++i) {
        const Pixel p = in[i];
        // Alpha is taken from the input unchanged; the opacity acts on the three colours only.
        out[i] = Pixel{p.alpha, blendChannel<Mode>(p.red, rgb.r[i], opacity),
                       blendChannel<Mode>(p.green, rgb.g[i], opacity), blendChannel<Mode>(p.blue, rgb.b[i], opacity)};
    }
    const Pixel none{};
    // This loop never touches in, so a null pointer is allowed when inCount is 0.
    for (std::size_t i = covered; i < n; ++i) {
        out[i] = Pixel{none.alpha, blendChannel<Mode>(none.red, rgb.r[i], opacity),
                       blendChannel<Mode>(none.green, rgb.g[i], opacity),
                       blendChannel<Mode>(none.blue, rgb.b[i], opacity)};
    }
}

template <class Pixel>
inline void compositeSpan(std::int32_t mode, const Pixel* in, std::size_t inCount, Pixel* out, const SpanRgb& rgb,
                          float opacity, std::size_t n) {
    // The mode is chosen once per span and becomes a template argument, which keeps the test out
    // of the pixel loop. Unknown values composite as Normal.
    switch (mode) {
        case static_cast<std::int32_t>(BlendMode::Overlay):
            compositeSpanMode<static_cast<std::int32_t>(BlendMode::Overlay)>(in, inCount, out, rgb, opacity, n);
            break;
        case static_cast<std::int32_t>(BlendMode::Add):
            compositeSpanMode<static_cast<std::int32_t>(BlendMode::Add)>(in, inCount, out, rgb, opacity, n);
            break;
        default:
            compositeSpanMode<static_cast<std::int32_t>(BlendMode::Normal)>(in, inCount, out, rgb, opacity, n);
    }
}

// ---- The frame ----------------------------------------------------------------

template <class Pixel>
void renderFramePlanned(const PixelBuffer& input, const PixelBuffer& output, const FramePlan& plan) {
    const RenderSettings& s = plan.settings;
    const std::int32_t width = output.width;
    const std::int32_t height = output.height;
    // Width and height must be at least 1; renderFrame returns before this point otherwise.
    const float invWidth = 1.0f / static_cast<float>(width);
    const float invHeight = 1.0f / static_cast<float>(height);
    // A negative input width counts as 0, because the value is converted to an unsigned size
    // below. A negative height needs no such care: r < readHeight is then false for every row.
    const std::int32_t readWidth = input.width < width ? (input.width > 0 ? input.width : 0) : width;
    const std::int32_t readHeight = input.height < height ? input.height : height;
    const auto columns = static_cast<std::size_t>(width);

#pragma omp parallel for schedule(static)
    // Rows can run in parallel because each iteration writes only its own output row and keeps its
    // scratch local, while the plan is only read.
    for (std::int32_t r = 0; r < height; ++r) {
        // Samples at pixel centres: with a height of 4, row 0 lies at 0.125 and row 3 at 0.875.
        const float y = (static_cast<float>(r) + 0.5f) * invHeight;
        Pixel* out = rowPointer<Pixel>(output, r);
        const Pixel* in = r < readHeight ? rowPointer<Pixel>(input, r) : nullptr;
        const std::size_t inCount = in != nullptr ? static_cast<std::size_t>(readWidth) : 0;
        // Per-span scratch on this worker's stack: nothing is allocated.
        float x[kSpan], t[kSpan];
        SpanRgb rgb;
        for (std::size_t c0 = 0; c0 < columns; c0 += kSpan) {
            // The last span may be shorter than kSpan but always has at least one element, as
            // distinctPrefix and spread require.
            const std::size_t n = columns - c0 < kSpan ? columns - c0 : kSpan;
            for (std::size_t i = 0; i < n; ++i) x[i] = (static_cast<float>(c0 + i) + 0.5f) * invWidth;
            rampSpan(plan, x, y, t, n);
            switch (s.model) {
                case static_cast<std::int32_t>(GradientModel::Organic):
                    organicSpan(plan, t, x, y, rgb, n);
                    break;
                case static_cast<std::int32_t>(GradientModel::Mineral):
                    mineralSpan(plan, t, x, y, rgb, n);
                    break;
                default:
                    atmosphereSpan(plan, t, x, y, rgb, n);
            }
            // Input pixels left from this span onwards, guarded against unsigned wrap-around. With
            // inCount = 100 and c0 = 64 there are 36; once c0 reaches inCount the count is 0 and
            // the input pointer is not advanced at all.
            const std::size_t spanIn = inCount > c0 ? inCount - c0 : 0;
            compositeSpan(s.blendMode, spanIn > 0 ? in + c0 : nullptr, spanIn, out + c0, rgb, s.opacity, n);
        }
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
