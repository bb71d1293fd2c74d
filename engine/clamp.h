#pragma once

#include "step_inline.h"

namespace brimvale {

// Upper bound first, then lower bound. Written with comparisons so that a NaN
// comes out as the lower bound instead of travelling on.
BRIMVALE_STEP float clampTo(float v, float lo, float hi) {
    v = v > hi ? hi : v;
    return v > lo ? v : lo;
}

BRIMVALE_STEP float clamp01(float v) { return clampTo(v, 0.0f, 1.0f); }

}  // namespace brimvale
