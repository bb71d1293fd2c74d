// The effect's parameters, each described once: its host position, the name
// the host shows, its kind, limits and default as the host displays them,
// the host's display flags, its popup choices, a line on what it does, and
// the RenderSettings field its value is converted into. The parameter
// set-up declares these rows, the render command converts through them, the
// default settings are made from them, and the command-line tool shows
// their descriptions; what each kind does with its row is in param_kinds.h.
// A row's position is its place in the table, counted from 1. The host
// stores projects by position and disk id (the position), so a position
// never changes: a new parameter goes at the end
// (docs/adding-a-parameter.md).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/model_list.h"
#include "plugin/param_kinds.h"
#include "plugin/popup_names.h"

namespace brimvale {

// The Model popup's names come from the model list.
inline constexpr auto kModelChoices = joinPopupNames<kModelNames>();

// Names for the host positions that code refers to; 0 is the input layer,
// which the host adds itself. A parameter needs a name here only when code
// asks for it by position.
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
};

inline constexpr PF_ValueDisplayFlags kPercentShown = PF_ValueDisplayFlag_PERCENT;

// Each row's position is its place in the list, counted from 1.
template <std::size_t N>
constexpr std::array<ParamEntry, N> numbered(const ParamEntry (&rows)[N]) {
    std::array<ParamEntry, N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = rows[i];
        table[i].position = static_cast<ParamIndex>(i + 1);
    }
    return table;
}

inline constexpr auto kParamTable = numbered({
    {.name = "Model", .kind = PF_Param_POPUP,
     .choice = static_cast<A_long>(GradientModel::Atmosphere), .choices = {kModelChoices.data(), kModelChoices.size() - 1},
     .purpose = "how the colours mix: Atmosphere evenly, Organic round the hue circle with a mid-ramp lift, "
                "Mineral in terraces, darker towards Color A",
     .store = PopupParam::into<&RenderSettings::model>},
    {.name = "Color A", .kind = PF_Param_COLOR, .colour = {25, 35, 80},
     .purpose = "the colour at the End Point", .store = ColourParam::into<&RenderSettings::colorA>},
    {.name = "Color B", .kind = PF_Param_COLOR, .colour = {255, 140, 50},
     .purpose = "the colour at the Start Point", .store = ColourParam::into<&RenderSettings::colorB>},
    {.name = "Ramp Shape", .kind = PF_Param_POPUP,
     .choice = static_cast<A_long>(RampShape::Linear), .choices = "Linear Ramp|Radial Ramp",
     .purpose = "Linear Ramp runs from Start to End Point; Radial Ramp rings around the Start Point",
     .store = PopupParam::into<&RenderSettings::rampShape>},
    {.name = "Start Point", .kind = PF_Param_POINT, .point = {50, 0},
     .purpose = "where the ramp begins (Color B)",
     .store = PointParam::into<&RenderSettings::startX, &RenderSettings::startY>},
    {.name = "End Point", .kind = PF_Param_POINT, .point = {50, 100},
     .purpose = "where the ramp ends (Color A); for Radial Ramp, a point on the outer ring",
     .store = PointParam::into<&RenderSettings::endX, &RenderSettings::endY>},
    {.name = "Midpoint", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 50, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "where along the ramp the two colours meet half and half (acts between 10 and 90)",
     .store = SliderParam::fractionInto<&RenderSettings::midpoint>},
    {.name = "Curve", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 50, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "shaping of the ramp as it rises: Atmosphere eases it, Organic and Mineral hold Color B longer",
     .store = SliderParam::fractionInto<&RenderSettings::curve>},
    {.name = "Infiltration", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 50, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "leans the whole mix towards Color B (below 50) or Color A (above 50)",
     .store = SliderParam::fractionInto<&RenderSettings::infiltration>},
    {.name = "Scatter", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 0, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "how strongly noise breaks up the ramp (off at 1 and below)",
     .store = SliderParam::fractionInto<&RenderSettings::scatter>},
    {.name = "Scatter Scale", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 75, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "size of the noise: fine grain at 0, broad patches at 100",
     .store = SliderParam::fractionInto<&RenderSettings::scatterScale>},
    // The valid maximum is the raw 3600, not 3600 degrees in 16.16: hosts
    // have stored projects against this definition, so it stays.
    {.name = "Scatter Evolution", .kind = PF_Param_ANGLE,
     .valid = {0, 3600}, .value = 0,
     .purpose = "moves the noise; a full turn comes back (Organic: five turns; Mineral swings to and fro)",
     .store = AngleParam::radiansInto<&RenderSettings::scatterEvolution>},
    {.name = "Scatter Random Seed", .kind = PF_Param_FLOAT_SLIDER,
     .valid = {0, 10000}, .slider = {0, 10000}, .value = 0, .precision = 0,
     .purpose = "another number gives another noise pattern", .store = SliderParam::numberInto<&RenderSettings::scatterSeed>},
    {.name = "Color Mood", .kind = PF_Param_FLOAT_SLIDER, .valid = {-100, 100},
     .slider = {-100, 100}, .value = 0, .precision = 1,
     .purpose = "shifts both colours warmer (above 0, red and yellow) or cooler (below 0, green and blue)",
     .store = SliderParam::fractionInto<&RenderSettings::colorMood>},
    {.name = "Blend Mode", .kind = PF_Param_POPUP,
     .choice = static_cast<A_long>(BlendMode::Normal), .choices = "Normal|Overlay|Add",
     .purpose = "how the gradient covers the layer: Normal replaces it, Overlay contrasts, Add brightens",
     .store = PopupParam::into<&RenderSettings::blendMode>},
    {.name = "Opacity", .kind = PF_Param_FLOAT_SLIDER, .valid = {0, 100},
     .slider = {0, 100}, .value = 100, .precision = 1, .displayFlags = kPercentShown,
     .purpose = "how much of the gradient shows over the layer; its alpha is always kept",
     .store = SliderParam::fractionInto<&RenderSettings::opacity>},
});

// The input layer and every row.
inline constexpr ParamIndex PARAM_COUNT = static_cast<ParamIndex>(kParamTable.size() + 1);

// Every row of a kind the set-up declares, with a name the host's field
// holds; every popup's default among its choices; every named position a
// row. (Whether each row's conversion is of its kind cannot be asked here:
// with the sanitizers on, a function's address is not a constant to compare;
// the render tests would read the wrong member of the host's record.)
constexpr bool tableIsWhole() {
    for (const ParamEntry& e : kParamTable) {
        if (std::string_view(e.name).size() > PF_MAX_EFFECT_PARAM_NAME_LEN || !isDeclaredKind(e.kind)) return false;
        if (e.kind == PF_Param_POPUP && (e.choices.empty() || e.choice < 1 || e.choice > choiceCount(e.choices)))
            return false;
    }
    return PARAM_OPACITY < PARAM_COUNT;
}
static_assert(tableIsWhole());

}  // namespace brimvale
