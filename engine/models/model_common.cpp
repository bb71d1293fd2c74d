/*
 * Derives from the settings what the models share: the two mood-shifted Oklab endpoints and the
 * difference between them, ready for mixing.
 */
#include "engine/models/model_common.h"

namespace brimvale {

Endpoints moodEndpoints(const RenderSettings& settings) {
    Endpoints e{srgbToOklab(settings.colorA), srgbToOklab(settings.colorB)};
    // Color Mood 0.5 adds 0.05 to a and 0.03 to b of both endpoints.
    const float da = 0.1f * settings.colorMood;
    const float db = 0.06f * settings.colorMood;
    e.a.a += da;
    e.b.a += da;
    e.a.b += db;
    e.b.b += db;
    return e;
}

ModelInputs makeModelInputs(const RenderSettings& settings) {
    ModelInputs in{};
    in.midpoint = effectiveMidpoint(settings.midpoint);
    in.curve = settings.curve;
    in.scatter = settings.scatter;
    in.infiltration = settings.infiltration;
    in.scatterOn = scatterActive(settings);
    in.ends = moodEndpoints(settings);
    // Read from in.ends, so the endpoints must be set first.
    in.toA = {in.ends.a.L - in.ends.b.L, in.ends.a.a - in.ends.b.a, in.ends.a.b - in.ends.b.b};
    return in;
}

}  // namespace brimvale
