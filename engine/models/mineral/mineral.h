// Mineral: power shaping with a terrace that overshoots near the end, a
// Cartesian Oklab mix with darkening and desaturation, and domain-warped noise.
//
// The plan holds what depends on the settings alone; the inline steps are
// shared by the per-pixel model (mineral.cpp) and its span kernel
// (mineral_span-inl.h). Between the steps come the powers of the
// shaping and the terraces, and the noise.
#pragma once

#include "engine/step_inline.h"

#include <cmath>

#include "engine/clamp.h"
#include "engine/model_list.h"
#include "engine/models/model_common.h"
#include "engine/noise.h"
#include "engine/render_settings.h"
#include "engine/smootherstep.h"
#include "engine/types.h"

namespace brimvale {

// Bias gain of the scatter value: s lies in [-1, 0.72], so the bias moves by
// at most 3/16 below and 0.135 above Infiltration.
inline constexpr float kMineralScatterGain = 0.1875f;

// Weight of each layer's second octave: 0.4 * 0.075, rounded once to float.
inline constexpr float kMineralSecondOctaveWeight = 0.4f * 0.075f;
static_assert(kMineralSecondOctaveWeight == 0.030000001f);

struct MineralPlan {
    static constexpr GradientModel kModel = GradientModel::Mineral;
    ModelInputs in;
    float lift;          // terrace lift 0.1c + 0.15
    float power;         // exponent of the shaping: 0.8c + 1
    float terracePower;  // 1 - 0.5c
    float D;             // noise frequency
    float halfD;         // frequency of the warp noise
    float sigma;         // sine of the evolution: cross-fades the two layers
    float seed;
};

template <>
MineralPlan makePlan<MineralPlan>(const RenderSettings& settings);

// The sRGB-encoded colour at ramp position t of the normalised point (x, y).
RgbColor shade(const MineralPlan& plan, float t, float x, float y);

// The terrace weight rises from 0 at a quarter of the ramp to 1 at 0.8:
// base^terracePower, with this base (1.8181818 is 1/0.55) ...
inline constexpr float kTerraceStart = 0.25f;
BRIMVALE_STEP float terraceBase(float p) { return smootherstep(clamp01((p - kTerraceStart) * 1.8181818f)); }
// ... and nothing below the quarter.
BRIMVALE_STEP float terraceWeight(float p, float powered) { return p < kTerraceStart ? 0.0f : powered; }

// The shaped position from the terrace weight of u and u^power; not clamped:
// near the end it exceeds 1, and the mix is clamped instead.
BRIMVALE_STEP float mineralShape(const MineralPlan& plan, float wu, float power) { return plan.lift * wu + power; }

// Warp noise points: the second is offset by (17.3, 31.7) from the first.
BRIMVALE_STEP float mineralWarpX(const MineralPlan& plan, float x) { return plan.halfD * x; }
BRIMVALE_STEP float mineralWarpY(const MineralPlan& plan, float y) { return plan.halfD * y; }
BRIMVALE_STEP float mineralWarpX2(float warpX) { return warpX + 17.3f; }
BRIMVALE_STEP float mineralWarpY2(float warpY) { return warpY + 31.7f; }
inline constexpr float kMineralWarpSeedX = 500.0f;
inline constexpr float kMineralWarpSeedY = 600.0f;

// A coordinate of the warped point: the unwarped D times x (or y) moved by the
// warp noise r.
BRIMVALE_STEP float mineralWarped(float base, float r) { return base + 0.3f * (r - 0.5f); }

// One layer: the base octave a and the second octave b of its seed field.
BRIMVALE_STEP float mineralLayer(float a, float b) { return 0.4f * a + kMineralSecondOctaveWeight * b; }
// The second layer's seed field.
BRIMVALE_STEP float mineralSeedQ(const MineralPlan& plan) { return plan.seed + kSeedFieldStep; }

// The scatter value of the two layers, cross-faded by the sine of the angle.
BRIMVALE_STEP float mineralScatter(const MineralPlan& plan, float P, float Q) {
    const float z = (1.0f - plan.sigma) * P + (1.0f + plan.sigma) * Q;
    return 2.0f * z - 1.0f;
}

// The Oklab colour from the shaped position v, the terrace weight of t and
// the scatter value s (0 without scatter). No edge fade: scatter acts up to
// both ends of the ramp.
BRIMVALE_STEP OklabColor mineralLab(const MineralPlan& plan, float v, float wt, float s) {
    const ModelInputs& in = plan.in;
    const float m = biasMix(v, biasValue(in, (in.scatter * s) * kMineralScatterGain));
    const float q = 1.0f - fabsf(2.0f * m - 1.0f);
    const float phi = 1.0f - (0.35f * (q * q) + 0.1f * wt);
    const OklabColor mixed = mixEndpoints(in, m);
    return {clamp01(mixed.L - 0.05f * wt), mixed.a * phi, mixed.b * phi};
}

}  // namespace brimvale
