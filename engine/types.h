// Colour records and popup values shared by the whole renderer.
#pragma once

#include <cstdint>

#include "engine/model_list.h"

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

// Popup values arrive counted from 1, exactly as the host delivers them. The
// fixed 32-bit underlying type makes every int32 a valid value of the type,
// so a value outside the choices is well defined and falls back as below.
// The models' popup is engine/model_list.h.
enum class RampShape : std::int32_t { Linear = 1, Radial = 2 };  // any other value: t = 0 (see makeRampPlan)
enum class BlendMode : std::int32_t { Normal = 1, Overlay = 2, Add = 3 };

// The blend that composites: every value but Overlay and Add is Normal.
constexpr BlendMode effectiveBlendMode(BlendMode mode) {
    return mode == BlendMode::Overlay || mode == BlendMode::Add ? mode : BlendMode::Normal;
}

}  // namespace brimvale
