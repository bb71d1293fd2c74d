// The sixteen parameter definitions the effect hands the host, and what
// happens when the host refuses one. This is the independent pin of the
// published parameter table: every value is written out here, not taken from
// plugin/param_table.h, because hosts store projects against the table and a
// wrong or changed row must fail here and be made on purpose.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

struct Declared {
    ParamIndex position;
    PF_ParamIndex index;  // passed to add_param
    PF_ParamType type;
    const char* name;
    A_long diskId;
    const char* choices;                    // popups only
    std::function<void(PF_ParamDef&)> fill;  // every other non-zero field
};

std::function<void(PF_ParamDef&)> popup(A_short count) {
    return [count](PF_ParamDef& d) {
        d.u.pd.num_choices = count;
        d.u.pd.value = 1;
        d.u.pd.dephault = 1;
    };
}

std::function<void(PF_ParamDef&)> color(A_u_char red, A_u_char green, A_u_char blue) {
    return [=](PF_ParamDef& d) {
        for (PF_Pixel* p : {&d.u.cd.value, &d.u.cd.dephault}) {
            p->alpha = 255;
            p->red = red;
            p->green = green;
            p->blue = blue;
        }
    };
}

std::function<void(PF_ParamDef&)> point(PF_Fixed x, PF_Fixed y) {
    return [=](PF_ParamDef& d) {
        d.u.td.x_value = d.u.td.x_dephault = x;
        d.u.td.y_value = d.u.td.y_dephault = y;
    };
}

std::function<void(PF_ParamDef&)> slider(double value, float min, float max, float dephault, A_short precision,
                                         A_short flags) {
    return [=](PF_ParamDef& d) {
        PF_FloatSliderDef& s = d.u.fs_d;
        s.value = value;
        s.valid_min = s.slider_min = min;
        s.valid_max = s.slider_max = max;
        s.dephault = dephault;
        s.precision = precision;
        s.display_flags = flags;
        s.curve_tolerance = 0.05f;
    };
}

constexpr A_short kPercent = PF_ValueDisplayFlag_PERCENT;

const std::vector<Declared>& declared() {
    static const std::vector<Declared> table = {
        {PARAM_MODEL, -1, PF_Param_POPUP, "Model", 1, "Atmosphere|Organic|Mineral", popup(3)},
        {PARAM_COLOR_A, 2, PF_Param_COLOR, "Color A", 0, nullptr, color(25, 35, 80)},
        {PARAM_COLOR_B, 3, PF_Param_COLOR, "Color B", 0, nullptr, color(255, 140, 50)},
        {PARAM_RAMP_SHAPE, -1, PF_Param_POPUP, "Ramp Shape", 4, "Linear Ramp|Radial Ramp", popup(2)},
        {PARAM_START_POINT, 5, PF_Param_POINT, "Start Point", 0, nullptr, point(0x320000, 0)},
        {PARAM_END_POINT, 6, PF_Param_POINT, "End Point", 0, nullptr, point(0x320000, 0x640000)},
        {PARAM_MIDPOINT, -1, PF_Param_FLOAT_SLIDER, "Midpoint", 7, nullptr, slider(50, 0, 100, 50, 1, kPercent)},
        {PARAM_CURVE, -1, PF_Param_FLOAT_SLIDER, "Curve", 8, nullptr, slider(50, 0, 100, 50, 1, kPercent)},
        {PARAM_INFILTRATION, -1, PF_Param_FLOAT_SLIDER, "Infiltration", 9, nullptr,
         slider(50, 0, 100, 50, 1, kPercent)},
        {PARAM_SCATTER, -1, PF_Param_FLOAT_SLIDER, "Scatter", 10, nullptr, slider(0, 0, 100, 0, 1, kPercent)},
        {PARAM_SCATTER_SCALE, -1, PF_Param_FLOAT_SLIDER, "Scatter Scale", 11, nullptr,
         slider(75, 0, 100, 75, 1, kPercent)},
        // valid_max is the raw integer 3600, not 3600 degrees in 16.16.
        {PARAM_SCATTER_EVOLUTION, 12, PF_Param_ANGLE, "Scatter Evolution", 0, nullptr,
         [](PF_ParamDef& d) { d.u.ad.valid_max = 3600; }},
        {PARAM_SCATTER_SEED, -1, PF_Param_FLOAT_SLIDER, "Scatter Random Seed", 13, nullptr,
         slider(0, 0, 10000, 0, 0, 0)},
        {PARAM_COLOR_MOOD, -1, PF_Param_FLOAT_SLIDER, "Color Mood", 14, nullptr, slider(0, -100, 100, 0, 1, 0)},
        {PARAM_BLEND_MODE, -1, PF_Param_POPUP, "Blend Mode", 15, "Normal|Overlay|Add", popup(3)},
        {PARAM_OPACITY, -1, PF_Param_FLOAT_SLIDER, "Opacity", 16, nullptr, slider(100, 0, 100, 100, 1, kPercent)},
    };
    return table;
}

