#include "engine/frame_rows.h"
#include "host/commands.h"
#include "host/host_rows.h"
#include "host/layer_geometry.h"
#include "host/param_index.h"
#include "host/param_units.h"
#include "host/scoped_suite.h"

namespace brimvale {

namespace {

float percentOf(const PF_ParamDef* param) { return fractionOfPercent(param->u.fs_d.value); }

float channel(A_u_char value) { return channelOfByte(value); }

RgbColor colorOf(const PF_ParamDef* param) {
    const PF_Pixel& c = param->u.cd.value;
    return {channel(c.red), channel(c.green), channel(c.blue)};
}

PixelBuffer bufferOf(const PF_LayerDef& world) {
    return {world.data, world.rowbytes, world.width, world.height};
}

// Host units converted once: 16.16 positions in the input buffer's pixels to
// the layer's normalised units (as the mapping places pixel centres), bytes
// and percentages to fractions, 16.16 degrees to radians.
RenderSettings settingsFrom(PF_ParamDef* params[], const PF_LayerDef& output, const LayerMapping& layer) {
    const PF_PointDef& start = params[PARAM_START_POINT]->u.td;
    const PF_PointDef& end = params[PARAM_END_POINT]->u.td;

    RenderSettings s{};
    s.model = static_cast<GradientModel>(params[PARAM_MODEL]->u.pd.value);
    s.rampShape = static_cast<RampShape>(params[PARAM_RAMP_SHAPE]->u.pd.value);
    s.startX = fractionOfFixed(start.x_value, layer.originX, layer.invWidth);
    s.startY = fractionOfFixed(start.y_value, layer.originY, layer.invHeight);
    s.endX = fractionOfFixed(end.x_value, layer.originX, layer.invWidth);
    s.endY = fractionOfFixed(end.y_value, layer.originY, layer.invHeight);
    s.colorA = colorOf(params[PARAM_COLOR_A]);
    s.colorB = colorOf(params[PARAM_COLOR_B]);
    s.midpoint = percentOf(params[PARAM_MIDPOINT]);
    s.curve = percentOf(params[PARAM_CURVE]);
    s.infiltration = percentOf(params[PARAM_INFILTRATION]);
    s.scatter = percentOf(params[PARAM_SCATTER]);
    s.scatterScale = percentOf(params[PARAM_SCATTER_SCALE]);
    s.scatterEvolution = radiansOfFixedDegrees(params[PARAM_SCATTER_EVOLUTION]->u.ad.value);
    s.scatterSeed = static_cast<float>(params[PARAM_SCATTER_SEED]->u.fs_d.value);
    s.colorMood = percentOf(params[PARAM_COLOR_MOOD]);
    s.blendMode = static_cast<BlendMode>(params[PARAM_BLEND_MODE]->u.pd.value);
    s.opacity = percentOf(params[PARAM_OPACITY]);
    s.width = output.width;
    s.height = output.height;
    return s;
}

// The output's pixel format as the host reports it. Without the World Suite
// the format stays invalid, which renders at 8 bits.
PF_PixelFormat pixelFormatOf(const PF_InData* in_data, const PF_LayerDef* output) {
    PF_PixelFormat format = PF_PixelFormat_INVALID;
    const ScopedSuite<PF_WorldSuite2> worlds(in_data->pica_basicP, kPFWorldSuite, kPFWorldSuiteVersion2);
    if (worlds.get() != nullptr) worlds.get()->PF_GetPixelFormat(output, &format);
    return format;
}

PixelDepth depthOf(PF_PixelFormat format) {
    if (format == PF_PixelFormat_ARGB128) return PixelDepth::Float;
    if (format == PF_PixelFormat_ARGB64) return PixelDepth::Bits16;
    return PixelDepth::Bits8;
}

}  // namespace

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
