// Each kind of parameter the effect declares, one struct per kind: how a row
// of the parameter table becomes the host's definition (define), the value a
// host holds for it at its default (setDefault), and how a value the host
// hands back becomes RenderSettings floats (the conversions, which a row
// names with its field, as two sliders may convert differently).
//
// The command-line tool's facets of the same kinds (reading a definition,
// parsing, printing, JSON, the settings record, animation) are one struct
// per kind in tools/param_kinds.cpp, keyed by the same host type. They live
// there, not here, because they need text and JSON code that the plug-in
// must not link; the tool reads the plug-in only through the definitions it
// declares.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "plugin/param_entry.h"
#include "plugin/param_units.h"

namespace brimvale {

// The add_param index of a kind that appends under its position as disk id.
inline constexpr PF_ParamIndex kAppend = -1;

// Truncates to 31 characters and always terminates. (Copying 31 bytes
// instead of 32 gives the same bytes, as the last one is set to zero anyway.)
inline void copyName(PF_ParamDef& def, const char* name) {
    std::strncpy(def.name, name, sizeof def.name - 1);
    def.name[sizeof def.name - 1] = '\0';
}

// Each define() fills a cleared definition whose type and flags are set, with
// the default as its value, and returns the index to add it at. Popups and
// float sliders are appended under their position as disk id; colours,
// points and the angle are added at their own position and named through the
// host's string copy. Hosts have stored projects against definitions made
// this way, so each kind keeps its way.

struct PopupParam {
    static constexpr PF_ParamType type = PF_Param_POPUP;

    static PF_ParamIndex define(const PF_InData*, const ParamEntry& e, PF_ParamDef& def) {
        copyName(def, e.name);
        def.u.pd.num_choices = choiceCount(e.choices);
        def.u.pd.value = e.choice;
        def.u.pd.dephault = static_cast<A_short>(e.choice);
        def.u.pd.u.namesptr = e.choices.data();
        def.uu.id = e.position;
        return kAppend;
    }
    static void setDefault(const ParamEntry& e, PF_ParamDef& def, std::int32_t, std::int32_t) {
        def.u.pd.value = e.choice;
    }

    // The choice, counted from 1, as the enum the renderer falls back from.
    template <auto Field>
    static void into(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
        s.*Field = static_cast<std::remove_reference_t<decltype(s.*Field)>>(p.u.pd.value);
    }
};

struct ColourParam {
    static constexpr PF_ParamType type = PF_Param_COLOR;

    // The row's default as the host's pixel, opaque.
    static PF_Pixel pixel(const ParamEntry& e) {
        PF_Pixel p;
        p.alpha = 255;
        p.red = e.colour.red;
        p.green = e.colour.green;
        p.blue = e.colour.blue;
        return p;
    }
    static PF_ParamIndex define(const PF_InData* in, const ParamEntry& e, PF_ParamDef& def) {
        in->utils->ansi.strcpy(def.name, e.name);
        def.u.cd.value = def.u.cd.dephault = pixel(e);
        return e.position;
    }
    static void setDefault(const ParamEntry& e, PF_ParamDef& def, std::int32_t, std::int32_t) {
        def.u.cd.value = pixel(e);
    }

    // Colour bytes as fractions (the host's alpha is not used).
    template <RgbColor RenderSettings::*Field>
    static void into(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
        const PF_Pixel& c = p.u.cd.value;
        s.*Field = {channelOfByte(c.red), channelOfByte(c.green), channelOfByte(c.blue)};
    }
};

struct PointParam {
    static constexpr PF_ParamType type = PF_Param_POINT;

    // The definition holds the default in 16.16 percent; a host places it by
    // the layer's size.
    static PF_ParamIndex define(const PF_InData* in, const ParamEntry& e, PF_ParamDef& def) {
        in->utils->ansi.strcpy(def.name, e.name);
        def.u.td.x_value = def.u.td.x_dephault = fixedOf(e.point.x);
        def.u.td.y_value = def.u.td.y_dephault = fixedOf(e.point.y);
        return e.position;
    }
    // As a host holds it on a width x height layer: in 16.16 pixels.
    static void setDefault(const ParamEntry& e, PF_ParamDef& def, std::int32_t width, std::int32_t height) {
        def.u.td.x_value = fixedOfPercentOfSide(e.point.x, width);
        def.u.td.y_value = fixedOfPercentOfSide(e.point.y, height);
    }

