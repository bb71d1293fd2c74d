#pragma once

#include "step_inline.h"

namespace brimvale {

// Quintic fade 6t^5 - 15t^4 + 10t^3. Does not clamp its argument.
BRIMVALE_STEP float smootherstep(float t) {
    return ((6.0f * t - 15.0f) * t + 10.0f) * t * (t * t);
}

}  // namespace brimvale
