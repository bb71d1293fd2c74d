// Several threads render at once, each through its own OpenMP team, on
// distinct buffers with different settings and depths. Every result must equal
// the same render done alone. Run under ThreadSanitizer by `make test`.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/render_frame.h"

using namespace brimvale;

namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 27;

// Settings depend on the index alone, so a job can be rebuilt in another thread and compared byte
// for byte. Depth repeats every three indices and scatter every two, so six jobs cover each depth
// with scatter on and off.
RenderSettings job(int index) {
    RenderSettings s{};
    s.model = 1 + index % 3;
    s.rampShape = 1 + index % 2;
    s.startX = 0.1f * static_cast<float>(index % 5);
    s.startY = 0.2f;
    s.endX = 0.9f;
    s.endY = 0.7f;
    s.colorA = {0.1f, 0.5f, 0.9f};
    s.colorB = {0.9f, 0.4f, 0.2f};
    s.midpoint = 0.4f;
    s.curve = 0.6f;
    s.infiltration = 0.5f;
    s.scatter = index % 2 ? 0.8f : 0.0f;
    s.scatterScale = 0.3f;
    s.scatterEvolution = 0.7f * static_cast<float>(index);
    s.scatterSeed = 17.0f * static_cast<float>(index);
    s.colorMood = 0.25f;
    s.blendMode = 1 + index % 3;
    s.opacity = 0.75f;
    s.width = kWidth;
    s.height = kHeight;
    return s;
}

template <class Pixel>
std::vector<unsigned char> render(const RenderSettings& s) {
    const int stride = kWidth * static_cast<int>(sizeof(Pixel));
    std::vector<unsigned char> input(static_cast<size_t>(stride) * kHeight);
    // The cast wraps modulo 256, which gives a repeatable pattern: byte 37 is 259 - 256 = 3.
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<unsigned char>(i * 7);
    if constexpr (std::is_same_v<Pixel, PixelFloat>) {
        // Keep float channels finite and in a plausible range.
        auto* f = reinterpret_cast<float*>(input.data());
        // Dividing by 4 turns the byte count into a count of floats; the values run from 0 to 1.0
        // in steps of 0.1.
        for (size_t i = 0; i < input.size() / 4; ++i) f[i] = static_cast<float>(i % 11) * 0.1f;
    }
    // The vector starts zeroed, so the comparison of whole buffers never reads indeterminate
    // bytes.
    std::vector<unsigned char> output(input.size());
    renderFrame<Pixel>({input.data(), stride, kWidth, kHeight}, {output.data(), stride, kWidth, kHeight}, s);
    return output;
}

std::vector<unsigned char> renderAnyDepth(int index) {
    const RenderSettings s = job(index);
    switch (index % 3) {
        case 0:
            return render<Pixel8>(s);
        case 1:
            return render<Pixel16>(s);
        default:
            return render<PixelFloat>(s);
    }
}

}  // namespace

TEST(ConcurrentRender, SimultaneousRendersEqualRendersAlone) {
    constexpr int kJobs = 6;
    constexpr int kRounds = 3;
    std::vector<std::vector<unsigned char>> alone(kJobs);
    // The reference renders finish before a thread is started, so they run without competition.
    for (int i = 0; i < kJobs; ++i) alone[i] = renderAnyDepth(i);

    // Sized in full beforehand: each thread assigns its own element, and the vector must not
    // reallocate while they run.
    std::vector<std::vector<unsigned char>> together(kJobs * kRounds);
    std::vector<std::thread> threads;
    for (int i = 0; i < kJobs * kRounds; ++i) {
        // The index is captured by value because the loop variable changes while threads are still
        // starting.
        threads.emplace_back([i, &together] { together[i] = renderAnyDepth(i % kJobs); });
    }
    // Joining makes the results visible to this thread, and destroying a thread that is still
    // joinable would end the program.
    for (auto& t : threads) t.join();

    // Result 13 is job 1 in round 2, so it is compared with alone[1].
    for (int i = 0; i < kJobs * kRounds; ++i) {
        EXPECT_EQ(together[i], alone[i % kJobs]) << "job " << i % kJobs << " in round " << i / kJobs;
    }
}
