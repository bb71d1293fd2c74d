#pragma once

namespace brimvale {

// Upper bound first, then lower bound. Written with comparisons so that a NaN
// comes out as the lower bound instead of travelling on.
inline float clampTo(float v, float lo, float hi) {
    v = v > hi ? hi : v;
    return v > lo ? v : lo;
}

inline float clamp01(float v) { return clampTo(v, 0.0f, 1.0f); }

}  // namespace brimvale
