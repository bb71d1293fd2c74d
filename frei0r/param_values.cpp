/*
 * Converts parameters between frei0r's value records and the host records that the parameter table
 * reads. defaultValues fills one record per table row, setValue and getValue translate a single
 * record in either direction, and settingsOf runs every row's store to build the render settings.
 * The frame size kept beside the records is needed throughout, because points are stored in pixels
 * but travel as fractions. Popup text is resolved by choiceNamed on the way in and supplied by
 * choiceName on the way out.
 */
#include "frei0r/param_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layer_mapping.h"
#include "plugin/param_defaults.h"

namespace brimvale::frei0r {

namespace {

// A number as 16.16, rounded to nearest with halves away from zero as the
// command-line tool rounds, clamped to what 16.16 holds.
PF_Fixed fixedClamped(double v) {
    // The clamp must precede the cast, since converting a double outside the 32-bit range is
    // undefined. NaN would pass through it, so callers test for NaN first. As an example, 1.5
    // becomes 98304.
    return static_cast<PF_Fixed>(std::clamp(std::round(v * 65536.0), -2147483648.0, 2147483647.0));
}

double unitOf(double v) { return std::clamp(v, 0.0, 1.0); }

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, so bytes above 127 go
               // through unsigned char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        // The parts are views into text and live only as long as it does. Empty parts are kept, so
        // even an empty text yields one part.
        parts.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

// The choice a text names, counted from 1, or 0: a whole name, or a word
// that only one name has (so "radial" is Radial Ramp), in any case.
A_long choiceNamed(std::string_view choices, std::string_view text) {
    const std::vector<std::string_view> names = split(choices, '|');
    // Whole names go first, so a name that is also a word of another choice still selects itself.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (sameLetters(names[i], text)) return static_cast<A_long>(i + 1);
    A_long found = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::string_view word : split(names[i], ' ')) {
            if (!sameLetters(word, text)) continue;
            if (found != 0) return 0;  // more than one name has it
            found = static_cast<A_long>(i + 1);
            // Leaving after the first match keeps a name that repeats a word from counting as two
            // names.
            break;
        }
    }
    return found;
}

// Each popup's names as C strings, made once (a static's first use is
// thread-safe) and kept while the plug-in is loaded.
const std::string& choiceName(const ParamEntry& e, A_long choice) {
    // getValue hands out pointers into these strings, so the lists must stay unchanged once built.
    static const auto names = [] {
        std::array<std::vector<std::string>, PARAM_COUNT> all;
        for (const ParamEntry& row : kParamTable)
            if (row.kind == PF_Param_POPUP)
                for (std::string_view name : split(row.choices, '|')) all[row.position].emplace_back(name);
        return all;
    }();
    const std::vector<std::string>& list = names[e.position];
    // A stored choice is always one of the list; the first stands in otherwise.
    return choice >= 1 && static_cast<std::size_t>(choice) <= list.size() ? list[choice - 1] : list.front();
}

}  // namespace

ParamValues defaultValues(std::int32_t width, std::int32_t height) {
    ParamValues values{};
    values.width = width;
    values.height = height;
    for (const ParamEntry& e : kParamTable) {
        PF_ParamDef& def = values.records[e.position];
        def.param_type = e.kind;
        defaults::setDefaultValue(e, def, width, height);
    }
    return values;
}

// setValue and getValue cast their untyped pointer by the same e.kind cases, so the three switches
// must agree.
int frei0rKindOf(const ParamEntry& e) {
    switch (e.kind) {
        case PF_Param_POPUP: return F0R_PARAM_STRING;
        case PF_Param_COLOR: return F0R_PARAM_COLOR;
        case PF_Param_POINT: return F0R_PARAM_POSITION;
        default: return F0R_PARAM_DOUBLE;  // sliders and the angle
    }
}

