/*
 * Defines the filter's kPluginKind over a parameter list built at compile time.
 */
#include "frei0r/api/plugin_api.h"
#include "frei0r/plugin_kind.h"

namespace brimvale::frei0r {

namespace {

// Every parameter, in the effect's order.
constexpr auto kFilterParams = [] {
    std::array<ParamIndex, PARAM_COUNT - 1> rows{};
    // Starting one past PARAM_INPUT leaves the input out, hence PARAM_COUNT - 1 entries.
    for (int i = 0; i < PARAM_COUNT - 1; ++i) rows[i] = static_cast<ParamIndex>(PARAM_INPUT + 1 + i);
    return rows;
}();

}  // namespace

const PluginKind kPluginKind{F0R_PLUGIN_TYPE_FILTER, "Brimvale",
                             "Natural-looking gradient over the frame; the frame's alpha is kept", kFilterParams};

}  // namespace brimvale::frei0r
