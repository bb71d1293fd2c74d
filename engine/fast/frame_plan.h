// Everything a render derives from its settings alone, computed once per
// frame with exactly the expressions the per-pixel models use, so the values
// are the same floats.
#pragma once

#include <cstddef>

#include "engine/model_common.h"
#include "engine/render_settings.h"

namespace brimvale::fast {

// Pixels of a row handled together; every per-span array holds this many.
inline constexpr std::size_t kSpan = 256;

// Weights of the six scatterNoise taps for one angle.
struct ScatterWeights {
    float p0, q0, p100, q100, p200, q200;
};

struct FramePlan {
    RenderSettings settings;
    float midpoint;  // clamped as applyMidpoint clamps it
    bool scatter;    // noise is evaluated

    // Ramp geometry.
    float dx, dy, len2;        // linear
    float aspect, invRadius;   // radial: 1 / D
    bool rampZero;             // every pixel has t = 0

    Endpoints ends;
    // Differences of the endpoints, as the mixes form them.
    float dL, da, db;

    // Atmosphere.
    float atmosphereK;
    ScatterWeights atmosphereWeights;

    // Organic.
    float organicW, organicPower, organicDip, organicBellDenom;
    float hA, cA, hB, cB, hueDiff, dC;
    float organicG, organicG25, organicG04;
    ScatterWeights organicWeightsP, organicWeightsQ;

    // Mineral.
    float mineralLift, mineralPower, terracePower;
    float mineralD, mineralHalfD, mineralSigma;
};

// False when a setting lies outside the domain the fast kernels handle exactly
// (non-finite values, Curve outside [0, 1]); such frames take the literal path.
bool fastPathApplies(const RenderSettings& settings);

FramePlan makeFramePlan(const RenderSettings& settings);

ScatterWeights scatterWeights(float angle);

}  // namespace brimvale::fast
