// The frames rendered on both platforms for the cross-platform comparison:
// every model with Scatter off and on, each in the three pixel formats and
// by both the render command and the smart pair, over
// the same input layer, through the plug-in's EffectMain; two of them on a
// layer the buffer does not simply equal.
#pragma once

#include <cstdint>
#include <vector>

#include "support/host/test_host.h"

namespace brimvale::testhost {

// Parameter values in the units the host's user sets them; points as
// fractions of the output size.
struct CaseValues {
    A_long model, rampShape;
    double startX, startY, endX, endY;
    double midpoint, curve, infiltration;  // percent
    double scatter, scatterScale;          // percent
    double evolutionDegrees, seed;
    double colorMood;  // -100 to 100
    A_long blendMode;
    double opacity;  // percent
};

struct RenderCase {
    const char* name;
    bool scatterOn;
    CaseValues values;
    hostsim::LayerDescription layer{0, 0};  // width 0: the output is the whole layer
};

inline constexpr int kCaseWidth = 192;
inline constexpr int kCaseHeight = 108;
inline constexpr PF_PixelFormat kCaseFormats[] = {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64,
                                                  PF_PixelFormat_ARGB128};

const std::vector<RenderCase>& renderCases();

std::size_t pixelBytes(PF_PixelFormat format);

// How the host drives the render: PF_Cmd_RENDER, or the smart pair with the
// same buffers placed on the layer.
enum class HostMode { Classic, Smart };
inline constexpr HostMode kHostModes[] = {HostMode::Classic, HostMode::Smart};

// Renders one case in one format and returns the output frame's bytes, rows
// tightly packed; empty when EffectMain reported an error.
std::vector<std::uint8_t> renderCase(const RenderCase& c, PF_PixelFormat format, HostMode mode);

}  // namespace brimvale::testhost
