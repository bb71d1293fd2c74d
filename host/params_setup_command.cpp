#include <cstring>

#include "host/commands.h"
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

PF_Err addPopup(const PF_InData* in, PF_ParamDef& def, ParamIndex position, const char* name,
                const char* choices, A_short count) {
    clear(def);
    def.param_type = PF_Param_POPUP;
    copyName(def, name);
    def.u.pd.num_choices = count;
    def.u.pd.value = 1;
    def.u.pd.dephault = 1;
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
    return add(in, position, def);
}

constexpr A_short kPercent = PF_ValueDisplayFlag_PERCENT;

constexpr FloatSlider kMidpoint{PARAM_MIDPOINT, "Midpoint", 50.0, 0, 100, 0, 100, 50, 1, kPercent};
constexpr FloatSlider kCurve{PARAM_CURVE, "Curve", 50.0, 0, 100, 0, 100, 50, 1, kPercent};
constexpr FloatSlider kInfiltration{PARAM_INFILTRATION, "Infiltration", 50.0, 0, 100, 0, 100, 50, 1, kPercent};
constexpr FloatSlider kScatter{PARAM_SCATTER, "Scatter", 0.0, 0, 100, 0, 100, 0, 1, kPercent};
constexpr FloatSlider kScatterScale{PARAM_SCATTER_SCALE, "Scatter Scale", 75.0, 0, 100, 0, 100, 75, 1, kPercent};
constexpr FloatSlider kScatterSeed{PARAM_SCATTER_SEED, "Scatter Random Seed", 0.0, 0, 10000, 0, 10000, 0, 0, 0};
constexpr FloatSlider kColorMood{PARAM_COLOR_MOOD, "Color Mood", 0.0, -100, 100, -100, 100, 0, 1, 0};
constexpr FloatSlider kOpacity{PARAM_OPACITY, "Opacity", 100.0, 0, 100, 0, 100, 100, 1, kPercent};

}  // namespace

// Declares the sixteen parameters in position order. The host copies each
// definition during add_param, so one record serves all. Any refused
// addition ends the set-up with the host's error and num_params unwritten:
// the render command reads parameters by position and must not run against
// a shorter list.
PF_Err paramsSetupCommand(const PF_InData* in_data, PF_OutData* out_data) {
    PF_ParamDef def;
    PF_Err err = PF_Err_NONE;
    if ((err = addPopup(in_data, def, PARAM_MODEL, "Model", "Atmosphere|Organic|Mineral", 3)) ||
        (err = addColor(in_data, def, PARAM_COLOR_A, "Color A", pixel(255, 25, 35, 80))) ||
        (err = addColor(in_data, def, PARAM_COLOR_B, "Color B", pixel(255, 255, 140, 50))) ||
        (err = addPopup(in_data, def, PARAM_RAMP_SHAPE, "Ramp Shape", "Linear Ramp|Radial Ramp", 2)) ||
        (err = addPoint(in_data, def, PARAM_START_POINT, "Start Point", 50, 0)) ||
        (err = addPoint(in_data, def, PARAM_END_POINT, "End Point", 50, 100)) ||
        (err = addFloatSlider(in_data, def, kMidpoint)) ||
        (err = addFloatSlider(in_data, def, kCurve)) ||
        (err = addFloatSlider(in_data, def, kInfiltration)) ||
        (err = addFloatSlider(in_data, def, kScatter)) ||
        (err = addFloatSlider(in_data, def, kScatterScale)) ||
        (err = addAngle(in_data, def, PARAM_SCATTER_EVOLUTION, "Scatter Evolution")) ||
        (err = addFloatSlider(in_data, def, kScatterSeed)) ||
        (err = addFloatSlider(in_data, def, kColorMood)) ||
        (err = addPopup(in_data, def, PARAM_BLEND_MODE, "Blend Mode", "Normal|Overlay|Add", 3)) ||
        (err = addFloatSlider(in_data, def, kOpacity))) {
        return err;
    }
    out_data->num_params = PARAM_COUNT;
    return PF_Err_NONE;
}

}  // namespace brimvale
