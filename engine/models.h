// The three colour models. Each is a pure function of (t, x, y, settings) and
// returns sRGB-encoded channels in [0, 1].
#pragma once

#include "render_settings.h"
#include "types.h"

namespace brimvale {

RgbColor shadeAtmosphere(float t, float x, float y, const RenderSettings& settings);
RgbColor shadeOrganic(float t, float x, float y, const RenderSettings& settings);
RgbColor shadeMineral(float t, float x, float y, const RenderSettings& settings);

// The model that effectiveModel(settings.model) names.
RgbColor shadePixel(float t, float x, float y, const RenderSettings& settings);

}  // namespace brimvale
