// Hash-based value noise and the two-octave, looping scatter noise.
#pragma once

#include <cmath>

#include "step_inline.h"

namespace brimvale {

// 2-D value noise over the integer lattice with a continuous seed coordinate z.
float valueNoise(float x, float y, float z);

// The hash of one lattice corner: the fractional part of sin(argument) times
// the gain. Exposed so that a lattice walk can reuse corner values.
float latticeHash(float argument);

// The bilinear blend of one lattice cell as valueNoise groups it,
// a + b*ux + c*uy + d*ux*uy: a = h00, b = h10 - h00, c = h01 - h00 and
// d = h00 - h10 - h01 + h11 depend on the cell and the seed alone.
struct CellBlend {
    float a, b, c, d;
};

// The seed coordinate's share of every corner's hash argument.
BRIMVALE_STEP float seedTerm(float z) { return z * 43.2f; }

// The hash factors of a lattice point's column and row: corner (i, j) hashes
// latticeArgument(i, j, Z) = (i * kColumn + j * kRow) + Z.
inline constexpr float kHashColumn = 12.9898f;
inline constexpr float kHashRow = 78.233f;
BRIMVALE_STEP float latticeArgument(float i, float j, float Z) { return (i * kHashColumn + j * kHashRow) + Z; }

// A corner's hash from the sine of its argument: the fractional part of the
// sine times the gain. latticeHash(a) = hashOfSine(sin a).
BRIMVALE_STEP float hashOfSine(float s) {
    const float v = s * 43758.547f;
    return v - floorf(v);
}

// A cell's blend from the hashes of its four corners.
BRIMVALE_STEP CellBlend blendOfCorners(float h00, float h10, float h01, float h11) {
    return {h00, h10 - h00, h01 - h00, h00 - h10 - h01 + h11};
}

// The blend of the cell whose lower corner is (i, j), whole numbers as floats,
// for the seed term Z. Every corner is hashed from its own lattice point,
// exactly as the cell that owns it as its (i, j) corner hashes it, so
// neighbouring cells agree and the noise stays continuous across cell borders.
BRIMVALE_STEP CellBlend cellBlend(float i, float j, float Z) {
    const float i1 = i + 1.0f;
    const float j1 = j + 1.0f;
    return blendOfCorners(latticeHash(latticeArgument(i, j, Z)), latticeHash(latticeArgument(i1, j, Z)),
                          latticeHash(latticeArgument(i, j1, Z)), latticeHash(latticeArgument(i1, j1, Z)));
}

// The value of a cell at fade weights (ux, uy) is blendCell(a, b, c, d, ux,
// uy) of cell_blend-inl.h, included where it is used (it is compiled once per
// instruction set in the vector kernels).

// The second octave samples at twice the frequency, offset by (5.3, 1.7).
BRIMVALE_STEP float secondOctaveX(float x) { return 2.0f * x + 5.3f; }
BRIMVALE_STEP float secondOctaveY(float y) { return 2.0f * y + 1.7f; }

// The three seed fields of scatterNoise lie 100 apart: field 0 is the seed
// itself, fields 1 and 2 are seedOfField(seed, 1) and seedOfField(seed, 2).
inline constexpr float kSeedFieldStep = 100.0f;
BRIMVALE_STEP float seedOfField(float seed, int field) { return seed + static_cast<float>(field) * kSeedFieldStep; }

// Weights of the six scatterNoise taps for one angle: the base octave P and
// the second octave Q of the fields seed, seed + 100 and seed + 200.
//
// In closed form, with F = 0.7 P + 0.3 Q for each field, the sum is
// ((3 - cos)/8)((1 - sin) F0 + (1 + sin) F100) + ((1 + cos)/4) F200: two
// lerps of the fields, so the weights are never negative and sum to 1 at
// every angle, and the noise returns to its start after each full turn. The
// folded products are the literals below (0.7 * 3/8 = 0.2625,
// 0.7 * 1/8 = 0.0875, 0.3 * 3/8 = 0.1125, 0.3 * 1/8 = 0.0375,
// 0.7 / 4 = 0.175, 0.3 / 4 = 0.075), each rounded once to float.
struct ScatterWeights {
    float p0, q0, p100, q100, p200, q200;
};
ScatterWeights scatterWeights(float angle);

// The weighted sum of the six taps, in the order the weights are listed.
BRIMVALE_STEP float sumTaps(const ScatterWeights& w, float p0, float q0, float p100, float q100, float p200, float q200) {
    return p0 * w.p0 + q0 * w.q0 + p100 * w.p100 + q100 * w.q100 + p200 * w.p200 + q200 * w.q200;
}

// Six valueNoise taps over three seed fields, cross-faded by the angle so that
// the noise returns to its start after every full turn.
float scatterNoise(float x, float y, const ScatterWeights& weights, float seed);
float scatterNoise(float x, float y, float angle, float seed);

}  // namespace brimvale
