#include "noise.h"

#include <cmath>

#include "engine/math/sin_cos.h"
#include "engine/smootherstep.h"

namespace brimvale {

#include "cell_blend-inl.h"

float latticeHash(float argument) {
    // Beyond a few hundred, one ulp of the argument times the gain changes the
    // value completely: the argument must be formed exactly as in cellBlend.
    return hashOfSine(math::sin(argument));
}

float valueNoise(float x, float y, float z) {
    const float i = floorf(x);
    const float j = floorf(y);
    const float ux = smootherstep(x - i);
    const float uy = smootherstep(y - j);
    const CellBlend cell = cellBlend(i, j, seedTerm(z));
    return blendCell(cell.a, cell.b, cell.c, cell.d, ux, uy);
}

ScatterWeights scatterWeights(float angle) {
    float s = 0.0f;
    float c = 0.0f;
    math::sinCos(angle, &s, &c);
    // The base and second octave's share of the fields seed and seed + 100.
    const float p = 0.2625f - 0.0875f * c;
    const float q = 0.112500004f - 0.0375f * c;
    return {p * (1.0f - s), q * (1.0f - s), p * (1.0f + s), q * (1.0f + s), 0.175f * (1.0f + c), 0.075f * (1.0f + c)};
}

float scatterNoise(float x, float y, const ScatterWeights& weights, float seed) {
    const float x2 = secondOctaveX(x);
    const float y2 = secondOctaveY(y);
    const float seed100 = seedOfField(seed, 1);
    const float seed200 = seedOfField(seed, 2);
    return sumTaps(weights, valueNoise(x, y, seed), valueNoise(x2, y2, seed), valueNoise(x, y, seed100),
                   valueNoise(x2, y2, seed100), valueNoise(x, y, seed200), valueNoise(x2, y2, seed200));
}

float scatterNoise(float x, float y, float angle, float seed) {
    return scatterNoise(x, y, scatterWeights(angle), seed);
}

}  // namespace brimvale
