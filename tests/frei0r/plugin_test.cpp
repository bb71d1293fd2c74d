// The frei0r plug-ins through their entry points, as a host calls them:
// what they declare, the defaults they start from, what values that mean
// nothing or lie out of range become, frames rendered in place, and
// unloading with no thread left behind. (The frames themselves are checked
// against the tool inside ffmpeg and melt: ffmpeg-test.sh, melt-test.sh.)
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frei0r/api/plugin_api.h"
#include "plugin/param_table.h"

namespace {

// The entry points of one loaded plug-in.
struct Plugin {
    void* library = nullptr;
    decltype(&f0r_init) init;
    decltype(&f0r_deinit) deinit;
    decltype(&f0r_get_plugin_info) pluginInfo;
    decltype(&f0r_get_param_info) paramInfo;
    decltype(&f0r_construct) construct;
    decltype(&f0r_destruct) destruct;
    decltype(&f0r_set_param_value) set;
    decltype(&f0r_get_param_value) get;
    decltype(&f0r_update) update;

    explicit Plugin(const char* path) : library(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        if (library == nullptr) throw std::runtime_error(dlerror());
        find(init, "f0r_init");
        find(deinit, "f0r_deinit");
        find(pluginInfo, "f0r_get_plugin_info");
        find(paramInfo, "f0r_get_param_info");
        find(construct, "f0r_construct");
        find(destruct, "f0r_destruct");
        find(set, "f0r_set_param_value");
        find(get, "f0r_get_param_value");
        find(update, "f0r_update");
        init();
    }
    ~Plugin() {
        deinit();
        dlclose(library);
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    template <class F>
    void find(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(library, name));
        if (f == nullptr) throw std::runtime_error(std::string("no ") + name);
    }
    int index(const std::string& name) const {
        f0r_plugin_info_t info{};
        pluginInfo(&info);
        for (int i = 0; i < info.num_params; ++i) {
            f0r_param_info_t p{};
            paramInfo(&p, i);
            if (name == p.name) return i;
        }
        throw std::runtime_error("no parameter " + name);
    }
};

int processThreads() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

std::vector<std::uint32_t> noiseFrame(std::size_t pixels) {
    std::mt19937 random(7);
    std::vector<std::uint32_t> frame(pixels);
    for (std::uint32_t& p : frame) p = static_cast<std::uint32_t>(random());
    return frame;
}

TEST(Frei0r, DeclaresTheEffectsParametersInFrei0rKinds) {
    Plugin filter(FREI0R_FILTER), source(FREI0R_SOURCE);
    f0r_plugin_info_t f{}, s{};
    filter.pluginInfo(&f);
    source.pluginInfo(&s);
    EXPECT_EQ(f.plugin_type, F0R_PLUGIN_TYPE_FILTER);
    EXPECT_EQ(s.plugin_type, F0R_PLUGIN_TYPE_SOURCE);
    EXPECT_EQ(f.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(s.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(f.frei0r_version, 1);
    // The filter has every row of the table, in order; the source lacks
    // only what covers an input.
    const auto frei0rKind = [](PF_ParamType kind) {
        switch (kind) {
            case PF_Param_POPUP: return F0R_PARAM_STRING;
            case PF_Param_COLOR: return F0R_PARAM_COLOR;
            case PF_Param_POINT: return F0R_PARAM_POSITION;
            default: return F0R_PARAM_DOUBLE;  // the sliders and the angle
        }
    };
    ASSERT_EQ(f.num_params, std::ssize(brimvale::kParamTable));
    ASSERT_EQ(s.num_params, f.num_params - 2);
    int sourceIndex = 0;
    for (int i = 0; i < f.num_params; ++i) {
        const brimvale::ParamEntry& row = brimvale::kParamTable[i];
        f0r_param_info_t p{};
        filter.paramInfo(&p, i);
        EXPECT_STREQ(p.name, row.name);
        EXPECT_STREQ(p.explanation, row.purpose);
        EXPECT_EQ(p.type, frei0rKind(row.kind)) << p.name;
        if (row.position == brimvale::PARAM_BLEND_MODE || row.position == brimvale::PARAM_OPACITY) continue;
        f0r_param_info_t q{};
        source.paramInfo(&q, sourceIndex++);
        EXPECT_STREQ(q.name, row.name);
    }
    // An index outside the list leaves the record alone.
    f0r_param_info_t untouched{"kept", -1, nullptr};
    filter.paramInfo(&untouched, f.num_params);
    filter.paramInfo(&untouched, -1);
    EXPECT_STREQ(untouched.name, "kept");
}

// The defaults read back as frei0r values: the effect's, on a 64 x 48 frame.
TEST(Frei0r, StartsFromTheEffectsDefaults) {
    Plugin filter(FREI0R_FILTER);
    void* instance = filter.construct(64, 48);
    ASSERT_NE(instance, nullptr);
    const auto real = [&](const char* name) {
        double v = -1;
        filter.get(instance, &v, filter.index(name));
        return v;
    };
    const auto text = [&](const char* name) {
        char* v = nullptr;
        filter.get(instance, &v, filter.index(name));
        return std::string(v != nullptr ? v : "(null)");
    };
    f0r_param_color_t colour{};
    filter.get(instance, &colour, filter.index("Color B"));
    EXPECT_EQ(colour.r * 255.0f, 255.0f);
    EXPECT_FLOAT_EQ(colour.g * 255.0f, 140.0f);
    EXPECT_FLOAT_EQ(colour.b * 255.0f, 50.0f);
    f0r_param_position_t end{};
    filter.get(instance, &end, filter.index("End Point"));
    EXPECT_EQ(end.x, 0.5);
    EXPECT_EQ(end.y, 1.0);
    EXPECT_EQ(text("Model"), "Atmosphere");
    EXPECT_EQ(text("Ramp Shape"), "Linear Ramp");
    EXPECT_EQ(text("Blend Mode"), "Normal");
    EXPECT_EQ(real("Midpoint"), 0.5);
    EXPECT_EQ(real("Scatter Scale"), 0.75);
    EXPECT_EQ(real("Color Mood"), 0.5);  // 0 on -100 to 100
    EXPECT_EQ(real("Scatter Evolution"), 0.0);
    EXPECT_EQ(real("Opacity"), 1.0);
    filter.destruct(instance);
}

// What a value that means nothing, or lies outside frei0r's [0, 1], becomes.
TEST(Frei0r, BadValuesGiveDefinedValues) {
    Plugin filter(FREI0R_FILTER);
    void* instance = filter.construct(64, 48);
    ASSERT_NE(instance, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double set, expected;
    } reals[] = {
        {"Midpoint", 0.25, 0.25}, {"Midpoint", nan, 0.25},   {"Midpoint", 7.0, 1.0},
        {"Midpoint", -inf, 0.0},  {"Color Mood", 2.0, 1.0},  {"Scatter Random Seed", -1.0, 0.0},
        // The angle in turns: any number of them, clamped only to what 16.16 degrees hold.
        {"Scatter Evolution", -2.5, -2.5}, {"Scatter Evolution", nan, -2.5},
        {"Scatter Evolution", 1e9, 2147483647.0 / 65536.0 / 360.0},
    };
    for (const auto& c : reals) {
        double v = c.set;
        filter.set(instance, &v, filter.index(c.name));
        filter.get(instance, &v, filter.index(c.name));
        EXPECT_EQ(v, c.expected) << c.name << " set to " << c.set;
    }
    const struct {
        const char* name;
        const char* set;
        const char* expected;
    } choices[] = {
        {"Ramp Shape", "radial", "Radial Ramp"},   {"Ramp Shape", "Nonsense", "Radial Ramp"},
        {"Ramp Shape", "ramp", "Radial Ramp"},     // a word both names have names neither
        {"Ramp Shape", "", "Radial Ramp"},         {"Ramp Shape", nullptr, "Radial Ramp"},
        {"Model", "MINERAL", "Mineral"},           {"Blend Mode", "Overlay|Add", "Normal"},
    };
    for (const auto& c : choices) {
        const char* v = c.set;
        filter.set(instance, &v, filter.index(c.name));
        char* now = nullptr;
        filter.get(instance, &now, filter.index(c.name));
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now, c.expected) << c.name << " set to " << (c.set != nullptr ? c.set : "null");
    }
    f0r_param_color_t colour{2.0f, -1.0f, 0.5f};
    filter.set(instance, &colour, filter.index("Color A"));
    f0r_param_color_t halfNan{0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f};
    filter.set(instance, &halfNan, filter.index("Color A"));  // no channel changes
    filter.get(instance, &colour, filter.index("Color A"));
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.g, 0.0f);
    EXPECT_EQ(colour.b, 128 / 255.0f);
    // A point may lie off the frame: as far as 16.16 pixels reach.
    f0r_param_position_t point{-3.0, 1e12};
    filter.set(instance, &point, filter.index("Start Point"));
    filter.get(instance, &point, filter.index("Start Point"));
    EXPECT_EQ(point.x, -3.0);
    EXPECT_EQ(point.y, 2147483647.0 / 65536.0 / 48.0);

    // Null pointers, unknown indices and null instances do nothing.
    filter.set(instance, nullptr, 0);
    filter.get(instance, nullptr, 0);
    double v = 0.5;
    filter.set(instance, &v, 99);
    filter.set(nullptr, &v, 6);
    filter.get(nullptr, &v, 6);
    filter.update(nullptr, 0.0, nullptr, nullptr);
    filter.update(instance, 0.0, nullptr, nullptr);
    filter.destruct(instance);
    filter.destruct(nullptr);
    // Sizes no frame has, or whose points 16.16 cannot hold, are refused.
    EXPECT_EQ(filter.construct(0, 48), nullptr);
    EXPECT_EQ(filter.construct(64, 0), nullptr);
    EXPECT_EQ(filter.construct(30001, 8), nullptr);
}

// Rows in place: the same frame whether the host hands the input in the
// output's memory or apart; an odd size, several row blocks, scatter on.
// (Every value frei0r can give is finite and in range, so the fast path
// renders every frame.)
TEST(Frei0r, RendersTheSameFrameInPlace) {
    Plugin filter(FREI0R_FILTER);
    const unsigned width = 203, height = 181;
    void* instance = filter.construct(width, height);
    ASSERT_NE(instance, nullptr);
    double scatter = 0.8;
    filter.set(instance, &scatter, filter.index("Scatter"));
    const char* overlay = "Overlay";
    filter.set(instance, &overlay, filter.index("Blend Mode"));
    const std::vector<std::uint32_t> input = noiseFrame(width * height);
    std::vector<std::uint32_t> apart(input.size()), inPlace = input;
    filter.update(instance, 0.0, input.data(), apart.data());
    filter.update(instance, 0.0, inPlace.data(), inPlace.data());
    EXPECT_EQ(apart, inPlace);
    EXPECT_NE(apart, input);
    // The input's alpha is kept (RGBA bytes: alpha is the fourth).
    for (std::size_t i = 0; i < input.size(); ++i) ASSERT_EQ(apart[i] >> 24, input[i] >> 24) << "pixel " << i;
    filter.destruct(instance);
}

// A host loads, renders with and unloads the plug-in many times: the rows'
// threads end with each update, and the library leaves the process.
TEST(Frei0r, UnloadsLeavingNoThreads) {
    // ThreadSanitizer's runtime starts a thread of its own with the
    // process's first: one started and joined here comes before the count.
    std::thread([] {}).join();
    const int threadsBefore = processThreads();
    // Four blocks of rows: every processor but one lends a thread.
    std::vector<std::uint32_t> output(256 * 256);
    for (int cycle = 0; cycle < 20; ++cycle) {
        {
            Plugin source(FREI0R_SOURCE);
            void* instance = source.construct(256, 256);
            ASSERT_NE(instance, nullptr);
            const char* model = "Organic";
            source.set(instance, &model, 0);
            source.update(instance, 0.0, nullptr, output.data());
            EXPECT_EQ(processThreads(), threadsBefore);
            for (std::uint32_t p : output) ASSERT_EQ(p >> 24, 255u);  // opaque
            source.destruct(instance);
        }
        ASSERT_EQ(dlopen(FREI0R_SOURCE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded after cycle " << cycle;
    }
    EXPECT_EQ(processThreads(), threadsBefore);
}

}  // namespace
