// Image files as the tool writes and reads them: the colour encoding each
// file states, round trips through --input, compressions, the settings
// stamp and memory (failures of file handling: the bad-input table).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "image_reader.h"
#include "output_format.h"

namespace brimvale::test {
namespace {


// Scattered Mineral over a fill, Add blend: values above 1 as well.
const std::vector<std::string> kScene = {"--size", "40x24", "--set", "model=mineral", "--set", "scatter=80",
                                         "--set", "blend mode=add", "--fill", "120,200,90,180"};

std::vector<std::string> renderArgs(const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", "-o", out, "--depth", "32"};
    args.insert(args.end(), kScene.begin(), kScene.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::string attribute(const std::string& path, const char* name) {
    auto in = OIIO::ImageInput::open(path);
    return in ? in->spec().get_string_attribute(name) : "(unreadable)";
}

struct EncodingCase {
    const char* label;
    const char* file;
    std::vector<std::string> options;
    bool linear;
    const char* attributeName;  // where a colour-managed reader learns the encoding
    const char* stated;
    bool premultiplied = false;
};

class FloatEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(FloatEncoding, ValuesAndMetadataAgree) {
    // A float TIFF in sRGB holds the render's own values; every other file
    // must hold those values decoded exactly when it says it is linear.
    const std::string dir = freshDir(std::string("encoding-") + GetParam().label);
    RunResult r = runTool(renderArgs(dir + "/reference.tif", {"--color-encoding", "srgb"}));
    ASSERT_EQ(r.status, 0) << r.err;
    r = runTool(renderArgs(dir + "/" + GetParam().file, GetParam().options));
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels reference = readPixels(dir + "/reference.tif");
    const FilePixels file = readPixels(dir + "/" + GetParam().file);
    ASSERT_EQ(file.values.size(), reference.values.size());
    bool beyondOne = false;
    for (std::size_t i = 0; i < file.values.size(); ++i) {
        const double v = reference.values[i];
        const bool colour = i % 4 != 3;
        beyondOne = beyondOne || (colour && v > 1.0);
        double expected = GetParam().linear && colour ? static_cast<float>(srgbDecode(v)) : v;
        // OpenEXR stores colour multiplied by alpha (the fill's, never 0).
        if (colour && GetParam().premultiplied)
            expected = static_cast<float>(expected) * static_cast<float>(reference.values[i - i % 4 + 3]);
        ASSERT_EQ(file.values[i], expected) << "sample " << i << " of " << v;
    }
    EXPECT_TRUE(beyondOne) << "the scene should reach beyond 1";
    EXPECT_EQ(attribute(dir + "/" + GetParam().file, GetParam().attributeName), GetParam().stated);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FloatEncoding,
    testing::Values(
        EncodingCase{"ExrByDefault", "out.exr", {}, true, "oiio:ColorSpace", "Linear", true},
        EncodingCase{"ExrSrgb", "out.exr", {"--color-encoding", "srgb"}, false, "oiio:ColorSpace", "sRGB", true},
        EncodingCase{"TiffByDefault", "out.tif", {}, false, "ICCProfile:profile_description", "sRGB"},
        EncodingCase{"TiffLinear", "out.tif", {"--color-encoding", "linear"}, true, "ICCProfile:profile_description",
                     "sRGB primaries, linear light"}),
    [](const testing::TestParamInfo<EncodingCase>& p) { return p.param.label; });

TEST(IntegerFiles, SaySrgbAndTiffMatchesPng) {
    // TIFF strips are deflated in parallel with the tool's own predictor:
    // the pixels must be those libpng's file holds.
    const std::string dir = freshDir("integer-srgb");
    for (const char* depth : {"8", "16"}) {
        for (const char* ext : {".png", ".tif"}) {
            const std::string path = dir + "/" + depth + ext;
            const RunResult r = runTool({"render", "-o", path, "--size", "53x31", "--depth", depth, "--set",
                                         "scatter=90", "--fill", "30,60,90,140"});
            ASSERT_EQ(r.status, 0) << r.err;
        }
        EXPECT_EQ(attribute(dir + "/" + depth + ".png", "oiio:ColorSpace"), "sRGB");
        EXPECT_EQ(attribute(dir + "/" + depth + ".tif", "ICCProfile:profile_description"), "sRGB");
        const FilePixels png = readPixels(dir + "/" + depth + ".png");
        const FilePixels tif = readPixels(dir + "/" + depth + ".tif");
        EXPECT_EQ(tif.bits, png.bits);
        EXPECT_EQ(tif.values, png.values) << depth;
    }
}

TEST(RoundTrip, FloatFilesComeBackAsRendered) {
    // Render -> file -> --input at opacity 0 -> sRGB float TIFF gives the
    // render's values back, whatever encoding the file held, to a few float
    // steps (decoding to linear is not one-to-one in float).
    const std::string dir = freshDir("roundtrip-float");
    RunResult r = runTool(renderArgs(dir + "/reference.tif", {"--color-encoding", "srgb"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels reference = readPixels(dir + "/reference.tif");
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"-o", dir + "/a.exr"}, {"-o", dir + "/a.tif", "--color-encoding", "linear"},
                                               {"-o", dir + "/a.exr", "--color-encoding", "srgb"}}) {
        r = runTool(renderArgs(options[1], std::vector<std::string>(options.begin() + 2, options.end())));
        ASSERT_EQ(r.status, 0) << r.err;
        r = runTool({"render", "-o", dir + "/back.tif", "--depth", "32", "--input", options[1], "--set", "opacity=0"});
        ASSERT_EQ(r.status, 0) << r.err;
        const FilePixels back = readPixels(dir + "/back.tif");
        ASSERT_EQ(back.values.size(), reference.values.size());
        for (std::size_t i = 0; i < back.values.size(); ++i)
            ASSERT_NEAR(back.values[i], reference.values[i], 4e-7 * std::fmax(1.0, reference.values[i]))
                << options[1] << " " << options.size() << " sample " << i;
    }
}

TEST(RoundTrip, LinearInputBeyondTheUnitRangeKeepsItsSign) {
    // An EXR from elsewhere, linear as its kind is, with values below 0 and
    // above 1: divided by alpha (OpenEXR stores colour multiplied by it),
    // then read as the render's sRGB-encoded values by the same curve.
    const std::string dir = freshDir("roundtrip-signs");
    const float linear[4][4] = {{-0.5f, 0.0f, 0.002f, 1.0f}, {2.0f, 0.18f, 1.0f, 0.5f},
                                {-0.001f, 0.5f, 7.5f, 1.0f}, {0.04f, -3.0f, 0.9f, 0.25f}};
    {
        OIIO::ImageSpec spec(2, 2, 4, OIIO::TypeDesc::FLOAT);
        auto out = OIIO::ImageOutput::create(dir + "/plate.exr");
        ASSERT_TRUE(out && out->open(dir + "/plate.exr", spec));
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, linear));
        ASSERT_TRUE(out->close());
    }
    const RunResult r = runTool({"render", "-o", dir + "/back.tif", "--depth", "32", "--input", dir + "/plate.exr",
                                 "--set", "opacity=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels back = readPixels(dir + "/back.tif");
    ASSERT_EQ(back.values.size(), 16u);
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(back.values[p * 4 + c],
                      c == 3 ? linear[p][c] : static_cast<float>(srgbEncode(linear[p][c] / linear[p][3])))
                << "pixel " << p << " channel " << c;
}

TEST(Compression, EachNameReachesTheFile) {
    const std::string dir = freshDir("compression");
    const struct {
        const char* file;
        const char* depth;
        std::vector<std::string> options;
        const char* compression;
        int bits;
    } cases[] = {
        {"a.exr", "32", {}, "zip", 32},
        {"b.exr", "32", {"--compression", "piz", "--half"}, "piz", 16},
        {"c.exr", "32", {"--compression", "dwaa"}, "dwaa", 32},
        {"d.exr", "32", {"--compression", "none"}, "none", 32},
        {"e.tif", "16", {}, "zip", 16},
        {"f.tif", "8", {"--compression", "lzw"}, "lzw", 8},
        {"g.tif", "32", {"--compression", "none"}, "none", 32},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", "-o", dir + "/" + c.file, "--size", "37x19", "--depth", c.depth};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = runTool(args);
        ASSERT_EQ(r.status, 0) << c.file << ": " << r.err;
        auto in = OIIO::ImageInput::open(dir + "/" + c.file);
        ASSERT_TRUE(in) << c.file;
        EXPECT_EQ(in->spec().get_string_attribute("compression"), c.compression) << c.file;
        EXPECT_EQ(static_cast<int>(in->spec().format.size() * 8), c.bits) << c.file;
    }
}

TEST(Stamp, WrittenAndReadBackInEveryFormat) {
    // Text with quotes, a backslash, non-ASCII letters and a new line survives.
    const std::string dir = freshDir("stamp");
    const cli::FileStamp stamp{"brimvale 9.9 (plug-in 1.0 build 1)",
                               "{\"Color B\":[255,140,50],\"note\":\"Zürich \\\\ \\\"x\\\"\\nend\"}"};
    const std::uint8_t argb[4] = {255, 10, 20, 30};
    for (const auto& [file, depth] : std::vector<std::pair<std::string, cli::Depth>>{
             {"a.png", cli::Depth::U8}, {"a.tif", cli::Depth::U16}, {"a.exr", cli::Depth::F32}}) {
        cli::writeImage(dir + "/" + file, cli::filledImage(5, 3, depth, argb), {}, stamp);
        const cli::FileStamp back = cli::readStamp(dir + "/" + file);
        EXPECT_EQ(back.software, stamp.software) << file;
        EXPECT_EQ(back.settings, stamp.settings) << file;
    }
    // A file from elsewhere has none.
    const RunResult r = runTool({"render", "-o", dir + "/plain.png", "--size", "4x4"});
    ASSERT_EQ(r.status, 0) << r.err;
    OIIO::ImageSpec spec(4, 4, 3, OIIO::TypeDesc::UINT8);
    auto out = OIIO::ImageOutput::create(dir + "/other.tif");
    std::vector<unsigned char> pixels(48, 7);
    ASSERT_TRUE(out && out->open(dir + "/other.tif", spec) && out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
    out->close();
    EXPECT_TRUE(cli::readStamp(dir + "/other.tif").settings.empty());
}

// Peak resident memory of one run of the tool, from the kernel's own accounting.
long peakKiB(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(BRIMVALE_BIN)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(BRIMVALE_BIN, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRIMVALE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRIMVALE_SANITIZED 1
#endif

TEST(Memory, WritingStaysWithinTheFrameBuffersAnd32MiB) {
#ifdef BRIMVALE_SANITIZED
    GTEST_SKIP() << "a sanitizer's shadow memory counts in the resident set";
#endif
    const std::string dir = freshDir("memory");
    // Large enough that a converted copy of the whole frame would not fit
    // in the 32 MiB, even at 16 bits.
    const struct {
        const char* file;
        const char* depth;
        double frameMiB;
    } cases[] = {{"a.exr", "32", 2560.0 * 1440 * 16 / 1048576}, {"a.tif", "16", 2560.0 * 1440 * 8 / 1048576},
                 {"b.tif", "32", 2560.0 * 1440 * 16 / 1048576}, {"a.png", "16", 2560.0 * 1440 * 8 / 1048576}};
    for (const auto& c : cases) {
        const long kib = peakKiB({"render", "-o", dir + "/" + c.file, "--size", "2560x1440", "--depth", c.depth,
                                  "--set", "scatter=50"});
        ASSERT_GT(kib, 0) << c.file;
        EXPECT_LE(static_cast<double>(kib) / 1024.0, 2 * c.frameMiB + 32) << c.file;
    }
}

}  // namespace
}  // namespace brimvale::test
