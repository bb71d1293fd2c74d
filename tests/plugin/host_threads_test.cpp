// The rows of a render run on the host's iteration threads, and the host can
// stop a render: the same bytes whichever threads render them (or with no
// iteration suite at all), a stop answered promptly with no block left
// running, and no host thread that rendered left with threads of its own.
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "plugin/param_defaults.h"
#include "host/stand_in/iteration_pool.h"
#include "support/engine/render_frame.h"
#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

using Clock = std::chrono::steady_clock;

void scatterOn(ParamSet& p) {
    p[PARAM_MODEL].u.pd.value = 2;
    p[PARAM_RAMP_SHAPE].u.pd.value = 2;
    p[PARAM_SCATTER].u.fs_d.value = 60.0;
    p[PARAM_SCATTER_SEED].u.fs_d.value = 321.0;
}

struct SuiteCase {
    const char* name;
    SuiteMode iterate;
    bool literal;  // a non-finite slider value: the per-pixel path
};

void PrintTo(const SuiteCase& c, std::ostream* os) { *os << c.name; }

class IterationSuite : public testing::TestWithParam<SuiteCase> {};

// Big enough for several blocks and batches; the literal path smaller.
TEST_P(IterationSuite, GivesTheFrameOfTheRendererAlone) {
    const SuiteCase& c = GetParam();
    const int width = c.literal ? 160 : 1024, height = c.literal ? 120 : 600;
    TestHost host;
    host.iterateSuite = c.iterate;
    host.pixelFormat = PF_PixelFormat_ARGB64;
    const Frame input = makeFrame<Pixel16>(width, height, 1, 5);
    Frame output = makeFrame<Pixel16>(width, height, 3, 6);
    Frame expected = output;
    ParamSet p = defaultParams(output.world);
    p[PARAM_INPUT].u.ld = input.world;
    scatterOn(p);
    RenderSettings s = defaults::renderSettings(width, height);
    s.model = GradientModel::Organic;
    s.rampShape = RampShape::Radial;
    s.scatter = 0.6f;
    s.scatterSeed = 321.0f;
    if (c.literal) {
        p[PARAM_INFILTRATION].u.fs_d.value = std::numeric_limits<double>::quiet_NaN();
        s.infiltration = std::numeric_limits<float>::quiet_NaN();
    }
    renderFrame<Pixel16>(input.view(), expected.view(), s);

    ASSERT_EQ(host.call(PF_Cmd_RENDER, p.list(), &output.world), PF_Err_NONE);
    EXPECT_TRUE(output.sameBytes(expected));
    EXPECT_EQ(host.acquired, host.released);
    EXPECT_GE(host.abortCalls, 1);
    EXPECT_EQ(abortCallsOffThread(), 0);
    EXPECT_EQ(hostsim::blocksRunning(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, IterationSuite,
                         testing::Values(SuiteCase{"Offered", SuiteMode::Available, false},
                                         SuiteCase{"Refused", SuiteMode::Unavailable, false},
                                         SuiteCase{"NullSuite", SuiteMode::Null, false},
                                         SuiteCase{"OfferedLiteral", SuiteMode::Available, true},
                                         SuiteCase{"RefusedLiteral", SuiteMode::Unavailable, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// A render the user stopped before it began writes no pixel.
TEST(Stop, BeforeTheFirstRowWritesNothing) {
    TestHost host;
    host.userStopped = true;
    const Frame input = makeFrame<Pixel8>(300, 200, 0, 1);
    Frame output = makeFrame<Pixel8>(300, 200, 0, 2);
    const Frame untouched = output;
    ParamSet p = defaultParams(output.world);
    p[PARAM_INPUT].u.ld = input.world;
    EXPECT_EQ(host.call(PF_Cmd_RENDER, p.list(), &output.world), PF_Interrupt_CANCEL);
    EXPECT_TRUE(output.sameBytes(untouched));
}

// Pages straight from the kernel: only those a render writes are ever
// touched (and a sanitizer's allocator takes seconds over a gigabyte).
struct MappedPages {
    explicit MappedPages(std::size_t size) : bytes(size) {
#if defined(_WIN32)
        data = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
        data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (data == MAP_FAILED) data = nullptr;
#endif
    }
    ~MappedPages() {
#if defined(_WIN32)
        if (data != nullptr) VirtualFree(data, 0, MEM_RELEASE);
#else
        if (data != nullptr) munmap(data, bytes);
#endif
    }
    MappedPages(const MappedPages&) = delete;
    MappedPages& operator=(const MappedPages&) = delete;
    std::size_t bytes;
    void* data;
};

class StopLargeFrame : public testing::TestWithParam<SuiteMode> {};

// 16384 x 16384 at 8 bits over a one-pixel input. The stop comes 150 ms
// in; the render must return within 100 ms of it, and the next render must
// be whole.
TEST_P(StopLargeFrame, ReturnsWithin100MsAndTheNextRenderIsRight) {
    constexpr A_long kSide = 16384;
    const MappedPages storage(std::size_t{kSide} * kSide * sizeof(Pixel8));
    ASSERT_NE(storage.data, nullptr);
    PF_EffectWorld output = hostsim::layerWorld(storage.data, kSide * 4, kSide, kSide);
    const Frame input = makeFrame<Pixel8>(1, 1, 0, 3);

    TestHost host;
    host.iterateSuite = GetParam();
    ParamSet p = defaultParams(output);
    p[PARAM_INPUT].u.ld = input.world;
    scatterOn(p);

    Clock::time_point stoppedAt;
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        stoppedAt = Clock::now();
        host.userStopped = true;
    });
    const PF_Err result = host.call(PF_Cmd_RENDER, p.list(), &output);
    const Clock::time_point returnedAt = Clock::now();
    user.join();
    EXPECT_EQ(result, PF_Interrupt_CANCEL);
    EXPECT_EQ(hostsim::blocksRunning(), 0);
    EXPECT_EQ(abortCallsOffThread(), 0);
    const double ms = std::chrono::duration<double, std::milli>(returnedAt - stoppedAt).count();
    EXPECT_LE(ms, 100.0);
    RecordProperty("stop_to_return_ms", std::to_string(ms));

    // The same host renders the next frame whole.
    host.userStopped = false;
    const Frame smallInput = makeFrame<Pixel8>(200, 120, 0, 4);
    Frame small = makeFrame<Pixel8>(200, 120, 0, 5);
    Frame expected = small;
    ParamSet q = defaultParams(small.world);
    q[PARAM_INPUT].u.ld = smallInput.world;
    scatterOn(q);
    ASSERT_EQ(host.call(PF_Cmd_RENDER, q.list(), &small.world), PF_Err_NONE);
    RenderSettings s = defaults::renderSettings(200, 120);
    s.model = GradientModel::Organic;
    s.rampShape = RampShape::Radial;
    s.scatter = 0.6f;
    s.scatterSeed = 321.0f;
    renderFrame<Pixel8>(smallInput.view(), expected.view(), s);
    EXPECT_TRUE(small.sameBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Suites, StopLargeFrame, testing::Values(SuiteMode::Available, SuiteMode::Unavailable),
                         [](const auto& test) {
                             return std::string(test.param == SuiteMode::Available ? "HostThreads" : "CallingThread");
                         });

// Eight host threads render at once and then stay alive, as a host's render
// threads do: the process has gained the eight and the iteration pool, at
// most 8 + 2 x processors threads, and no thread of a caller's own.
TEST(ParallelFrames, EightCallersAddAtMostEightPlusTwiceTheProcessors) {
    constexpr int kCallers = 8;
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int before = processThreads();
    ASSERT_GT(before, 0);

    std::mutex mutex;
    std::condition_variable changed;
    int rendered = 0;
    bool release = false;
    std::vector<PF_Err> results(kCallers, -1);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, i] {
            TestHost host;
            host.pixelFormat = PF_PixelFormat_ARGB64;
            const Frame input = makeFrame<Pixel16>(512, 256, 0, 7u + unsigned(i));
            Frame output = makeFrame<Pixel16>(512, 256, 0, 8);
            ParamSet p = defaultParams(output.world);
            p[PARAM_INPUT].u.ld = input.world;
            scatterOn(p);
            PF_Err err = PF_Err_NONE;
            for (int frame = 0; frame < 3 && err == PF_Err_NONE; ++frame)
                err = host.call(PF_Cmd_RENDER, p.list(), &output.world);
            std::unique_lock<std::mutex> lock(mutex);
            results[std::size_t(i)] = err;
            ++rendered;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        });
    }
    int during = 0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return rendered == kCallers; });
        during = processThreads();
        release = true;
        changed.notify_all();
    }
    for (std::thread& t : callers) t.join();
    const int after = processThreads();

    for (PF_Err err : results) EXPECT_EQ(err, PF_Err_NONE);
    EXPECT_LE(during - before, kCallers + 2 * processors);
    EXPECT_LE(after - before, hostsim::iterationThreads());
    RecordProperty("threads_gained", std::to_string(during - before));
}

}  // namespace
}  // namespace brimvale::testhost
