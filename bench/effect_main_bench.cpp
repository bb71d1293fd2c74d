// Renders the benchmark scenarios S1 to S3 at 3840 x 2160 through EffectMain
// of the plug-in, with the stand-in host of tests/host: Brimvale.so in the
// Linux build, Brimvale.aex in the Windows build (run under Wine), each
// through PF_Cmd_RENDER ("S1") and through the smart pair ("S1-smart"). After
// one warm-up render of each, the renders take turns for REPS rounds; prints
// one line per render, "S1 WALL_MS CPU_MS": the median of its renders' wall
// time and the mean of the process's CPU time (every thread) during them (a
// mean, as Wine counts CPU time in steps of 10 ms). wine_pairs runs both
// builds in turn and compares them.
//
// Usage: effect_main_bench [REPS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

#include "support/host/test_host.h"

using namespace brimvale;
using namespace brimvale::testhost;

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// CPU time of the whole process so far, in ms.
double processCpuMs() {
#if defined(_WIN32)
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime); };
    return (ticks(kernel) + ticks(user)) * 1e-4;  // 100 ns ticks
#else
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
#endif
}

// The wall and CPU time of one render, in ms.
struct Timing {
    double wall = -1.0;
    double cpu = -1.0;
};

// The scenarios of support/scenarios/scenarios.h in the host's units (points in pixels,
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
    bool smart;
    std::vector<double> wall, cpu;

    Job(const Scenario& s, Frame in, Frame out, bool smartPair)
        : scenario(s), input(std::move(in)), output(std::move(out)), smart(smartPair) {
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

    // One render; negative times if it failed.
    Timing render() {
        TestHost host;
        host.pixelFormat = scenario.format;
        const double cpu0 = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        const PF_Err err = smart ? host.renderSmart(params.list(), &output.world)
                                 : host.call(PF_Cmd_RENDER, params.list(), &output.world);
        const auto end = std::chrono::steady_clock::now();
        if (err != PF_Err_NONE) return {};
        return {std::chrono::duration<double, std::milli>(end - start).count(), processCpuMs() - cpu0};
    }
};

template <class Pixel>
Job makeJob(const Scenario& s, bool smart) {
    return Job(s, makeFrame<Pixel>(kWidth, kHeight, 0, 3), makeFrame<Pixel>(kWidth, kHeight, 0, 4), smart);
}

std::string nameOf(const Job& job) { return std::string(job.scenario.name) + (job.smart ? "-smart" : ""); }

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::atoi(argv[1]) : 7;
    if (reps < 1) {
        std::fprintf(stderr, "usage: effect_main_bench [REPS]\n");
        return 2;
    }
    std::vector<Job> jobs;
    for (const bool smart : {false, true}) {
        jobs.push_back(makeJob<Pixel8>(kScenarios[0], smart));
        jobs.push_back(makeJob<Pixel16>(kScenarios[1], smart));
        jobs.push_back(makeJob<PixelFloat>(kScenarios[2], smart));
    }
    for (Job& job : jobs) {
        if (job.render().wall < 0) {  // the warm-up: threads started, pages touched
            std::fprintf(stderr, "effect_main_bench: %s failed to render\n", nameOf(job).c_str());
            return 1;
        }
    }
    for (int r = 0; r < reps; ++r) {
        for (Job& job : jobs) {
            const Timing t = job.render();
            if (t.wall < 0) {
                std::fprintf(stderr, "effect_main_bench: %s failed to render\n", nameOf(job).c_str());
                return 1;
            }
            job.wall.push_back(t.wall);
            job.cpu.push_back(t.cpu);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (Job& job : jobs) {
        double cpu = 0;
        for (double ms : job.cpu) cpu += ms;
        std::printf("%s %.3f %.3f\n", nameOf(job).c_str(), median(job.wall), cpu / static_cast<double>(job.cpu.size()));
    }
    return 0;
}
