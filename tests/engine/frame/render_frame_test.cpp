/*
 * Drives renderFrame with small frames and checks the pixels against hand-worked values, against
 * the single-pixel functions, or against a second render that must agree byte for byte. Where two
 * renders are compared, the settings come from frameSettings and the reference is often
 * renderTight, which draws an unpadded top-down frame. What varies between the two is the row
 * layout, the way the input is supplied, the thread count or the model. The typed tests run at all
 * three depths; the model fallback is checked at 8 bits only.
 */
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/composite.h"
#include "engine/models/models.h"
#include "engine/ramp.h"
#include "support/engine/render_frame.h"
#include "test_support.h"

namespace brimvale {
namespace {

using test::Frame;

// Scatter on and an Overlay blend, so that both the pixel centre and the
// input reach the output.
RenderSettings frameSettings(std::int32_t w, std::int32_t h, std::int32_t model = 3) {
    RenderSettings s = test::baseSettings(w, h);
    // Brace-initialising the enum from an integer lets callers pass numbers that name no model, as
    // the last test does with 0, 4 and -2.
    s.model = GradientModel{model};
    s.rampShape = RampShape::Radial;
    s.startX = 0.3f;
    s.startY = 0.4f;
    s.endX = 0.9f;
    s.endY = 0.8f;
    s.scatter = 0.7f;
    s.scatterScale = 0.25f;
    s.scatterEvolution = 1.1f;
    s.scatterSeed = 613.0f;
    s.colorMood = 0.3f;
    s.blendMode = BlendMode::Overlay;
    s.opacity = 0.8f;
    return s;
}

// The input depends only on the pixel type and size, so two calls with the same arguments start
// from the same bytes and a difference in the result comes from the renderer.
template <class Pixel>
std::vector<unsigned char> renderTight(std::int32_t w, std::int32_t h, const RenderSettings& s) {
    Frame<Pixel> in(w, h), out(w, h);
    test::fillPattern(in);
    renderFrame<Pixel>(in.view(), out.view(), s);
    return out.pixelBytes();
}

// Compares bits rather than values: 0 and -0 count as different, and two NaNs with the same bits
// as equal.
template <class Pixel>
bool samePixel(const Pixel& a, const Pixel& b) {
    return std::memcmp(&a, &b, sizeof(Pixel)) == 0;
}

template <class Pixel>
class RenderFrameTest : public ::testing::Test {};
using Depths = ::testing::Types<Pixel8, Pixel16, PixelFloat>;
TYPED_TEST_SUITE(RenderFrameTest, Depths);

// A 7 x 2 frame worked out by hand. Atmosphere from black (Color B) to white
// (Color A) along a horizontal ramp, so that t is the pixel centre's x,
// (c + 0.5) / 7; with scatter and curve off and midpoint and infiltration at
// 0.5 the mix is t itself. A grey is Oklab (cube root of its linear value,
// 0, 0), so the mix is the linear grey t^3, which sRGB encodes as
// 1.055 (t^3)^(1/2.4) - 0.055 (12.92 t^3 below 0.0031308). Normal at full
// opacity stores that grey's code over any input and keeps the input's alpha.
TYPED_TEST(RenderFrameTest, HandDerivedGreyRamp) {
    using Pixel = TypeParam;
    // Column 3 has t = 3.5 / 7 = 0.5, so t^3 = 0.125 and the grey is 1.055 * 0.125^(1/2.4) - 0.055
    // = 0.388573. Times 255 that is 99.09, stored as 99; times 32768 it is 12732.8, stored as
    // 12733. Column 0 has t^3 = 0.000364 and takes the linear piece, 12.92 * 0.000364 = 0.0047.
    constexpr double greys[7] = {0.004708, 0.098813, 0.236276, 0.388573, 0.552289, 0.725429, 0.906660};
    constexpr int codes8[7] = {1, 25, 60, 99, 141, 185, 231};
    constexpr int codes16[7] = {154, 3238, 7742, 12733, 18097, 23771, 29709};
    RenderSettings s = test::baseSettings(7, 2);
    s.startX = 0.0f;
    s.startY = 0.5f;
    s.endX = 1.0f;
    s.endY = 0.5f;
    s.colorA = {1.0f, 1.0f, 1.0f};
    s.colorB = {0.0f, 0.0f, 0.0f};
    s.curve = 0.0f;
    Frame<Pixel> in(7, 2);
    test::fillPattern(in);
    // Both renderers are held to the worked values, not to each other, so an error they share
    // still shows.
    for (const bool literal : {true, false}) {
        Frame<Pixel> out(7, 2);
        if (literal) {
            renderFrameLiteral<Pixel>(in.view(), out.view(), s);
        } else {
            renderFrame<Pixel>(in.view(), out.view(), s);
        }
        for (std::int32_t r = 0; r < 2; ++r)
            for (std::int32_t c = 0; c < 7; ++c) {
                const Pixel p = out.get(c, r);
                for (const auto channel : {p.red, p.green, p.blue}) {
                    if constexpr (std::is_same_v<Pixel, PixelFloat>) {
                        EXPECT_NEAR(channel, greys[c], 2e-6) << c << ", " << r << (literal ? " literal" : " fast");
                    } else {
                        EXPECT_EQ(channel, sizeof(channel) == 1 ? codes8[c] : codes16[c])
                            << c << ", " << r << (literal ? " literal" : " fast");
                    }
                }
                EXPECT_EQ(p.alpha, in.get(c, r).alpha);
            }
    }
}

TYPED_TEST(RenderFrameTest, PaddedRowsGiveTheSamePixelsAndKeepThePadding) {
    using Pixel = TypeParam;
    const std::int32_t w = 19, h = 11;
    const RenderSettings s = frameSettings(w, h);
    // The paddings differ, 24 bytes and 40, so stepping the output by the input's row length would
    // misplace rows and fail the comparison.
    Frame<Pixel> in(w, h, 24), out(w, h, 40);
    test::fillPattern(in);
    renderFrame<Pixel>(in.view(), out.view(), s);
    EXPECT_EQ(out.pixelBytes(), renderTight<Pixel>(w, h, s));
    const std::size_t rowSize = w * sizeof(Pixel);
    for (std::int32_t r = 0; r < h; ++r)
        for (std::size_t k = rowSize; k < static_cast<std::size_t>(out.stride); ++k)
            ASSERT_EQ(out.rowStart(r)[k], Frame<Pixel>::guard) << "row " << r;
    // Alpha is the input's, pixel for pixel.
    for (std::int32_t r = 0; r < h; ++r)
        for (std::int32_t c = 0; c < w; ++c) {
            const Pixel o = out.get(c, r), i = in.get(c, r);
            ASSERT_EQ(std::memcmp(&o.alpha, &i.alpha, sizeof(i.alpha)), 0) << c << ", " << r;
        }
}

TYPED_TEST(RenderFrameTest, NegativeRowBytesStoreRowsBottomUp) {
    using Pixel = TypeParam;
    const std::int32_t w = 13, h = 9;
    const RenderSettings s = frameSettings(w, h);
    const auto expected = renderTight<Pixel>(w, h, s);
    for (const bool inputBottomUp : {false, true}) {
        // The input takes both directions while the output stays bottom-up, so each buffer has to
        // be walked by its own signed row step.
        Frame<Pixel> in(w, h, 8, inputBottomUp), out(w, h, 0, true);
        test::fillPattern(in);
        ASSERT_LT(out.view().rowBytes, 0);
        renderFrame<Pixel>(in.view(), out.view(), s);
        EXPECT_EQ(out.pixelBytes(), expected) << "input bottom-up " << inputBottomUp;
    }
}

TYPED_TEST(RenderFrameTest, EmptyOutputReadsAndWritesNothing) {
    using Pixel = TypeParam;
    struct Size {
        std::int32_t w, h;
    };
    for (const Size size : {Size{0, 5}, Size{5, 0}, Size{0, 0}, Size{-1, 4}, Size{4, -3}}) {
        // Null buffers: any access would crash.
        const RenderSettings s = frameSettings(size.w, size.h);
        renderFrame<Pixel>(PixelBuffer{nullptr, 64, size.w, size.h}, PixelBuffer{nullptr, 64, size.w, size.h}, s);
        // A real output buffer keeps its guard bytes.
        Frame<Pixel> out(4, 4);
        // The whole allocation is compared, because the view below points at real memory but
        // claims an empty or negative size. A loop bounded by the input's 4 x 4 would crash on the
        // null input or leave marks here.
        const std::vector<unsigned char> before = out.bytes;
        PixelBuffer view = out.view();
        view.width = size.w;
        view.height = size.h;
        renderFrame<Pixel>(PixelBuffer{nullptr, 0, 4, 4}, view, s);
        EXPECT_EQ(out.bytes, before) << size.w << " x " << size.h;
    }
}

TYPED_TEST(RenderFrameTest, SinglePixelIsSampledAtItsCentre) {
    using Pixel = TypeParam;
    RenderSettings s = frameSettings(1, 1);
    s.rampShape = RampShape::Linear;
    s.startX = 0.0f;
    s.startY = 0.0f;
    s.endX = 1.0f;
    s.endY = 1.0f;
    Frame<Pixel> in(1, 1), out(1, 1);
    test::fillPattern(in, 5);
    renderFrame<Pixel>(in.view(), out.view(), s);
    // The ramp runs from corner to corner, so the centre (0.5, 0.5) lies exactly half way. The
    // expected pixel is then put together from shadePixel and compositePixel, which ties the frame
    // loop to the same per-pixel steps.
    const float t = rampPosition(0.5f, 0.5f, s);
    EXPECT_EQ(t, 0.5f);
    const Pixel expected = compositePixel(in.get(0, 0), shadePixel(t, 0.5f, 0.5f, s), s.blendMode, s.opacity);
    EXPECT_TRUE(samePixel(out.get(0, 0), expected));
}

TYPED_TEST(RenderFrameTest, LargerInputIsReadOnlyInItsTopLeft) {
    using Pixel = TypeParam;
    const std::int32_t w = 17, h = 10;
    const RenderSettings s = frameSettings(w, h);
    // The big input is 24 x 15 for a 17 x 10 output, so the reader has to step by the input's
    // rowBytes but stop at the output's width.
    Frame<Pixel> big(w + 7, h + 5), exact(w, h), outBig(w, h), outExact(w, h);
    test::fillPattern(big, 3);
    for (std::int32_t r = 0; r < h; ++r)
        for (std::int32_t c = 0; c < w; ++c) exact.set(c, r, big.get(c, r));
    renderFrame<Pixel>(big.view(), outBig.view(), s);
    renderFrame<Pixel>(exact.view(), outExact.view(), s);
    EXPECT_EQ(outBig.pixelBytes(), outExact.pixelBytes());
}

TYPED_TEST(RenderFrameTest, SmallerInputCompositesOverTransparentBlack) {
    using Pixel = TypeParam;
    const std::int32_t w = 15, h = 9;
    const RenderSettings s = frameSettings(w, h);
    struct Size {
        std::int32_t w, h;
    };
    for (const Size size : {Size{11, 9}, Size{15, 4}, Size{6, 2}, Size{0, 9}, Size{15, 0}, Size{-2, 5}}) {
        // Exactly sized, so a read beyond it is caught by the address sanitizer.
        Frame<Pixel> small(size.w > 0 ? size.w : 0, size.h > 0 ? size.h : 0);
        test::fillPattern(small, 7);
        PixelBuffer smallView = small.view();
        // The frame was built with a negative width clamped to 0; the view gets the original back,
        // so renderFrame really sees -2.
        smallView.width = size.w;
        if (small.bytes.empty()) smallView.data = nullptr;

        // The same input laid on transparent black at the output's size.
        Frame<Pixel> padded(w, h);
        // With a 6 x 2 input, pixel (5, 1) is copied while (6, 1) and (5, 2) become zero. A width
        // of -2 fails the test for every column, so small.get is not called on an empty frame.
        for (std::int32_t r = 0; r < h; ++r)
            for (std::int32_t c = 0; c < w; ++c)
                padded.set(c, r, (c < size.w && r < size.h) ? small.get(c, r) : Pixel{});

        Frame<Pixel> outSmall(w, h), outPadded(w, h);
        renderFrame<Pixel>(smallView, outSmall.view(), s);
        renderFrame<Pixel>(padded.view(), outPadded.view(), s);
        EXPECT_EQ(outSmall.pixelBytes(), outPadded.pixelBytes()) << size.w << " x " << size.h;
    }
}

TYPED_TEST(RenderFrameTest, RowsInParallelMatchOneThread) {
    using Pixel = TypeParam;
    // 67 rows leave a remainder when divided by 2, 3 or 5, so the threads cannot all get equal
    // shares.
    const std::int32_t w = 41, h = 67;
    const int saved = omp_get_max_threads();
    for (std::int32_t model : {1, 2, 3}) {
        omp_set_num_threads(1);
        const auto single = renderTight<Pixel>(w, h, frameSettings(w, h, model));
        for (int threads : {2, 3, 5}) {
            omp_set_num_threads(threads);
            EXPECT_EQ(renderTight<Pixel>(w, h, frameSettings(w, h, model)), single)
                << "model " << model << ", " << threads << " threads";
        }
    }
    // The thread count outlives the test, so it is put back for the tests that follow.
    omp_set_num_threads(saved);
}

TEST(RenderFrame, UnrecognisedModelRendersAtmosphere) {
    const std::int32_t w = 16, h = 8;
    const auto atmosphere = renderTight<Pixel8>(w, h, frameSettings(w, h, 1));
    for (std::int32_t model : {0, 4, -2}) EXPECT_EQ(renderTight<Pixel8>(w, h, frameSettings(w, h, model)), atmosphere);
    // The other two models must differ from Atmosphere; otherwise the equality above could hold
    // just because these settings hide the model.
    for (std::int32_t model : {2, 3}) EXPECT_NE(renderTight<Pixel8>(w, h, frameSettings(w, h, model)), atmosphere);
}

}  // namespace
}  // namespace brimvale
