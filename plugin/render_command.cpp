/*
 * Renders one frame for the plain render command and supplies the helpers the smart render shares.
 * The layer mapping is made first, because the point conversions in the settings need it. The
 * output's pixel format then picks the depth, and the finished job goes to the host's threads,
 * whose result is returned.
 */
#include "plugin/commands.h"
#include "plugin/host_rows.h"
#include "plugin/layer_geometry.h"
#include "plugin/param_table.h"
#include "plugin/render_parts.h"
#include "plugin/scoped_suite.h"

namespace brimvale {

PixelBuffer bufferOf(const PF_LayerDef& world) {
    // Carries the host's pixel pointer without copying pixels, so the buffer must not outlive the
    // world.
    return {world.data, world.rowbytes, world.width, world.height};
}

RenderSettings settingsFrom(PF_ParamDef* const params[], const PF_LayerDef& output, const LayerMapping& layer) {
    RenderSettings s{};
    // Rows count from 1, so params must hold valid pointers at positions 1 to PARAM_COUNT - 1.
    for (const ParamEntry& e : kParamTable) e.store(s, *params[e.position], layer);
    s.width = output.width;
    s.height = output.height;
    return s;
}

PF_PixelFormat pixelFormatOf(const PF_InData* in_data, const PF_LayerDef* world) {
    PF_PixelFormat format = PF_PixelFormat_INVALID;
    const ScopedSuite<PF_WorldSuite2> worlds(in_data->pica_basicP, kPFWorldSuite, kPFWorldSuiteVersion2);
    // The call's error is dropped; callers judge by the format alone.
    if (worlds.get() != nullptr) worlds.get()->PF_GetPixelFormat(world, &format);
    return format;
}

PixelDepth depthOf(PF_PixelFormat format) {
    if (format == PF_PixelFormat_ARGB128) return PixelDepth::Float;
    if (format == PF_PixelFormat_ARGB64) return PixelDepth::Bits16;
    // PF_PixelFormat_INVALID also ends here, so smartDepth tests the format before calling.
    return PixelDepth::Bits8;
}

// The input layer is taken to share the output's pixel format. The rows run
// on the host's threads; a render the user stops returns the host's
// PF_Interrupt_CANCEL.
PF_Err renderCommand(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
    const LayerMapping layer = layerMappingOf(*in_data, *output);
    const RenderSettings settings = settingsFrom(params, *output, layer);
    const PF_PixelFormat format = pixelFormatOf(in_data, output);  // suite released here
    const FrameJob job =
        prepareFrame(depthOf(format), bufferOf(params[PARAM_INPUT]->u.ld), bufferOf(*output), settings, layer);
    return renderOnHostThreads(*in_data, job);
}

}  // namespace brimvale
