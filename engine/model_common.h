// Steps the three colour models share.
#pragma once

#include "clamp.h"
#include "color.h"
#include "render_settings.h"

namespace brimvale {

// Both endpoints in Oklab with the Color Mood shift added to a and b. Depends
// only on the settings, so a renderer may compute it once per frame.
struct Endpoints {
    OklabColor a;  // Color A, at mix 1
    OklabColor b;  // Color B, at mix 0
};

inline Endpoints moodEndpoints(const RenderSettings& settings) {
    Endpoints e{srgbToOklab(settings.colorA), srgbToOklab(settings.colorB)};
    const float da = 0.1f * settings.colorMood;
    const float db = 0.06f * settings.colorMood;
    e.a.a += da;
    e.b.a += da;
    e.a.b += db;
    e.b.b += db;
    return e;
}

// Mix of the shaped position v with the bias value f: 0.5 leaves v as it is,
// above pulls towards Color A, below towards Color B.
inline float biasMix(float v, float f) {
    const float m = f >= 0.5f ? (2.0f * f - 1.0f) * (1.0f - v) + v : 2.0f * f * v;
    return clamp01(m);
}

// Noise is only evaluated above this amount of scatter.
inline bool scatterActive(const RenderSettings& settings) { return settings.scatter > 0.01f; }

}  // namespace brimvale
