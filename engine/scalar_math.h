// The single-precision transcendental functions of the per-pixel path and of
// everything computed once per frame. Every call of the engine goes through
// these, so that replacing the C library's versions is a change to this file.
#pragma once

#include <cmath>

namespace brimvale {

inline float powerOf(float x, float e) { return powf(x, e); }
inline float expOf(float x) { return expf(x); }
inline float cubeRootOf(float x) { return cbrtf(x); }
inline float sineOf(float x) { return sinf(x); }
inline float atan2Of(float y, float x) { return atan2f(y, x); }

// sin and cos of one angle from a single evaluation.
inline void sinCosOf(float angle, float* s, float* c) {
#if defined(__GLIBC__)
    sincosf(angle, s, c);
#else
    *s = sinf(angle);
    *c = cosf(angle);
#endif
}

}  // namespace brimvale
