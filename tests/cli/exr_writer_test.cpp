// OpenEXR files compressed with zip or zips through libdeflate decode, in an
// independent reader, to exactly the pixels the OpenEXR library's own writer
// stores for the same frame, with the same header attributes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "exr_writer.h"

namespace brimvale::cli {
namespace {

// The top rows a ramp (blocks that deflate), the rest random values beyond
// [0, 1] (blocks that will not shrink and are stored as they are).
Image rampThenNoise(std::int32_t width, std::int32_t height) {
    Image image = allocateImage(Depth::F32, width, height);
    std::mt19937 random(static_cast<unsigned>(width * 131 + height));
    std::uniform_real_distribution<float> value(-0.5f, 2.0f);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                const float v = y < height / 2 ? static_cast<float>(x + c) / static_cast<float>(width) : value(random);
                std::memcpy(&image.data[((static_cast<std::size_t>(y) * width + x) * 4 + c) * 4], &v, 4);
            }
    return image;
}

std::string write(const std::string& path, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    WriteTarget target;
    target.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (target.fd < 0) return "cannot open " + path;
    const std::string why = writeExr(target, image, options, stamp);
    ::close(target.fd);
    return why;
}

struct Decoded {
    OIIO::ImageSpec spec;
    std::vector<float> values;
};

Decoded decode(const std::string& path) {
    Decoded d;
    auto in = OIIO::ImageInput::open(path);
    if (!in) return d;
    d.spec = in->spec();
    d.values.resize(static_cast<std::size_t>(d.spec.width) * d.spec.height * d.spec.nchannels);
    if (!in->read_image(0, 0, 0, d.spec.nchannels, OIIO::TypeDesc::FLOAT, d.values.data())) d.values.clear();
    return d;
}

struct Case {
    const char* name;
    std::int32_t width, height;
    bool half;
    ColorEncoding encoding;
    const char* compression;
    int threads;
};

TEST(ExrDeflateWriter, DecodesToTheLibraryWritersPixelsAndHeader) {
    // 4099 is prime; 41 rows end in a part block; a frame 16384 wide leaves
    // one worker under the memory rule.
    const Case cases[] = {
        {"one pixel", 1, 1, false, ColorEncoding::Srgb, "zip", 1},
        {"odd size, linear, three threads", 37, 23, false, ColorEncoding::Linear, "zip", 3},
        {"one row, half", 4099, 1, true, ColorEncoding::Srgb, "zip", 2},
        {"prime width, half, linear", 4099, 41, true, ColorEncoding::Linear, "zip", 2},
        {"zips, float", 333, 77, false, ColorEncoding::Srgb, "zips", 4},
        {"zips, half, linear", 4099, 19, true, ColorEncoding::Linear, "zips", 2},
        {"16384 wide, linear", 16384, 20, false, ColorEncoding::Linear, "zip", 4},
    };
    const std::string dir = test::freshDir("exr_deflate_writer");
    // Long enough for three pieces, with a character that is two bytes.
    const FileStamp stamp{"brimvale test", "{\"note\":\"" + std::string(600, 'x') + "\u00e9t\u00e9\"}"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = rampThenNoise(c.width, c.height);
        FileOptions options;
        options.half = c.half;
        options.encoding = c.encoding;
        options.threads = c.threads;
        options.compression = "none";  // the OpenEXR library's own writer
        ASSERT_EQ(write(dir + "/library.exr", image, options, stamp), "");
        options.compression = c.compression;
        ASSERT_EQ(write(dir + "/deflated.exr", image, options, stamp), "");

        const Decoded want = decode(dir + "/library.exr");
        const Decoded got = decode(dir + "/deflated.exr");
        ASSERT_EQ(got.spec.width, c.width);
        ASSERT_EQ(got.spec.height, c.height);
        ASSERT_EQ(got.values.size(), want.values.size());
        ASSERT_FALSE(got.values.empty());
        EXPECT_EQ(std::memcmp(got.values.data(), want.values.data(), got.values.size() * sizeof(float)), 0);
        EXPECT_EQ(got.spec.format, c.half ? OIIO::TypeDesc::HALF : OIIO::TypeDesc::FLOAT);
        EXPECT_EQ(got.spec.get_string_attribute("compression"), c.compression);
        // The ramp's blocks were deflated, not all stored.
        if (c.height > 1) {
            EXPECT_LT(std::filesystem::file_size(dir + "/deflated.exr"), std::filesystem::file_size(dir + "/library.exr"));
        }
        for (const char* name : {"oiio:ColorSpace", "Software", "chromaticities", "screenWindowWidth",
                                 "PixelAspectRatio", "brimvale:settings.00", "brimvale:settings.01",
                                 "brimvale:settings.02"}) {
            const OIIO::ParamValue* a = want.spec.find_attribute(name);
            const OIIO::ParamValue* b = got.spec.find_attribute(name);
            ASSERT_TRUE(a != nullptr && b != nullptr) << name;
            EXPECT_EQ(b->type(), a->type()) << name;
            EXPECT_EQ(std::memcmp(b->data(), a->data(), a->datasize()), 0) << name;
        }
        EXPECT_EQ(got.spec.get_string_attribute("oiio:ColorSpace"),
                  c.encoding == ColorEncoding::Linear ? "Linear" : "sRGB");
    }
}

// Blocks are compressed each on its own and written in order, so a frame
// always gives the same file.
TEST(ExrDeflateWriter, SameBytesWithAnyThreadCount) {
    const Image image = rampThenNoise(333, 77);
    const std::string dir = test::freshDir("exr_deflate_threads");
    std::string first;
    for (const int threads : {1, 3}) {
        FileOptions options;
        options.threads = threads;
        const std::string path = dir + "/t" + std::to_string(threads) + ".exr";
        ASSERT_EQ(write(path, image, options, FileStamp{}), "");
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (first.empty()) first = bytes;
        EXPECT_TRUE(bytes == first) << threads << " threads";
    }
}

// A failed write reports and keeps the system's cause.
TEST(ExrDeflateWriter, AFullDiskIsReportedByItsCause) {
    WriteTarget target;
    target.fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(target.fd, 0);
    FileOptions options;
    EXPECT_NE(writeExr(target, rampThenNoise(64, 40), options, FileStamp{"brimvale test", "{}"}), "");
    ::close(target.fd);
    EXPECT_EQ(target.error, ENOSPC);
}

}  // namespace
}  // namespace brimvale::cli
