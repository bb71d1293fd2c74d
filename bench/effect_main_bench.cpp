// Renders the benchmark scenarios S1 to S3 at 3840 x 2160 through EffectMain
// of the plug-in, with the stand-in host of tests/host: Brimvale.so in the
// Linux build, Brimvale.aex in the Windows build (run under Wine). After one
// warm-up render of each, the scenarios take turns for REPS rounds; prints one
// line per scenario, "S1 MEDIAN_MS", the median wall time of its renders.
// wine_pairs runs both builds in turn and compares them.
//
// Usage: effect_main_bench [REPS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/host/test_host.h"

using namespace brimvale;
using namespace brimvale::testhost;

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// The scenarios of bench/scenarios.h in the host's units (points in pixels,
// sliders in percent, the angle in degrees), each at its pixel depth.
struct Scenario {
    const char* name;
    PF_PixelFormat format;
    A_long model, rampShape;
    double startX, startY, endX, endY;  // fractions of the frame
    double scatter, scatterScale, curve, evolutionDegrees, seed;
};

const Scenario kScenarios[] = {
    // S1: Atmosphere, linear from corner to corner, no scatter, 8-bit.
    {"S1", PF_PixelFormat_ARGB32, 1, 1, 0.0, 0.0, 1.0, 1.0, 0, 0, -1, 0, 0},
    // S2: Organic, radial from the centre, Scatter 50, Evolution 90 degrees, seed 1234, 16-bit.
    {"S2", PF_PixelFormat_ARGB64, 2, 2, 0.5, 0.5, 1.0, 0.5, 50, -1, -1, 90, 1234},
    // S3: Mineral, the default linear ramp, Scatter 50, Scatter Scale 20, Curve 80, float.
    {"S3", PF_PixelFormat_ARGB128, 3, 1, -1, -1, -1, -1, 50, 20, 80, 0, 0},
};

// A render of one scenario, its frames and records made once.
struct Job {
    const Scenario& scenario;
    Frame input, output;
    ParamSet params;
    std::vector<double> ms;

    Job(const Scenario& s, Frame in, Frame out) : scenario(s), input(std::move(in)), output(std::move(out)) {
        params = defaultParams(input.world);
        params[PARAM_MODEL].u.pd.value = s.model;
        params[PARAM_RAMP_SHAPE].u.pd.value = s.rampShape;
        if (s.startX >= 0) {  // else the default points
            params[PARAM_START_POINT].u.td.x_value = fixed(s.startX * kWidth);
            params[PARAM_START_POINT].u.td.y_value = fixed(s.startY * kHeight);
            params[PARAM_END_POINT].u.td.x_value = fixed(s.endX * kWidth);
            params[PARAM_END_POINT].u.td.y_value = fixed(s.endY * kHeight);
        }
        params[PARAM_SCATTER].u.fs_d.value = s.scatter;
        if (s.scatterScale >= 0) params[PARAM_SCATTER_SCALE].u.fs_d.value = s.scatterScale;
        if (s.curve >= 0) params[PARAM_CURVE].u.fs_d.value = s.curve;
        params[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(s.evolutionDegrees);
        params[PARAM_SCATTER_SEED].u.fs_d.value = s.seed;
    }

    // One render; its wall time in ms, or a negative value if it failed.
    double render() {
        TestHost host;
        host.pixelFormat = scenario.format;
        const auto start = std::chrono::steady_clock::now();
        const PF_Err err = host.call(PF_Cmd_RENDER, params.list(), &output.world);
        const auto end = std::chrono::steady_clock::now();
        return err == PF_Err_NONE ? std::chrono::duration<double, std::milli>(end - start).count() : -1.0;
    }
};

template <class Pixel>
Job makeJob(const Scenario& s) {
    return Job(s, makeFrame<Pixel>(kWidth, kHeight, 0, 3), makeFrame<Pixel>(kWidth, kHeight, 0, 4));
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::atoi(argv[1]) : 7;
    if (reps < 1) {
        std::fprintf(stderr, "usage: effect_main_bench [REPS]\n");
        return 2;
    }
    std::vector<Job> jobs;
    jobs.push_back(makeJob<Pixel8>(kScenarios[0]));
    jobs.push_back(makeJob<Pixel16>(kScenarios[1]));
    jobs.push_back(makeJob<PixelFloat>(kScenarios[2]));
    for (Job& job : jobs) {
        if (job.render() < 0) {  // the warm-up: threads started, pages touched
            std::fprintf(stderr, "effect_main_bench: %s failed to render\n", job.scenario.name);
            return 1;
        }
    }
    for (int r = 0; r < reps; ++r) {
        for (Job& job : jobs) job.ms.push_back(job.render());
    }
    for (Job& job : jobs) {
        std::sort(job.ms.begin(), job.ms.end());
        std::printf("%s %.3f\n", job.scenario.name, job.ms[job.ms.size() / 2]);
    }
    return 0;
}
