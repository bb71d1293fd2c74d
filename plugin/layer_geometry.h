// Where the output buffer lies on the layer, from what the host says of the
// layer in PF_InData: its full-resolution size, the downsample factors, the
// pixel aspect ratio and the layer's corner in an expanded input buffer.
#pragma once

#include "engine/layer_mapping.h"
#include "host/effect_api.h"

namespace brimvale {

// Host units converted once, in double and rounded to float at the end. At
// full resolution with square pixels and the buffer equal to the layer the
// result is wholeFrameMapping of the output, to the bit. A host record that
// describes no layer (a size, numerator or denominator below 1) is taken as
// that ordinary case.
LayerMapping layerMappingOf(const PF_InData& in_data, const PF_LayerDef& output);

// The same with the layer's top-left corner given in the output's own
// pixels, as a smart render learns it from the output's origin.
LayerMapping layerMappingAt(const PF_InData& in_data, const PF_LayerDef& output, double cornerX, double cornerY);

}  // namespace brimvale
