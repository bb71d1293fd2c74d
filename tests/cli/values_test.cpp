// Values as typed, to the host's units: the rounding rules and the unit forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "values.h"

namespace brimvale::cli {
namespace {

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
    EXPECT_THROW(toFixed(32768.0, "x"), UsageError);
    EXPECT_THROW(toFixed(-32769.0, "x"), UsageError);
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

    EXPECT_EQ(parseValue(popup, "radial ramp", size).v[0], 2);
    EXPECT_EQ(parseValue(popup, " 1 ", size).v[0], 1);
    const UserValue p = parseValue(point, "12.5%,-10", size);
    EXPECT_EQ(p.v[0], 240.0);
    EXPECT_EQ(p.v[1], -10.0);
    const UserValue c = parseValue(color, "#FF8c32", size);
    EXPECT_EQ(std::vector<double>(c.v, c.v + 3), (std::vector<double>{255, 140, 50}));
    EXPECT_EQ(parseValue(slider, "37.5%", size).v[0], 37.5);
    EXPECT_EQ(parseValue(slider, "+100", size).v[0], 100.0);
    EXPECT_THROW(parseValue(slider, "1e400", size), UsageError);
    EXPECT_THROW(parseValue(slider, "", size), UsageError);
}

TEST(FramePattern, FormatsOneNumberAndRefusesStrayPercents) {
    EXPECT_EQ(formatFrame("loop.%04d.png", 7), "loop.0007.png");
    EXPECT_EQ(formatFrame("100%%/f%d.png", 12), "100%/f12.png");
    EXPECT_TRUE(hasFramePattern("a%3d.tif"));
    EXPECT_FALSE(hasFramePattern("a.png"));
    EXPECT_FALSE(hasFramePattern("a%d%d.png"));
    EXPECT_FALSE(hasFramePattern("50%.png"));
    EXPECT_THROW(formatFrame("a%s.png", 1), UsageError);
}

TEST(Interpolate, FrameIOfNIsIOverNOfTheWay) {
    const UserValue from{ParamKind::Angle, {0, 0, 0}};
    const UserValue to{ParamKind::Angle, {360, 0, 0}};
    EXPECT_EQ(interpolate(from, to, 0, 4).v[0], 0.0);
    EXPECT_EQ(interpolate(from, to, 3, 4).v[0], 270.0);
}

}  // namespace
}  // namespace brimvale::cli
