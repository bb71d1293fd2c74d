// PNG files written strip by strip on several threads decode, in an
// independent reader, to exactly the rows the frame holds, with the stamp's
// text beside them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "file_rows.h"
#include "png_writer.h"

namespace brimvale::cli {
namespace {

// Random channels within each depth's range: the hardest case for deflate,
// so strips hold little and stored blocks appear.
Image scattered(Depth depth, std::int32_t width, std::int32_t height) {
    Image image = allocateImage(depth, width, height);
    std::mt19937 random(static_cast<unsigned>(width * 31 + height));
    if (depth == Depth::U8) {
        for (unsigned char& b : image.data) b = static_cast<unsigned char>(random());
    } else {
        for (std::size_t i = 0; i + 1 < image.data.size(); i += 2) {
            const std::uint16_t v = static_cast<std::uint16_t>(random() % 32769u);
            std::memcpy(&image.data[i], &v, 2);
        }
    }
    return image;
}

// A ramp that compresses well, with runs across strip boundaries.
Image smooth(Depth depth, std::int32_t width, std::int32_t height) {
    Image image = allocateImage(depth, width, height);
    const int bytes = depth == Depth::U8 ? 1 : 2;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                const std::uint16_t v = static_cast<std::uint16_t>(c == 0 ? 255 : (x + y * c) % 256);
                std::memcpy(&image.data[((static_cast<std::size_t>(y) * width + x) * 4 + c) * bytes], &v, bytes);
            }
    return image;
}

struct Case {
    const char* name;
    Depth depth;
    std::int32_t width, height;
    int threads;
    bool random;
};

TEST(PngWriter, DecodesToTheFramesRowsWithItsText) {
    // 4100 pixels of 16 bits make 32 KiB rows: strips of 31 rows, several
    // batches of three; a 1x1 frame is one strip of one row.
    const Case cases[] = {{"one pixel", Depth::U8, 1, 1, 1, true},
                          {"narrow 8-bit", Depth::U8, 7, 5, 4, true},
                          {"wide 16-bit, three threads", Depth::U16, 4100, 200, 3, true},
                          {"wide 16-bit ramp, one thread", Depth::U16, 4100, 70, 1, false},
                          {"8-bit ramp, two threads", Depth::U8, 1500, 900, 2, false}};
    const std::string dir = test::freshDir("png_writer");
    const FileStamp stamp{"brimvale test", "{\"model\":\"Organic\",\"note\":\"\u00e9t\u00e9\"}"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = c.random ? scattered(c.depth, c.width, c.height) : smooth(c.depth, c.width, c.height);
        const std::string path = dir + "/out.png";
        WriteTarget target;
        target.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(target.fd, 0);
        FileOptions options;
        options.threads = c.threads;
        EXPECT_EQ(writePng(target, image, options, stamp), "");
        ::close(target.fd);

        const test::FilePixels file = test::readPixels(path);
        ASSERT_EQ(file.width, c.width);
        ASSERT_EQ(file.height, c.height);
        ASSERT_EQ(file.channels, 4);
        EXPECT_EQ(file.bits, static_cast<int>(c.depth));
        std::vector<unsigned char> rows(fileRowBytes(image) * static_cast<std::size_t>(c.height));
        fileRows(image, 0, c.height, {}, rows.data(), 1);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < file.values.size(); ++i) {
            std::uint16_t v = rows[i];
            if (c.depth == Depth::U16) std::memcpy(&v, &rows[2 * i], 2);
            differ += file.values[i] != v;
        }
        EXPECT_EQ(differ, 0u);

        auto in = OIIO::ImageInput::open(path);
        ASSERT_TRUE(in);
        EXPECT_EQ(in->spec().get_string_attribute("Software"), stamp.software);
        EXPECT_EQ(in->spec().get_string_attribute(kSettingsKey), stamp.settings);
        EXPECT_EQ(in->spec().get_string_attribute("oiio:ColorSpace"), "sRGB");
    }
}

// The strips are cut the same way whatever the thread count, so a frame
// always gives the same file.
TEST(PngWriter, SameBytesWithAnyThreadCount) {
    const Image image = scattered(Depth::U16, 4100, 100);
    const std::string dir = test::freshDir("png_threads");
    std::string first;
    for (const int threads : {1, 2, 5}) {
        const std::string path = dir + "/t" + std::to_string(threads) + ".png";
        WriteTarget target;
        target.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(target.fd, 0);
        FileOptions options;
        options.threads = threads;
        EXPECT_EQ(writePng(target, image, options, FileStamp{}), "");
        ::close(target.fd);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (first.empty()) first = bytes;
        EXPECT_TRUE(bytes == first) << threads << " threads";
    }
}

}  // namespace
}  // namespace brimvale::cli
