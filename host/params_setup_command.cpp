#include <cstring>

#include "host/commands.h"
#include "host/param_defaults.h"
#include "host/param_index.h"

namespace brimvale {

namespace {

// Popups and float sliders are appended; colours, points and the angle are
// added at their own position.
constexpr PF_ParamIndex kAppend = -1;

struct FloatSlider {
    ParamIndex position;
    const char* name;
    PF_FpLong value;
    PF_FpShort validMin, validMax, sliderMin, sliderMax, dephault;
    A_short precision;
    A_short displayFlags;
};

constexpr PF_Fixed fixed(int whole) { return static_cast<PF_Fixed>(whole * 65536); }

void clear(PF_ParamDef& def) { std::memset(&def, 0, sizeof def); }

// Truncates to 31 characters and always terminates. (Copying 31 bytes
// instead of 32 gives the same bytes, as the last one is set to zero anyway.)
void copyName(PF_ParamDef& def, const char* name) {
    std::strncpy(def.name, name, sizeof def.name - 1);
    def.name[sizeof def.name - 1] = '\0';
}

PF_Pixel pixel(A_u_char alpha, A_u_char red, A_u_char green, A_u_char blue) {
    PF_Pixel p;
    p.alpha = alpha;
    p.red = red;
    p.green = green;
    p.blue = blue;
    return p;
}

PF_Err add(const PF_InData* in, PF_ParamIndex index, PF_ParamDef& def) {
    return in->inter.add_param(in->effect_ref, index, &def);
}

template <class Popup>
PF_Err addPopup(const PF_InData* in, PF_ParamDef& def, ParamIndex position, const char* name,
                const char* choices, A_short count, Popup dephault) {
    clear(def);
    def.param_type = PF_Param_POPUP;
    copyName(def, name);
    def.u.pd.num_choices = count;
    def.u.pd.value = static_cast<A_long>(dephault);
    def.u.pd.dephault = static_cast<A_short>(dephault);
    def.u.pd.u.namesptr = choices;
    def.uu.id = position;
    return add(in, kAppend, def);
}

PF_Err addFloatSlider(const PF_InData* in, PF_ParamDef& def, const FloatSlider& slider) {
    clear(def);
    def.param_type = PF_Param_FLOAT_SLIDER;
    copyName(def, slider.name);
    PF_FloatSliderDef& fs = def.u.fs_d;
    fs.value = slider.value;
    fs.valid_min = slider.validMin;
    fs.valid_max = slider.validMax;
    fs.slider_min = slider.sliderMin;
    fs.slider_max = slider.sliderMax;
    fs.dephault = slider.dephault;
    fs.precision = slider.precision;
    fs.display_flags = slider.displayFlags;
    fs.curve_tolerance = 0.05f;
    def.uu.id = slider.position;
    return add(in, kAppend, def);
}

PF_Err addColor(const PF_InData* in, PF_ParamDef& def, ParamIndex position, const char* name,
                PF_Pixel color) {
    clear(def);
    def.param_type = PF_Param_COLOR;
    in->utils->ansi.strcpy(def.name, name);
    def.u.cd.value = color;
    def.u.cd.dephault = color;
    return add(in, position, def);
}

// Point defaults are percentages of the layer's size.
PF_Err addPoint(const PF_InData* in, PF_ParamDef& def, ParamIndex position, const char* name,
                int xPercent, int yPercent) {
    clear(def);
    def.param_type = PF_Param_POINT;
    in->utils->ansi.strcpy(def.name, name);
    def.u.td.x_value = def.u.td.x_dephault = fixed(xPercent);
    def.u.td.y_value = def.u.td.y_dephault = fixed(yPercent);
    return add(in, position, def);
}

// valid_max is the raw 3600, not 3600 degrees in 16.16: hosts have stored
// projects against this definition, so it stays.
PF_Err addAngle(const PF_InData* in, PF_ParamDef& def, ParamIndex position, const char* name) {
    clear(def);
    def.param_type = PF_Param_ANGLE;
    in->utils->ansi.strcpy(def.name, name);
    def.u.ad.valid_max = 3600;
    def.u.ad.value = def.u.ad.dephault = defaults::kScatterEvolution;
    return add(in, position, def);
}

constexpr A_short kPercent = PF_ValueDisplayFlag_PERCENT;

constexpr FloatSlider kMidpoint{PARAM_MIDPOINT, "Midpoint", defaults::kMidpoint, 0, 100, 0, 100, defaults::kMidpoint, 1, kPercent};
constexpr FloatSlider kCurve{PARAM_CURVE, "Curve", defaults::kCurve, 0, 100, 0, 100, defaults::kCurve, 1, kPercent};
constexpr FloatSlider kInfiltration{PARAM_INFILTRATION, "Infiltration", defaults::kInfiltration, 0, 100, 0, 100, defaults::kInfiltration, 1, kPercent};
constexpr FloatSlider kScatter{PARAM_SCATTER, "Scatter", defaults::kScatter, 0, 100, 0, 100, defaults::kScatter, 1, kPercent};
constexpr FloatSlider kScatterScale{PARAM_SCATTER_SCALE, "Scatter Scale", defaults::kScatterScale, 0, 100, 0, 100, defaults::kScatterScale, 1, kPercent};
constexpr FloatSlider kScatterSeed{PARAM_SCATTER_SEED, "Scatter Random Seed", defaults::kScatterSeed, 0, 10000, 0, 10000, defaults::kScatterSeed, 0, 0};
constexpr FloatSlider kColorMood{PARAM_COLOR_MOOD, "Color Mood", defaults::kColorMood, -100, 100, -100, 100, defaults::kColorMood, 1, 0};
constexpr FloatSlider kOpacity{PARAM_OPACITY, "Opacity", defaults::kOpacity, 0, 100, 0, 100, defaults::kOpacity, 1, kPercent};

}  // namespace

// Declares the sixteen parameters in position order. The host copies each
// definition during add_param, so one record serves all. Any refused
// addition ends the set-up with the host's error and num_params unwritten:
// the render command reads parameters by position and must not run against
// a shorter list.
PF_Err paramsSetupCommand(const PF_InData* in_data, PF_OutData* out_data) {
    PF_ParamDef def;
    PF_Err err = PF_Err_NONE;
    if ((err = addPopup(in_data, def, PARAM_MODEL, "Model", "Atmosphere|Organic|Mineral", 3, defaults::kModel)) ||
        (err = addColor(in_data, def, PARAM_COLOR_A, "Color A", pixel(255, defaults::kColorA.red, defaults::kColorA.green, defaults::kColorA.blue))) ||
        (err = addColor(in_data, def, PARAM_COLOR_B, "Color B", pixel(255, defaults::kColorB.red, defaults::kColorB.green, defaults::kColorB.blue))) ||
        (err = addPopup(in_data, def, PARAM_RAMP_SHAPE, "Ramp Shape", "Linear Ramp|Radial Ramp", 2, defaults::kRampShape)) ||
        (err = addPoint(in_data, def, PARAM_START_POINT, "Start Point", defaults::kStartPointX, defaults::kStartPointY)) ||
        (err = addPoint(in_data, def, PARAM_END_POINT, "End Point", defaults::kEndPointX, defaults::kEndPointY)) ||
        (err = addFloatSlider(in_data, def, kMidpoint)) ||
        (err = addFloatSlider(in_data, def, kCurve)) ||
        (err = addFloatSlider(in_data, def, kInfiltration)) ||
        (err = addFloatSlider(in_data, def, kScatter)) ||
        (err = addFloatSlider(in_data, def, kScatterScale)) ||
        (err = addAngle(in_data, def, PARAM_SCATTER_EVOLUTION, "Scatter Evolution")) ||
        (err = addFloatSlider(in_data, def, kScatterSeed)) ||
        (err = addFloatSlider(in_data, def, kColorMood)) ||
        (err = addPopup(in_data, def, PARAM_BLEND_MODE, "Blend Mode", "Normal|Overlay|Add", 3, defaults::kBlendMode)) ||
        (err = addFloatSlider(in_data, def, kOpacity))) {
        return err;
    }
    out_data->num_params = PARAM_COUNT;
    return PF_Err_NONE;
}

}  // namespace brimvale
