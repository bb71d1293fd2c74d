// Alpha at the file boundary: the effect composites straight colour, OpenEXR
// (and TIFF marked so) stores colour multiplied by alpha. Inputs are divided
// on the way in, OpenEXR output multiplied on the way out, colour at alpha 0
// (an additive glow) kept as it is both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

using OIIO::ImageSpec;
using OIIO::TypeDesc;


// Float steps between two floats of the same sign.
std::int64_t ulps(float a, float b) {
    std::int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    return std::llabs(static_cast<std::int64_t>(ia) - ib);
}

RunResult atOpacityZero(const std::string& in, const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"render", "-o", out, "--input", in, "--set", "opacity=0"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runTool(args);
}

TEST(Alpha, APremultipliedExrComesBackAtOpacityZero) {
    // Pixels as a renderer writes them: colour multiplied by alpha, a glow
    // (colour at alpha 0), transparent black, opaque, and a sweep of colours
    // and alphas for the float steps of the way there and back.
    const std::string dir = freshDir("alpha-exr");
    std::vector<float> v = {0.25f, 0.25f, 0.25f, 0.5f,   // straight 0.5
                            0.3f,  0.1f,  0.0f,  0.0f,   // glow
                            0.0f,  0.0f,  0.0f,  0.0f,   // nothing
                            0.7f,  2.5f,  -0.1f, 1.0f};  // opaque, beyond the unit range too
    for (int a = 1; a <= 20; ++a)
        for (int c = 0; c <= 20; ++c) {
            const float alpha = static_cast<float>(a) / 20.0f * 0.999f;
            const float colour = alpha * static_cast<float>(c) / 20.0f;
            v.insert(v.end(), {colour, colour * 0.5f, colour * 1.5f, alpha});
        }
    const int width = static_cast<int>(v.size() / 4);
    writeTestImage(dir + "/plate.exr", ImageSpec(width, 1, 4, TypeDesc::FLOAT), v);  // linear, as untagged

    // sRGB values both ways: only the division and the multiplication round,
    // and not at all where alpha is 0 or 1. Linear light adds the sRGB
    // curve's way there and back, which is not one-to-one in float.
    const struct {
        const char* plate;
        std::vector<std::string> options;
        bool exactAtZeroAndOne;
        std::int64_t steps;
    } cases[] = {{"plate.exr", {"--input-color-encoding", "srgb", "--color-encoding", "srgb"}, true, 1},
                 {"plate.exr", {}, false, 4}};
    for (const auto& c : cases) {
        ASSERT_EQ(atOpacityZero(dir + "/" + c.plate, dir + "/back.exr", c.options).status, 0);
        const FilePixels exr = readPixels(dir + "/back.exr");
        ASSERT_EQ(exr.values.size(), v.size());
        std::int64_t worst = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const float alpha = v[i - i % 4 + 3];
            const float got = static_cast<float>(exr.values[i]);
            if (i % 4 == 3 || (c.exactAtZeroAndOne && (alpha == 0.0f || alpha == 1.0f)))
                EXPECT_EQ(got, v[i]) << c.plate << " sample " << i;
            else
                worst = std::max(worst, ulps(got, v[i]));
        }
        EXPECT_LE(worst, c.steps) << c.plate;
        std::printf("%s: at most %lld float steps\n", c.plate, static_cast<long long>(worst));
    }

    // To PNG: straight sRGB codes (0.5 linear is 188), the glow's colour as it is.
    ASSERT_EQ(atOpacityZero(dir + "/plate.exr", dir + "/back.png").status, 0);
    const FilePixels png = readPixels(dir + "/back.png");
    EXPECT_EQ(png.values[0], 188);
    EXPECT_EQ(png.values[3], 128);
    EXPECT_EQ(png.values[4], std::lround(srgbEncode(0.3) * 255));
    EXPECT_EQ(png.values[7], 0);
    for (std::size_t p = 4; p < static_cast<std::size_t>(width); ++p) {
        const double alpha = v[4 * p + 3];
        EXPECT_NEAR(png.values[4 * p], std::lround(srgbEncode(v[4 * p] / alpha) * 255), 1) << "pixel " << p;
    }
}

TEST(Alpha, StraightFilesGoToOpenExrPremultiplied) {
    const std::string dir = freshDir("alpha-png");
    // A straight PNG pixel (128 at alpha 128): the EXR holds its linear
    // value times alpha, which compositors read as the same colour.
    ImageSpec half(1, 1, 4, TypeDesc::UINT8);
    half.attribute("oiio:UnassociatedAlpha", 1);  // the samples as given
    writeTestImage(dir + "/half.png", half, {128 / 255.0f, 0.0f, 1.0f, 128 / 255.0f});
    ASSERT_EQ(atOpacityZero(dir + "/half.png", dir + "/half.exr").status, 0);
    const FilePixels exr = readPixels(dir + "/half.exr");
    EXPECT_NEAR(exr.values[0], srgbDecode(128 / 255.0) * 128 / 255.0, 1e-6);
    EXPECT_NEAR(exr.values[2], 128 / 255.0, 1e-6);
    EXPECT_NEAR(exr.values[3], 128 / 255.0, 1e-7);

    // A Normal render over a half-transparent layer holds colour within alpha.
    const RunResult r = runTool({"render", "-o", dir + "/normal.exr", "--size", "32x16", "--fill", "255,255,255,128",
                                 "--set", "scatter=80", "--set", "color a=255,255,255"});
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels normal = readPixels(dir + "/normal.exr");
    for (std::size_t i = 0; i < normal.values.size(); ++i)
        ASSERT_LE(normal.values[i], normal.values[i - i % 4 + 3]) << "sample " << i;
}

TEST(Alpha, IntegerFilesComeBackCodeForCode) {
    // Every colour code at every alpha code, 8-bit, straight (PNG, and TIFF
    // marked unassociated) to the same format at opacity 0.
    const std::string dir = freshDir("alpha-codes");
    std::vector<float> v;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; c += 5) v.insert(v.end(), {c / 255.0f, (255 - c) / 255.0f, (c * 7 % 256) / 255.0f, a / 255.0f});
    const int width = static_cast<int>(v.size() / 4);
    ImageSpec spec(width, 1, 4, TypeDesc::UINT8);
    spec.attribute("oiio:UnassociatedAlpha", 1);  // the samples as given, marked straight
    writeTestImage(dir + "/codes.png", spec, v);
    writeTestImage(dir + "/codes.tif", spec, v);
    for (const char* ext : {".png", ".tif"}) {
        ASSERT_EQ(atOpacityZero(dir + "/codes" + ext, dir + "/back" + ext).status, 0) << ext;
        const FilePixels back = readPixels(dir + "/back" + ext);
        ASSERT_EQ(back.values.size(), v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(back.values[i], std::lround(v[i] * 255.0f)) << ext << " sample " << i;
    }
    // A TIFF that marks its alpha associated is divided on the way in.
    writeTestImage(dir + "/assoc.tif", ImageSpec(2, 1, 4, TypeDesc::UINT8),
                   {64 / 255.0f, 32 / 255.0f, 0.0f, 128 / 255.0f, 90 / 255.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_EQ(atOpacityZero(dir + "/assoc.tif", dir + "/assoc.png").status, 0);
    const FilePixels straight = readPixels(dir + "/assoc.png");
    EXPECT_EQ(straight.values, (std::vector<double>{128, 64, 0, 128, 90, 0, 0, 0}));
}

}  // namespace
}  // namespace brimvale::test
