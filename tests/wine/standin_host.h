// A small stand-in for the compositing host: the records, callbacks and
// suites the effect uses, and the calls that drive it one command at a time.
// It is built for Linux and for Windows, so the same calls reach Brimvale.so
// and Brimvale.aex.
#pragma once

#include <string>
#include <vector>

#include "host/effect_api.h"
#include "plugin_library.h"

namespace brimvale::standin {

// Parameter values in the units the host's user sets them. Points are
// fractions of the output size here; the host hands them over as 16.16
// fixed-point pixel positions.
struct HostValues {
    A_long model = 1;
    PF_Pixel colorA{255, 25, 35, 80};
    PF_Pixel colorB{255, 255, 140, 50};
    A_long rampShape = 1;
    double startX = 0.5, startY = 0.0, endX = 0.5, endY = 1.0;
    double midpoint = 50, curve = 50, infiltration = 50;  // percent
    double scatter = 0, scatterScale = 75;                // percent
    double evolutionDegrees = 0;
    double seed = 0;
    double colorMood = 0;  // -100 to 100
    A_long blendMode = 1;
    double opacity = 100;  // percent
};

// What the host saw of the suites during the last command.
struct SuiteLog {
    int acquired = 0;
    int released = 0;
    std::vector<std::string> names;  // every acquisition, in order
};

// A host-owned frame buffer of one pixel format, rows tightly packed.
struct HostWorld {
    PF_PixelFormat format = PF_PixelFormat_ARGB32;
    PF_LayerDef world{};
};

std::size_t pixelBytes(PF_PixelFormat format);

// Runs one command with the host's records set up as a fresh host would.
// `suites` (optional) receives the suite traffic of the call.
PF_Err sendCommand(EffectMainFn effectMain, PF_Cmd cmd, PF_OutData& out, SuiteLog* suites = nullptr);

// Records of every add_param call of PARAMS_SETUP.
struct AddedParam {
    PF_ParamIndex index;
    PF_ParamDef def;
};
PF_Err paramsSetup(EffectMainFn effectMain, PF_OutData& out, std::vector<AddedParam>& added);

// RENDER of `output` over `input` (both of `output.format`) with `values`.
PF_Err render(EffectMainFn effectMain, const HostValues& values, const HostWorld& input,
              const HostWorld& output, SuiteLog* suites = nullptr);

}  // namespace brimvale::standin
