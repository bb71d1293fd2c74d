// Host positions of the parameters. The host stores projects by these
// positions and disk ids, so they never change.
#pragma once

namespace brimvale {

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

static_assert(PARAM_OPACITY == 16 && PARAM_COUNT == 17);

}  // namespace brimvale
