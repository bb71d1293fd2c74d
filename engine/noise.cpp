#include "noise.h"

#include <cmath>

#include "smootherstep.h"

namespace brimvale {

void sinCos(float angle, float* s, float* c) {
#if defined(__GLIBC__)
    sincosf(angle, s, c);
#else
    *s = sinf(angle);
    *c = cosf(angle);
#endif
}

float latticeHash(float argument) {
    // Beyond a few hundred, one ulp of the argument times the gain changes the
    // value completely: the argument must be formed exactly as in valueNoise.
    const float v = sinf(argument) * 43758.547f;
    return v - floorf(v);
}

float valueNoise(float x, float y, float z) {
    const float i = floorf(x);
    const float j = floorf(y);
    const float ux = smootherstep(x - i);
    const float uy = smootherstep(y - j);

    // Every corner is hashed from its own lattice point, exactly as the cell
    // that owns it as its (i, j) corner hashes it, so neighbouring cells agree
    // and the noise stays continuous across cell borders.
    const float X = i * 12.9898f;
    const float X1 = (i + 1.0f) * 12.9898f;
    const float Y = j * 78.233f;
    const float Y1 = (j + 1.0f) * 78.233f;
    const float Z = z * 43.2f;

    const float h00 = latticeHash((X + Y) + Z);
    const float h10 = latticeHash((X1 + Y) + Z);
    const float h01 = latticeHash((X + Y1) + Z);
    const float h11 = latticeHash((X1 + Y1) + Z);

    // Expanded bilinear form, left to right; the nested-lerp form rounds differently.
    return h00 + (h10 - h00) * ux + (h01 - h00) * uy + (h00 - h10 - h01 + h11) * ux * uy;
}

float scatterNoise(float x, float y, float angle, float seed) {
    float s = 0.0f;
    float c = 0.0f;
    sinCos(angle, &s, &c);
    const float x2 = 2.0f * x + 5.3f;
    const float y2 = 2.0f * y + 1.7f;

    const float p0 = valueNoise(x, y, seed);
    const float q0 = valueNoise(x2, y2, seed);
    const float p100 = valueNoise(x, y, seed + 100.0f);
    const float q100 = valueNoise(x2, y2, seed + 100.0f);
    const float p200 = valueNoise(x, y, seed + 200.0f);
    const float q200 = valueNoise(x2, y2, seed + 200.0f);

    const float wP0 = (0.2625f - 0.0875f * c) * (1.0f - s);
    const float wQ0 = (0.112500004f - 0.0375f * c) * (1.0f - s);
    const float wP100 = (0.2625f - 0.0875f * c) * (1.0f + s);
    const float wQ100 = (0.112500004f - 0.0375f * c) * (1.0f + s);
    const float wP200 = 0.175f * (1.0f + c);
    const float wQ200 = 0.075f * (1.0f + c);

    return p0 * wP0 + q0 * wQ0 + p100 * wP100 + q100 * wQ100 + p200 * wP200 + q200 * wQ200;
}

}  // namespace brimvale
