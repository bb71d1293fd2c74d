#include <cstring>

#include "host/commands.h"
#include "host/param_defaults.h"

namespace brimvale {

namespace {

// Popups and float sliders are appended under their position as disk id;
// colours, points and the angle are added at their own position and named
// through the host's string copy. Hosts have stored projects against
// definitions made this way, so each kind keeps its way.
constexpr PF_ParamIndex kAppend = -1;

// Truncates to 31 characters and always terminates. (Copying 31 bytes
// instead of 32 gives the same bytes, as the last one is set to zero anyway.)
void copyName(PF_ParamDef& def, const char* name) {
    std::strncpy(def.name, name, sizeof def.name - 1);
    def.name[sizeof def.name - 1] = '\0';
}

// The definition of one row, with its default as the value; returns the
// index to add it at.
PF_ParamIndex define(const PF_InData* in, const ParamEntry& e, PF_ParamDef& def) {
    std::memset(&def, 0, sizeof def);
    def.param_type = e.kind;
    def.flags = e.flags;
    switch (e.kind) {
        case PF_Param_POPUP:
            copyName(def, e.name);
            def.u.pd.num_choices = choiceCount(e.choices);
            def.u.pd.value = e.choice;
            def.u.pd.dephault = static_cast<A_short>(e.choice);
            def.u.pd.u.namesptr = e.choices.data();
            def.uu.id = e.position;
            return kAppend;
        case PF_Param_FLOAT_SLIDER: {
            copyName(def, e.name);
            PF_FloatSliderDef& fs = def.u.fs_d;
            fs.value = e.value;
            fs.valid_min = e.valid.min;
            fs.valid_max = e.valid.max;
            fs.slider_min = e.slider.min;
            fs.slider_max = e.slider.max;
            fs.dephault = static_cast<PF_FpShort>(e.value);
            fs.precision = e.precision;
            fs.display_flags = e.displayFlags;
            fs.curve_tolerance = 0.05f;
            def.uu.id = e.position;
            return kAppend;
        }
        case PF_Param_COLOR:
            in->utils->ansi.strcpy(def.name, e.name);
            def.u.cd.value = def.u.cd.dephault = defaults::defaultPixel(e);
            return e.position;
        case PF_Param_POINT:
            in->utils->ansi.strcpy(def.name, e.name);
            def.u.td.x_value = def.u.td.x_dephault = fixedOf(e.point.x);
            def.u.td.y_value = def.u.td.y_dephault = fixedOf(e.point.y);
            return e.position;
        case PF_Param_ANGLE:
            in->utils->ansi.strcpy(def.name, e.name);
            def.u.ad.valid_min = static_cast<PF_Fixed>(e.valid.min);
            def.u.ad.valid_max = static_cast<PF_Fixed>(e.valid.max);
            def.u.ad.value = def.u.ad.dephault = defaults::defaultAngle(e);
            return e.position;
    }
    return e.position;
}

}  // namespace

// Declares the parameter table in position order. The host copies each
// definition during add_param, so one record serves all. Any refused
// addition ends the set-up with the host's error and num_params unwritten:
// the render command reads parameters by position and must not run against
// a shorter list.
PF_Err paramsSetupCommand(const PF_InData* in_data, PF_OutData* out_data) {
    PF_ParamDef def;
    for (const ParamEntry& e : kParamTable) {
        const PF_ParamIndex index = define(in_data, e, def);
        if (const PF_Err err = in_data->inter.add_param(in_data->effect_ref, index, &def)) return err;
    }
    out_data->num_params = PARAM_COUNT;
    return PF_Err_NONE;
}

}  // namespace brimvale