    // 16.16 positions in the buffer's pixels to the layer's normalised units,
    // as the mapping places pixel centres.
    template <float RenderSettings::*X, float RenderSettings::*Y>
    static void into(RenderSettings& s, const PF_ParamDef& p, const LayerMapping& layer) {
        s.*X = fractionOfFixed(p.u.td.x_value, layer.originX, layer.invWidth);
        s.*Y = fractionOfFixed(p.u.td.y_value, layer.originY, layer.invHeight);
    }
};

struct AngleParam {
    static constexpr PF_ParamType type = PF_Param_ANGLE;

    // The row's default in 16.16 degrees.
    static PF_Fixed fixedDefault(const ParamEntry& e) { return fixedOf(e.value); }
    static PF_ParamIndex define(const PF_InData* in, const ParamEntry& e, PF_ParamDef& def) {
        in->utils->ansi.strcpy(def.name, e.name);
        def.u.ad.valid_min = static_cast<PF_Fixed>(e.valid.min);
        def.u.ad.valid_max = static_cast<PF_Fixed>(e.valid.max);
        def.u.ad.value = def.u.ad.dephault = fixedDefault(e);
        return e.position;
    }
    static void setDefault(const ParamEntry& e, PF_ParamDef& def, std::int32_t, std::int32_t) {
        def.u.ad.value = fixedDefault(e);
    }

    // 16.16 degrees to radians.
    template <float RenderSettings::*Field>
    static void radiansInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
        s.*Field = radiansOfFixedDegrees(p.u.ad.value);
    }
};

struct SliderParam {
    static constexpr PF_ParamType type = PF_Param_FLOAT_SLIDER;

    static PF_ParamIndex define(const PF_InData*, const ParamEntry& e, PF_ParamDef& def) {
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
    static void setDefault(const ParamEntry& e, PF_ParamDef& def, std::int32_t, std::int32_t) {
        def.u.fs_d.value = e.value;
    }

    // A slider shown in percent, as a fraction.
    template <float RenderSettings::*Field>
    static void fractionInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
        s.*Field = fractionOfPercent(p.u.fs_d.value);
    }
    // A slider whose value the renderer takes as it is.
    template <float RenderSettings::*Field>
    static void numberInto(RenderSettings& s, const PF_ParamDef& p, const LayerMapping&) {
        s.*Field = static_cast<float>(p.u.fs_d.value);
    }
};

// The kinds the effect declares, looked up by the row's host type.
struct ParamKindEntry {
    PF_ParamType type;
    PF_ParamIndex (*define)(const PF_InData* in, const ParamEntry& e, PF_ParamDef& def);
    // The value field of the row's default, as a host holds it on a width x height layer.
    void (*setDefault)(const ParamEntry& e, PF_ParamDef& def, std::int32_t width, std::int32_t height);
};

template <class Kind>
constexpr ParamKindEntry kindEntry() {
    return {Kind::type, &Kind::define, &Kind::setDefault};
}

inline constexpr ParamKindEntry kParamKinds[] = {kindEntry<PopupParam>(), kindEntry<ColourParam>(),
                                                 kindEntry<PointParam>(), kindEntry<AngleParam>(),
                                                 kindEntry<SliderParam>()};

constexpr bool isDeclaredKind(PF_ParamType type) {
    for (const ParamKindEntry& k : kParamKinds)
        if (k.type == type) return true;
    return false;
}

// The entry of a kind the effect declares (the table holds no other).
inline const ParamKindEntry& paramKind(PF_ParamType type) {
    for (const ParamKindEntry& k : kParamKinds)
        if (k.type == type) return k;
    return kParamKinds[0];  // not reached: every row's kind is declared (tableIsWhole)
}

}  // namespace brimvale
