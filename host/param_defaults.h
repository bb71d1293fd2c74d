// The parameters at their defaults, from the parameter table: the values a
// host holds for parameters nobody has changed, and the settings the render
// command makes from them. The benchmarks and test hosts render with these.
#pragma once

#include <cstdint>

#include "engine/layer_mapping.h"
#include "engine/render_settings.h"
#include "host/param_table.h"

namespace brimvale::defaults {

// A colour row's default as the host's pixel, opaque.
inline PF_Pixel defaultPixel(const ParamEntry& e) {
    PF_Pixel p;
    p.alpha = 255;
    p.red = e.colour.red;
    p.green = e.colour.green;
    p.blue = e.colour.blue;
    return p;
}

// The angle row's default in 16.16 degrees.
inline PF_Fixed defaultAngle(const ParamEntry& e) { return fixedOf(e.value); }

// Writes the value field of a row's default into def, as a host holds it on
// a width x height layer: a point's percentages become 16.16 pixels.
inline void setDefaultValue(const ParamEntry& e, PF_ParamDef& def, std::int32_t width, std::int32_t height) {
    switch (e.kind) {
        case PF_Param_POPUP: def.u.pd.value = e.choice; break;
        case PF_Param_COLOR: def.u.cd.value = defaultPixel(e); break;
        case PF_Param_POINT:
            def.u.td.x_value = fixedOfPercentOfSide(e.point.x, width);
            def.u.td.y_value = fixedOfPercentOfSide(e.point.y, height);
            break;
        case PF_Param_ANGLE: def.u.ad.value = defaultAngle(e); break;
        case PF_Param_FLOAT_SLIDER: def.u.fs_d.value = e.value; break;
    }
}

// The settings the render command makes from the defaults on a
// width x height output that is the whole layer.
inline RenderSettings renderSettings(std::int32_t width, std::int32_t height) {
    const LayerMapping layer = wholeFrameMapping(width, height);
    RenderSettings s{};
    for (const ParamEntry& e : kParamTable) {
        PF_ParamDef def{};
        setDefaultValue(e, def, width, height);
        e.store(s, def, layer);
    }
    s.width = width;
    s.height = height;
    return s;
}

}  // namespace brimvale::defaults
