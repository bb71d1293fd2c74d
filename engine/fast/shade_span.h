// The three colour models over a span of one row. Each gives, for k < n, the
// colour the model's per-pixel function gives for (t[k], x[k], y).
#pragma once

#include <cstddef>

#include "engine/fast/frame_plan.h"
#include "engine/fast/span_noise.h"

namespace brimvale::fast {

// sRGB-encoded channels of a span, each in [0, 1].
struct SpanRgb {
    float r[kSpan], g[kSpan], b[kSpan];
};

// Oklab colours of a span, ready for the conversion back.
struct SpanLab {
    float L[kSpan], a[kSpan], b[kSpan];
};

// oklabToSrgbClamped for every element; `lab` is used as scratch.
void oklabToSrgbClampedSpan(SpanLab& lab, SpanRgb& out, std::size_t n);

// applyMidpoint with the plan's clamped midpoint.
inline float midpointRemap(float t, float m) {
    if (t >= m) return ((t - m) / (1.0f - m) + 1.0f) * 0.5f;
    return (t / m) * 0.5f;
}

void shadeAtmosphereSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                         std::size_t n);
void shadeOrganicSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                      std::size_t n);
void shadeMineralSpan(const FramePlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                      std::size_t n);

}  // namespace brimvale::fast
