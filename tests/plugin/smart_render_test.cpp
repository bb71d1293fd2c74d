// The three ways a host drives the render: the smart pair (the compositing
// host, which hands float buffers only this way), PF_Cmd_RENDER (hosts
// without smart rendering) and Premiere's PF_Cmd_RENDER. The same buffers
// and values give the same bytes every way; the smart host's records carry
// no parameter array, and every checkout is given back on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "host/four_char_code.h"
#include "plugin/param_defaults.h"
#include "support/engine/render_frame.h"
#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

void scatterScene(ParamSet& p) {
    p[PARAM_MODEL].u.pd.value = 2;
    p[PARAM_RAMP_SHAPE].u.pd.value = 2;
    p[PARAM_SCATTER].u.fs_d.value = 60.0;
    p[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(90);
    p[PARAM_SCATTER_SEED].u.fs_d.value = 77.0;
    p[PARAM_COLOR_MOOD].u.fs_d.value = 25.0;
    p[PARAM_BLEND_MODE].u.pd.value = 3;
    p[PARAM_OPACITY].u.fs_d.value = 70.0;
}

// A layer as the host describes it, for both ways of rendering.
struct LayerCase {
    const char* name;
    int width, height;  // the buffers
    int inputWidth, inputHeight;
    std::optional<hostsim::LayerDescription> layer;
};

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

const LayerCase kLayers[] = {
    {"WholeLayer", 96, 54, 96, 54, std::nullopt},
    {"InputLargerThanOutput", 64, 40, 80, 48, std::nullopt},
    {"PixelAspect2", 96, 54, 96, 54, hostsim::LayerDescription{96, 54, {1, 1}, {1, 1}, {2, 1}}},
    // Half resolution of a layer an earlier effect expanded by 16 pixels on
    // every side: its corner lies at -16, -16 in the buffers.
    {"HalfResolutionExpanded", 96, 54, 96, 54,
     hostsim::LayerDescription{2 * 96 - 64, 2 * 54 - 64, {1, 2}, {1, 2}, {1, 1}, 16, 16}},
};

struct DepthCase {
    const char* name;
    PF_PixelFormat format;
};

class SmartEqualsClassic : public testing::TestWithParam<std::tuple<LayerCase, DepthCase>> {};

TEST_P(SmartEqualsClassic, SameBytesAndEveryCheckoutGivenBack) {
    const auto& [layer, depth] = GetParam();
    const Frame input = makeFrame(depth.format, layer.inputWidth, layer.inputHeight, 1, 31);
    Frame classic = makeFrame(depth.format, layer.width, layer.height, 2, 32);
    Frame smart = classic;
    ParamSet params = defaultParams(classic.world);
    params[PARAM_INPUT].u.ld = input.world;
    scatterScene(params);

    TestHost classicHost;
    classicHost.pixelFormat = depth.format;
    classicHost.layer = layer.layer;
    ASSERT_EQ(classicHost.call(PF_Cmd_RENDER, params.list(), &classic.world), PF_Err_NONE);

    TestHost smartHost;
    smartHost.pixelFormat = depth.format;
    smartHost.layer = layer.layer;
    smartHost.in.current_time = 1234;
    hostsim::SmartLog log;
    ASSERT_EQ(smartHost.renderSmart(params.list(), &smart.world, &log), PF_Err_NONE);
    EXPECT_TRUE(smart.sameBytes(classic));

    // The pre-render checked out the input once for the host's request and
    // answered with what that checkout yields; it keeps no data.
    const A_long origin = layer.layer ? layer.layer->originX : 0;
    ASSERT_EQ(log.layerRequests.size(), 1u);
    EXPECT_EQ(log.layerRequests[0].rect.left, -origin);
    EXPECT_EQ(log.layerRequests[0].rect.right, layer.width - origin);
    const PF_LRect expected{-origin, -origin, layer.width - origin, layer.height - origin};
    EXPECT_EQ(std::memcmp(&log.answer.result_rect, &expected, sizeof expected), 0);
    EXPECT_EQ(log.answer.max_result_rect.right, layer.inputWidth - origin);
    EXPECT_EQ(log.answer.max_result_rect.bottom, layer.inputHeight - origin);
    EXPECT_EQ(log.answer.solid, 0);
    EXPECT_EQ(log.answer.pre_render_data, nullptr);
    EXPECT_EQ(log.answer.delete_pre_render_data_func, nullptr);
    // The render checked out every parameter once at the render's time, the
    // input's pixels and the output, and gave all back.
    std::vector<PF_ParamIndex> positions(PARAM_COUNT - 1);
    for (int i = 1; i < PARAM_COUNT; ++i) positions[std::size_t(i - 1)] = i;
    EXPECT_EQ(log.paramsOut, positions);
    EXPECT_TRUE(std::all_of(log.paramTimes.begin(), log.paramTimes.end(), [](A_long t) { return t == 1234; }));
    EXPECT_EQ(log.paramsIn, PARAM_COUNT - 1);
    EXPECT_EQ(log.pixelsOut, 1);
    EXPECT_EQ(log.pixelsIn, 1);
    EXPECT_EQ(log.outputs, 1);
    EXPECT_EQ(log.refused, 0);
    EXPECT_EQ(log.deletes, 0);
    EXPECT_EQ(smartHost.released, smartHost.acquired);
}

INSTANTIATE_TEST_SUITE_P(Layers, SmartEqualsClassic,
                         testing::Combine(testing::ValuesIn(kLayers),
                                          testing::Values(DepthCase{"8bit", PF_PixelFormat_ARGB32},
                                                          DepthCase{"16bit", PF_PixelFormat_ARGB64},
                                                          DepthCase{"float", PF_PixelFormat_ARGB128})),
                         [](const auto& c) {
                             return std::string(std::get<0>(c.param).name) + "_" + std::get<1>(c.param).name;
                         });

// A float layer of a 32-bpc project: the smart host hands its pixels as they
// are, so values above 1 go through compositing; a host without smart
// rendering converts the layer to 16 bits around the effect and back, which
// clips them.
TEST(SmartRender, KeepsHighDynamicRangeThatTheClassicHostClips) {
    constexpr int kWidth = 48, kHeight = 32;
    Frame input = makeFrame<PixelFloat>(kWidth, kHeight, 0, 5);
    auto* pixels = reinterpret_cast<PixelFloat*>(input.storage.data());
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = {1.0f, 4.0f, 2.5f, -0.5f};
    Frame output = makeFrame<PixelFloat>(kWidth, kHeight, 0, 6);
    ParamSet params = defaultParams(output.world);
    params[PARAM_INPUT].u.ld = input.world;
    params[PARAM_BLEND_MODE].u.pd.value = 3;  // Add
    params[PARAM_OPACITY].u.fs_d.value = 50.0;

    TestHost smartHost;
    smartHost.pixelFormat = PF_PixelFormat_ARGB128;
    ASSERT_EQ(smartHost.renderSmart(params.list(), &output.world), PF_Err_NONE);
    Frame expected = output;
    RenderSettings settings = defaults::renderSettings(kWidth, kHeight);
    settings.blendMode = BlendMode::Add;
    settings.opacity = 0.5f;
    renderFrame<PixelFloat>(input.view(), expected.view(), settings);
    EXPECT_TRUE(output.sameBytes(expected));
    const auto* out = reinterpret_cast<const PixelFloat*>(output.storage.data());
    float lowestRed = INFINITY, highestBlue = -INFINITY;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        lowestRed = std::min(lowestRed, out[i].red);
        highestBlue = std::max(highestBlue, out[i].blue);
    }
    EXPECT_GT(lowestRed, 4.0f);
    EXPECT_LT(highestBlue, 0.5f);

    // The classic host: float to 16 bits, PF_Cmd_RENDER, back to float.
    Frame input16 = makeFrame<Pixel16>(kWidth, kHeight, 0, 7);
    auto* in16 = reinterpret_cast<Pixel16*>(input16.storage.data());
    auto to16 = [](float v) { return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 32768.0f)); };
    for (int i = 0; i < kWidth * kHeight; ++i)
        in16[i] = {to16(pixels[i].alpha), to16(pixels[i].red), to16(pixels[i].green), to16(pixels[i].blue)};
    Frame output16 = makeFrame<Pixel16>(kWidth, kHeight, 0, 8);
    params[PARAM_INPUT].u.ld = input16.world;
    TestHost classicHost;
    classicHost.pixelFormat = PF_PixelFormat_ARGB64;
    ASSERT_EQ(classicHost.call(PF_Cmd_RENDER, params.list(), &output16.world), PF_Err_NONE);
    const auto* out16 = reinterpret_cast<const Pixel16*>(output16.storage.data());
    float highestRed = 0.0f;
    for (int i = 0; i < kWidth * kHeight; ++i) highestRed = std::max(highestRed, out16[i].red / 32768.0f);
    EXPECT_LE(highestRed, 1.0f);
}

