/*
 * Times the effect's 16-bit render command with one and with eight threads calling at once, with
 * the host's iteration suite and without it, and counts the threads the process gains.
 * measureParallelFrames calls renderAtOnce for each combination; its callers prepare in
 * renderFrames and wait there for a common start. They share one mutex and condition variable and
 * pass through ready, go, finished and release in that order. The figures then go to the printing
 * and checking functions, which measure nothing themselves.
 */
#include "parallel_frames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "host/stand_in/iteration_pool.h"
#include "support/host/test_host.h"

namespace brimvale::testhost {

namespace {

// The printed texts below spell this number out as 8, so they have to change with it.
constexpr int kCallers = 8;

struct Shape {
    int width, height, frames, repetitions;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One host thread's renders: its own host and buffers, S2's settings. The
// buffers are made before `startRendering` returns, so that the time taken
// is the renders' alone. Returns how many renders failed.
template <class Start>
int renderFrames(const Shape& shape, SuiteMode suite, unsigned seed, Start&& startRendering) {
    TestHost host;
    host.iterateSuite = suite;
    host.pixelFormat = PF_PixelFormat_ARGB64;
    // A caller uses two seeds, its own and the next. renderAtOnce hands out 10, 12, 14 and so on,
    // so no two frames share one.
    const Frame input = makeFrame<Pixel16>(shape.width, shape.height, 0, seed);
    Frame output = makeFrame<Pixel16>(shape.width, shape.height, 0, seed + 1);
    ParamSet p = defaultParams(output.world);
    p[PARAM_INPUT].u.ld = input.world;
    p[PARAM_MODEL].u.pd.value = 2;
    p[PARAM_RAMP_SHAPE].u.pd.value = 2;
    p[PARAM_SCATTER].u.fs_d.value = 60.0;
    startRendering();
    int failed = 0;
    for (int i = 0; i < shape.frames; ++i) {
        // With ten frames the evolution runs from 0 to 90 in steps of 10, so no two frames of a
        // caller have the same settings.
        p[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(10.0 * i);
        if (host.call(PF_Cmd_RENDER, p.list(), &output.world) != PF_Err_NONE) ++failed;
    }
    return failed;
}

// `callers` threads render at once; when all have finished they stay alive
// while `whileAlive` runs, as a host's render threads outlive a render.
// Adds the renders that failed to `failed`.
double renderAtOnce(const Shape& shape, SuiteMode suite, int callers, void (*whileAlive)(int*), int* out,
                    std::atomic<int>& failed) {
    // The mutex guards the counters, flags and times below. The threads hold references to these
    // locals, so all must be joined before the function returns.
    std::mutex mutex;
    std::condition_variable changed;
    int ready = 0;
    int finished = 0;
    bool go = false;
    bool release = false;
    std::chrono::steady_clock::time_point start;
    double seconds = 0.0;
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([&, i] {
            failed += renderFrames(shape, suite, 10u + 2u * unsigned(i), [&] {
                std::unique_lock<std::mutex> lock(mutex);
                ++ready;
                changed.notify_all();
                // One condition variable carries all the signals, so a wake-up may be meant for
                // another wait; the predicate sends such a thread back to sleep.
                changed.wait(lock, [&] { return go; });
            });
            std::unique_lock<std::mutex> lock(mutex);
            // The count rises under the lock, so exactly one caller, the last, stops the clock.
            if (++finished == callers) seconds = secondsSince(start);
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        });
    }
    {
        // Every caller has its buffers: the clock starts with the renders.
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready == callers; });
        // Set before `go` and under the mutex, so the last caller reads a finished value.
        start = std::chrono::steady_clock::now();
        go = true;
        changed.notify_all();
        changed.wait(lock, [&] { return finished == callers; });
        // The lock is held here, and every caller is waiting for `release`, so none can exit
        // during the count.
        if (whileAlive != nullptr) whileAlive(out);
        release = true;
        changed.notify_all();
    }
    // The lock has to be gone by now: a caller needs the mutex to return from its wait, and
    // joining while holding it would deadlock.
    for (std::thread& t : threads) t.join();
    return seconds;
}

void countThreads(int* out) { *out = processThreads(); }

// Sorts its own copy. The list must not be empty; five values give index 2, the third smallest,
// and an even count gives the upper of the middle two.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

ParallelFigures measureParallelFrames() {
    const Shape shape{1920, 1080, 10, 5};
    ParallelFigures f{};
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    f.processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    f.framesPerCaller = shape.frames;

    // Before the first render, so that the pool counts among the gains.
    const int before = processThreads();
    int during = 0;
    std::atomic<int> failed = 0;
    // The time of this first run is dropped; it serves the thread count. The gain includes the
    // eight callers themselves.
    renderAtOnce(shape, SuiteMode::Available, kCallers, countThreads, &during, failed);
    f.threadsGained = during - before;
    f.poolThreads = hostsim::iterationThreads();

    std::vector<double> oneSuite, oneAlone, eightSuite, eightAlone;
    // The four set-ups take turns within each repetition, so a slow spell of the machine does not
    // fall on one of them alone.
    for (int rep = 0; rep < shape.repetitions; ++rep) {
        oneSuite.push_back(renderAtOnce(shape, SuiteMode::Available, 1, nullptr, nullptr, failed));
        oneAlone.push_back(renderAtOnce(shape, SuiteMode::Unavailable, 1, nullptr, nullptr, failed));
        eightSuite.push_back(renderAtOnce(shape, SuiteMode::Available, kCallers, nullptr, nullptr, failed));
        eightAlone.push_back(renderAtOnce(shape, SuiteMode::Unavailable, kCallers, nullptr, nullptr, failed));
    }
    f.failedRenders = failed;
    f.oneCallerSuite = median(oneSuite);
    f.oneCallerAlone = median(oneAlone);
    f.eightCallersSuite = median(eightSuite);
    f.eightCallersAlone = median(eightAlone);
    return f;
}

// Returns a process exit status. Only failed renders and the thread bound decide it, not the
// times. With 4 processors the bound is 8 + 2 x 4 = 16, so a gain of 17 fails.
int checkParallelFrames(const ParallelFigures& f) {
    int failures = 0;
    if (f.failedRenders != 0) {
        std::printf("FAILED: %d renders returned an error\n", f.failedRenders);
        ++failures;
    }
    if (f.threadsGained > kCallers + 2 * f.processors) {
        std::printf("FAILED: 8 callers gained %d threads, more than 8 + 2 x %d processors\n", f.threadsGained,
                    f.processors);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

void printParallelFigures(const ParallelFigures& f, const char* build) {
    std::printf("%s: %d processors, %d iteration threads of the host\n", build, f.processors, f.poolThreads);
    std::printf("  threads gained with 8 callers alive: %d (bound 8 + 2 x %d = %d)\n", f.threadsGained, f.processors,
                kCallers + 2 * f.processors);
    std::printf("  1 caller, %d frames: host threads %.3f s, its own thread alone %.3f s: %.2fx\n", f.framesPerCaller,
                f.oneCallerSuite, f.oneCallerAlone, f.oneCallerAlone / f.oneCallerSuite);
    // Both runs render the same number of frames, so the inverse ratio of times is the throughput
    // gain: 3 s alone against 1.5 s gives 2.00x.
    std::printf("  8 callers, %d frames each: host threads %.3f s, each alone %.3f s: throughput %.2fx\n",
                f.framesPerCaller, f.eightCallersSuite, f.eightCallersAlone,
                f.eightCallersAlone / f.eightCallersSuite);
}

}  // namespace brimvale::testhost
