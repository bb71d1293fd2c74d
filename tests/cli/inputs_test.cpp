// Input images as pipelines make them: tiled files, data windows smaller or
// larger than the display window, channel layouts beyond RGBA, damaged
// files, untagged float data and inputs wider than any output.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

using OIIO::ImageSpec;
using OIIO::TypeDesc;

// The input layer as the tool hands it over: at opacity 0 the output is the
// layer itself, and an sRGB float TIFF keeps its values as they are.
FilePixels layerOf(const std::string& dir, const std::string& input, std::vector<std::string> extra = {}) {
    static int n = 0;
    const std::string out = dir + "/layer" + std::to_string(++n) + ".tif";
    std::vector<std::string> args = {"render",           "-o",    out,  "--depth", "32", "--color-encoding", "srgb",
                                     "--input",          input, "--set", "opacity=0"};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = runTool(args);
    if (r.status != 0) throw std::runtime_error("render of " + input + " failed (" + std::to_string(r.status) + "): " + r.err);
    return readPixels(out);
}


// Samples that tell every pixel and channel apart.
std::vector<float> ramp(int width, int height, int channels) {
    std::vector<float> v(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i % 251) / 250.0f;
    return v;
}

TEST(Tiled, ReadsAsTheSameImageInScanlines) {
    // 50 x 30 in tiles of 16 x 16: the last column and row of tiles are
    // partial. Each kind is written in scanlines (frame 2k) and in tiles
    // (frame 2k + 1) of one input sequence per format.
    const struct {
        const char* ext;
        std::vector<std::pair<TypeDesc, int>> kinds;  // sample type, channels
    } formats[] = {
        {"exr", {{TypeDesc::HALF, 4}, {TypeDesc::FLOAT, 3}}},
        {"tif", {{TypeDesc::UINT8, 4}, {TypeDesc::FLOAT, 3}}},
    };
    const std::string dir = freshDir("tiled");
    for (const auto& f : formats) {
        const int frames = static_cast<int>(f.kinds.size()) * 2;
        for (int i = 0; i < frames; ++i) {
            ImageSpec spec(50, 30, f.kinds[i / 2].second, f.kinds[i / 2].first);
            if (i % 2 == 1) spec.tile_width = spec.tile_height = 16;
            writeTestImage(dir + "/in." + std::to_string(i) + "." + f.ext, spec, ramp(50, 30, spec.nchannels));
        }
        const std::string in = dir + "/in.#." + f.ext;
        for (const char* size : {"50x30", "20x7"}) {  // cropped, only the tiles inside are needed
            const std::string out = dir + "/" + f.ext + "-" + size + ".#.tif";
            const RunResult r = runTool({"render", "-o", out, "--depth", "32", "--color-encoding", "srgb", "--input",
                                         in, "--frames", std::to_string(frames), "--size", size, "--set", "opacity=0"});
            ASSERT_EQ(r.status, 0) << f.ext << " " << size << ": " << r.err;
            for (int i = 0; i < frames; i += 2) {
                const std::string name = dir + "/" + f.ext + "-" + size + ".";
                EXPECT_EQ(readPixels(name + std::to_string(i + 1) + ".tif").values,
                          readPixels(name + std::to_string(i) + ".tif").values)
                    << f.ext << " kind " << i / 2 << " at " << size;
            }
        }
    }
}

// An OpenEXR file whose display window is 0,0 `fw` x `fh` and whose data
// window is `dw` x `dh` at (dx, dy), every sample of the data `value`.
void writeWindowed(const std::string& path, int fw, int fh, int dx, int dy, int dw, int dh, float value) {
    ImageSpec spec(dw, dh, 4, TypeDesc::FLOAT);
    spec.x = dx;
    spec.y = dy;
    spec.full_x = 0;
    spec.full_y = 0;
    spec.full_width = fw;
    spec.full_height = fh;
    writeTestImage(path, spec, std::vector<float>(static_cast<std::size_t>(dw) * dh * 4, value));
}

// Whether the layer holds `value` (alpha too) exactly inside the rectangle
// and transparent black outside it.
void expectPatch(const FilePixels& p, int x0, int y0, int x1, int y1, float value, const char* what) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(p.values[(static_cast<std::size_t>(y) * p.width + x) * 4 + k], inside ? value : 0.0f)
                    << what << " at " << x << "," << y << " channel " << k;
        }
}