// A masked layer: its pixels cover only part of the request, so the effect
// answers with that part and renders just it, each pixel as in the whole
// layer's render.
TEST(SmartRender, MaskedInputRendersOnlyItsPixels) {
    constexpr int kWidth = 64, kHeight = 48;
    constexpr PF_LRect kMask{8, 4, 40, 30};
    const Frame whole = makeFrame<Pixel16>(kWidth, kHeight, 0, 21);
    Frame classic = makeFrame<Pixel16>(kWidth, kHeight, 0, 22);
    ParamSet params = defaultParams(classic.world);
    params[PARAM_INPUT].u.ld = whole.world;
    scatterScene(params);
    TestHost classicHost;
    classicHost.pixelFormat = PF_PixelFormat_ARGB64;
    ASSERT_EQ(classicHost.call(PF_Cmd_RENDER, params.list(), &classic.world), PF_Err_NONE);

    Frame smart = makeFrame<Pixel16>(kWidth, kHeight, 0, 22);
    const Frame before = smart;
    hostsim::SmartFrame frame;
    for (int i = 0; i < PARAM_COUNT; ++i) frame.values.push_back(params[i]);
    const int rowBytes = whole.world.rowbytes;
    frame.inputData = const_cast<std::uint8_t*>(whole.bytes()) + kMask.top * rowBytes + kMask.left * 8;
    frame.inputRowBytes = rowBytes;
    frame.inputWidth = kMask.right - kMask.left;
    frame.inputHeight = kMask.bottom - kMask.top;
    frame.inputLeft = kMask.left;
    frame.inputTop = kMask.top;
    frame.outputData = smart.storage.data();
    frame.outputRowBytes = smart.world.rowbytes;
    frame.format = PF_PixelFormat_ARGB64;
    frame.bitdepth = 16;
    frame.request = {0, 0, kWidth, kHeight};
    frame.refWidth = kWidth;
    frame.refHeight = kHeight;
    TestHost smartHost;
    smartHost.pixelFormat = PF_PixelFormat_ARGB64;
    hostsim::SmartLog log;
    ASSERT_EQ(smartHost.renderSmart(frame, &log), PF_Err_NONE);
    EXPECT_EQ(std::memcmp(&log.answer.result_rect, &kMask, sizeof kMask), 0);
    ASSERT_NE(log.handedOutput, nullptr);
    EXPECT_EQ(log.handedOutput->width, kMask.right - kMask.left);

    const auto at = [](const Frame& f, int x, int y) {
        return reinterpret_cast<const Pixel16*>(f.bytes() + y * f.world.rowbytes)[x];
    };
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool in = x >= kMask.left && x < kMask.right && y >= kMask.top && y < kMask.bottom;
            const Pixel16 got = at(smart, x, y), want = at(in ? classic : before, x, y);
            (in ? inside : outside) += std::memcmp(&got, &want, sizeof got) != 0;
        }
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(outside, 0);
}

