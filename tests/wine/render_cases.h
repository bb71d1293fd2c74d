// The frames rendered on both platforms for the cross-platform comparison:
// every model with Scatter off and on, each in the three pixel formats, over
// one fixed input layer.
#pragma once

#include <cstdint>
#include <vector>

#include "standin_host.h"

namespace brimvale::standin {

struct RenderCase {
    const char* name;
    bool scatterOn;
    HostValues values;
};

inline constexpr A_long kCaseWidth = 192;
inline constexpr A_long kCaseHeight = 108;
inline constexpr PF_PixelFormat kCaseFormats[] = {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64,
                                                  PF_PixelFormat_ARGB128};

const std::vector<RenderCase>& renderCases();

// A tightly packed frame of `format` holding the fixed input pattern: colour
// and alpha vary across the frame, some pixels fully transparent.
std::vector<unsigned char> inputPattern(PF_PixelFormat format, A_long width, A_long height);

// Renders one case in one format; the result is the output frame's bytes, or
// empty when EffectMain reported an error.
std::vector<unsigned char> renderCase(EffectMainFn effectMain, const RenderCase& c, PF_PixelFormat format);

}  // namespace brimvale::standin
