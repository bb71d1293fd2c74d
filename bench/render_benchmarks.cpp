// Google Benchmark cases: the three scenarios on the fast and the literal
// path, the memcpy floor, and scaling with frame size and thread count.
// Every case records wall time and the CPU time of the whole process (all
// threads): on a shared machine the CPU time is the steadier measure of work.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstring>

#include "bench/frame_fixture.h"
#include "support/scenarios/scenarios.h"
#include "support/engine/render_frame.h"

namespace brimvale::bench {
namespace {

constexpr std::int32_t kWidth = 3840;
constexpr std::int32_t kHeight = 2160;

using ScenarioFn = RenderSettings (*)(std::int32_t, std::int32_t);

template <class Pixel, bool Literal>
void renderScenario(benchmark::State& state, ScenarioFn scenario, std::int32_t width, std::int32_t height) {
    FramePair<Pixel> frames(width, height);
    const RenderSettings settings = scenario(width, height);
    for (auto _ : state) {
        if constexpr (Literal) {
            renderFrameLiteral<Pixel>(frames.input, frames.output, settings);
        } else {
            renderFrame<Pixel>(frames.input, frames.output, settings);
        }
        benchmark::DoNotOptimize(frames.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{width} * height);
}

// The floor: copying the input frame into the output frame, same buffers.
void memcpyFloor(benchmark::State& state) {
    FramePair<Pixel8> frames(kWidth, kHeight);
    const std::size_t bytes = frames.in.size() * sizeof(Pixel8);
    for (auto _ : state) {
        std::memcpy(frames.out.data(), frames.in.data(), bytes);
        benchmark::DoNotOptimize(frames.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// S1 at a range of sizes (width, height) and thread counts.
void scaling(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    renderScenario<Pixel8, false>(state, scenarios::scenarioS1, width, height);
    omp_set_num_threads(previous);
}

template <class Pixel, bool Literal>
void addScenario(const char* name, ScenarioFn scenario) {
    auto* b = benchmark::RegisterBenchmark(name, [scenario](benchmark::State& state) {
        renderScenario<Pixel, Literal>(state, scenario, kWidth, kHeight);
    });
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
    // The literal path takes seconds a frame: three single renders of it.
    if (Literal) {
        b->Repetitions(3)->Iterations(1);
    } else {
        b->Repetitions(10)->MinTime(0.05);
    }
}

// Registered in this order; the table uses the medians of the repetitions.
const bool registered = [] {
    addScenario<Pixel8, false>("S1/fast", scenarios::scenarioS1);
    addScenario<Pixel8, true>("S1/literal", scenarios::scenarioS1);
    benchmark::RegisterBenchmark("memcpy", memcpyFloor)
        ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10)->MinTime(0.05);
    addScenario<Pixel16, false>("S2/fast", scenarios::scenarioS2);
    addScenario<Pixel16, true>("S2/literal", scenarios::scenarioS2);
    addScenario<PixelFloat, false>("S3/fast", scenarios::scenarioS3);
    addScenario<PixelFloat, true>("S3/literal", scenarios::scenarioS3);
    return true;
}();

// Size scaling on one thread, so that the work per pixel is measured without
// the OpenMP barrier's spinning; then the 4K frame on two threads.
BENCHMARK(scaling)
    ->Name("scaling")
    ->ArgNames({"w", "h", "threads"})
    ->Args({480, 270, 1})
    ->Args({960, 540, 1})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Args({7680, 4320, 1})
    ->Args({3840, 2160, 2})
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(5)->MinTime(0.05);

}  // namespace
}  // namespace brimvale::bench
