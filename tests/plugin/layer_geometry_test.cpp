// The gradient lives on the layer, not on the buffer the host hands over:
// rendered at a lower resolution, with X alone downsampled, on a layer of
// non-square pixels or into a buffer an earlier effect expanded, it shows on
// the display what the full-resolution square-pixel frame shows. And a
// layer record no host would send still renders, without undefined
// behaviour (the sanitizer builds run these too).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

using hostsim::LayerDescription;

// The reference layer, full resolution, square pixels: large enough that the
// finest scatter noise spans many pixels, so that averaging neighbours
// stands for the display's view of them.
constexpr int kWidth = 768, kHeight = 432;

// The gradient of one case, in the layer's normalised units.
struct Gradient {
    const char* name;
    A_long model, rampShape;
    double startU, startV, endU, endV;
    double scatter;
};

const Gradient kGradients[] = {
    {"RadialAtmosphere", 1, 2, 0.31, 0.42, 0.86, 0.65, 0},
    {"RadialAtmosphereScatter", 1, 2, 0.31, 0.42, 0.86, 0.65, 70},
    {"LinearOrganic", 2, 1, 0.12, 0.2, 0.9, 0.85, 0},
    {"LinearOrganicScatter", 2, 1, 0.12, 0.2, 0.9, 0.85, 70},
    {"RadialMineralScatter", 3, 2, 0.55, 0.3, 0.1, 0.95, 70},
    {"LinearMineral", 3, 1, 0.7, 0.1, 0.2, 0.9, 0},
};

// How the host hands the layer over. A buffer pixel covers `spanX` by
// `spanY` pixels of the reference on the display, starting `offset` buffer
// pixels in from the buffer's corner.
struct Delivery {
    const char* name;
    LayerDescription layer;
    int bufferWidth, bufferHeight;
    int spanX, spanY;
    int offset;
};

const Delivery kDeliveries[] = {
    {"Half", {kWidth, kHeight, {1, 2}, {1, 2}}, kWidth / 2, kHeight / 2, 2, 2, 0},
    {"Quarter", {kWidth, kHeight, {1, 4}, {1, 4}}, kWidth / 4, kHeight / 4, 4, 4, 0},
    {"HalfXOnly", {kWidth, kHeight, {1, 2}, {1, 1}}, kWidth / 2, kHeight, 2, 1, 0},
    {"PixelAspect2", {kWidth / 2, kHeight, {1, 1}, {1, 1}, {2, 1}}, kWidth / 2, kHeight, 2, 1, 0},
    {"Expanded64", {kWidth, kHeight, {1, 1}, {1, 1}, {1, 1}, 64, 64}, kWidth + 128, kHeight + 128, 1, 1, 64},
};

double ratio(const PF_RationalScale& r) { return static_cast<double>(r.num) / static_cast<double>(r.den); }

// Renders at 8 bits with the points where the host puts them: in the input
// buffer's pixels, downsampled and shifted by the origin of `points`, the
// layer as the user set the points on it (by default the one rendered).
Frame render(const Gradient& g, const LayerDescription& layer, int width, int height,
             const LayerDescription* points = nullptr) {
    const LayerDescription& on = points != nullptr ? *points : layer;
    TestHost host;
    host.layer = layer;
    const Frame input = makeFrame<Pixel8>(width, height, 0, 3);
    Frame output = makeFrame<Pixel8>(width, height, 0, 4);
    ParamSet p = defaultParams(output.world);
    p[PARAM_INPUT].u.ld = input.world;
    p[PARAM_MODEL].u.pd.value = g.model;
    p[PARAM_RAMP_SHAPE].u.pd.value = g.rampShape;
    const auto at = [&](double u, A_long side, const PF_RationalScale& scale, A_long origin) {
        const double value = std::round((u * side * ratio(scale) + origin) * 65536.0);
        return static_cast<PF_Fixed>(std::clamp(value, double{INT_MIN}, double{INT_MAX}));
    };
    p[PARAM_START_POINT].u.td.x_value = at(g.startU, on.width, on.downsampleX, on.originX);
    p[PARAM_START_POINT].u.td.y_value = at(g.startV, on.height, on.downsampleY, on.originY);
    p[PARAM_END_POINT].u.td.x_value = at(g.endU, on.width, on.downsampleX, on.originX);
    p[PARAM_END_POINT].u.td.y_value = at(g.endV, on.height, on.downsampleY, on.originY);
    p[PARAM_SCATTER].u.fs_d.value = g.scatter;
    p[PARAM_SCATTER_SCALE].u.fs_d.value = 60;
    p[PARAM_SCATTER_EVOLUTION].u.ad.value = fixed(75);
    p[PARAM_SCATTER_SEED].u.fs_d.value = 77;
    // Normal at full opacity: the colour is the gradient's whatever the input.
    EXPECT_EQ(host.call(PF_Cmd_RENDER, p.list(), &output.world), PF_Err_NONE);
    return output;
}

