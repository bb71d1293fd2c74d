// The parameters at their defaults, from the parameter table: the values a
// host holds for parameters nobody has changed, and the settings the render
// command makes from them. The benchmarks and test hosts render with these.
#pragma once

#include <cstdint>

#include "engine/layer_mapping.h"
#include "engine/render_settings.h"
#include "plugin/param_table.h"

namespace brimvale::defaults {

// Writes the value field of a row's default into def, as a host holds it on
// a width x height layer: a point's percentages become 16.16 pixels.
inline void setDefaultValue(const ParamEntry& e, PF_ParamDef& def, std::int32_t width, std::int32_t height) {
    paramKind(e.kind).setDefault(e, def, width, height);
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
