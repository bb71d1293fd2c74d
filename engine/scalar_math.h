// The single-precision transcendental functions of the per-pixel path and of
// everything computed once per frame: the project's correctly rounded ones
// (engine/math), so that a frame is the same on every C library.
#pragma once

#include "engine/math/atan2.h"
#include "engine/math/cbrt.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"

namespace brimvale {

inline float powerOf(float x, float e) { return math::pow(x, e); }
inline float expOf(float x) { return math::exp(x); }
inline float cubeRootOf(float x) { return math::cbrt(x); }
inline float sineOf(float x) { return math::sin(x); }
inline float atan2Of(float y, float x) { return math::atan2(y, x); }

// sin and cos of one angle from a single evaluation.
inline void sinCosOf(float angle, float* s, float* c) { math::sinCos(angle, s, c); }

}  // namespace brimvale
