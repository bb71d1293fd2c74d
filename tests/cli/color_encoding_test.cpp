// The tool's sRGB curve for files must give the floats the plain double
// computation gives, whichever of its paths decides: files written and read
// before keep decoding to the same pixels.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cli_test_support.h"
#include "color_encoding.h"

namespace brimvale::cli {
namespace {

float decodeInDouble(float v) { return static_cast<float>(test::srgbDecode(v)); }
float encodeInDouble(float v) { return static_cast<float>(test::srgbEncode(v)); }

// Counts the inputs whose results differ in any bit (NaN payloads included)
// and reports the first.
struct Mismatches {
    int count = 0;
    void check(float v) {
        const std::uint32_t d = std::bit_cast<std::uint32_t>(fileSrgbToLinear(v));
        const std::uint32_t e = std::bit_cast<std::uint32_t>(fileLinearToSrgb(v));
        const std::uint32_t dr = std::bit_cast<std::uint32_t>(decodeInDouble(v));
        const std::uint32_t er = std::bit_cast<std::uint32_t>(encodeInDouble(v));
        if ((d != dr || e != er) && count++ == 0)
            ADD_FAILURE() << std::hexfloat << "input " << v << ": decode " << std::bit_cast<float>(d) << " for "
                          << std::bit_cast<float>(dr) << ", encode " << std::bit_cast<float>(e) << " for "
                          << std::bit_cast<float>(er);
    }
};

TEST(FileColorEncoding, EveryEightAndSixteenBitCode) {
    Mismatches m;
    for (const std::uint32_t full : {255u, 65535u})
        for (std::uint32_t code = 0; code <= full; ++code) m.check(static_cast<float>(code) / static_cast<float>(full));
    EXPECT_EQ(m.count, 0);
}

TEST(FileColorEncoding, FloatsOfBothSignsUpToEightAndBeyond) {
    Mismatches m;
    // Every 251st float from 0 to 8, either sign: every binade and both
    // thresholds' neighbourhoods get thousands of values.
    for (std::uint32_t bits = 0; bits <= 0x41000000u; bits += 251) {
        m.check(std::bit_cast<float>(bits));
        m.check(-std::bit_cast<float>(bits));
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (const float v : {0.0f, -0.0f, 0.04045f, std::nextafter(0.04045f, 1.0f), 0.0031308f,
                          std::nextafter(0.0031308f, 1.0f), 1.0f, 9999.999f, 1e4f, 1.0001e4f, 3e38f, inf, -inf,
                          std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min(), 1e-30f})
        m.check(v);
    EXPECT_EQ(m.count, 0);
}

}  // namespace
}  // namespace brimvale::cli
