// What the tool tells and keeps: versions, help, the parameter set as JSON,
// and the settings each file records, which `render --like` renders again.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

TEST(Version, NamesTheToolAndThePlugIn) {
    const RunResult r = runTool({"--version"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "brimvale 1.1.0 (plug-in 1.0 build 1)\n");
}

TEST(Help, RenderShowsDefaultsAndLimits) {
    const RunResult r = runTool({"render", "--help"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* text : {"each side 1 to 16384 pixels", "default: the --like file's, else the input's, else 1920x1080",
                             "default: 32 for .exr, else 8", "loop.####.png", "--first-frame", "--like",
                             "--skip-existing"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

TEST(Params, EveryLineSaysWhatTheParameterDoes) {
    const RunResult r = runTool({"params"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> table = splitLines(r.out);
    ASSERT_EQ(table.size(), 17u);
    const std::size_t column = table[0].find("WHAT IT DOES");
    ASSERT_NE(column, std::string::npos);
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_GT(table[i].size(), column + 10) << table[i];
    EXPECT_NE(table[3].find("the colour at the Start Point"), std::string::npos) << table[3];  // Color B
}

TEST(Params, JsonIsTheDeclaredSet) {
    const RunResult r = runTool({"params", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j.size(), 16u);
    EXPECT_EQ(j[0]["name"], "Model");
    EXPECT_EQ(j[0]["choices"], (std::vector<std::string>{"Atmosphere", "Organic", "Mineral"}));
    EXPECT_EQ(j[0]["default"], 1);
    EXPECT_EQ(j[2]["default"], (std::vector<int>{255, 140, 50}));
    EXPECT_EQ(j[5]["default"], (std::vector<double>{50, 100}));
    EXPECT_EQ(j[13]["name"], "Color Mood");
    EXPECT_EQ(j[13]["min"], -100);
    EXPECT_EQ(j[13]["max"], 100);
    EXPECT_EQ(j[12]["precision"], 0);
    for (std::size_t i = 0; i < j.size(); ++i) {
        EXPECT_EQ(j[i]["position"], i + 1);
        EXPECT_TRUE(j[i].contains("description")) << j[i]["name"];
    }
}

// Settings of every kind, points in percent so that another size moves them.
const std::vector<std::string> kSettings = {
    "--set", "model=mineral", "--set", "ramp shape=radial", "--set", "start point=30%,40%", "--set",
    "end point=90%,75%", "--set", "color a=#3060C0", "--set", "midpoint=37.5", "--set", "scatter=80", "--set",
    "scatter scale=20", "--set", "scatter evolution=-123.25", "--set", "scatter random seed=77", "--set",
    "color mood=25", "--set", "blend mode=overlay", "--set", "opacity=90", "--fill", "40,80,120,200"};

RunResult renderWith(const std::string& path, std::vector<std::string> extra, bool settings = true) {
    std::vector<std::string> args = {"render", "-o", path};
    if (settings) args.insert(args.end(), kSettings.begin(), kSettings.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return runTool(args);
}

TEST(Like, RendersTheRecordedFrameAgainAndOptionsOverride) {
    const std::string dir = freshDir("like");
    ASSERT_EQ(renderWith(dir + "/a.png", {"--size", "64x36", "--depth", "16"}).status, 0);
    // The same frame from the file alone, at its size and depth ...
    RunResult r = runTool({"render", "--like", dir + "/a.png", "-o", dir + "/again.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readPixels(dir + "/again.png").bits, 16);
    EXPECT_EQ(readPixels(dir + "/again.png").values, readPixels(dir + "/a.png").values);
    // ... at another size, where points keep their place in the frame ...
    ASSERT_EQ(renderWith(dir + "/big.png", {"--size", "128x72", "--depth", "16"}).status, 0);
    r = runTool({"render", "--like", dir + "/a.png", "-o", dir + "/big-like.png", "--size", "128x72"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readPixels(dir + "/big-like.png").values, readPixels(dir + "/big.png").values);
    // ... and with one value changed, which is no repetition of a parameter.
    ASSERT_EQ(renderWith(dir + "/changed.png", {"--size", "64x36", "--depth", "16", "--set", "curve=90"}).status, 0);
    r = runTool({"render", "--like", dir + "/a.png", "-o", dir + "/changed-like.png", "--set", "curve=90"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readPixels(dir + "/changed-like.png").values, readPixels(dir + "/changed.png").values);
    // An EXR cannot hold 16 bits: it takes its own default depth.
    r = runTool({"render", "--like", dir + "/a.png", "-o", dir + "/a.exr"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readPixels(dir + "/a.exr").bits, 32);
}

TEST(Like, AFrameOfASequenceRecordsItsOwnValues) {
    const std::string dir = freshDir("like_sequence");
    RunResult r = runTool({"render", "-o", dir + "/s.####.png", "--size", "48x27", "--frames", "4", "--animate",
                           "color b=0,0,0..255,255,255", "--animate", "end point=0,0..48,27", "--animate",
                           "infiltration=0..100", "--set", "scatter=50"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = runTool({"render", "--like", dir + "/s.0003.png", "-o", dir + "/third.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readPixels(dir + "/third.png").values, readPixels(dir + "/s.0003.png").values);
}

TEST(Like, CarriesTheFileOptionsWhereTheNewFormatHoldsThem) {
    const std::string dir = freshDir("like_options");
    RunResult r = runTool({"render", "-o", dir + "/a.exr", "--size", "16x8", "--half", "--compression", "piz",
                           "--color-encoding", "srgb"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = runTool({"render", "--like", dir + "/a.exr", "-o", dir + "/b.exr"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto in = OIIO::ImageInput::open(dir + "/b.exr");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->spec().format, OIIO::TypeDesc::HALF);
    EXPECT_EQ(in->spec().get_string_attribute("compression"), "piz");
    EXPECT_EQ(in->spec().get_string_attribute("oiio:ColorSpace"), "sRGB");
    // A float TIFF takes the encoding; it has neither piz nor half channels.
    r = runTool({"render", "--like", dir + "/a.exr", "-o", dir + "/c.tif"});
    ASSERT_EQ(r.status, 0) << r.err;
    in = OIIO::ImageInput::open(dir + "/c.tif");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->spec().format, OIIO::TypeDesc::FLOAT);
    EXPECT_EQ(in->spec().get_string_attribute("compression"), "zip");
    EXPECT_EQ(in->spec().get_string_attribute("ICCProfile:profile_description"), "sRGB");
}

TEST(Like, RefusesAFileWithoutSettings) {
    const std::string dir = freshDir("like_none");
    {
        auto out = OIIO::ImageOutput::create(dir + "/plain.png");
        ASSERT_TRUE(out);
        const OIIO::ImageSpec spec(4, 4, 4, OIIO::TypeDesc::UINT8);
        ASSERT_TRUE(out->open(dir + "/plain.png", spec));
        const std::vector<unsigned char> pixels(64, 100);
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
        out->close();
    }
    const RunResult r = runTool({"render", "--like", dir + "/plain.png", "-o", dir + "/out.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("records no settings"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_FALSE(fileExists(dir + "/out.png"));
}

}  // namespace
}  // namespace brimvale::test
