// The effect's parameters, each described once: its host position, the name
// the host shows, its kind, limits and default as the host displays them,
// the host's display flags, its popup choices, a line on what it does, and
// the RenderSettings field its value is converted into. The parameter
// set-up declares these rows, the render command converts through them, the
// default settings are made from them, and the command-line tool shows
// their descriptions. The host stores projects by position and disk id (the
// position), so a position never changes: a new parameter goes at the end.
#pragma once

#include <string_view>

#include "engine/model_list.h"
#include "engine/render_settings.h"
#include "host/effect_api.h"
#include "host/param_fields.h"
#include "host/popup_names.h"

namespace brimvale {

// The Model popup's names come from the model list.
inline constexpr auto kModelChoices = joinPopupNames<kModelNames>();

// Host positions; 0 is the input layer, which the host adds itself.
enum ParamIndex : int {
    PARAM_INPUT = 0,
    PARAM_MODEL,
    PARAM_COLOR_A,
    PARAM_COLOR_B,
    PARAM_RAMP_SHAPE,
    PARAM_START_POINT,
    PARAM_END_POINT,
    PARAM_MIDPOINT,
    PARAM_CURVE,
    PARAM_INFILTRATION,
    PARAM_SCATTER,
    PARAM_SCATTER_SCALE,
    PARAM_SCATTER_EVOLUTION,
    PARAM_SCATTER_SEED,
    PARAM_COLOR_MOOD,
    PARAM_BLEND_MODE,
    PARAM_OPACITY,
    PARAM_COUNT
};

struct ParamRange {
    float min, max;
};

struct Byte3 {
    unsigned char red, green, blue;
};

// A point's default, in percent of the layer's width and height (hosts
// place such defaults by the layer's size).
struct PercentPoint {
    int x, y;
};

struct ParamEntry {
    ParamIndex position;
    const char* name;  // as the host shows it
    PF_ParamType kind;
    ParamRange valid{}, slider{};  // sliders; the angle's valid range, raw
    double value = 0.0;            // default of a slider, or of the angle in degrees
    A_long choice = 0;             // default of a popup, counted from 1
    Byte3 colour{};                // default of a colour (opaque)
    PercentPoint point{};          // default of a point
    A_short precision = 0;
    PF_ValueDisplayFlags displayFlags = PF_ValueDisplayFlag_NONE;
    PF_ParamFlags flags = 0;
    std::string_view choices{};  // a popup's names, separated by '|'; the text ends in '\0' (the host reads a C string)
    const char* purpose = "";       // one line on what it does, as a tool tip would say it
    StoreParam store = nullptr;     // its value into RenderSettings
};

inline constexpr PF_ValueDisplayFlags kPercentShown = PF_ValueDisplayFlag_PERCENT;

inline constexpr ParamEntry kParamTable[] = {
    {.position = PARAM_MODEL, .name = "Model", .kind = PF_Param_POPUP,
     .choice = static_cast<A_long>(GradientModel::Atmosphere), .choices = {kModelChoices.data(), kModelChoices.size() - 1},
     .purpose = "how the colours mix: Atmosphere evenly, Organic round the hue circle with a mid-ramp lift, "
                "Mineral in terraces, darker towards Color A",
     .store = choiceInto<&RenderSettings::model>},
    {.position = PARAM_COLOR_A, .name = "Color A", .kind = PF_Param_COLOR, .colour = {25, 35, 80},
     .purpose = "the colour at the End Point", .store = colourInto<&RenderSettings::colorA>},
    {.position = PARAM_COLOR_B, .name = "Color B", .kind = PF_Param_COLOR, .colour = {255, 140, 50},
     .purpose = "the colour at the Start Point", .store = colourInto<&RenderSettings::colorB>},
    {.position = PARAM_RAMP_SHAPE, .name = "Ramp Shape", .kind = PF_Param_POPUP,
     .choice = static_cast<A_long>(RampShape::Linear), .choices = "Linear Ramp|Radial Ramp",
     .purpose = "Linear Ramp runs from Start to End Point; Radial Ramp rings around the Start Point",
     .store = choiceInto<&RenderSettings::rampShape>},
    {.position = PARAM_START_POINT, .name = "Start Point", .kind = PF_Param_POINT, .point = {50, 0},
     .purpose = "where the ramp begins (Color B)",
     .store = pointInto<&RenderSettings::startX, &RenderSettings::startY>},
    {.position = PARAM_END_POINT, .name = "End Point", .kind = PF_Param_POINT, .point = {50, 100},
     .purpose = "where the ramp ends (Color A); for Radial Ramp, a point on the outer ring",
     .store = pointInto<&RenderSettings::endX, &RenderSettings::endY>},
    {.position = PARAM_MIDPOINT, .name = "Midpoint", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 50, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "where along the ramp the two colours meet half and half (acts between 10 and 90)",
     .store = fractionInto<&RenderSettings::midpoint>},
    {.position = PARAM_CURVE, .name = "Curve", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 50, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "shaping of the ramp as it rises: Atmosphere eases it, Organic and Mineral hold Color B longer",
     .store = fractionInto<&RenderSettings::curve>},
    {.position = PARAM_INFILTRATION, .name = "Infiltration", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 50, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "leans the whole mix towards Color B (below 50) or Color A (above 50)",
     .store = fractionInto<&RenderSettings::infiltration>},
    {.position = PARAM_SCATTER, .name = "Scatter", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 0, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "how strongly noise breaks up the ramp (off at 1 and below)",
     .store = fractionInto<&RenderSettings::scatter>},
    {.position = PARAM_SCATTER_SCALE, .name = "Scatter Scale", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 75, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "size of the noise: fine grain at 0, broad patches at 100",
     .store = fractionInto<&RenderSettings::scatterScale>},
    // The valid maximum is the raw 3600, not 3600 degrees in 16.16: hosts
    // have stored projects against this definition, so it stays.
    {.position = PARAM_SCATTER_EVOLUTION, .name = "Scatter Evolution", .kind = PF_Param_ANGLE,
     .valid = {0, 3600}, .value = 0,
     .purpose = "moves the noise; a full turn comes back (Organic: five turns; Mineral swings to and fro)",
     .store = radiansInto<&RenderSettings::scatterEvolution>},
    {.position = PARAM_SCATTER_SEED, .name = "Scatter Random Seed", .kind = PF_Param_FLOAT_SLIDER,
     .valid = {0, 10000}, .slider = {0, 10000}, .value = 0, .precision = 0,
     .purpose = "another number gives another noise pattern", .store = numberInto<&RenderSettings::scatterSeed>},
    {.position = PARAM_COLOR_MOOD, .name = "Color Mood", .kind = PF_Param_FLOAT_SLIDER, .valid = {-100, 100},
     .slider = {-100, 100}, .value = 0, .precision = 1,
     .purpose = "shifts both colours warmer (above 0, red and yellow) or cooler (below 0, green and blue)",
     .store = fractionInto<&RenderSettings::colorMood>},
    {.position = PARAM_BLEND_MODE, .name = "Blend Mode", .kind = PF_Param_POPUP,
     .choice = static_cast<A_long>(BlendMode::Normal), .choices = "Normal|Overlay|Add",
     .purpose = "how the gradient covers the layer: Normal replaces it, Overlay contrasts, Add brightens",
     .store = choiceInto<&RenderSettings::blendMode>},
    {.position = PARAM_OPACITY, .name = "Opacity", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 100, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "how much of the gradient shows over the layer; its alpha is always kept",
     .store = fractionInto<&RenderSettings::opacity>},
};

// The number of a popup's choices: its names and the separators between them.
constexpr A_short choiceCount(std::string_view names) {
    A_short count = 1;
    for (char c : names)
        if (c == '|') ++count;
    return count;
}

constexpr bool isDeclaredKind(PF_ParamType kind) {
    return kind == PF_Param_POPUP || kind == PF_Param_COLOR || kind == PF_Param_POINT || kind == PF_Param_ANGLE ||
           kind == PF_Param_FLOAT_SLIDER;
}

// Every position from 1 once, in order, each of a kind the set-up declares,
// with a name the host's field holds; every popup's default among its
// choices. (Whether each row has a conversion cannot be asked here: with the
// sanitizers on, a function's address is not a constant to compare.)
constexpr bool tableIsWhole() {
    int expected = PARAM_INPUT + 1;
    for (const ParamEntry& e : kParamTable) {
        if (e.position != expected++ || std::string_view(e.name).size() > PF_MAX_EFFECT_PARAM_NAME_LEN ||
            !isDeclaredKind(e.kind))
            return false;
        if (e.kind == PF_Param_POPUP && (e.choices.empty() || e.choice < 1 || e.choice > choiceCount(e.choices)))
            return false;
    }
    return expected == PARAM_COUNT;
}
static_assert(tableIsWhole());

}  // namespace brimvale