// A host that hands an output larger than the input (here the whole request
// over a masked layer): the output pixels with no input under them are
// composited over transparent black, as PF_Cmd_RENDER composites pixels
// beyond its input, whichever side of the input they lie on.
TEST(SmartRender, OutputBeyondTheInputCompositesOverTransparent) {
    constexpr int kWidth = 64, kHeight = 48;
    constexpr PF_LRect kMask{8, 4, 40, 30};
    for (const PF_PixelFormat format : {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB128}) {
        SCOPED_TRACE(format);
        const int bytes = format == PF_PixelFormat_ARGB128 ? 16 : 4;
        // The classic host's input: the masked pixels, transparent black elsewhere.
        Frame masked = makeFrame(format, kWidth, kHeight, 0, 51);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (x < kMask.left || x >= kMask.right || y < kMask.top || y >= kMask.bottom)
                    std::memset(reinterpret_cast<std::uint8_t*>(masked.storage.data()) + y * masked.world.rowbytes +
                                    x * bytes,
                                0, static_cast<std::size_t>(bytes));
        Frame classic = makeFrame(format, kWidth, kHeight, 0, 52);
        Frame smart = classic;
        ParamSet params = defaultParams(classic.world);
        params[PARAM_INPUT].u.ld = masked.world;
        scatterScene(params);
        TestHost classicHost;
        classicHost.pixelFormat = format;
        ASSERT_EQ(classicHost.call(PF_Cmd_RENDER, params.list(), &classic.world), PF_Err_NONE);

        hostsim::SmartFrame frame = smartFrame(params.list(), smart.world, format);
        frame.inputData = reinterpret_cast<std::uint8_t*>(masked.storage.data()) + kMask.top * masked.world.rowbytes +
                          kMask.left * bytes;
        frame.inputWidth = kMask.right - kMask.left;
        frame.inputHeight = kMask.bottom - kMask.top;
        frame.inputLeft = kMask.left;
        frame.inputTop = kMask.top;
        frame.outputCoversRequest = true;
        TestHost smartHost;
        smartHost.pixelFormat = format;
        ASSERT_EQ(smartHost.renderSmart(frame), PF_Err_NONE);
        EXPECT_TRUE(smart.sameBytes(classic));
    }
}

