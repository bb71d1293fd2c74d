// The effect's parameters in frei0r's kinds. An instance keeps each value as
// the effect's host keeps it (one host record per parameter table row), so
// the render goes through the table's own conversions and the frames match
// the plug-in's byte for byte. frei0r's values map onto them:
//   slider  a double in [0, 1] over the slider's range
//   colour  a colour of three floats in [0, 1], stored as the host's bytes
//   point   a position in fractions of the frame, stored in 16.16 pixels
//   angle   a double in turns (1 is 360 degrees; more turns and negative
//           turns as they are), stored in 16.16 degrees
//   popup   a string: a choice's name, or one word of it no other has
// A value that means nothing changes nothing: NaN, an unknown choice or a
// null pointer leave the parameter as it was. Out-of-range numbers are
// clamped: a slider to its range, a colour channel to [0, 1], a point and
// the angle to what 16.16 holds.
#pragma once

#include <array>
#include <cstdint>

#include "engine/render_settings.h"
#include "frei0r/api/plugin_api.h"
#include "plugin/param_table.h"

namespace brimvale::frei0r {

struct ParamValues {
    std::array<PF_ParamDef, PARAM_COUNT> records;  // indexed by host position; the input's is unused
    std::int32_t width, height;
};

// Every parameter at its default on a width x height frame.
ParamValues defaultValues(std::int32_t width, std::int32_t height);

// The frei0r kind a table row travels as.
int frei0rKindOf(const ParamEntry& e);

// value points to the row's frei0r kind (for a popup, to a char pointer).
void setValue(ParamValues& values, const ParamEntry& e, const void* value);
// Writes the value in the row's frei0r kind; a popup's name stays valid
// while the plug-in is loaded.
void getValue(const ParamValues& values, const ParamEntry& e, void* value);

// The render settings of the values, as the effect's render command makes them.
RenderSettings settingsOf(const ParamValues& values);

}  // namespace brimvale::frei0r
