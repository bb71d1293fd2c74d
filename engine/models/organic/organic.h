// Organic: lightness and chroma mixed linearly, hue along the shorter arc, a
// mid-ramp bump that pulls towards the halfway hue, and two layers of scatter.
//
// The plan holds what depends on the settings alone; the inline steps are
// shared by the per-pixel model (organic.cpp) and its span kernel
// (organic_span-inl.h). Between the steps come the transcendental
// functions, which each path evaluates in its own way: the power and the
// three exponentials of the position, the noise, and the sine and cosine of
// the hue.
#pragma once

#include "engine/step_inline.h"

#include "engine/clamp.h"
#include "engine/model_list.h"
#include "engine/models/model_common.h"
#include "engine/noise.h"
#include "engine/render_settings.h"
#include "engine/types.h"

namespace brimvale {

// The hue difference a - b brought onto the shorter arc. The tests are made
// in double so that a difference equal to the float nearest pi always ends
// positive.
float shorterHueArc(float a, float b);

// The edge fade reaches 1 at 0.15 of the ramp from either end: 1/0.15,
// rounded once to float.
inline constexpr float kOrganicEdgeSlope = 1.0f / 0.15f;
static_assert(kOrganicEdgeSlope == 6.6666665f);

struct OrganicPlan {
    static constexpr GradientModel kModel = GradientModel::Organic;
    ModelInputs in;
    float power;       // exponent of the shaping: 1.5c + 1
    float dipDepth;    // 0.15c
    float dipRate;     // -3 - 4c
    float bellDenom;   // w * -2 * w, the bells' width w = max(0.35 - 0.2c, 0.1)
    float hueB;        // hue of Color B
    float hueDiff;     // shorter arc from B to A
    float halfwayHue;  // hueB + hueDiff / 2
    float chromaB;
    float chromaDiff;  // chroma of A minus chroma of B
    float g;           // noise frequency
    float g25, g04;    // 2.5 g and 0.4 g
    ScatterWeights weightsP, weightsQ;  // at 0.8 times the angle, and at the angle
    float seedP, seedQ;
};

template <>
OrganicPlan makePlan<OrganicPlan>(const RenderSettings& settings);

// The sRGB-encoded colour at ramp position t of the normalised point (x, y).
RgbColor shade(const OrganicPlan& plan, float t, float x, float y);

// The exponent of one bell, (p - 0.5)^2 / (w * -2 * w); its exponential is the
// Gaussian of height 1 at 0.5.
BRIMVALE_STEP float bellExponent(const OrganicPlan& plan, float p) {
    const float d = p - 0.5f;
    return d * d / plan.bellDenom;
}
// The exponent of the dip at the start.
BRIMVALE_STEP float dipExponent(const OrganicPlan& plan, float u) { return plan.dipRate * u; }

// The cut that brings a bell to zero at both ends. Kept apart from the
// Gaussian because the shaping scales the Gaussian before it applies the cut.
BRIMVALE_STEP float endCut(float p) { return lesser(4.0f * p * (1.0f - p), 1.0f); }

// The shaped position from u, u^power, the dip's exp and the bell's exp of u.
BRIMVALE_STEP float organicShape(const OrganicPlan& plan, float u, float power, float dip, float bellU) {
    return clamp01(power - plan.dipDepth * dip + 0.12f * bellU * endCut(u));
}

// Noise points of the two scatter layers: the first at 2.5 times the
// frequency in x, offset by 3.7; the second at 0.4 times it in y.
BRIMVALE_STEP float organicLayerPX(const OrganicPlan& plan, float x) { return plan.g25 * x + 3.7f; }
BRIMVALE_STEP float organicLayerPY(const OrganicPlan& plan, float y) { return plan.g * y; }
BRIMVALE_STEP float organicLayerQX(const OrganicPlan& plan, float x) { return plan.g * x; }
BRIMVALE_STEP float organicLayerQY(const OrganicPlan& plan, float y) { return plan.g04 * y; }

BRIMVALE_STEP float organicScatter(float p, float q) { return 2.0f * (0.35f * p + 0.65f * q) - 1.0f; }

// Lightness, chroma and hue before the conversion back to Cartesian Oklab.
struct OrganicLch {
    float L, C, h;
};

// From the ramp position t, the shaped position v, the bell's exp of t and
// the scatter value s (0 without scatter).
BRIMVALE_STEP OrganicLch organicLch(const OrganicPlan& plan, float t, float v, float bellT, float s) {
    const ModelInputs& in = plan.in;
    // The synthesis bump is taken on the geometric position, not the shaped one.
    const float beta = bellT * endCut(t);
    const float e = clamp01(lesser(kOrganicEdgeSlope * (1.0f - t), kOrganicEdgeSlope * t));
    const float m = biasMix(v, biasValue(in, e * (beta + 1.0f) * 0.6f * (in.scatter * s)));
    const float L = mixEndpoints(in, m).L;
    const float C = plan.chromaDiff * m + plan.chromaB;
    const float h = plan.hueB + m * plan.hueDiff;
    const float delta = plan.halfwayHue - h;
    return {clamp01(L + 0.03f * beta), lesser(C * (1.0f + 0.15f * beta), 0.4f), h + 0.35f * beta * delta};
}

// Cartesian Oklab from the result of organicLch and the sine and cosine of its hue.
BRIMVALE_STEP OklabColor organicLab(const OrganicLch& lch, float sinHue, float cosHue) {
    return {lch.L, lch.C * cosHue, lch.C * sinHue};
}

}  // namespace brimvale