const std::uint8_t* pixelAt(const Frame& f, int column, int row) {
    return f.bytes() + static_cast<std::size_t>(row) * static_cast<std::size_t>(f.world.rowbytes) +
           static_cast<std::size_t>(column) * 4;
}

struct GeometryCase {
    Gradient gradient;
    Delivery delivery;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.delivery.name << c.gradient.name; }

class DisplaySpace : public testing::TestWithParam<GeometryCase> {};

// Each buffer pixel against the mean of the reference pixels it covers on
// the display, colour channels only (alpha is the input's).
TEST_P(DisplaySpace, MatchesTheFullResolutionSquarePixelFrame) {
    const Gradient& g = GetParam().gradient;
    const Delivery& d = GetParam().delivery;
    const Frame reference = render(g, {kWidth, kHeight}, kWidth, kHeight);
    const Frame frame = render(g, d.layer, d.bufferWidth, d.bufferHeight);

    double worst = 0.0;
    for (int r = 0; r < kHeight / d.spanY; ++r) {
        for (int c = 0; c < kWidth / d.spanX; ++c) {
            const std::uint8_t* got = pixelAt(frame, c + d.offset, r + d.offset);
            for (int channel = 1; channel < 4; ++channel) {
                double mean = 0.0;
                for (int y = 0; y < d.spanY; ++y)
                    for (int x = 0; x < d.spanX; ++x) mean += pixelAt(reference, c * d.spanX + x, r * d.spanY + y)[channel];
                mean /= d.spanX * d.spanY;
                worst = std::max(worst, std::abs(got[channel] - mean));
            }
        }
    }
    EXPECT_LE(worst, 2.0) << "largest difference in 8-bit code values";
    RecordProperty("largest_difference", std::to_string(worst));
}

std::vector<GeometryCase> geometryCases() {
    std::vector<GeometryCase> cases;
    for (const Delivery& d : kDeliveries)
        for (const Gradient& g : kGradients) cases.push_back({g, d});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layers, DisplaySpace, testing::ValuesIn(geometryCases()),
                         [](const auto& test) {
                             return std::string(test.param.delivery.name) + test.param.gradient.name;
                         });

// Layer records no host would send. Those that describe no layer (a size,
// numerator or denominator below 1) render the ordinary frame of the
// output; absurd but valid ones render some frame, the same every time.
struct OddLayer {
    const char* name;
    LayerDescription layer;
    bool ordinary;
};

void PrintTo(const OddLayer& c, std::ostream* os) { *os << c.name; }

class OddLayers : public testing::TestWithParam<OddLayer> {};

TEST_P(OddLayers, RenderADefinedFrame) {
    const OddLayer& c = GetParam();
    const Gradient& g = kGradients[4];  // radial, scatter on: every mapping member matters
    const LayerDescription whole{64, 36};
    const Frame ordinary = render(g, whole, 64, 36);
    const Frame first = render(g, c.layer, 64, 36, &whole);
    const Frame second = render(g, c.layer, 64, 36, &whole);
    EXPECT_TRUE(first.sameBytes(second));
    if (c.ordinary) {
        EXPECT_TRUE(first.sameBytes(ordinary));
    }
}

constexpr A_long kMax = INT_MAX;
constexpr A_u_long kMaxDen = 0xFFFFFFFFu;

INSTANTIATE_TEST_SUITE_P(
    Records, OddLayers,
    testing::Values(OddLayer{"ZeroWidth", {0, 36}, true}, OddLayer{"NegativeHeight", {64, -36}, true},
                    OddLayer{"ZeroDenominator", {64, 36, {1, 0}}, true},
                    OddLayer{"ZeroNumerator", {64, 36, {1, 1}, {0, 1}}, true},
                    OddLayer{"NegativeNumerator", {64, 36, {-1, 2}}, true},
                    OddLayer{"ZeroPixelAspect", {64, 36, {1, 1}, {1, 1}, {0, 0}}, true},
                    OddLayer{"HugeDownsample", {kMax, kMax, {kMax, 1}, {kMax, 1}}, false},
                    OddLayer{"TinyDownsample", {1, 1, {1, kMaxDen}, {1, kMaxDen}}, false},
                    OddLayer{"HugePixelAspect", {64, 1, {1, 1}, {1, 1}, {kMax, 1}}, false},
                    OddLayer{"TinyPixelAspect", {1, kMax, {1, 1}, {1, 1}, {1, kMaxDen}}, false},
                    OddLayer{"FarOrigin", {64, 36, {1, 1}, {1, 1}, {1, 1}, INT_MIN, kMax}, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace brimvale::testhost
