// The tool's renders against the engine's own, its listings, and exact 16-bit files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "frame.h"
#include "support/engine/render_frame.h"

namespace brimvale::test {
namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 27;

// Every kind of value in a user's units; the engine settings below are what
// the host's conversions make of them.
const std::vector<std::string> kSettings = {
    "--size", "48x27", "--fill", "10,200,128,200",
    "--set", "model=organic", "--set", "ramp shape=2", "--set", "Start Point=10%,20%",
    "--set", "end point=40.25,25", "--set", "color a=#102030", "--set", "color b=200,100,0",
    "--set", "midpoint=40", "--set", "curve=70", "--set", "infiltration=55", "--set", "scatter=60",
    "--set", "scatter scale=33%", "--set", "scatter evolution=-135.5", "--set", "scatter random seed=12",
    "--set", "color mood=-30", "--set", "blend mode=Overlay", "--set", "opacity=80"};

RenderSettings engineSettings() {
    constexpr float k = 0.003921569f;
    RenderSettings s{};
    s.model = GradientModel::Organic;
    s.rampShape = RampShape::Radial;
    // 10% of 48 = 4.8 px -> 314573 in 16.16; 20% of 27 = 5.4 px -> 353894.
    s.startX = 314573.0f * 0x1p-16f * (1.0f / 48.0f);
    s.startY = 353894.0f * 0x1p-16f * (1.0f / 27.0f);
    s.endX = 2637824.0f * 0x1p-16f * (1.0f / 48.0f);
    s.endY = 1638400.0f * 0x1p-16f * (1.0f / 27.0f);
    s.colorA = {16 * k, 32 * k, 48 * k};
    s.colorB = {200 * k, 100 * k, 0 * k};
    s.midpoint = static_cast<float>(40 * 0.01);
    s.curve = static_cast<float>(70 * 0.01);
    s.infiltration = static_cast<float>(55 * 0.01);
    s.scatter = static_cast<float>(60 * 0.01);
    s.scatterScale = static_cast<float>(33 * 0.01);
    s.scatterEvolution = -8880128.0f * 2.6631614e-7f;  // -135.5 degrees
    s.scatterSeed = 12.0f;
    s.colorMood = static_cast<float>(-30 * 0.01);
    s.blendMode = BlendMode::Overlay;
    s.opacity = static_cast<float>(80 * 0.01);
    s.width = kWidth;
    s.height = kHeight;
    return s;
}

// The engine's render over the fill, with the file values it should produce.
template <class Pixel, class Channel>
std::vector<double> engineFile(Pixel fill, double (*toFile)(Channel)) {
    std::vector<Pixel> in(kWidth * kHeight, fill);
    std::vector<Pixel> out(in.size());
    const PixelBuffer inBuf{in.data(), kWidth * static_cast<int>(sizeof(Pixel)), kWidth, kHeight};
    const PixelBuffer outBuf{out.data(), kWidth * static_cast<int>(sizeof(Pixel)), kWidth, kHeight};
    renderFrame<Pixel>(inBuf, outBuf, engineSettings());
    std::vector<double> file;
    for (const Pixel& p : out)
        for (Channel c : {p.red, p.green, p.blue, p.alpha}) file.push_back(toFile(c));
    return file;
}

std::uint16_t to16(int byte) { return static_cast<std::uint16_t>(std::lround(byte * 32768.0 / 255.0)); }

struct DepthCase {
    const char* label;
    const char* depth;
    const char* file;
    const char* encoding = "srgb";  // the render's own values, to compare with the engine's
};

class RenderMatchesEngine : public testing::TestWithParam<DepthCase> {};

TEST_P(RenderMatchesEngine, SameSettingsSamePixels) {
    // One folder per case: ctest -j runs the cases at once.
    const std::string path = freshDir(std::string("engine-") + GetParam().label) + "/" + GetParam().file;
    std::vector<std::string> args = {"render", "-o", path, "--depth", GetParam().depth};
    if (std::string(GetParam().depth) == "32") args.insert(args.end(), {"--color-encoding", GetParam().encoding});
    args.insert(args.end(), kSettings.begin(), kSettings.end());
    const RunResult r = runTool(args);
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<double> expected;
    const std::string depth = GetParam().depth;
    if (depth == "8") {
        expected = engineFile<Pixel8, std::uint8_t>({200, 10, 200, 128}, [](std::uint8_t v) { return double(v); });
    } else if (depth == "16") {
        expected = engineFile<Pixel16, std::uint16_t>({to16(200), to16(10), to16(200), to16(128)}, [](std::uint16_t v) {
            return std::floor((v * 65535.0 + 16384.0) / 32768.0);
        });
    } else {
        expected = engineFile<PixelFloat, float>({200 / 255.0f, 10 / 255.0f, 200 / 255.0f, 128 / 255.0f},
                                                 [](float v) { return double(v); });
        // OpenEXR stores colour multiplied by alpha.
        if (std::string(GetParam().file).ends_with(".exr"))
            for (std::size_t i = 0; i < expected.size(); ++i)
                if (i % 4 != 3) expected[i] = static_cast<float>(expected[i]) * static_cast<float>(expected[i - i % 4 + 3]);
    }
    const FilePixels file = readPixels(path);
    EXPECT_EQ(file.bits, std::stoi(depth));
    ASSERT_EQ(file.width, kWidth);
    ASSERT_EQ(file.height, kHeight);
    ASSERT_EQ(file.channels, 4);
    EXPECT_EQ(file.values, expected);
}

INSTANTIATE_TEST_SUITE_P(Depths, RenderMatchesEngine,
                         testing::Values(DepthCase{"Depth8", "8", "out.png"}, DepthCase{"Depth16", "16", "out.tif"},
                                         DepthCase{"Depth16Png", "16", "out.png"},
                                         DepthCase{"Depth32", "32", "out.exr"},
                                         DepthCase{"Depth32Tiff", "32", "out.tif"}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(Params, ListsSixteenParametersWithTheirDefaults) {
    const RunResult r = runTool({"params"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Model", "Atmosphere"},       {"Color A", "25,35,80"},        {"Color B", "255,140,50"},
        {"Ramp Shape", "Linear Ramp"}, {"Start Point", "50%,0%"},      {"End Point", "50%,100%"},
        {"Midpoint", "50%"},           {"Curve", "50%"},               {"Infiltration", "50%"},
        {"Scatter", "0%"},             {"Scatter Scale", "75%"},       {"Scatter Evolution", "0 degrees"},
        {"Scatter Random Seed", "0"},  {"Color Mood", "0"},            {"Blend Mode", "Normal"},
        {"Opacity", "100%"}};
    const std::vector<std::string> lines = splitLines(r.out);
    ASSERT_EQ(lines.size(), expected.size() + 1);  // a heading, then one line each
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Columns: position, name, type, default, values.
        const std::string& line = lines[i + 1];
        EXPECT_EQ(std::stoi(line.substr(0, 4)), static_cast<int>(i + 1)) << line;
        EXPECT_EQ(line.substr(4, expected[i].first.size()), expected[i].first) << line;
        EXPECT_EQ(line.substr(33, expected[i].second.size() + 1), expected[i].second + " ") << line;
    }
}

TEST(About, ShowsTheEffectsText) {
    const RunResult r = runTool({"about"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Brimvale, v1.0\nGenerate natural-looking gradients inspired by atmosphere, plants, and minerals.\n");
}

TEST(SixteenBit, FileScalingInvertsExactly) {
    for (std::uint32_t v = 0; v <= 32768; ++v) {
        const std::uint16_t o = cli::bufferToFile16(static_cast<std::uint16_t>(v));
        ASSERT_EQ(o, (v * 65535 + 16384) / 32768);
        ASSERT_EQ(cli::fileToBuffer16(o), v);
    }
    for (int b = 0; b <= 255; ++b) ASSERT_EQ(cli::byteToBuffer16(static_cast<std::uint8_t>(b)), to16(b));
}

TEST(SixteenBit, FileThroughTheToolRoundTrips) {
    // A 16-bit render read back as the input at opacity 0 is written out unchanged.
    const std::string dir = freshDir("roundtrip");
    RunResult r = runTool({"render", "-o", dir + "/a.png", "--depth", "16", "--size", "64x40", "--set", "scatter=90",
                           "--set", "model=3", "--fill", "0,0,0,77"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = runTool({"render", "-o", dir + "/b.png", "--depth", "16", "--input", dir + "/a.png", "--set", "opacity=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels a = readPixels(dir + "/a.png");
    const FilePixels b = readPixels(dir + "/b.png");
    ASSERT_EQ(a.bits, 16);
    EXPECT_EQ(b.width, 64);
    EXPECT_EQ(a.values, b.values);
}

}  // namespace
}  // namespace brimvale::test

namespace brimvale::test {
namespace {

TEST(InputLayer, ASmallerOrLargerInputIsPaddedOrCroppedFromTheTopLeft) {
    // The input layer is fitted to the output as a host hands a layer over:
    // cut off beyond the output, transparent black where it does not reach.
    // At opacity 0 the output is that fitted layer itself.
    const std::string dir = freshDir("fit");
    RunResult r = runTool({"render", "-o", dir + "/in.png", "--size", "16x9", "--set", "scatter=90", "--fill",
                           "0,0,0,90", "--set", "model=organic"});
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels in = readPixels(dir + "/in.png");
    for (const char* size : {"24x13", "10x5", "16x4", "20x9"}) {
        const std::string out = dir + "/out-" + size + ".png";
        r = runTool({"render", "-o", out, "--input", dir + "/in.png", "--size", size, "--set", "opacity=0"});
        ASSERT_EQ(r.status, 0) << r.err;
        const FilePixels o = readPixels(out);
        ASSERT_EQ(o.channels, 4);
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    const bool inside = x < in.width && y < in.height;
                    const double expected = inside ? in.values[(y * in.width + x) * 4 + c] : 0.0;
                    ASSERT_EQ(o.values[(y * o.width + x) * 4 + c], expected) << size << " " << x << "," << y;
                }
    }
}

}  // namespace
}  // namespace brimvale::test

namespace brimvale::test {
namespace {

// --pixel-aspect 2 renders a layer whose pixels are twice as wide as high:
// shown stretched, it is the picture of a square-pixel frame twice as wide,
// each pixel the mean of the two it covers. A linear ramp and the noise are
// laid out in fractions of the frame, so only the radial ramp's rings
// depend on the pixel shape.
TEST(PixelAspect, AnAnamorphicFrameShowsTheSquarePixelPicture) {
    const std::string dir = freshDir("pixel-aspect");
    const std::vector<std::string> radial = {"--set", "ramp shape=radial", "--set", "start point=30%,40%", "--set",
                                             "end point=85%,70%", "--set", "scatter=60", "--fill", "0,0,0,255"};
    const auto render = [&](const std::string& name, const std::string& size, std::vector<std::string> extra) {
        std::vector<std::string> args = {"render", "-o", dir + "/" + name, "--size", size};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = runTool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return readPixels(dir + "/" + name);
    };
    std::vector<std::string> anamorphic = radial;
    anamorphic.insert(anamorphic.end(), {"--pixel-aspect", "2"});
    const FilePixels wide = render("wide.png", "192x54", radial);
    const FilePixels stretched = render("anamorphic.png", "96x54", anamorphic);
    const FilePixels squeezed = render("squeezed.png", "96x54", radial);
    ASSERT_EQ(stretched.width, 96);
    double worst = 0.0, unlike = 0.0;
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 96; ++x)
            for (int c = 0; c < 3; ++c) {
                const double mean = (wide.values[(y * 192 + 2 * x) * 4 + c] + wide.values[(y * 192 + 2 * x + 1) * 4 + c]) / 2;
                worst = std::max(worst, std::abs(stretched.values[(y * 96 + x) * 4 + c] - mean));
                unlike = std::max(unlike, std::abs(squeezed.values[(y * 96 + x) * 4 + c] - mean));
            }
    EXPECT_LE(worst, 2.0);
    EXPECT_GT(unlike, 20.0);  // square pixels at that size show ellipses
    // The ratio travels in the file's settings: --like makes the same frame.
    EXPECT_EQ(render("again.png", "96x54", {"--like", dir + "/anamorphic.png"}).values, stretched.values);

    const std::vector<std::string> linear = {"--set", "start point=10%,20%", "--set", "end point=90%,85%", "--set",
                                             "scatter=60"};
    std::vector<std::string> linearAnamorphic = linear;
    linearAnamorphic.insert(linearAnamorphic.end(), {"--pixel-aspect", "10/11"});
    EXPECT_EQ(render("linear.png", "96x54", linear).values, render("linear-par.png", "96x54", linearAnamorphic).values);
}

}  // namespace
}  // namespace brimvale::test
