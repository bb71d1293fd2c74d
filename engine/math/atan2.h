// Correctly rounded single-precision two-argument arc tangent for every pair
// of floats, with the special cases of the C standard's annex F, in double
// precision with + - * / only.
#pragma once

namespace brimvale::math {

float atan2(float y, float x);

}  // namespace brimvale::math
