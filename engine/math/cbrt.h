// Correctly rounded single-precision real cube root for every float (the
// sign of x is kept), in double precision with + - * / only.
#pragma once

namespace brimvale::math {

float cbrt(float x);

}  // namespace brimvale::math