void setValue(ParamValues& values, const ParamEntry& e, const void* value) {
    if (value == nullptr) return;
    PF_ParamDef& def = values.records[e.position];
    switch (e.kind) {
        case PF_Param_POPUP: {
            const char* text = *static_cast<const f0r_param_string*>(value);
            if (text == nullptr) return;
            if (const A_long choice = choiceNamed(e.choices, text); choice != 0) def.u.pd.value = choice;
            return;
        }
        case PF_Param_COLOR: {
            const auto& c = *static_cast<const f0r_param_color_t*>(value);
            // One NaN channel rejects the whole colour, so a record is never half updated.
            if (std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b)) return;
            // Halves round up here: 0.5 gives 127.5, stored as 128, which getValue returns as
            // about 0.502.
            const auto byte = [](float v) { return static_cast<A_u_char>(std::lround(unitOf(v) * 255.0)); };
            def.u.cd.value.red = byte(c.r);
            def.u.cd.value.green = byte(c.g);
            def.u.cd.value.blue = byte(c.b);
            return;
        }
        case PF_Param_POINT: {
            const auto& p = *static_cast<const f0r_param_position_t*>(value);
            if (std::isnan(p.x) || std::isnan(p.y)) return;
            // Positions outside the frame are kept: 1.5 on a 200-pixel width is stored as pixel
            // 300.
            def.u.td.x_value = fixedClamped(p.x * values.width);
            def.u.td.y_value = fixedClamped(p.y * values.height);
            return;
        }
        case PF_Param_ANGLE: {
            const double turns = *static_cast<const f0r_param_double*>(value);
            // A quarter turn is stored as 90 degrees, 5898240 in 16.16; the clamp takes effect a
            // little past 91 turns.
            if (!std::isnan(turns)) def.u.ad.value = fixedClamped(turns * 360.0);
            return;
        }
        default: {
            const double d = *static_cast<const f0r_param_double*>(value);
            // On a range of -100 to 100, 0.75 is stored as 50.
            if (!std::isnan(d)) def.u.fs_d.value = e.slider.min + unitOf(d) * (e.slider.max - e.slider.min);
            return;
        }
    }
}

void getValue(const ParamValues& values, const ParamEntry& e, void* value) {
    if (value == nullptr) return;
    const PF_ParamDef& def = values.records[e.position];
    switch (e.kind) {
        // frei0r's string type is a non-const char pointer, hence the cast; the text belongs to
        // choiceName's static list, so the caller must neither write to it nor free it.
        case PF_Param_POPUP:
            *static_cast<f0r_param_string*>(value) = const_cast<char*>(choiceName(e, def.u.pd.value).c_str());
            return;
        case PF_Param_COLOR: {
            const PF_Pixel& p = def.u.cd.value;
            *static_cast<f0r_param_color_t*>(value) = {p.red / 255.0f, p.green / 255.0f, p.blue / 255.0f};
            return;
        }
        // Undoes setValue's scaling, so both sides must be non-zero; f0r_construct refuses a frame
        // without them.
        case PF_Param_POINT:
            *static_cast<f0r_param_position_t*>(value) = {def.u.td.x_value / 65536.0 / values.width,
                                                          def.u.td.y_value / 65536.0 / values.height};
            return;
        case PF_Param_ANGLE: *static_cast<f0r_param_double*>(value) = def.u.ad.value / 65536.0 / 360.0; return;
        // The inverse of setValue's slider mapping, which needs max and min to differ.
        default:
            *static_cast<f0r_param_double*>(value) =
                (def.u.fs_d.value - e.slider.min) / (static_cast<double>(e.slider.max) - e.slider.min);
            return;
    }
}

RenderSettings settingsOf(const ParamValues& values) {
    const LayerMapping layer = wholeFrameMapping(values.width, values.height);
    RenderSettings s{};
    for (const ParamEntry& e : kParamTable) e.store(s, values.records[e.position], layer);
    s.width = values.width;
    s.height = values.height;
    return s;
}

}  // namespace brimvale::frei0r
