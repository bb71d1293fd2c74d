#include "plugin/layer_geometry.h"

namespace brimvale {

namespace {

bool usable(const PF_RationalScale& scale) { return scale.num >= 1 && scale.den >= 1; }

double ratio(const PF_RationalScale& scale) {
    return static_cast<double>(scale.num) / static_cast<double>(scale.den);
}

}  // namespace

LayerMapping layerMappingOf(const PF_InData& in, const PF_LayerDef& output) {
    return layerMappingAt(in, output, in.pre_effect_source_origin_x, in.pre_effect_source_origin_y);
}

LayerMapping layerMappingAt(const PF_InData& in, const PF_LayerDef& output, double cornerX, double cornerY) {
    if (in.width < 1 || in.height < 1 || !usable(in.downsample_x) || !usable(in.downsample_y) ||
        !usable(in.pixel_aspect_ratio)) {
        return wholeFrameMapping(output.width, output.height);
    }
    // The layer's size in buffer pixels: at most 2^31 * 2^31 / 1 and at
    // least 1 / 2^32, so both it and its reciprocal are finite floats.
    const double extentX = static_cast<double>(in.width) * ratio(in.downsample_x);
    const double extentY = static_cast<double>(in.height) * ratio(in.downsample_y);
    // The layer as displayed, in square pixels at full resolution.
    const double displayWidth = static_cast<double>(in.width) * ratio(in.pixel_aspect_ratio);
    return {static_cast<float>(cornerX),
            static_cast<float>(cornerY),
            1.0f / static_cast<float>(extentX),
            1.0f / static_cast<float>(extentY),
            static_cast<float>(displayWidth) / static_cast<float>(in.height)};
}

}  // namespace brimvale