// Whatever fails, every parameter and layer checked out is given back and
// the host's error is the result.
struct FaultCase {
    const char* name;
    int failParamFrom;
    PF_Err failLayer, failPixels, failOutput;
    bool userStops;
    PF_Err expected;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SmartFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(SmartFaults, ReturnsTheErrorWithEverythingCheckedIn) {
    const FaultCase& c = GetParam();
    const Frame input = makeFrame<PixelFloat>(32, 16, 0, 3);
    Frame output = makeFrame<PixelFloat>(32, 16, 0, 4);
    ParamSet params = defaultParams(output.world);
    params[PARAM_INPUT].u.ld = input.world;
    TestHost host;
    host.pixelFormat = PF_PixelFormat_ARGB128;
    host.userStopped = c.userStops;
    hostsim::SmartFrame frame = smartFrame(params.list(), output.world, PF_PixelFormat_ARGB128);
    frame.failParamFrom = c.failParamFrom;
    frame.failLayer = c.failLayer;
    frame.failPixels = c.failPixels;
    frame.failOutput = c.failOutput;
    hostsim::SmartLog log;
    EXPECT_EQ(host.renderSmart(frame, &log), c.expected);
    EXPECT_EQ(log.paramsIn, static_cast<int>(log.paramsOut.size()));
    EXPECT_EQ(log.pixelsIn, log.pixelsOut);
    EXPECT_EQ(log.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SmartFaults,
    testing::Values(FaultCase{"FirstParam", 1, 0, 0, 0, false, PF_Err_OUT_OF_MEMORY},
                    FaultCase{"NinthParam", 9, 0, 0, 0, false, PF_Err_OUT_OF_MEMORY},
                    FaultCase{"LayerCheckout", 0, PF_Err_INVALID_INDEX, 0, 0, false, PF_Err_INVALID_INDEX},
                    FaultCase{"Pixels", 0, 0, PF_Err_OUT_OF_MEMORY, 0, false, PF_Err_OUT_OF_MEMORY},
                    FaultCase{"Output", 0, 0, 0, PF_Err_OUT_OF_MEMORY, false, PF_Err_OUT_OF_MEMORY},
                    FaultCase{"UserStops", 0, 0, 0, 0, true, PF_Interrupt_CANCEL}),
    [](const auto& c) { return std::string(c.param.name); });

// The host may ask for a pre-render and never render; it owns the answer.
// Without the callbacks the host must supply, neither command runs.
TEST(SmartRender, PreRenderAloneAndMissingRecords) {
    const Frame input = makeFrame<Pixel8>(16, 8, 0, 1);
    Frame output = makeFrame<Pixel8>(16, 8, 0, 2);
    TestHost host;
    hostsim::describeLayer(host.in, {16, 8});
    hostsim::poisonClassicOnly(host.in);
    ParamSet params = defaultParams(output.world);
    params[PARAM_INPUT].u.ld = input.world;
    hostsim::SmartFrame frame = smartFrame(params.list(), output.world, PF_PixelFormat_ARGB32);
    frame.inputSolid = true;
    {
        hostsim::SmartHost smart(frame);
        ASSERT_EQ(smart.preRender(plugin().effectMain, host.in, host.out), PF_Err_NONE);
        EXPECT_EQ(smart.log.answer.solid, 1);
        EXPECT_EQ(smart.log.answer.result_rect.right, 16);
        EXPECT_EQ(smart.log.answer.pre_render_data, nullptr);
    }
    EXPECT_EQ(plugin().effectMain(PF_Cmd_SMART_PRE_RENDER, &host.in, &host.out, nullptr, nullptr, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(plugin().effectMain(PF_Cmd_SMART_RENDER, &host.in, &host.out, nullptr, nullptr, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
}

// The stand-in host owns pre-render data once it is returned and frees it
// through the effect's function: after the render, or, when no render
// follows, when it is done with the frame. (Brimvale keeps none; this
// effect keeps a token.)
int preRenderDataFreed = 0;
int preRenderToken = 0;
void freePreRenderData(void* data) { preRenderDataFreed += data == &preRenderToken; }
PF_Err effectKeepingData(PF_Cmd cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void* extra) {
    if (cmd != PF_Cmd_SMART_PRE_RENDER) return PF_Err_NONE;
    auto* pre = static_cast<PF_PreRenderExtra*>(extra);
    pre->output->pre_render_data = &preRenderToken;
    pre->output->delete_pre_render_data_func = freePreRenderData;
    return PF_Err_NONE;
}

TEST(SmartHost, FreesPreRenderDataWithOrWithoutARender) {
    TestHost host;
    for (const bool render : {true, false}) {
        preRenderDataFreed = 0;
        {
            hostsim::SmartHost smart(hostsim::SmartFrame{});
            ASSERT_EQ(smart.preRender(effectKeepingData, host.in, host.out), PF_Err_NONE);
            EXPECT_EQ(preRenderDataFreed, 0);
            if (render) {
                ASSERT_EQ(smart.render(effectKeepingData, host.in, host.out), PF_Err_NONE);
                EXPECT_EQ(preRenderDataFreed, 1);
            }
        }
        EXPECT_EQ(preRenderDataFreed, 1) << (render ? "after a render" : "without a render");
    }
}

// Premiere keeps PF_Cmd_RENDER at 8 bits, may ask for a lower resolution
// before the full one, and reports downsample factors of 0: the buffer is
// then taken as the whole layer.
TEST(PremiereHost, RendersLowerResolutionThenFull) {
    constexpr int kWidth = 96, kHeight = 54;
    for (const int scale : {2, 1}) {
        SCOPED_TRACE(scale);
        const int w = kWidth / scale, h = kHeight / scale;
        const Frame input = makeFrame<Pixel8>(w, h, 0, 41);
        Frame premiere = makeFrame<Pixel8>(w, h, 0, 42);
        Frame plain = premiere;
        ParamSet params = defaultParams(premiere.world);
        params[PARAM_INPUT].u.ld = input.world;
        scatterScene(params);

        TestHost host;
        host.in.appl_id = static_cast<A_long>(fourCharCode("PrMr"));
        host.layer = hostsim::LayerDescription{kWidth, kHeight, {0, 0}, {0, 0}, {1, 1}};
        ASSERT_EQ(host.call(PF_Cmd_RENDER, params.list(), &premiere.world), PF_Err_NONE);
        TestHost reference;
        ASSERT_EQ(reference.call(PF_Cmd_RENDER, params.list(), &plain.world), PF_Err_NONE);
        EXPECT_TRUE(premiere.sameBytes(plain));
    }
}

}  // namespace
}  // namespace brimvale::testhost
