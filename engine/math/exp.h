// Correctly rounded single-precision exponential for every float, in double
// precision with + - * / only.
#pragma once

#include "double_double.h"

namespace brimvale::math {

float exp(float x);

// e^t in double-double with relative error below 2^-100, for |t.hi| <= 200:
// the accurate path shared with pow.
DoubleDouble expAccurate(DoubleDouble t);

}  // namespace brimvale::math
