#include "frei0r/api/plugin_api.h"
#include "frei0r/plugin_kind.h"

namespace brimvale::frei0r {

namespace {

// The gradient alone: Blend Mode and Opacity say how it covers an input, and
// a source has none, so they keep their defaults (Normal, 100) and the frame
// is the gradient over opaque black, which Normal at 100 replaces.
constexpr auto kSourceParams = [] {
    std::array<ParamIndex, PARAM_COUNT - 3> rows{};
    std::size_t n = 0;
    for (int i = PARAM_INPUT + 1; i < PARAM_COUNT; ++i)
        if (i != PARAM_BLEND_MODE && i != PARAM_OPACITY) rows[n++] = static_cast<ParamIndex>(i);
    return rows;
}();

}  // namespace

const PluginKind kPluginKind{F0R_PLUGIN_TYPE_SOURCE, "Brimvale Source", "Natural-looking gradient, opaque",
                             kSourceParams};

}  // namespace brimvale::frei0r
