// What the tool does with each kind of parameter, one entry per kind: how it
// reads the kind's definition and writes a value into the host's record, how
// it parses, shows, lists as JSON, records, animates and resizes a value. Everything
// else in the tool goes through this table, so a new kind is one entry here
// (and its plug-in side in plugin/param_kinds.h, keyed by the same host type).
// The plug-in's facets of a kind live apart from these because these need
// text and JSON code that the plug-in must not link.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/effect_api.h"
#include "values.h"

namespace brimvale::cli {

using Json = nlohmann::ordered_json;

struct KindTraits {
    ParamKind kind;
    PF_ParamType hostType;  // the host's record of this kind
    const char* name;       // as listings and messages call it
    bool animates;          // --animate takes it

    // The definition's default and limits, as the effect declared them.
    void (*read)(const PF_ParamDef& def, ParamInfo& info);
    // A value into the host's record, in host units.
    void (*write)(PF_ParamDef& def, const ParamInfo& info, const UserValue& value);

    // A value as a user types it; the default; a value between two others.
    UserValue (*parse)(const ParamInfo& param, std::string_view text, Size size);
    UserValue (*byDefault)(const ParamInfo& param, Size size);
    UserValue (*interpolate)(const UserValue& from, const UserValue& to, std::int64_t i, std::int64_t n);
    // A value made for one output size, for another.
    UserValue (*resize)(const UserValue& value, Size from, Size to);

    // The listing's default and accepted values, and the JSON listing's fields.
    std::string (*shownDefault)(const ParamInfo& param);
    std::string (*shownRange)(const ParamInfo& param);
    void (*listJson)(const ParamInfo& param, Json& j);

    // A value in the settings record, and a recorded value as text that
    // parse() takes (throws std::invalid_argument for the wrong shape).
    Json (*recorded)(const ParamInfo& param, const UserValue& value);
    std::string (*typed)(const ParamInfo& param, const Json& value);
};

// The entry of a kind the tool knows.
const KindTraits& kindTraits(ParamKind kind);

// The entry for a host record type, or nullptr for one the tool does not handle.
const KindTraits* kindOfHostType(PF_ParamType type);

}  // namespace brimvale::cli
