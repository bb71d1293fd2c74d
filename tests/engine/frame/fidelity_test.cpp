// The fast renderer against the literal one over many random settings: every
// model, ramp, blend mode and depth, scatter on and off, odd sizes and padded
// rows. The frames must be byte-identical; a difference is reported with the
// worst channel difference seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "support/scenarios/scenarios.h"
#include "each_kernel_target.h"
#include "support/engine/render_frame.h"
#include "support/engine/kernel_targets.h"
#include "test_support.h"

namespace brimvale {
namespace {

// Worst differences per depth, over every frame compared.
struct Tally {
    long pixels = 0;
    long differing = 0;  // pixels with any channel different
    double worst = 0.0;  // largest channel difference (code values or float)
    bool alphaChanged = false;
};

float channelValue(std::uint8_t v) { return v; }
float channelValue(std::uint16_t v) { return v; }
float channelValue(float v) { return v; }

template <class Pixel>
struct Frames {
    test::Frame<Pixel> in, literal, fast;
};

// Random input, and two outputs whose bytes all start as the guard value.
template <class Pixel>
Frames<Pixel> makeFrames(std::int32_t w, std::int32_t h, std::int32_t padPixels, std::mt19937& rng) {
    const std::int32_t padding = padPixels * static_cast<std::int32_t>(sizeof(Pixel));
    Frames<Pixel> f{{w, h, padding}, {w, h, padding}, {w, h, padding}};
    std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
    std::uniform_int_distribution<int> byte(0, 255), half(0, 32768);
    for (std::int32_t r = 0; r < h; ++r) {
        for (std::int32_t c = 0; c < w; ++c) {
            if constexpr (sizeof(Pixel) == 4) {
                f.in.set(c, r, {static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng)),
                                static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng))});
            } else if constexpr (sizeof(Pixel) == 8) {
                f.in.set(c, r, {static_cast<std::uint16_t>(half(rng)), static_cast<std::uint16_t>(half(rng)),
                                static_cast<std::uint16_t>(half(rng)), static_cast<std::uint16_t>(half(rng))});
            } else {
                f.in.set(c, r, {unit(rng), unit(rng), unit(rng), unit(rng)});
            }
        }
    }
    return f;
}

template <class Pixel>
void tallyAgainstLiteral(const Frames<Pixel>& f, const RenderSettings& s, Tally& tally) {
    for (std::int32_t r = 0; r < s.height; ++r) {
        for (std::int32_t c = 0; c < s.width; ++c) {
            const Pixel a = f.literal.get(c, r), b = f.fast.get(c, r);
            ++tally.pixels;
            tally.alphaChanged |= std::memcmp(&a.alpha, &b.alpha, sizeof(a.alpha)) != 0;
            const double d[3] = {std::fabs(double(channelValue(a.red)) - channelValue(b.red)),
                                 std::fabs(double(channelValue(a.green)) - channelValue(b.green)),
                                 std::fabs(double(channelValue(a.blue)) - channelValue(b.blue))};
            const double worst = std::fmax(d[0], std::fmax(d[1], d[2]));
            if (std::memcmp(&a, &b, sizeof(Pixel)) != 0) ++tally.differing;
            tally.worst = std::fmax(tally.worst, worst);
        }
    }
    // The padding after each row is never written.
    const std::size_t used = static_cast<std::size_t>(s.width) * sizeof(Pixel);
    for (std::int32_t r = 0; r < s.height; ++r) {
        for (std::size_t k = used; k < static_cast<std::size_t>(f.fast.stride); ++k)
            ASSERT_EQ(f.fast.rowStart(r)[k], test::Frame<Pixel>::guard);
    }
}

// Renders the frame once through the literal path and once through the fast
// path on each of `targets`, tallying each target's differences in tallies[k].
template <class Pixel>
void compare(const RenderSettings& s, std::int32_t padPixels, std::mt19937& rng,
             const std::vector<fast::KernelTarget>& targets, std::vector<Tally>& tallies) {
    Frames<Pixel> f = makeFrames<Pixel>(s.width, s.height, padPixels, rng);
    renderFrameLiteral<Pixel>(f.in.view(), f.literal.view(), s);
    for (std::size_t k = 0; k < targets.size(); ++k) {
        fast::useKernelTarget(targets[k].id);
        std::fill(f.fast.bytes.begin(), f.fast.bytes.end(), test::Frame<Pixel>::guard);
        renderFrame<Pixel>(f.in.view(), f.fast.view(), s);
        tallyAgainstLiteral(f, s, tallies[k]);
    }
    fast::useKernelTarget(0);
}

// The fast path on the kernel target the fixture chose.
template <class Pixel>
void compare(const RenderSettings& s, std::int32_t padPixels, std::mt19937& rng, Tally& tally) {
    Frames<Pixel> f = makeFrames<Pixel>(s.width, s.height, padPixels, rng);
    renderFrameLiteral<Pixel>(f.in.view(), f.literal.view(), s);
    renderFrame<Pixel>(f.in.view(), f.fast.view(), s);
    tallyAgainstLiteral(f, s, tally);
}

