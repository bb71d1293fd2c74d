// A plug-in that declares no parameters and renders what the host set up for
// it: every pixel's red channel holds the OpenMP runtime's thread count
// (omp_get_max_threads), so that the tool's --threads can be seen in a file.
// BRIMVALE_PROBE_SLEEP_MS makes each render take that long.
#include <omp.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/effect_api.h"

extern "C" __attribute__((visibility("default"))) PF_Err EffectMain(PF_Cmd cmd, PF_InData*, PF_OutData* out,
                                                                    PF_ParamDef**, PF_LayerDef* output, void*) {
    if (cmd == PF_Cmd_PARAMS_SETUP) out->num_params = 1;
    if (cmd != PF_Cmd_RENDER) return PF_Err_NONE;
    if (const char* ms = std::getenv("BRIMVALE_PROBE_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    const int threads = omp_get_max_threads();
    // The tool renders this probe at 8 bits: alpha, red, green, blue.
    for (A_long y = 0; y < output->height; ++y) {
        auto* row = reinterpret_cast<unsigned char*>(output->data) + static_cast<std::ptrdiff_t>(y) * output->rowbytes;
        for (A_long x = 0; x < output->width; ++x) {
            row[4 * x] = 255;
            row[4 * x + 1] = static_cast<unsigned char>(threads > 255 ? 255 : threads);
            row[4 * x + 2] = 0;
            row[4 * x + 3] = 0;
        }
    }
    return PF_Err_NONE;
}
