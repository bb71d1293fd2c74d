// sRGB transfer functions and the Oklab colour space, in single precision.
#pragma once

#include "clamp.h"
#include "types.h"

namespace brimvale {

float srgbToLinear(float c);
float linearToSrgb(float c);
OklabColor linearSrgbToOklab(float r, float g, float b);
RgbColor oklabToLinearSrgb(OklabColor lab);
OklabColor srgbToOklab(RgbColor color);
// Clips out-of-gamut colours channel by channel in linear light.
RgbColor oklabToSrgbClamped(OklabColor lab);

}  // namespace brimvale
