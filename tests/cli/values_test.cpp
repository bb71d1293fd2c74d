// Values as typed, to the host's units: the rounding rules and the unit forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "frame_pattern.h"
#include "values.h"

namespace brimvale::cli {
namespace {

// Fixed values here count in steps of 1/65536, so 1.0 gives 65536 and 0.5 / 65536 is exactly half
// a step. Halves move away from zero on both sides: 1.5 steps give 2 and -1.5 steps give -2.
TEST(ToFixed, RoundsToNearestWithHalvesAwayFromZero) {
    const struct {
        double value;
        std::int32_t fixed;
    } cases[] = {
        {0.0, 0},           {1.0, 65536},          {0.5 / 65536, 1},   {-0.5 / 65536, -1},
        {1.5 / 65536, 2},   {0.49 / 65536, 0},     {-1.5 / 65536, -2}, {360.0, 23592960},
        {-720.25, -47202304}, {32767.99998, 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(toFixed(c.value, "x"), c.fixed) << c.value;
    // 32768 * 65536 is 2^31, one more than a signed 32-bit integer holds, so it must be refused
    // rather than wrap. The last table row is the near miss: 32767.99998 scales to about
    // 2147483646.7 and still rounds to the largest int32.
    EXPECT_THROW(toFixed(32768.0, "x"), UsageError);
    EXPECT_THROW(toFixed(-32769.0, "x"), UsageError);
}

TEST(ToByte, RoundsHalvesAwayAndDefinesEveryDouble) {
    // Converting a NaN or an out-of-range double to an integer is undefined:
    // NaN gives 0 and everything beyond the byte range saturates.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        std::uint8_t byte;
    } cases[] = {{0.0, 0}, {0.5, 1}, {254.49, 254}, {254.5, 255}, {-3.0, 0}, {1e300, 255}, {inf, 255}, {-inf, 0}, {nan, 0}};
    // The message prints the double, so a failing row can be told from its neighbours. The 254.49
    // and 254.5 rows sit on either side of the last rounding step before saturation.
    for (const auto& c : cases) EXPECT_EQ(toByte(c.value), c.byte) << c.value;
}

TEST(ParseValue, UnitFormsOfEachKind) {
    ParamInfo popup;
    popup.kind = ParamKind::Popup;
    popup.choices = {"Linear Ramp", "Radial Ramp"};
    ParamInfo point;
    point.kind = ParamKind::Point;
    ParamInfo color;
    color.kind = ParamKind::Color;
    ParamInfo slider;
    slider.validMax = 100;
    slider.percent = true;
    const Size size{1920, 1080};

    // Popup values count from 1, so the second choice gives 2, and letter case is ignored.
    EXPECT_EQ(parseValue(popup, "radial ramp", size).v[0], 2);
    // One word of a choice is enough when no other choice has it.
    EXPECT_EQ(parseValue(popup, "RADIAL", size).v[0], 2);
    EXPECT_EQ(parseValue(popup, "linear", size).v[0], 1);
    // "ramp" is a word of both choices, so it names neither of them; "rad" below is refused
    // because part of a word does not count.
    EXPECT_THROW(parseValue(popup, "ramp", size), UsageError);
    EXPECT_THROW(parseValue(popup, "rad", size), UsageError);
    // A number picks the choice by its 1-based position, and blanks around it are dropped.
    EXPECT_EQ(parseValue(popup, " 1 ", size).v[0], 1);
    // Each coordinate has its own unit: 12.5% is taken of the width, 1920 * 0.125 = 240, while the
    // bare -10 stays in pixels and may lie outside the frame.
    const UserValue p = parseValue(point, "12.5%,-10", size);
    EXPECT_EQ(p.v[0], 240.0);
    EXPECT_EQ(p.v[1], -10.0);
    // Hex pairs in either letter case become channels from 0 to 255: FF is 255, 8c is 140 and 32
    // is 50.
    const UserValue c = parseValue(color, "#FF8c32", size);
    EXPECT_EQ(std::vector<double>(c.v, c.v + 3), (std::vector<double>{255, 140, 50}));
    // The percent sign does not turn the value into a fraction: the result is 37.5, not 0.375.
    EXPECT_EQ(parseValue(slider, "37.5%", size).v[0], 37.5);
    EXPECT_EQ(parseValue(slider, "+100", size).v[0], 100.0);
    // 1e400 is beyond the largest double, about 1.8e308, and must be an error instead of infinity.
    EXPECT_THROW(parseValue(slider, "1e400", size), UsageError);
    EXPECT_THROW(parseValue(slider, "", size), UsageError);
}

// The width is a minimum: frame 7 under %04d is padded to 0007, but 123 under two hashes keeps its
// three digits. A doubled percent sign comes out as one.
TEST(FramePattern, PrintfAndHashFormsOfOneNumber) {
    const struct {
        const char* pattern;
        std::int64_t frame;
        const char* path;
    } cases[] = {
        {"loop.%04d.png", 7, "loop.0007.png"}, {"loop.####.exr", 1001, "loop.1001.exr"},
        {"f#.tif", 12, "f12.tif"},             {"100%%/f%d.png", 12, "100%/f12.png"},
        {"a.##.png", 123, "a.123.png"},        {"a.%02d.png", 5, "a.05.png"},
        // With a printf conversion, hashes are part of the name.
        {"Take #3.%04d.png", 9, "Take #3.0009.png"}, {"####.%d.png", 5, "####.5.png"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(hasFramePattern(c.pattern)) << c.pattern;
        EXPECT_EQ(formatFrame(c.pattern, c.frame), c.path);
    }
    // Names without a pattern are literal; a broken pattern is refused, not
    // taken as a file name.
    for (const char* literal : {"a.png", "50%.png", "100%%.png"}) EXPECT_FALSE(hasFramePattern(literal)) << literal;
    // Refused here are two conversions, a width without the leading zero, two separate runs of
    // hashes, a stray percent sign beside a valid conversion, and a width of 30. hasFramePattern
    // still answers true for them, so a caller that asks it first reaches the error in
    // formatFrame.
    for (const char* broken : {"a%d%d.png", "a.%5d.png", "#.##.png", "50%_%04d.png", "a.%030d.png"}) {
        EXPECT_TRUE(hasFramePattern(broken)) << broken;
        EXPECT_THROW(formatFrame(broken, 1), UsageError) << broken;
    }
}

// A decimal becomes a fraction over a power of ten and is then reduced: 1.5 is 15/10, so 3/2,
// while 9091/10000 has no common factor and stays. Both limits, 1/100 and 100, are accepted.
TEST(ParsePixelAspect, DecimalsAndFractionsInLowestTermsWithinAHundredfold) {
    const struct {
        const char* text;
        std::int64_t num, den;
    } accepted[] = {{"1", 1, 1},      {"2", 2, 1},       {" 0.9091 ", 9091, 10000}, {"10/11", 10, 11},
                    {"4:3", 4, 3},    {"1.5", 3, 2},     {".5", 1, 2},              {"2.", 2, 1},
                    {"100", 100, 1},  {"0.01", 1, 100},  {"16/8", 2, 1},            {"1.000000", 1, 1}};
    for (const auto& c : accepted) {
        const Ratio r = parsePixelAspect(c.text);
        EXPECT_EQ(r.num, c.num) << c.text;
        EXPECT_EQ(r.den, c.den) << c.text;
    }
    // Some of these are refused for their form, not their size: 1.0000001 has seven decimals where
    // six are accepted, and the last fraction is close to 1 but has terms above a thousand
    // million.
    for (const char* text : {"0", "-2", "1/0", "0/5", "101", "1/101", "0.0099", "1.0000001", "nan", "inf", "2x",
                             "1e2", "1/2/3", "", ".", "3:", "+-1", "1 .5", "1000000001/1000000000"})
        EXPECT_THROW(parsePixelAspect(text), UsageError) << text;
}

// The numbers typed are the sequence's own, not offsets: 48 frames starting at 1001 run from 1001
// to 1048, so 1048 is accepted and 1049 is not.
TEST(ParseRange, OneFrameOrAnInclusiveRangeInTheSequencesNumbers) {
    const struct {
        const char* text;
        std::int64_t start, frames, first, last;
    } ok[] = {{"5", 0, 10, 5, 5}, {"2-4", 0, 10, 2, 4}, {"1001-1004", 1001, 48, 1001, 1004}, {"1048", 1001, 48, 1048, 1048}};
    for (const auto& c : ok) {
        // No row expects -1, so a result that parseRange failed to write shows up as a mismatch.
        std::int64_t first = -1, last = -1;
        parseRange(c.text, c.start, c.frames, &first, &last);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
    std::int64_t first = 0, last = 0;
    for (const char* bad : {"0", "1049", "1003-1002", "1000-1002", "a", "1001-", "-5"})
        EXPECT_THROW(parseRange(bad, 1001, 48, &first, &last), UsageError) << bad;
}

// Frame 3 of 4 is at 360 * 3/4 = 270. With frames counted from 0, the last one stops a step short
// of the end value, so a full turn does not show the same angle twice when looped.
TEST(Interpolate, FrameIOfNIsIOverNOfTheWay) {
    const UserValue from{ParamKind::Angle, {0, 0, 0}};
    const UserValue to{ParamKind::Angle, {360, 0, 0}};
    EXPECT_EQ(interpolate(from, to, 0, 4).v[0], 0.0);
    EXPECT_EQ(interpolate(from, to, 3, 4).v[0], 270.0);
}

}  // namespace
}  // namespace brimvale::cli
