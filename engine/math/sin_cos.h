// Correctly rounded single-precision sine and cosine (round to nearest, ties
// to even) for every float, evaluated in double precision with + - * / only:
// the same bits on every platform and C library.
#pragma once

namespace brimvale::math {

float sin(float x);
float cos(float x);
// Both at once, sharing the reduction; the same bits as sin and cos.
void sinCos(float x, float* s, float* c);

}  // namespace brimvale::math
