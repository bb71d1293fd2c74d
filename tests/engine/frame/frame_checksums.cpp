// Prints one line per frame of a table of settings and per render path:
// "<case> <path> <checksum>", the path being "literal" or a kernel target.
// make test-arm64 runs it on x86-64 and, cross-built, on Arm under qemu-user;
// every line of a case must carry the same checksum on both.
//
// The table: every model, ramp, blend mode and depth with scatter off and on,
// the float depth also over an input of infinities, NaNs, signed zeros and
// subnormals, and a few settings at the edges of their ranges or outside the
// kernels' domain. 270 columns: one whole span of 256 pixels and a tail.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/frame/render_fast.h"
#include "support/engine/kernel_targets.h"
#include "support/engine/render_frame.h"
#include "test_support.h"

namespace brimvale {
namespace {

constexpr std::int32_t kWidth = 270;
constexpr std::int32_t kHeight = 9;

enum class Depth { Eight, Sixteen, Float };

struct Case {
    std::string name;
    Depth depth;
    RenderSettings settings;
    bool specialInput = false;
};

RenderSettings scattered(RenderSettings s) {
    s.scatter = 0.85f;
    s.scatterScale = 0.2f;
    s.scatterEvolution = 2.4f;
    s.scatterSeed = 7919.0f;
    s.colorMood = 0.4f;
    return s;
}

std::vector<Case> cases() {
    const std::pair<const char*, GradientModel> models[] = {
        {"atmosphere", GradientModel::Atmosphere}, {"organic", GradientModel::Organic}, {"mineral", GradientModel::Mineral}};
    const std::pair<const char*, RampShape> ramps[] = {{"linear", RampShape::Linear}, {"radial", RampShape::Radial}};
    const std::pair<const char*, BlendMode> modes[] = {
        {"normal", BlendMode::Normal}, {"overlay", BlendMode::Overlay}, {"add", BlendMode::Add}};
    const std::pair<const char*, Depth> depths[] = {{"8", Depth::Eight}, {"16", Depth::Sixteen}, {"float", Depth::Float}};

    std::vector<Case> out;
    const auto addEveryDepth = [&](const std::string& name, const RenderSettings& s) {
        for (const auto& [depthName, depth] : depths) out.push_back({name + "-" + depthName, depth, s});
        out.push_back({name + "-float-specials", Depth::Float, s, true});
    };
    for (const auto& [modelName, model] : models) {
        for (const auto& [rampName, ramp] : ramps) {
            for (const auto& [modeName, mode] : modes) {
                RenderSettings s = test::baseSettings(kWidth, kHeight);
                s.model = model;
                s.rampShape = ramp;
                s.blendMode = mode;
                s.opacity = 0.8f;
                const std::string name = std::string(modelName) + "-" + rampName + "-" + modeName;
                addEveryDepth(name, s);
                addEveryDepth(name + "-scatter", scattered(s));
            }
        }
    }

    // Edges: each changes one thing from a scattered Organic frame (the model
    // with the most transcendental functions), blended with Overlay.
    RenderSettings edge = scattered(test::baseSettings(kWidth, kHeight));
    edge.model = GradientModel::Organic;
    edge.blendMode = BlendMode::Overlay;
    const std::pair<const char*, std::function<void(RenderSettings&)>> edges[] = {
        {"curve-0", [](RenderSettings& s) { s.curve = 0.0f; }},
        {"curve-1", [](RenderSettings& s) { s.curve = 1.0f; }},
        {"opacity-0", [](RenderSettings& s) { s.opacity = 0.0f; }},
        {"same-start-and-end", [](RenderSettings& s) {
             s.endX = s.startX;
             s.endY = s.startY;
         }},
        {"points-outside", [](RenderSettings& s) {
             s.startX = -3.5f;
             s.endY = 7.25f;
         }},
        {"mood-extremes", [](RenderSettings& s) {
             s.colorMood = -1.0f;
             s.infiltration = 1.0f;
             s.midpoint = 0.05f;
         }},
        {"evolution-many-turns", [](RenderSettings& s) {
             s.scatterEvolution = 5000.75f;
             s.scatterSeed = 1e6f;
         }},
        {"colours-overflowing-oklab", [](RenderSettings& s) { s.colorA = {1e38f, 0.5f, 0.5f}; }},
        {"nan-opacity", [](RenderSettings& s) { s.opacity = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite-scatter-scale", [](RenderSettings& s) { s.scatterScale = std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& [name, change] : edges) {
        RenderSettings s = edge;
        change(s);
        addEveryDepth(std::string("edge-") + name, s);
    }
    return out;
}

template <class Pixel>
std::uint64_t checksum(const Case& c, bool literal) {
    test::Frame<Pixel> in(kWidth, kHeight), out(kWidth, kHeight);
    if constexpr (std::is_same_v<Pixel, PixelFloat>) {
        if (c.specialInput) {
            test::fillSpecialValues(in);
        } else {
            test::fillPattern(in, 3);
        }
    } else {
        test::fillPattern(in, 3);
    }
    if (literal) {
        renderFrameLiteral<Pixel>(in.view(), out.view(), c.settings);
    } else {
        renderFrame<Pixel>(in.view(), out.view(), c.settings);
    }
    return test::fnv1a64(out.pixelBytes());
}

std::uint64_t checksum(const Case& c, bool literal) {
    switch (c.depth) {
        case Depth::Eight:
            return checksum<Pixel8>(c, literal);
        case Depth::Sixteen:
            return checksum<Pixel16>(c, literal);
        default:
            return checksum<PixelFloat>(c, literal);
    }
}

}  // namespace
}  // namespace brimvale

int main(int argc, char** argv) {
    using namespace brimvale;
    // --kernels-only leaves out the literal path, which has no vector code.
    const bool kernelsOnly = argc > 1 && std::strcmp(argv[1], "--kernels-only") == 0;
    const std::vector<Case> table = cases();
    if (!kernelsOnly) {
        for (const Case& c : table) std::printf("%s literal %016" PRIx64 "\n", c.name.c_str(), checksum(c, true));
    }
    for (const fast::KernelTarget& target : fast::kernelTargets()) {
        fast::useKernelTarget(target.id);
        for (const Case& c : table) std::printf("%s %s %016" PRIx64 "\n", c.name.c_str(), target.name, checksum(c, false));
    }
    fast::useKernelTarget(0);
    return 0;
}
