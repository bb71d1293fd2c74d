// How a parameter's host value reaches the renderer: each function reads one
// kind of host record and writes its RenderSettings field(s), converting host
// units once (param_units.h). The parameter table names one per parameter.
#pragma once

#include <type_traits>

#include "engine/layer_mapping.h"
#include "engine/render_settings.h"
#include "host/effect_api.h"
#include "host/param_units.h"

namespace brimvale {

using StoreParam = void (*)(RenderSettings&, const PF_ParamDef&, const LayerMapping&);

// A popup's choice, counted from 1, as the enum the renderer falls back from.
template <auto Field>
void choiceInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
    s.*Field = static_cast<std::remove_reference_t<decltype(s.*Field)>>(p.u.pd.value);
}

// Colour bytes as fractions (the host's alpha is not used).
template <RgbColor RenderSettings::*Field>
void colourInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
    const PF_Pixel& c = p.u.cd.value;
    s.*Field = {channelOfByte(c.red), channelOfByte(c.green), channelOfByte(c.blue)};
}

// 16.16 positions in the buffer's pixels to the layer's normalised units, as
// the mapping places pixel centres.
template <float RenderSettings::*X, float RenderSettings::*Y>
void pointInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping& layer) {
    s.*X = fractionOfFixed(p.u.td.x_value, layer.originX, layer.invWidth);
    s.*Y = fractionOfFixed(p.u.td.y_value, layer.originY, layer.invHeight);
}

// 16.16 degrees to radians.
template <float RenderSettings::*Field>
void radiansInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
    s.*Field = radiansOfFixedDegrees(p.u.ad.value);
}

// A slider shown in percent, as a fraction.
template <float RenderSettings::*Field>
void fractionInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
    s.*Field = fractionOfPercent(p.u.fs_d.value);
}

// A slider whose value the renderer takes as it is.
template <float RenderSettings::*Field>
void numberInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
    s.*Field = static_cast<float>(p.u.fs_d.value);
}

}  // namespace brimvale
