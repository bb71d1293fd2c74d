// The kernels keep vectors on the stack: spilled registers and small aligned
// arrays. 64-bit Windows guarantees only 16-byte stack alignment and GCC does
// not realign a frame there for 32 or 64-byte vectors, so an aligned wide
// move onto the stack faults whenever the stack sits 16 or 48 bytes off a
// 64-byte boundary (the Windows build therefore assembles every aligned
// vector move as an unaligned one). Here the kernels run on a thread of their
// own with the stack at each of the four 16-byte offsets modulo 64, with one
// OpenMP thread so that all the work runs on that stack, and must give the
// frames and span results of the usual call.
#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "support/scenarios/scenarios.h"
#include "each_kernel_target.h"
#include "engine/math/atan2.h"
#include "engine/math/cbrt.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"
#include "support/engine/render_frame.h"
#include "support/spans/math_spans.h"

namespace brimvale::fast {
namespace {

// AddressSanitizer gives stack frames and allocations red zones on 32-byte
// boundaries, so there the offsets cannot be chosen; the results are still
// compared.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOffsetsChosen = false;
#elif defined(__has_feature)
constexpr bool kOffsetsChosen = !__has_feature(address_sanitizer);
#else
constexpr bool kOffsetsChosen = true;
#endif

constexpr std::int32_t kWidth = 263, kHeight = 3;  // a partial span at the end of each row

template <class Pixel>
std::vector<unsigned char> render(const RenderSettings& s) {
    const std::size_t bytes = sizeof(Pixel) * kWidth * kHeight;
    std::vector<unsigned char> in(bytes), out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) in[i] = static_cast<unsigned char>(i * 7 % 61);  // finite in every depth
    const auto rowBytes = static_cast<std::int32_t>(sizeof(Pixel) * kWidth);
    renderFrame<Pixel>({in.data(), rowBytes, kWidth, kHeight}, {out.data(), rowBytes, kWidth, kHeight}, s);
    return out;
}

// Every frame the test compares: the three scenarios in every depth.
std::vector<std::vector<unsigned char>> renderFrames() {
    std::vector<std::vector<unsigned char>> frames;
    for (auto scenario : {scenarios::scenarioS1, scenarios::scenarioS2, scenarios::scenarioS3}) {
        const RenderSettings s = scenario(kWidth, kHeight);
        frames.push_back(render<Pixel8>(s));
        frames.push_back(render<Pixel16>(s));
        frames.push_back(render<PixelFloat>(s));
    }
    return frames;
}

// The float functions' span forms, whose vector code keeps aligned arrays on
// the stack: how many results differ from the scalar functions' bits.
int spanMismatches() {
    const std::size_t n = 1027;
    std::vector<float> x(n), u(n), a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = (static_cast<float>(i) - 500.0f) * 0.173f;
        u[i] = static_cast<float>(i) / static_cast<float>(n - 1);
    }
    int mismatches = 0;
    auto count = [&](const std::vector<float>& got, auto scalar) {
        for (std::size_t i = 0; i < n; ++i)
            mismatches += std::bit_cast<std::uint32_t>(got[i]) != std::bit_cast<std::uint32_t>(scalar(i));
    };
    math::sinCosSpan(x.data(), a.data(), b.data(), n);
    count(a, [&](std::size_t i) { return math::sin(x[i]); });
    count(b, [&](std::size_t i) { return math::cos(x[i]); });
    math::expSpan(x.data(), a.data(), n);
    count(a, [&](std::size_t i) { return math::exp(x[i]); });
    math::powSpan(u.data(), 2.4f, a.data(), n);
    count(a, [&](std::size_t i) { return math::pow(u[i], 2.4f); });
    math::cbrtSpan(x.data(), a.data(), n);
    count(a, [&](std::size_t i) { return math::cbrt(x[i]); });
    math::atan2Span(x.data(), u.data(), a.data(), n);
    count(a, [&](std::size_t i) { return math::atan2(x[i], u[i]); });
    return mismatches;
}

struct ShiftedRun {
    std::uintptr_t stack = 0;  // an address in the frame that calls the kernels
    std::vector<std::vector<unsigned char>> frames;
    int spanMismatches = -1;
};

__attribute__((noinline)) void runKernels(ShiftedRun& run) {
    volatile char marker = 0;
    run.stack = reinterpret_cast<std::uintptr_t>(&marker);
    run.frames = renderFrames();
    run.spanMismatches = spanMismatches();
}

// Calls the kernels with 16 * slot bytes more of this thread's stack in use.
__attribute__((noinline)) void runShifted(int slot, ShiftedRun& run) {
    auto* pad = static_cast<volatile char*>(__builtin_alloca(16 * static_cast<std::size_t>(slot) + 16));
    pad[0] = 0;
    runKernels(run);
    pad[0] = 1;  // keeps the allocation alive across the call
}

using MisalignedStack = EachKernelTarget;

TEST_P(MisalignedStack, KernelsGiveTheSameResultsAtEveryStackOffset) {
    const std::vector<std::vector<unsigned char>> expected = renderFrames();
    ShiftedRun runs[4];
    std::thread worker([&] {
        omp_set_num_threads(1);
        for (int slot = 0; slot < 4; ++slot) runShifted(slot, runs[slot]);
    });
    worker.join();

    std::set<std::uintptr_t> offsets;
    for (int slot = 0; slot < 4; ++slot) {
        offsets.insert(runs[slot].stack % 64);
        EXPECT_EQ(runs[slot].frames, expected) << "stack at " << runs[slot].stack % 64 << " mod 64";
        EXPECT_EQ(runs[slot].spanMismatches, 0) << "stack at " << runs[slot].stack % 64 << " mod 64";
    }
    if (kOffsetsChosen) {
        EXPECT_EQ(offsets.size(), 4u) << "the kernels ran at fewer than four stack offsets";
    }
}

BRIMVALE_ON_EACH_KERNEL_TARGET(MisalignedStack);

}  // namespace
}  // namespace brimvale::fast
