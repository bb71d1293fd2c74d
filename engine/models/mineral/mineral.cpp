/*
 * Shades single points from a plan computed once from the settings. The ramp position gives the
 * shape and the terrace weight, the point gives the warped noise, and mineralLab joins them into
 * one colour.
 */
#include "engine/models/mineral/mineral.h"

#include "engine/color.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"

namespace brimvale {

template <>
MineralPlan makePlan<MineralPlan>(const RenderSettings& settings) {
    MineralPlan plan{};
    plan.in = makeModelInputs(settings);
    const float c = settings.curve;
    plan.lift = 0.1f * c + 0.15f;
    plan.power = 0.8f * c + 1.0f;
    plan.terracePower = 1.0f - 0.5f * c;
    // Scale 0 gives a frequency of 18.75, scale 1 gives 1.25.
    plan.D = 18.75f - 17.5f * settings.scatterScale;
    plan.halfD = 0.5f * plan.D;
    if (plan.in.scatterOn) plan.sigma = math::sin(settings.scatterEvolution);
    plan.seed = settings.scatterSeed;
    return plan;
}

namespace {

float terrace(const MineralPlan& plan, float p) {
    // Below the quarter the clamped base is 0 whatever p is, and terraceWeight returns 0 without
    // using the power.
    return terraceWeight(p, math::pow(terraceBase(p), plan.terracePower));
}

}  // namespace

RgbColor shade(const MineralPlan& plan, float t, float x, float y) {
    const float u = remapMidpoint(t, plan.in.midpoint);
    const float v = mineralShape(plan, terrace(plan, u), math::pow(u, plan.power));
    // Taken at t rather than u, so Midpoint moves the lift inside v but not this weight.
    const float wt = terrace(plan, t);

    float s = 0.0f;
    if (plan.in.scatterOn) {
        const float wx = mineralWarpX(plan, x);
        const float wy = mineralWarpY(plan, y);
        const float r = valueNoise(wx, wy, plan.seed + kMineralWarpSeedX);
        const float r2 = valueNoise(mineralWarpX2(wx), mineralWarpY2(wy), plan.seed + kMineralWarpSeedY);
        // Noise in [0, 1] moves each coordinate by at most 0.3 * 0.5 = 0.15.
        const float X = mineralWarped(plan.D * x, r);
        const float Y = mineralWarped(plan.D * y, r2);
        const float X2 = secondOctaveX(X);
        const float Y2 = secondOctaveY(Y);
        const float seedQ = mineralSeedQ(plan);
        const float P = mineralLayer(valueNoise(X, Y, plan.seed), valueNoise(X2, Y2, plan.seed));
        const float Q = mineralLayer(valueNoise(X, Y, seedQ), valueNoise(X2, Y2, seedQ));
        s = mineralScatter(plan, P, Q);
    }
    return oklabToSrgbClamped(mineralLab(plan, v, wt, s));
}

}  // namespace brimvale