PF_ParamDef expectedDef(const Declared& d) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = d.type;
    std::strcpy(def.name, d.name);
    def.uu.id = d.diskId;
    d.fill(def);
    return def;
}

// The first differing byte, so a failure names the field's offset.
long firstDifference(const PF_ParamDef& a, const PF_ParamDef& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t i = 0; i < sizeof a; ++i)
        if (x[i] != y[i]) return long(i);
    return -1;
}

TEST(ParamsSetup, DeclaresTheSixteenParametersInPositionOrder) {
    TestHost host;
    ASSERT_EQ(host.call(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(host.out.num_params, 17);
    ASSERT_EQ(host.added.size(), declared().size());

    for (std::size_t i = 0; i < declared().size(); ++i) {
        const Declared& want = declared()[i];
        const AddedParam& got = host.added[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(static_cast<std::size_t>(want.position), i + 1);
        EXPECT_EQ(got.index, want.index);
        EXPECT_EQ(got.def.param_type, want.type);
        EXPECT_STREQ(got.def.name, want.name);
        EXPECT_EQ(got.def.uu.id, want.diskId);

        PF_ParamDef expected = expectedDef(want);
        if (want.choices != nullptr) {
            ASSERT_NE(got.def.u.pd.u.namesptr, nullptr);
            EXPECT_STREQ(got.def.u.pd.u.namesptr, want.choices);
            expected.u.pd.u.namesptr = got.def.u.pd.u.namesptr;
        }
        // Every field, named or not (flags, UI sizes, the rest of the union).
        EXPECT_EQ(firstDifference(got.def, expected), -1);
    }
    // Colours, points and the angle are named through the host's string copy.
    EXPECT_EQ(host.strcpyCalls, 5);
}

// Any refused addition ends the set-up at once with the host's error, and
// num_params stays as the host set it: the first, the last, a popup, a
// slider, and the colours, points and angle too.
class RefusedParameter : public testing::TestWithParam<ParamIndex> {};

TEST_P(RefusedParameter, EndsTheSetupWithTheHostsError) {
    for (PF_Err error : {PF_Err_OUT_OF_MEMORY, PF_Err_INVALID_INDEX}) {
        TestHost host;
        host.failAddParamAt = GetParam();
        host.addParamError = error;
        const A_long numParamsBefore = host.out.num_params;
        EXPECT_EQ(host.call(PF_Cmd_PARAMS_SETUP), error);
        EXPECT_EQ(host.added.size(), static_cast<std::size_t>(GetParam()));  // no later call
        EXPECT_EQ(host.out.num_params, numParamsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, RefusedParameter,
                         testing::Values(PARAM_MODEL, PARAM_COLOR_A, PARAM_COLOR_B, PARAM_RAMP_SHAPE,
                                         PARAM_START_POINT, PARAM_END_POINT, PARAM_MIDPOINT,
                                         PARAM_SCATTER_EVOLUTION, PARAM_OPACITY));

}  // namespace
}  // namespace brimvale::testhost