TEST(DataWindow, TheFrameIsTheDisplayWindowWithTheDataInPlace) {
    const std::string dir = freshDir("data-window");
    // A 40 x 20 patch at (120, 60) of a 200 x 100 frame.
    // (Samples of 1, which linear and sRGB encodings agree on.)
    writeWindowed(dir + "/patch.exr", 200, 100, 120, 60, 40, 20, 1.0f);
    FilePixels p = layerOf(dir, dir + "/patch.exr");
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 100);
    expectPatch(p, 120, 60, 160, 80, 1.0f, "patch");
    // Overscan: data beyond every edge of a 32 x 16 frame is cut off.
    writeWindowed(dir + "/overscan.exr", 32, 16, -8, -4, 48, 24, 1.0f);
    p = layerOf(dir, dir + "/overscan.exr");
    ASSERT_EQ(p.width, 32);
    ASSERT_EQ(p.height, 16);
    expectPatch(p, 0, 0, 32, 16, 1.0f, "overscan");
}

TEST(DataWindow, ABoundingBoxThatMovesThroughASequenceStaysInPlace) {
    const std::string dir = freshDir("moving-box");
    writeWindowed(dir + "/box.0001.exr", 24, 12, 2, 1, 4, 3, 1.0f);
    writeWindowed(dir + "/box.0002.exr", 24, 12, 17, 8, 5, 4, 1.0f);
    const RunResult r = runTool({"render", "-o", dir + "/out.####.tif", "--depth", "32", "--color-encoding", "srgb",
                                 "--input", dir + "/box.####.exr", "--frames", "2", "--first-frame", "1", "--set",
                                 "opacity=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    expectPatch(readPixels(dir + "/out.0001.tif"), 2, 1, 6, 4, 1.0f, "frame 1");
    expectPatch(readPixels(dir + "/out.0002.tif"), 17, 8, 22, 12, 1.0f, "frame 2");
}

TEST(Channels, AlphaOnlyFromTheChannelTheFileNamesAsAlpha) {
    const std::string dir = freshDir("channels");
    const struct {
        const char* label;
        std::vector<std::string> names;
        std::vector<float> pixel;  // one pixel's samples, in the file's order
        std::vector<float> layer;  // the layer's red, green, blue, alpha
    } cases[] = {
        {"depth is not alpha", {"R", "G", "B", "Z"}, {0.1f, 0.2f, 0.3f, 0.3f}, {0.1f, 0.2f, 0.3f, 1.0f}},
        {"another layer is not alpha", {"R", "G", "B", "diffuse.R", "diffuse.G", "diffuse.B"},
         {0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.8f}, {0.1f, 0.2f, 0.3f, 1.0f}},
        // OpenEXR stores colour multiplied by alpha: the layer has it divided.
        {"named alpha", {"R", "G", "B", "A"}, {0.1f, 0.2f, 0.3f, 0.4f}, {0.25f, 0.5f, 0.75f, 0.4f}},
        {"alpha before colour", {"A", "B", "G", "R"}, {0.4f, 0.3f, 0.2f, 0.1f}, {0.25f, 0.5f, 0.75f, 0.4f}},
        {"grey", {"Y"}, {0.6f}, {0.6f, 0.6f, 0.6f, 1.0f}},
        {"grey and alpha", {"Y", "A"}, {0.3f, 0.5f}, {0.6f, 0.6f, 0.6f, 0.5f}},
    };
    // One file per case, read as the frames of one sequence (one start of the reader).
    const int count = static_cast<int>(std::size(cases));
    for (int i = 0; i < count; ++i) {
        const auto& c = cases[i];
        ImageSpec spec(3, 2, static_cast<int>(c.names.size()), TypeDesc::FLOAT);
        spec.channelnames = c.names;
        spec.alpha_channel = -1;
        for (std::size_t k = 0; k < c.names.size(); ++k)
            if (c.names[k] == "A") spec.alpha_channel = static_cast<int>(k);
        std::vector<float> values;
        for (int p = 0; p < 6; ++p) values.insert(values.end(), c.pixel.begin(), c.pixel.end());
        writeTestImage(dir + "/in." + std::to_string(i) + ".exr", spec, values);
    }
    const RunResult r = runTool({"render", "-o", dir + "/out.#.tif", "--depth", "32", "--color-encoding", "srgb",
                                 "--input", dir + "/in.#.exr", "--frames", std::to_string(count), "--set", "opacity=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < count; ++i) {
        const auto& c = cases[i];
        // OpenEXR holds linear light: colour comes back sRGB-encoded, alpha as it is.
        const FilePixels p = readPixels(dir + "/out." + std::to_string(i) + ".tif");
        ASSERT_EQ(p.values.size(), 24u) << c.label;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.values[20 + k], srgbEncode(c.layer[k]), 1e-6) << c.label << " channel " << k;
        EXPECT_EQ(p.values[23], c.layer[3]) << c.label << " alpha";
    }
}

TEST(Damaged, ATruncatedJpegIsOneLineAndNoFile) {
    const std::string dir = freshDir("damaged");
    ImageSpec spec(96, 96, 3, TypeDesc::UINT8);
    std::vector<float> noise(96 * 96 * 3);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<float>((i * 7919) % 256) / 255.0f;
    writeTestImage(dir + "/whole.jpg", spec, noise);
    {
        std::ifstream in(dir + "/whole.jpg", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir + "/cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    RunSetup setup;
    setup.env = failedReadLeakEnv(dir);
    const RunResult r = runTool({"render", "-o", dir + "/out.png", "--input", dir + "/cut.jpg"}, setup);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("cannot read input image \"" + dir + "/cut.jpg\": "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_FALSE(fileExists(dir + "/out.png"));
}

TEST(Encoding, UntaggedFloatIsLinearAndTheUserCanSayOtherwise) {
    // The sRGB curve as published: 0.5 linear is 0.735357 encoded.
    const std::string dir = freshDir("input-encoding");
    ImageSpec floatSpec(2, 1, 3, TypeDesc::FLOAT);  // no ICC profile, no colour space
    writeTestImage(dir + "/untagged.tif", floatSpec, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    ImageSpec byteSpec(2, 1, 3, TypeDesc::UINT8);
    writeTestImage(dir + "/bytes.png", byteSpec, std::vector<float>(6, 128 / 255.0f));
    const struct {
        const char* input;
        std::vector<std::string> options;
        double red;
    } cases[] = {
        {"untagged.tif", {}, 0.735357},
        {"untagged.tif", {"--input-color-encoding", "SRGB"}, 0.5},
        {"bytes.png", {}, 128 / 255.0},
        {"bytes.png", {"--input-color-encoding", "linear"}, 0.736647},
    };
    for (const auto& c : cases) {
        const FilePixels p = layerOf(dir, dir + "/" + c.input, c.options);
        EXPECT_NEAR(p.values[0], c.red, 2e-5) << c.input << " " << c.options.size();
    }
}

TEST(WideInput, SizeCropsAnInputWiderThanAnyOutput) {
    const std::string dir = freshDir("wide");
    const int width = 16400;
    ImageSpec spec(width, 2, 3, TypeDesc::UINT8);
    std::vector<float> values(static_cast<std::size_t>(width) * 2 * 3);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 256) / 255.0f;
    writeTestImage(dir + "/wide.png", spec, values);
    const RunResult r = runTool({"render", "-o", dir + "/crop.png", "--input", dir + "/wide.png", "--size", "64x2",
                                 "--set", "opacity=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels p = readPixels(dir + "/crop.png");
    ASSERT_EQ(p.width, 64);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(p.values[(y * 64 + x) * 4 + c], c == 3 ? 255 : ((y * width + x) * 3 + c) % 256) << x << "," << y;
    // Without --size, it is one line saying what to do.
    const RunResult whole = runTool({"render", "-o", dir + "/whole.png", "--input", dir + "/wide.png"});
    EXPECT_EQ(whole.status, 2);
    EXPECT_NE(whole.err.find("give --size to crop it"), std::string::npos) << whole.err;
}

TEST(InputSequence, TheDefaultSizeComesFromTheFirstFrameWhateverTheRange) {
    // Frames of a plate sequence differ in size; every task of a farm must
    // render the same size as the whole run.
    const std::string dir = freshDir("sequence-size");
    writeTestImage(dir + "/plate.0000.png", ImageSpec(30, 10, 3, TypeDesc::UINT8), std::vector<float>(900, 0.5f));
    writeTestImage(dir + "/plate.0001.png", ImageSpec(44, 20, 3, TypeDesc::UINT8), std::vector<float>(2640, 0.5f));
    const RunResult r = runTool({"render", "-o", dir + "/out.#.png", "--input", dir + "/plate.####.png", "--frames",
                                 "2", "--range", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels p = readPixels(dir + "/out.1.png");
    EXPECT_EQ(p.width, 30);
    EXPECT_EQ(p.height, 10);
}

}  // namespace
}  // namespace brimvale::test
