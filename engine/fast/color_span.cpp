#include "engine/clamp.h"
#include "engine/fast/shade_span.h"
#include "engine/fast/span_math.h"

namespace brimvale::fast {
namespace {

// linearToSrgb of a clamped linear channel, given its power; then the clamp.
inline float encode(float c, float power) {
    const float e = c > 0.0031308f ? power * 1.055f - 0.055f : c * 12.92f;
    return clamp01(e);
}

}  // namespace

void oklabToSrgbClampedSpan(SpanLab& lab, SpanRgb& out, std::size_t n) {
    // The linear channels go into `out` first, then are encoded in place;
    // the Oklab arrays take the powers.
    for (std::size_t k = 0; k < n; ++k) {
        const float L = lab.L[k];
        const float A = lab.a[k];
        const float B = lab.b[k];
        // Same expressions as oklabToLinearSrgb.
        const float l_ = L + 0.39633778f * A + 0.21580376f * B;
        const float m_ = L - 0.105561346f * A - 0.06385417f * B;
        const float s_ = L - 0.08948418f * A - 1.2914855f * B;
        const float l = l_ * l_ * l_;
        const float m = m_ * m_ * m_;
        const float s = s_ * s_ * s_;
        out.r[k] = clamp01(4.0767417f * l - 3.3077116f * m + 0.23096994f * s);
        out.g[k] = clamp01(-1.268438f * l + 2.6097574f * m - 0.34131938f * s);
        out.b[k] = clamp01(-0.0041960864f * l - 0.7034186f * m + 1.7076147f * s);
    }
    powSpan(out.r, 0.41666666f, lab.L, n);
    powSpan(out.g, 0.41666666f, lab.a, n);
    powSpan(out.b, 0.41666666f, lab.b, n);
    for (std::size_t k = 0; k < n; ++k) {
        out.r[k] = encode(out.r[k], lab.L[k]);
        out.g[k] = encode(out.g[k], lab.a[k]);
        out.b[k] = encode(out.b[k], lab.b[k]);
    }
}

}  // namespace brimvale::fast
