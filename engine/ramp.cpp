#include "ramp.h"

#include <cmath>

#include "clamp.h"

namespace brimvale {

float rampPosition(float x, float y, const RenderSettings& settings) {
    const float dx = settings.endX - settings.startX;
    const float dy = settings.endY - settings.startY;
    float t = 0.0f;
    if (settings.rampShape == static_cast<std::int32_t>(RampShape::Linear)) {
        // Projection in normalised units, without aspect correction.
        const float len2 = dx * dx + dy * dy;
        if (len2 >= 0.0001f) t = ((y - settings.startY) * dy + (x - settings.startX) * dx) / len2;
    } else if (settings.rampShape == static_cast<std::int32_t>(RampShape::Radial)) {
        // Horizontal distances in units of the height: rings are circles in pixels.
        const float aspect = static_cast<float>(settings.width) / static_cast<float>(settings.height);
        const float ex = dx * aspect;
        const float d = sqrtf(ex * ex + dy * dy);
        if (d >= 0.0001f) {
            const float px = (x - settings.startX) * aspect;
            const float py = y - settings.startY;
            t = sqrtf(px * px + py * py) * (1.0f / d);
        }
    }
    return clamp01(t);
}

float applyMidpoint(float t, float midpoint) {
    const float m = clampTo(midpoint, 0.1f, 0.9f);
    if (t >= m) return ((t - m) / (1.0f - m) + 1.0f) * 0.5f;
    return (t / m) * 0.5f;
}

}  // namespace brimvale
