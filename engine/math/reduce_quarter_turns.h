// Exact reduction of a float angle by pi/2 (Payne-Hanek): the float's 24-bit
// integer significand times a 192-bit window of the bits of 2/pi, in integer
// arithmetic, so that even the float nearest a multiple of pi/2 keeps more
// than 128 significant bits of its remainder.
#pragma once

#include <cstdint>

#include "double_double.h"

namespace brimvale::math {

struct ReducedAngle {
    std::uint32_t quadrant;  // x = quadrant * pi/2 + r, modulo 2 pi
    DoubleDouble r;          // |r| <= pi/4, relative error below 2^-100
};

// For finite x with |x| >= pi/4.
ReducedAngle reduceQuarterTurns(float x);

}  // namespace brimvale::math
