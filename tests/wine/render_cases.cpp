/*
 * Holds the table of comparison frames and renders one of them through the test host into a plain
 * byte vector. A case's values are laid over the default parameters, the pixel format picks the
 * template instance, and the mode picks the command sent to the host. Each render builds its own
 * frames, parameters and host, so cases share no state and can run in any order.
 */
#include "render_cases.h"

namespace brimvale::testhost {

// The table is built on the first call and the same vector is returned from then on, so references
// to its cases stay valid. In the half-resolution case the layer is 2 * 192 - 64 = 320 by 2 * 108
// - 64 = 152, which halves to 160 x 76; a margin of 16 on each side brings that to the 192 x 108
// buffer. Changing one of these numbers means changing the others.
const std::vector<RenderCase>& renderCases() {
    // Scatter off: a diagonal linear ramp, cooler mood, each model with its
    // own blend mode. Scatter on: a radial ramp with strong animated scatter
    // and a warmer mood.
    static const std::vector<RenderCase> cases = {
        {"atmosphere", false, {1, 1, 0.1, 0.2, 0.9, 0.85, 40, 65, 55, 0, 75, 0, 0, -30, 1, 90}},
        {"organic", false, {2, 1, 0.1, 0.2, 0.9, 0.85, 40, 65, 55, 0, 75, 0, 0, -30, 2, 90}},
        {"mineral", false, {3, 1, 0.1, 0.2, 0.9, 0.85, 40, 65, 55, 0, 75, 0, 0, -30, 3, 90}},
        {"atmosphere+scatter", true, {1, 2, 0.45, 0.55, 1.0, 0.0, 60, 35, 45, 80, 30, 137.5, 1234, 40, 3, 100}},
        {"organic+scatter", true, {2, 2, 0.45, 0.55, 1.0, 0.0, 60, 35, 45, 80, 30, 137.5, 1234, 40, 2, 100}},
        {"mineral+scatter", true, {3, 2, 0.45, 0.55, 1.0, 0.0, 60, 35, 45, 80, 30, 137.5, 1234, 40, 1, 100}},
        // Pixels twice as wide as high; half resolution of a layer whose
        // buffer an earlier effect expanded.
        {"organic+scatter, pixel aspect 2", true,
         {2, 2, 0.45, 0.55, 1.0, 0.0, 60, 35, 45, 80, 30, 137.5, 1234, 40, 2, 100},
         {kCaseWidth, kCaseHeight, {1, 1}, {1, 1}, {2, 1}}},
        {"mineral, half resolution, expanded", false,
         {3, 1, 0.1, 0.2, 0.9, 0.85, 40, 65, 55, 0, 75, 0, 0, -30, 3, 90},
         {2 * kCaseWidth - 64, 2 * kCaseHeight - 64, {1, 2}, {1, 2}, {1, 1}, 16, 16}},
    };
    return cases;
}

// The default branch covers ARGB32 and also any unknown format, the same fallback renderCase uses.
std::size_t pixelBytes(PF_PixelFormat format) {
    switch (format) {
    case PF_PixelFormat_ARGB64:
        return sizeof(Pixel16);
    case PF_PixelFormat_ARGB128:
        return sizeof(PixelFloat);
    default:
        return sizeof(Pixel8);
    }
}

namespace {

// Parameters that CaseValues does not carry, such as the two colours, keep their defaults. Points
// scale with the output frame: startX 0.1 on a width of 192 becomes pixel 19.2 before conversion.
ParamSet caseParams(const CaseValues& v, const PF_EffectWorld& input, const PF_EffectWorld& output) {
    ParamSet p = defaultParams(input);
    p[PARAM_MODEL].u.pd.value = v.model;
    p[PARAM_RAMP_SHAPE].u.pd.value = v.rampShape;
    p[PARAM_BLEND_MODE].u.pd.value = v.blendMode;
    p[PARAM_START_POINT].u.td.x_value = fixed(v.startX * output.width);
    p[PARAM_START_POINT].u.td.y_value = fixed(v.startY * output.height);
    p[PARAM_END_POINT].u.td.x_value = fixed(v.endX * output.width);
    p[PARAM_END_POINT].u.td.y_value = fixed(v.endY * output.height);
    p[PARAM_MIDPOINT].u.fs_d.value = v.midpoint;
    p[PARAM_CURVE].u.fs_d.value = v.curve;
    p[PARAM_INFILTRATION].u.fs_d.value = v.infiltration;
    p[PARAM_SCATTER].u.fs_d.value = v.scatter;
    p[PARAM_SCATTER_SCALE].u.fs_d.value = v.scatterScale;
    p[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(v.evolutionDegrees);
    p[PARAM_SCATTER_SEED].u.fs_d.value = v.seed;
    p[PARAM_COLOR_MOOD].u.fs_d.value = v.colorMood;
    p[PARAM_OPACITY].u.fs_d.value = v.opacity;
    return p;
}

// `Pixel` sizes the buffers while `format` is what the host reports to the effect, so the two must
// describe the same layout; renderCase keeps them paired.
template <class Pixel>
std::vector<std::uint8_t> render(const RenderCase& c, PF_PixelFormat format, HostMode mode) {
    Frame input = makeFrame<Pixel>(kCaseWidth, kCaseHeight, 0, 11);
    Frame output = makeFrame<Pixel>(kCaseWidth, kCaseHeight, 0, 12);
    ParamSet params = caseParams(c.values, input.world, output.world);
    TestHost host;
    host.pixelFormat = format;
    // A width of 0 means the case gave no layer, and the host's own description stays in place.
    if (c.layer.width != 0) host.layer = c.layer;
    const PF_Err err = mode == HostMode::Smart ? host.renderSmart(params.list(), &output.world)
                                               : host.call(PF_Cmd_RENDER, params.list(), &output.world);
    if (err != PF_Err_NONE) return {};
    // Copies 192 x 108 = 20736 pixels as one block, which holds only while rows have no padding. A
    // successful result is therefore never empty, and empty can stand for an error.
    const std::size_t size = sizeof(Pixel) * kCaseWidth * kCaseHeight;
    return {output.bytes(), output.bytes() + size};
}

}  // namespace

std::vector<std::uint8_t> renderCase(const RenderCase& c, PF_PixelFormat format, HostMode mode) {
    if (format == PF_PixelFormat_ARGB64) return render<Pixel16>(c, format, mode);
    if (format == PF_PixelFormat_ARGB128) return render<PixelFloat>(c, format, mode);
    return render<Pixel8>(c, format, mode);
}

}  // namespace brimvale::testhost
