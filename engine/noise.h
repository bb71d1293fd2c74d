// Hash-based value noise and the two-octave, looping scatter noise.
#pragma once

namespace brimvale {

// 2-D value noise over the integer lattice with a continuous seed coordinate z.
float valueNoise(float x, float y, float z);

// Six valueNoise taps over three seed fields, cross-faded by the angle so that
// the noise returns to its start after every full turn.
float scatterNoise(float x, float y, float angle, float seed);

// The hash of one lattice corner: the fractional part of sin(argument) times
// the gain. Exposed so that a lattice walk can reuse corner values.
float latticeHash(float argument);

// sin and cos of one angle from a single evaluation.
void sinCos(float angle, float* s, float* c);

}  // namespace brimvale