RenderSettings randomSettings(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> point(-0.3f, 1.3f);
    std::uniform_int_distribution<int> byte(0, 255), size(1, 75), pick(0, 9);
    auto channel = [&] { return static_cast<float>(byte(rng)) * 0.003921569f; };
    RenderSettings s = scenarios::defaultSettings(size(rng), size(rng));
    // Mostly the three models, ramps and blend modes; now and then a fallback value.
    s.model = GradientModel{pick(rng) == 0 ? 4 : 1 + pick(rng) % 3};
    s.rampShape = RampShape{pick(rng) == 0 ? 0 : 1 + pick(rng) % 2};
    s.blendMode = BlendMode{pick(rng) == 0 ? 0 : 1 + pick(rng) % 3};
    s.startX = point(rng);
    s.startY = point(rng);
    s.endX = point(rng);
    s.endY = point(rng);
    s.colorA = {channel(), channel(), channel()};
    s.colorB = {channel(), channel(), channel()};
    s.midpoint = unit(rng);
    s.curve = pick(rng) == 0 ? 0.0f : unit(rng);
    s.infiltration = pick(rng) < 2 ? 0.5f : unit(rng);
    s.scatter = pick(rng) < 3 ? 0.0f : unit(rng);
    s.scatterScale = unit(rng);
    s.scatterEvolution = (unit(rng) - 0.5f) * 25.0f;
    s.scatterSeed = std::floor(unit(rng) * 10000.0f);
    s.colorMood = unit(rng) * 2.0f - 1.0f;
    s.opacity = pick(rng) < 5 ? 1.0f : unit(rng);
    return s;
}

void report(const char* depth, const Tally& t) {
    std::printf("%-6s %ld pixels, %ld differ (%.4f%%), worst channel difference %g\n", depth, t.pixels,
                t.differing, 100.0 * double(t.differing) / double(t.pixels), t.worst);
}

// Every kernel target in one test, so that the literal frames, which take
// most of the time, are rendered once.
TEST(FastFidelity, EqualsLiteralOverRandomSettingsOnEveryTarget) {
    const std::vector<fast::KernelTarget> targets = fast::kernelTargets();
    std::vector<Tally> t8(targets.size()), t16(targets.size()), tf(targets.size());
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> pad(0, 3);
    for (int trial = 0; trial < 250; ++trial) {
        const RenderSettings s = randomSettings(rng);
        compare<Pixel8>(s, pad(rng), rng, targets, t8);
        compare<Pixel16>(s, pad(rng), rng, targets, t16);
        compare<PixelFloat>(s, pad(rng), rng, targets, tf);
    }
    // The benchmark scenarios at a reduced size, each in all three depths.
    for (auto scenario : {scenarios::scenarioS1, scenarios::scenarioS2, scenarios::scenarioS3}) {
        const RenderSettings s = scenario(481, 271);
        compare<Pixel8>(s, 1, rng, targets, t8);
        compare<Pixel16>(s, 0, rng, targets, t16);
        compare<PixelFloat>(s, 2, rng, targets, tf);
    }
    for (std::size_t k = 0; k < targets.size(); ++k) {
        SCOPED_TRACE(targets[k].name);
        std::printf("%s:\n", targets[k].name);
        report("8-bit", t8[k]);
        report("16-bit", t16[k]);
        report("float", tf[k]);
        // Both paths take the same correctly rounded functions: the same bytes.
        for (const Tally* t : {&t8[k], &t16[k], &tf[k]}) {
            EXPECT_FALSE(t->alphaChanged);
            EXPECT_EQ(t->differing, 0);
        }
    }
}

// Finite colours so large that the Oklab endpoints overflow would make the
// Organic hue NaN, which the emulated targets' vector sine cannot take (the
// sanitizer build checks their int32 conversions). Every target gives the
// literal path's frame.
TEST(FastFidelity, OverflowingEndpointsGiveTheLiteralFrameOnEveryTarget) {
    RenderSettings s = scenarios::scenarioS2(37, 5);
    s.colorA = {1e30f, -1e30f, 3e38f};
    const std::vector<fast::KernelTarget> targets = fast::kernelTargets();
    std::vector<Tally> tallies(targets.size());
    std::mt19937 rng(3);
    compare<Pixel16>(s, 0, rng, targets, tallies);
    for (std::size_t k = 0; k < targets.size(); ++k) {
        EXPECT_FALSE(tallies[k].alphaChanged) << targets[k].name;
        EXPECT_EQ(tallies[k].differing, 0) << targets[k].name;
    }
}

using Fidelity = fast::EachKernelTarget;

// Settings outside the fast kernels' domain render through the literal path.
TEST_P(Fidelity, OutOfDomainSettingsAreExact) {
    std::mt19937 rng(5);
    RenderSettings s = scenarios::scenarioS2(33, 17);
    Tally t;
    for (float curve : {-0.5f, 1.5f, NAN}) {
        s.curve = curve;
        compare<PixelFloat>(s, 1, rng, t);
    }
    s.curve = 0.5f;
    s.scatterSeed = INFINITY;
    compare<Pixel16>(s, 1, rng, t);
    EXPECT_EQ(t.differing, 0);
}

BRIMVALE_ON_EACH_KERNEL_TARGET(Fidelity);

}  // namespace
}  // namespace brimvale
