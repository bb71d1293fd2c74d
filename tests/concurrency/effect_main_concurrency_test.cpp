// Several threads issue RENDER through EffectMain at once, as a host with
// threaded rendering does, on distinct buffers with different settings and
// pixel depths; the rows of all of them share the stand-in host's iteration
// threads. Every result must equal the same render done alone. `make test`
// runs this under ThreadSanitizer (the tsan preset, label concurrency).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

constexpr int kJobs = 6;
constexpr int kRounds = 3;

struct Job {
    Frame input;
    Frame output;
    ParamSet params;
    PF_PixelFormat format;
};

Frame frameFor(PF_PixelFormat format, int padding, std::uint32_t seed) {
    // Tall enough for three blocks of rows (about 16384 pixels each), so that
    // the pool's threads share each render's rows with its caller.
    constexpr int kWidth = 45;
    constexpr int kHeight = 1000;
    return makeFrame(format, kWidth, kHeight, padding, seed);
}

Job makeJob(int i) {
    static constexpr PF_PixelFormat kFormats[] = {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64,
                                                  PF_PixelFormat_ARGB128};
    const PF_PixelFormat format = kFormats[i % 3];
    Job job{frameFor(format, i % 2, 7u + unsigned(i)), frameFor(format, 1, 99u), {}, format};
    job.params = defaultParams(job.output.world);
    job.params[PARAM_INPUT].u.ld = job.input.world;
    job.params[PARAM_MODEL].u.pd.value = 1 + (i / 3) % 3;
    job.params[PARAM_RAMP_SHAPE].u.pd.value = 1 + i % 2;
    job.params[PARAM_BLEND_MODE].u.pd.value = 1 + (i + 1) % 3;
    job.params[PARAM_SCATTER].u.fs_d.value = i % 4 == 3 ? 0.0 : 70.0;
    job.params[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(40.0 * i);
    job.params[PARAM_SCATTER_SEED].u.fs_d.value = 311.0 * i;
    job.params[PARAM_COLOR_MOOD].u.fs_d.value = -30.0 + 10.0 * i;
    job.params[PARAM_OPACITY].u.fs_d.value = 80.0;
    return job;
}

PF_Err render(Job& job) {
    TestHost host;  // one host per thread: suite callbacks serve the calling thread's host
    host.pixelFormat = job.format;
    return host.call(PF_Cmd_RENDER, job.params.list(), &job.output.world);
}

TEST(ConcurrentEffectMain, SimultaneousRendersEqualRendersAlone) {
    std::vector<Job> alone;
    alone.reserve(kJobs);
    for (int i = 0; i < kJobs; ++i) {
        alone.push_back(makeJob(i));
        ASSERT_EQ(render(alone.back()), PF_Err_NONE);
    }

    std::vector<Job> jobs;
    jobs.reserve(kJobs * kRounds);
    for (int i = 0; i < kJobs * kRounds; ++i) jobs.push_back(makeJob(i % kJobs));
    std::vector<PF_Err> results(jobs.size(), -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i) threads.emplace_back([&, i] { results[i] = render(jobs[i]); });
    for (auto& t : threads) t.join();

    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(results[i], PF_Err_NONE);
        EXPECT_TRUE(jobs[i].output.sameBytes(alone[i % kJobs].output)) << "job " << i % kJobs;
    }
}

}  // namespace
}  // namespace brimvale::testhost
