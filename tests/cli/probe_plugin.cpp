// A plug-in that declares no parameters and renders what its host lends it:
// every pixel's red channel holds the OpenMP runtime's thread count
// (omp_get_max_threads) and green the number of the host's iteration
// threads that took part in a call of 48 blocks of 5 ms each, so that the
// tool's --threads can be seen in a file.
// BRIMVALE_PROBE_SLEEP_MS makes each render take that long.
#include <omp.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/effect_api.h"

namespace {

// One bit per thread index that ran a block.
PF_Err markThread(void* refcon, A_long thread, A_long, A_long) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (thread >= 0 && thread < 32) static_cast<std::atomic<unsigned>*>(refcon)->fetch_or(1u << thread);
    return PF_Err_NONE;
}

int iterationThreads(const PF_InData* in) {
    const void* suite = nullptr;
    if (in->pica_basicP->AcquireSuite(kPFIterate8Suite, kPFIterate8SuiteVersion1, &suite) != 0 || suite == nullptr)
        return 0;
    std::atomic<unsigned> seen{0};
    static_cast<const PF_Iterate8Suite1*>(suite)->iterate_generic(48, &seen, markThread);
    in->pica_basicP->ReleaseSuite(kPFIterate8Suite, kPFIterate8SuiteVersion1);
    return __builtin_popcount(seen.load());
}

unsigned char clamped(int n) { return static_cast<unsigned char>(n > 255 ? 255 : n); }

}  // namespace

extern "C" __attribute__((visibility("default"))) PF_Err EffectMain(PF_Cmd cmd, PF_InData* in, PF_OutData* out,
                                                                    PF_ParamDef**, PF_LayerDef* output, void*) {
    if (cmd == PF_Cmd_PARAMS_SETUP) out->num_params = 1;
    if (cmd != PF_Cmd_RENDER) return PF_Err_NONE;
    if (const char* ms = std::getenv("BRIMVALE_PROBE_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    const int threads = omp_get_max_threads();
    const int iterating = iterationThreads(in);
    // The tool renders this probe at 8 bits: alpha, red, green, blue.
    for (A_long y = 0; y < output->height; ++y) {
        auto* row = reinterpret_cast<unsigned char*>(output->data) + static_cast<std::ptrdiff_t>(y) * output->rowbytes;
        for (A_long x = 0; x < output->width; ++x) {
            row[4 * x] = 255;
            row[4 * x + 1] = clamped(threads);
            row[4 * x + 2] = clamped(iterating);
            row[4 * x + 3] = 0;
        }
    }
    return PF_Err_NONE;
}
