/*
 * Sends one pixel to the shading function of its model, after effectiveModel has settled the popup
 * value; Atmosphere also takes whatever the switch leaves over.
 */
#include "models.h"

namespace brimvale {

RgbColor shadePixel(float t, float x, float y, const RenderSettings& settings) {
    switch (effectiveModel(settings.model)) {
        case GradientModel::Organic:
            return shadeOrganic(t, x, y, settings);
        case GradientModel::Mineral:
            return shadeMineral(t, x, y, settings);
        case GradientModel::Atmosphere:
            break;
    }
    return shadeAtmosphere(t, x, y, settings);
}

}  // namespace brimvale
