// Frame sequences: interpolation, the seamless loop and partial ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

// The largest absolute difference between two samples at the same index, in code values for
// integer files. A size mismatch fails the test but does not stop it, so the loop keeps to the
// shorter of the two.
double maxDifference(const FilePixels& a, const FilePixels& b) {
    EXPECT_EQ(a.values.size(), b.values.size());
    double d = 0.0;
    for (std::size_t i = 0; i < std::min(a.values.size(), b.values.size()); ++i)
        d = std::max(d, std::abs(a.values[i] - b.values[i]));
    return d;
}

// Appends the size and scatter settings that the sequence and the single frames share, so that the
// two differ only in how they get their evolution angle.
std::vector<std::string> withCommon(std::vector<std::string> args) {
    for (const char* a : {"--size", "96x54", "--set", "scatter=80", "--set", "scatter scale=40"}) args.push_back(a);
    return args;
}

// The parameter is a model name. It also goes into the folder name and the test's name, so it may
// hold only characters that GoogleTest accepts there.
class Loop : public testing::TestWithParam<const char*> {};

TEST_P(Loop, FullTurnOfEvolutionLoopsWithoutRepeatingTheFirstFrame) {
    const std::string dir = freshDir(std::string("loop_") + GetParam());
    const std::string model = std::string("model=") + GetParam();
    // The step is 360 / 4 = 90 degrees, which puts the frames at 0, 90, 180 and 270. The end value
    // 360 is not rendered, as it would show the first frame twice when the sequence loops.
    RunResult r = runTool(withCommon({"render", "-o", dir + "/f.%02d.png", "--frames", "4", "--animate",
                                      "scatter evolution=0..360", "--set", model}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Single frames at fixed angles, rendered without --frames or --animate, are the reference for
    // the sequence.
    for (const char* angle : {"270", "360"}) {
        r = runTool(withCommon({"render", "-o", dir + "/at" + angle + ".png", "--set",
                                std::string("scatter evolution=") + angle, "--set", model}));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const FilePixels first = readPixels(dir + "/f.00.png");
    const FilePixels last = readPixels(dir + "/f.03.png");
    // Frame i of 4 sits at i quarter turns, so the last is at 270 degrees ...
    EXPECT_EQ(maxDifference(last, readPixels(dir + "/at270.png")), 0.0);
    // ... and is no copy of the first, while the frame after it (a full turn)
    // comes back to the first within a code value of float rounding.
    EXPECT_GT(maxDifference(first, last), 8.0);
    EXPECT_LE(maxDifference(first, readPixels(dir + "/at360.png")), 1.0);
}

// The last argument names each case after its model instead of its index.
INSTANTIATE_TEST_SUITE_P(Models, Loop, testing::Values("Atmosphere", "Mineral"),
                         [](const auto& p) { return std::string(p.param); });

TEST(Range, RendersOnlyItsFramesAndTheyMatchTheFullSequence) {
    const std::string dir = freshDir("range");
    // Both runs get the same animations, which cover a plain number, a point and a colour, so each
    // kind of interpolation is compared.
    const std::vector<std::string> sequence = {"--frames", "5", "--animate", "midpoint=10..90", "--animate",
                                               "end point=0%,100%..100%,50%", "--animate", "color a=0,0,0..255,255,255"};
    std::vector<std::string> all = {"render", "-o", dir + "/all.%d.png", "--size", "40x24", "--set", "scatter=50"};
    all.insert(all.end(), sequence.begin(), sequence.end());
    RunResult r = runTool(all);
    ASSERT_EQ(r.status, 0) << r.err;
    // The range takes in both ends and counts from 0 in the full sequence: 2-3 writes part.2.png
    // and part.3.png, numbered as in the whole run.
    std::vector<std::string> part = {"render", "-o", dir + "/part.%d.png", "--size", "40x24", "--set", "scatter=50",
                                     "--range", "2-3"};
    part.insert(part.end(), sequence.begin(), sequence.end());
    r = runTool(part);
    ASSERT_EQ(r.status, 0) << r.err;

    // Folder order is unspecified, hence the sort. Comparing the whole list also catches a frame
    // written outside the range.
    std::vector<std::string> names = listDir(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"all.0.png", "all.1.png", "all.2.png", "all.3.png", "all.4.png",
                                               "part.2.png", "part.3.png"}));
    // If the range restarted the interpolation at its own first frame, part.2 would look like
    // all.0 and fail here.
    for (const char* frame : {"2", "3"})
        EXPECT_EQ(maxDifference(readPixels(dir + "/part." + frame + ".png"), readPixels(dir + "/all." + frame + ".png")),
                  0.0);
    // The animation moves: neighbouring frames differ.
    EXPECT_GT(maxDifference(readPixels(dir + "/all.1.png"), readPixels(dir + "/all.2.png")), 0.0);
}

}  // namespace
}  // namespace brimvale::test
