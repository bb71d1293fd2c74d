// What both render commands (PF_Cmd_RENDER and the smart render) share:
// host units to settings, the depth a world's pixel format selects, and a
// world as the renderer's buffer.
#pragma once

#include "engine/frame/frame_rows.h"
#include "engine/render_settings.h"
#include "host/effect_api.h"

namespace brimvale {

PixelBuffer bufferOf(const PF_LayerDef& world);

// Each parameter's value through its row's conversion (host units to plain
// floats, once), then the output's size. params is indexed by position;
// the input layer's entry is not read.
RenderSettings settingsFrom(PF_ParamDef* const params[], const PF_LayerDef& output, const LayerMapping& layer);

// The world's pixel format as the host reports it. Without the World Suite
// the format stays invalid.
PF_PixelFormat pixelFormatOf(const PF_InData* in_data, const PF_LayerDef* world);

// ARGB128 is float, ARGB64 16 bits, anything else 8 bits.
PixelDepth depthOf(PF_PixelFormat format);

}  // namespace brimvale
