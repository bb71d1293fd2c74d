// One row of the parameter table (param_table.h): what the host shows and
// stores of a parameter, and which conversion carries its value into
// RenderSettings. What a row's kind does with these fields is in
// param_kinds.h.
#pragma once

#include <string_view>

#include "engine/layer_mapping.h"
#include "engine/render_settings.h"
#include "host/effect_api.h"

namespace brimvale {

// Host positions, named in param_table.h.
enum ParamIndex : int;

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

// Reads one kind of host record and writes its RenderSettings field(s).
using StoreParam = void (*)(RenderSettings&, const PF_ParamDef&, const LayerMapping&);

struct ParamEntry {
    ParamIndex position{};  // given by the row's place in the table
    const char* name;     // as the host shows it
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
    StoreParam store = nullptr;     // its value into RenderSettings: one of its kind's conversions
};

// The number of a popup's choices: its names and the separators between them.
constexpr A_short choiceCount(std::string_view names) {
    A_short count = 1;
    for (char c : names)
        if (c == '|') ++count;
    return count;
}

}  // namespace brimvale
