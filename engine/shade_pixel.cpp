#include "models.h"

namespace brimvale {

RgbColor shadePixel(float t, float x, float y, const RenderSettings& settings) {
    switch (settings.model) {
        case static_cast<std::int32_t>(GradientModel::Organic):
            return shadeOrganic(t, x, y, settings);
        case static_cast<std::int32_t>(GradientModel::Mineral):
            return shadeMineral(t, x, y, settings);
        default:
            return shadeAtmosphere(t, x, y, settings);
    }
}

}  // namespace brimvale
