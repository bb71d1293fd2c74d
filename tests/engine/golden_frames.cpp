/*
 * Builds the table of golden cases once and renders any of them on request. On first use
 * goldenCases calls makeCases, which crosses three fixed parameter sets with three depths, adds a
 * special-value float case for each set and attaches the pinned checksums by name. Rendering turns
 * the case's run-time depth into a pixel type, fills the input and calls the fast or the literal
 * renderer. Checksums are not compared here; callers do that with the returned bytes.
 */
#include "golden_frames.h"

#include <iterator>
#include <stdexcept>
#include <type_traits>

#include "support/engine/render_frame.h"
#include "test_support.h"

namespace brimvale::test {
namespace {

// An opacity below 1 lets the input show under the Normal blend, so the pins depend on the input
// too. A changed value in one of these three functions affects four pinned frames: the model's
// three depths and its special-value case.
RenderSettings atmosphereCase() {
    RenderSettings s = baseSettings(goldenWidth, goldenHeight);
    s.model = GradientModel::Atmosphere;
    s.rampShape = RampShape::Linear;
    s.startX = 0.05f;
    s.startY = 0.9f;
    s.endX = 0.95f;
    s.endY = 0.1f;
    s.colorA = {0.95f, 0.8f, 0.3f};
    s.colorB = {0.1f, 0.15f, 0.45f};
    s.midpoint = 0.4f;
    s.curve = 0.6f;
    s.infiltration = 0.55f;
    s.scatter = 0.8f;
    s.scatterScale = 0.3f;
    s.scatterEvolution = 2.4f;
    s.scatterSeed = 7919.0f;
    s.colorMood = 0.4f;
    s.blendMode = BlendMode::Normal;
    s.opacity = 0.9f;
    return s;
}

// The one case with a radial ramp and with negative evolution and mood.
RenderSettings organicCase() {
    RenderSettings s = baseSettings(goldenWidth, goldenHeight);
    s.model = GradientModel::Organic;
    s.rampShape = RampShape::Radial;
    s.startX = 0.35f;
    s.startY = 0.45f;
    s.endX = 0.9f;
    s.endY = 0.2f;
    s.colorA = {0.2f, 0.7f, 0.3f};
    s.colorB = {0.8f, 0.2f, 0.5f};
    s.midpoint = 0.55f;
    s.curve = 0.8f;
    s.infiltration = 0.45f;
    s.scatter = 0.9f;
    s.scatterScale = 0.15f;
    s.scatterEvolution = -1.7f;
    s.scatterSeed = 2749.0f;
    s.colorMood = -0.5f;
    s.blendMode = BlendMode::Overlay;
    s.opacity = 0.75f;
    return s;
}

// Has the strongest scatter of the three at the smallest scale, and a ramp that runs right to
// left, from x = 0.9 to 0.2.
RenderSettings mineralCase() {
    RenderSettings s = baseSettings(goldenWidth, goldenHeight);
    s.model = GradientModel::Mineral;
    s.rampShape = RampShape::Linear;
    s.startX = 0.9f;
    s.startY = 0.05f;
    s.endX = 0.2f;
    s.endY = 0.95f;
    s.colorA = {0.55f, 0.45f, 0.4f};
    s.colorB = {0.15f, 0.35f, 0.4f};
    s.midpoint = 0.6f;
    s.curve = 0.3f;
    s.infiltration = 0.5f;
    s.scatter = 1.0f;
    s.scatterScale = 0.05f;
    s.scatterEvolution = 0.8f;
    s.scatterSeed = 9173.0f;
    s.colorMood = 0.25f;
    s.blendMode = BlendMode::Add;
    s.opacity = 0.6f;
    return s;
}

// The pins. To see the current values after an intended change, run
// engine_tests or fast_tests with BRIMVALE_PRINT_GOLDEN=1.
struct Pin {
    const char* name;
    std::uint64_t checksum;
};
// tests/engine/golden_test.cpp repeats these checksums beside its sample pixels, so an intended
// change has to update both tables.
constexpr Pin kPins[] = {
    {"atmosphere-8", 0xe10d48d752c354dbull},
    {"atmosphere-16", 0xa2551826bdac28c5ull},
    {"atmosphere-float", 0x37a18d9eaa88a328ull},
    {"organic-8", 0xfb65c0b239318ab9ull},
    {"organic-16", 0x13832fc90c190997ull},
    {"organic-float", 0x01f3064a59662598ull},
    {"mineral-8", 0x36ff7565c1d3e329ull},
    {"mineral-16", 0xed9fa160753052dfull},
    {"mineral-float", 0x08c537d7fd2ce06dull},
    // Infinite, NaN, zero and subnormal input channels.
    {"atmosphere-float-specials", 0x26cc73dee85137d7ull},
    {"organic-float-specials", 0x6eb3744d28392fe0ull},
    {"mineral-float-specials", 0xf91004b01b0d2fa8ull},
};

std::uint64_t pinFor(const std::string& name) {
    for (const Pin& pin : kPins)
        if (name == pin.name) return pin.checksum;
    throw std::logic_error("the golden case " + name + " has no pin");
}

std::vector<GoldenCase> makeCases() {
    struct Model {
        const char* name;
        RenderSettings settings;
    };
    struct DepthName {
        const char* suffix;
        Depth depth;
    };
    const Model models[] = {{"atmosphere", atmosphereCase()}, {"organic", organicCase()}, {"mineral", mineralCase()}};
    const DepthName depths[] = {{"-8", Depth::Eight}, {"-16", Depth::Sixteen}, {"-float", Depth::Float}};
    std::vector<GoldenCase> cases;
    for (const Model& m : models)
        for (const DepthName& d : depths) cases.push_back({std::string(m.name) + d.suffix, d.depth, m.settings});
    for (const Model& m : models)
        cases.push_back({std::string(m.name) + "-float-specials", Depth::Float, m.settings, Input::SpecialValues});
    for (GoldenCase& c : cases) c.checksum = pinFor(c.name);
    // Each case has found its pin by now and the case names are distinct, so equal counts mean no
    // pin is left over. A thirteenth pin with a mistyped name would give 12 against 13 and throw.
    if (cases.size() != std::size(kPins)) throw std::logic_error("a pin names no golden case");
    return cases;
}

template <class Pixel>
Frame<Pixel> inputFrame(const GoldenCase& goldenCase) {
    Frame<Pixel> in(goldenWidth, goldenHeight);
    // The if constexpr keeps fillSpecialValues from being instantiated for the integer pixels; at
    // those depths a case marked SpecialValues gets the ordinary pattern.
    if constexpr (std::is_same_v<Pixel, PixelFloat>) {
        if (goldenCase.input == Input::SpecialValues) {
            fillSpecialValues(in);
            return in;
        }
    }
    // The model's number is passed to the pattern, so a caller who changes settings.model changes
    // this argument as well as the shading.
    fillPattern(in, static_cast<std::int32_t>(goldenCase.settings.model));
    return in;
}

template <class Pixel>
std::vector<unsigned char> render(const GoldenCase& goldenCase, RenderPath path) {
    Frame<Pixel> in = inputFrame<Pixel>(goldenCase);
    Frame<Pixel> out(goldenWidth, goldenHeight);
    if (path == RenderPath::Literal) {
        renderFrameLiteral<Pixel>(in.view(), out.view(), goldenCase.settings);
    } else {
        renderFrame<Pixel>(in.view(), out.view(), goldenCase.settings);
    }
    return out.pixelBytes();
}

}  // namespace

std::size_t pixelSize(Depth depth) {
    switch (depth) {
        case Depth::Eight:
            return sizeof(Pixel8);
        case Depth::Sixteen:
            return sizeof(Pixel16);
        default:
            return sizeof(PixelFloat);
    }
}

const std::vector<GoldenCase>& goldenCases() {
    // Initialised once, even with several threads asking, and kept until the program ends, so the
    // references goldenCase returns stay valid. If makeCases throws, the next call tries again.
    static const std::vector<GoldenCase> cases = makeCases();
    return cases;
}

const GoldenCase& goldenCase(std::string_view name) {
    for (const GoldenCase& c : goldenCases())
        if (c.name == name) return c;
    throw std::invalid_argument("no golden case named " + std::string(name));
}

// Shares inputFrame with render, so another renderer fed these bytes starts from the same input as
// the pinned frames.
std::vector<unsigned char> goldenInputBytes(const GoldenCase& goldenCase) {
    switch (goldenCase.depth) {
        case Depth::Eight:
            return inputFrame<Pixel8>(goldenCase).pixelBytes();
        case Depth::Sixteen:
            return inputFrame<Pixel16>(goldenCase).pixelBytes();
        default:
            return inputFrame<PixelFloat>(goldenCase).pixelBytes();
    }
}

std::vector<unsigned char> renderGoldenCase(std::string_view name, RenderPath path) {
    return renderGoldenCase(goldenCase(name), path);
}

// Works from the case's depth, settings and input kind alone. A copy with changed settings renders
// them but still carries the checksum of the case it was copied from.
std::vector<unsigned char> renderGoldenCase(const GoldenCase& c, RenderPath path) {
    switch (c.depth) {
        case Depth::Eight:
            return render<Pixel8>(c, path);
        case Depth::Sixteen:
            return render<Pixel16>(c, path);
        default:
            return render<PixelFloat>(c, path);
    }
}

}  // namespace brimvale::test
