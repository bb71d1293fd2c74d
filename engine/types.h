// Colour records and popup values shared by the whole renderer.
#pragma once

#include <cstdint>

namespace brimvale {

// Three channels, sRGB-encoded or linear as the user states.
struct RgbColor {
    float r;
    float g;
    float b;
};

struct OklabColor {
    float L;
    float a;
    float b;
};

// Popup values arrive counted from 1, exactly as the host delivers them.
enum class GradientModel : std::int32_t { Atmosphere = 1, Organic = 2, Mineral = 3 };
enum class RampShape : std::int32_t { Linear = 1, Radial = 2 };
enum class BlendMode : std::int32_t { Normal = 1, Overlay = 2, Add = 3 };

}  // namespace brimvale
