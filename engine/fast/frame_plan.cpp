/*
 * Turns the render settings into constants that hold for a whole frame, so the span shaders only
 * multiply and add them per pixel. fastPathApplies is the gate on the settings, and makeFramePlan
 * then derives ramp geometry, endpoint differences and the coefficients of the models, whichever
 * model is chosen. The noise weights come from scatterWeights, called with different angles.
 */
#include "engine/fast/frame_plan.h"

#include <cmath>

#include "engine/clamp.h"
#include "engine/noise.h"

namespace brimvale::fast {
namespace {

// Infinity minus itself and NaN minus itself are both NaN, which equals nothing. This depends on
// IEEE arithmetic, so an option such as -ffast-math would break it.
bool finite(float v) { return v - v == 0.0f; }

}  // namespace

bool fastPathApplies(const RenderSettings& s) {
    const float values[] = {s.startX,        s.startY,   s.endX,         s.endY,    s.colorA.r,
                            s.colorA.g,      s.colorA.b, s.colorB.r,     s.colorB.g, s.colorB.b,
                            s.midpoint,      s.curve,    s.infiltration, s.scatter, s.scatterScale,
                            s.scatterEvolution, s.scatterSeed, s.colorMood, s.opacity};
    for (float v : values) {
        if (!finite(v)) return false;
    }
    // Within this range the exponents derived below stay positive, as the span power requires:
    // terracePower runs from 1 down to 0.5, mineralPower from 1 to 1.8.
    return s.curve >= 0.0f && s.curve <= 1.0f;
}

// Three pairs, each split 0.7 to 0.3, that sum to 1 at every angle apart from rounding. Angle 0
// gives 0.175, 0.075, 0.175, 0.075, 0.35, 0.15.
ScatterWeights scatterWeights(float angle) {
    float s = 0.0f;
    float c = 0.0f;
    sinCos(angle, &s, &c);
    return {(0.2625f - 0.0875f * c) * (1.0f - s),     (0.112500004f - 0.0375f * c) * (1.0f - s),
            (0.2625f - 0.0875f * c) * (1.0f + s),     (0.112500004f - 0.0375f * c) * (1.0f + s),
            0.175f * (1.0f + c),                      0.075f * (1.0f + c)};
}

FramePlan makeFramePlan(const RenderSettings& s) {
    FramePlan p{};
    p.settings = s;
    p.midpoint = clampTo(s.midpoint, 0.1f, 0.9f);
    p.scatter = scatterActive(s);

    p.dx = s.endX - s.startX;
    p.dy = s.endY - s.startY;
    // A shape that is neither linear nor radial keeps this flag set.
    p.rampZero = true;
    if (s.rampShape == static_cast<std::int32_t>(RampShape::Linear)) {
        p.len2 = p.dx * p.dx + p.dy * p.dy;
        // The negated comparison also catches NaN. The limit applies to the squared length here,
        // so it means a length of 0.01, while the radial case compares the length itself.
        p.rampZero = !(p.len2 >= 0.0001f);
    } else if (s.rampShape == static_cast<std::int32_t>(RampShape::Radial)) {
        p.aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
        const float ex = p.dx * p.aspect;
        const float d = sqrtf(ex * ex + p.dy * p.dy);
        p.rampZero = !(d >= 0.0001f);
        p.invRadius = 1.0f / d;
    }

    p.ends = moodEndpoints(s);
    const OklabColor& A = p.ends.a;
    const OklabColor& B = p.ends.b;
    // Differences run from b to a, so a mix of 1 yields endpoint a and 0 yields b.
    p.dL = A.L - B.L;
    p.da = A.a - B.a;
    p.db = A.b - B.b;

    p.atmosphereK = 7.5f - s.scatterScale * 6.5625f;
    p.atmosphereWeights = scatterWeights(s.scatterEvolution);

    const float c = s.curve;
    const float w = 0.35f - 0.2f * c;
    p.organicW = w > 0.1f ? w : 0.1f;
    p.organicPower = 1.5f * c + 1.0f;
    p.organicDip = -3.0f - 4.0f * c;
    p.organicBellDenom = p.organicW * -2.0f * p.organicW;
    p.hA = atan2f(A.b, A.a);
    p.cA = sqrtf(A.b * A.b + A.a * A.a);
    p.hB = atan2f(B.b, B.a);
    p.cB = sqrtf(B.b * B.b + B.a * B.a);
    p.dC = p.cA - p.cB;
    // Takes the shorter way round the hue circle: hues 3 and -3 differ by 6, which becomes about
    // -0.283. One turn is enough because atan2f stays within plus or minus pi.
    float d = p.hA - p.hB;
    if (static_cast<double>(d) > 3.141592653589793) d -= 6.2831855f;
    if (static_cast<double>(d) < -3.141592653589793) d += 6.2831855f;
    p.hueDiff = d;
    p.organicG = 16.875f - 16.41f * s.scatterScale;
    p.organicG25 = 2.5f * p.organicG;
    p.organicG04 = 0.4f * p.organicG;
    p.organicWeightsP = scatterWeights(0.8f * s.scatterEvolution);
    p.organicWeightsQ = scatterWeights(s.scatterEvolution);

    p.mineralLift = 0.1f * c + 0.15f;
    p.mineralPower = 0.8f * c + 1.0f;
    p.terracePower = 1.0f - 0.5f * c;
    p.mineralD = 18.75f - 17.5f * s.scatterScale;
    p.mineralHalfD = 0.5f * p.mineralD;
    p.mineralSigma = sinf(s.scatterEvolution);
    return p;
}

}  // namespace brimvale::fast
