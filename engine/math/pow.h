// Correctly rounded single-precision power for every pair of floats, with
// the special cases of the C standard's annex F, in double precision with
// + - * / and sqrt only. Exact results and results exactly halfway between
// two floats are recognised and rounded as such.
#pragma once

namespace brimvale::math {

float pow(float x, float y);

}  // namespace brimvale::math
