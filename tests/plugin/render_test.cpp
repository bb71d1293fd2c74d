// The render command through EffectMain: host units to settings, the depth
// the host's pixel format selects, and pixels equal to the renderer's own,
// bit for bit (several at once: tests/concurrency).
#include <gtest/gtest.h>

#include <string>

#include "plugin/param_defaults.h"
#include "support/engine/render_frame.h"
#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

constexpr float kByte = 0.003921569f;  // 1/255 as the effect rounds it

// The settings of the effect's defaults on a width × height output.
RenderSettings defaultSettings(int width, int height) { return defaults::renderSettings(width, height); }

template <class Pixel>
Frame expectedRender(const Frame& input, const Frame& output, const RenderSettings& settings) {
    Frame expected = output;
    renderFrame<Pixel>(input.view(), expected.view(), settings);
    return expected;
}

// A scene: what the host delivers and the settings it must turn into.
struct Scene {
    const char* name;
    int width, height;           // output
    int inputWidth, inputHeight;  // the input layer
    std::function<void(ParamSet&)> values;
    std::function<void(RenderSettings&)> settings;  // changes from the defaults
};

void PrintTo(const Scene& scene, std::ostream* os) { *os << scene.name; }

void scatterScene(ParamSet& p) {
    p[PARAM_MODEL].u.pd.value = 2;
    p[PARAM_SCATTER].u.fs_d.value = 50.0;
    p[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(360);
    p[PARAM_SCATTER_SEED].u.fs_d.value = 1234.0;
    p[PARAM_COLOR_MOOD].u.fs_d.value = 25.0;
    p[PARAM_BLEND_MODE].u.pd.value = 2;
    p[PARAM_OPACITY].u.fs_d.value = 62.5;
}
void scatterSettings(RenderSettings& s) {
    s.model = GradientModel::Organic;
    s.scatter = 0.5f;
    s.scatterEvolution = 6.283186f;  // 360 degrees: one float step above 2 pi's 6.2831855f, as 45.5 below
    s.scatterSeed = 1234.0f;
    s.colorMood = 0.25f;
    s.blendMode = BlendMode::Overlay;
    s.opacity = 0.625f;
}

const Scene kScenes[] = {
    {"Defaults", 64, 32, 64, 32, [](ParamSet&) {}, [](RenderSettings&) {}},
    {"FullHdPoints", 1920, 1080, 1920, 1080,
     [](ParamSet& p) {
         p[PARAM_START_POINT].u.td.x_value = fixed(960);
         p[PARAM_END_POINT].u.td.x_value = fixed(960);
         p[PARAM_END_POINT].u.td.y_value = fixed(1080);
     },
     [](RenderSettings&) {}},
    {"ScatterFullTurnSeedMood", 64, 32, 64, 32, scatterScene, scatterSettings},
    {"NegativeAngleRadialPointsOutside", 64, 32, 64, 32,
     [](ParamSet& p) {
         scatterScene(p);
         p[PARAM_MODEL].u.pd.value = 3;
         p[PARAM_RAMP_SHAPE].u.pd.value = 2;
         p[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(-90);
         p[PARAM_COLOR_MOOD].u.fs_d.value = -50.0;
         p[PARAM_START_POINT].u.td.x_value = fixed(16);
         p[PARAM_START_POINT].u.td.y_value = fixed(8);
         p[PARAM_END_POINT].u.td.x_value = fixed(-32);
         p[PARAM_END_POINT].u.td.y_value = fixed(48);
         p[PARAM_COLOR_A].u.cd.value.red = 0;
         p[PARAM_COLOR_B].u.cd.value.blue = 255;
         p[PARAM_MIDPOINT].u.fs_d.value = 25.0;
         p[PARAM_CURVE].u.fs_d.value = 100.0;
         p[PARAM_INFILTRATION].u.fs_d.value = 0.0;
         p[PARAM_SCATTER_SCALE].u.fs_d.value = 12.5;
     },
     [](RenderSettings& s) {
         scatterSettings(s);
         s.model = GradientModel::Mineral;
         s.rampShape = RampShape::Radial;
         s.scatterEvolution = -1.5707965f;  // -90 degrees: one step beyond -pi / 2's -1.5707964f
         s.colorMood = -0.5f;
         s.startX = 0.25f;
         s.startY = 0.25f;
         s.endX = -0.5f;
         s.endY = 1.5f;
         s.colorA.r = 0.0f;
         s.colorB.b = 255 * kByte;
         s.midpoint = 0.25f;
         s.curve = 1.0f;
         s.infiltration = 0.0f;
         s.scatterScale = 0.125f;
     }},
    // Sizes that are not powers of two, values that are not round: the
    // conversions of the table, one rounding each.
    {"OddSizesAndValues", 90, 50, 90, 50,
     [](ParamSet& p) {
         scatterScene(p);
         p[PARAM_RAMP_SHAPE].u.pd.value = 2;
         p[PARAM_START_POINT].u.td.x_value = fixed(30.5);
         p[PARAM_START_POINT].u.td.y_value = fixed(12.25);
         p[PARAM_END_POINT].u.td.x_value = fixed(71.75);
         p[PARAM_END_POINT].u.td.y_value = fixed(43);
         p[PARAM_MIDPOINT].u.fs_d.value = 33.3;
         p[PARAM_CURVE].u.fs_d.value = 66.7;
         p[PARAM_INFILTRATION].u.fs_d.value = 41.9;
         p[PARAM_SCATTER].u.fs_d.value = 77.7;
         p[PARAM_SCATTER_SCALE].u.fs_d.value = 12.3;
         p[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(45.5);
         p[PARAM_SCATTER_SEED].u.fs_d.value = 4321.75;
         p[PARAM_COLOR_MOOD].u.fs_d.value = -33.3;
         p[PARAM_OPACITY].u.fs_d.value = 87.1;
     },
     [](RenderSettings& s) {
         scatterSettings(s);
         s.rampShape = RampShape::Radial;
         s.startX = 30.5f * (1.0f / 90.0f);
         s.startY = 12.25f * (1.0f / 50.0f);
         s.endX = 71.75f * (1.0f / 90.0f);
         s.endY = 43.0f * (1.0f / 50.0f);
         s.midpoint = 0.333f;
         s.curve = 0.667f;
         s.infiltration = 0.419f;
         s.scatter = 0.777f;
         s.scatterScale = 0.123f;
         // 45.5 degrees: 45.5 pi / 180 = 0.79412481 rounds to 0x1.969786p-1;
         // through 16.16 the angle lands two float steps above it.
         s.scatterEvolution = 0x1.96978ap-1f;
         s.scatterSeed = 4321.75f;
         s.colorMood = -0.333f;
         s.opacity = 0.871f;
     }},
    // Points and the radial aspect come from the output, not the larger input.
    {"InputLargerThanOutput", 64, 32, 96, 40,
     [](ParamSet& p) {
         scatterScene(p);
         p[PARAM_RAMP_SHAPE].u.pd.value = 2;
         p[PARAM_START_POINT].u.td.x_value = fixed(16);
         p[PARAM_END_POINT].u.td.y_value = fixed(24);
     },
     [](RenderSettings& s) {
         scatterSettings(s);
         s.rampShape = RampShape::Radial;
         s.startX = 0.25f;
         s.endY = 0.75f;
     }},
};

// Float output shows a settings value off by one ulp; 8 bits are used only
// where the frame is large.
class Conversion : public testing::TestWithParam<Scene> {};

TEST_P(Conversion, RendersAsTheRendererWithTheConvertedSettings) {
    const Scene& scene = GetParam();
    const bool large = scene.width > 256;
    TestHost host;
    host.pixelFormat = large ? PF_PixelFormat_ARGB32 : PF_PixelFormat_ARGB128;
    Frame input = large ? makeFrame<Pixel8>(scene.inputWidth, scene.inputHeight, 0, 7)
                        : makeFrame<PixelFloat>(scene.inputWidth, scene.inputHeight, 3, 7);
    Frame output = large ? makeFrame<Pixel8>(scene.width, scene.height, 0, 8)
                         : makeFrame<PixelFloat>(scene.width, scene.height, 2, 8);
    ParamSet params = defaultParams(output.world);
    params[PARAM_INPUT].u.ld = input.world;
    scene.values(params);
    RenderSettings settings = defaultSettings(scene.width, scene.height);
    scene.settings(settings);

    const Frame expected = large ? expectedRender<Pixel8>(input, output, settings)
                                 : expectedRender<PixelFloat>(input, output, settings);
    ASSERT_EQ(host.call(PF_Cmd_RENDER, params.list(), &output.world), PF_Err_NONE);
    EXPECT_TRUE(output.sameBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Scenes, Conversion, testing::ValuesIn(kScenes),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The pixel format the World Suite reports picks the depth; without the
// suite the render goes the 8-bit way.
struct FormatCase {
    const char* name;
    SuiteMode suite;
    bool noBroker;
    PF_PixelFormat format;
    int depth;  // 8, 16 or 32
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class PixelFormatChoice : public testing::TestWithParam<FormatCase> {};

TEST_P(PixelFormatChoice, RendersAtTheReportedDepth) {
    const FormatCase& c = GetParam();
    TestHost host;
    host.worldSuite = c.suite;
    host.pixelFormat = c.format;
    if (c.noBroker) host.in.pica_basicP = nullptr;

    // The buffers the host hands over are of the depth it reports.
    const PF_PixelFormat drawn = c.depth == 8    ? PF_PixelFormat_ARGB32
                                 : c.depth == 16 ? PF_PixelFormat_ARGB64
                                                 : PF_PixelFormat_ARGB128;
    const Frame input = makeFrame(drawn, 48, 40, 1, 3);
    Frame output = makeFrame(drawn, 48, 40, 2, 4);
    ParamSet params = defaultParams(output.world);
    params[PARAM_INPUT].u.ld = input.world;
    scatterScene(params);
    RenderSettings settings = defaultSettings(48, 40);
    scatterSettings(settings);
    const Frame expected = c.depth == 8    ? expectedRender<Pixel8>(input, output, settings)
                           : c.depth == 16 ? expectedRender<Pixel16>(input, output, settings)
                                           : expectedRender<PixelFloat>(input, output, settings);

    // The World Suite is given back before any pixel is written.
    const Frame untouched = output;
    bool releasedBeforeRender = false;
    host.onRelease = [&](const std::string& name) {
        if (name == kPFWorldSuite) releasedBeforeRender = output.sameBytes(untouched);
    };

    ASSERT_EQ(host.call(PF_Cmd_RENDER, params.list(), &output.world), PF_Err_NONE);
    EXPECT_TRUE(output.sameBytes(expected));
    EXPECT_EQ(host.released, host.acquired);
    if (c.suite == SuiteMode::Available && !c.noBroker) {
        EXPECT_EQ(host.acquired, (std::map<std::string, int>{{"PF World Suite/2", 1}, {"PF Iterate8 Suite/2", 1}}));
        EXPECT_EQ(host.pixelFormatWorld, &output.world);
        EXPECT_TRUE(releasedBeforeRender);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PixelFormatChoice,
    testing::Values(FormatCase{"Argb32", SuiteMode::Available, false, PF_PixelFormat_ARGB32, 8},
                    FormatCase{"Argb64", SuiteMode::Available, false, PF_PixelFormat_ARGB64, 16},
                    FormatCase{"Argb128", SuiteMode::Available, false, PF_PixelFormat_ARGB128, 32},
                    FormatCase{"Invalid", SuiteMode::Available, false, PF_PixelFormat_INVALID, 8},
                    FormatCase{"Unknown", SuiteMode::Available, false, 12345, 8},
                    FormatCase{"SuiteUnavailable", SuiteMode::Unavailable, false, PF_PixelFormat_ARGB128, 8},
                    FormatCase{"SuiteNull", SuiteMode::Null, false, PF_PixelFormat_ARGB128, 8},
                    FormatCase{"NoBroker", SuiteMode::Available, true, PF_PixelFormat_ARGB128, 8}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace brimvale::testhost
