/*
 * Derives the Organic plan from the settings and shades one pixel from it. The plan holds the
 * shaping constants that follow from Curve and both endpoints in polar form, so shading mixes
 * chroma and hue without an arctangent per pixel. Shading remaps and shapes the position, adds
 * scatter if it is on, mixes in lightness, chroma and hue, then returns to Cartesian Oklab for the
 * sRGB conversion.
 */
#include "engine/models/organic/organic.h"

#include <cmath>

#include "engine/color.h"
#include "engine/math/atan2.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"

namespace brimvale {

float shorterHueArc(float a, float b) {
    float d = a - b;
    // One turn is enough for hues from atan2, which differ by at most a full turn: 3.0 and -3.0
    // give 6.0, which becomes about -0.283.
    if (static_cast<double>(d) > 3.141592653589793) d -= 6.2831855f;
    if (static_cast<double>(d) < -3.141592653589793) d += 6.2831855f;
    return d;
}

template <>
OrganicPlan makePlan<OrganicPlan>(const RenderSettings& settings) {
    OrganicPlan plan{};
    plan.in = makeModelInputs(settings);
    const float c = settings.curve;
    const float width = 0.35f - 0.2f * c;
    // The floor takes over once Curve exceeds 1.25 and keeps bellDenom at about -0.02 or below, so
    // bellExponent never divides by zero.
    const float w = width > 0.1f ? width : 0.1f;
    plan.power = 1.5f * c + 1.0f;
    plan.dipDepth = 0.15f * c;
    plan.dipRate = -3.0f - 4.0f * c;
    plan.bellDenom = w * -2.0f * w;

    const OklabColor& A = plan.in.ends.a;
    const OklabColor& B = plan.in.ends.b;
    const float hueA = math::atan2(A.b, A.a);
    const float chromaA = sqrtf(A.b * A.b + A.a * A.a);
    plan.hueB = math::atan2(B.b, B.a);
    plan.chromaB = sqrtf(B.b * B.b + B.a * B.a);
    plan.chromaDiff = chromaA - plan.chromaB;
    plan.hueDiff = shorterHueArc(hueA, plan.hueB);
    plan.halfwayHue = plan.hueB + 0.5f * plan.hueDiff;

    plan.g = 16.875f - 16.41f * settings.scatterScale;
    plan.g25 = 2.5f * plan.g;
    plan.g04 = 0.4f * plan.g;
    // With scatter off the weights stay zero from the initialiser; shade tests the same flag
    // before it reads them.
    if (plan.in.scatterOn) {
        plan.weightsP = scatterWeights(0.8f * settings.scatterEvolution);
        plan.weightsQ = scatterWeights(settings.scatterEvolution);
    }
    plan.seedP = settings.scatterSeed + 50.0f;
    plan.seedQ = settings.scatterSeed;
    return plan;
}

RgbColor shade(const OrganicPlan& plan, float t, float x, float y) {
    // Position shaping: steeper with Curve, a dip at the start, a soft rise mid-ramp.
    const float u = remapMidpoint(t, plan.in.midpoint);
    const float v = organicShape(plan, u, math::pow(u, plan.power), math::exp(dipExponent(plan, u)),
                                 math::exp(bellExponent(plan, u)));

    float s = 0.0f;
    if (plan.in.scatterOn) {
        const float p = scatterNoise(organicLayerPX(plan, x), organicLayerPY(plan, y), plan.weightsP, plan.seedP);
        const float q = scatterNoise(organicLayerQX(plan, x), organicLayerQY(plan, y), plan.weightsQ, plan.seedQ);
        s = organicScatter(p, q);
    }

    const OrganicLch lch = organicLch(plan, t, v, math::exp(bellExponent(plan, t)), s);
    float sinHue = 0.0f;
    float cosHue = 0.0f;
    math::sinCos(lch.h, &sinHue, &cosHue);
    return oklabToSrgbClamped(organicLab(lch, sinHue, cosHue));
}

}  // namespace brimvale
