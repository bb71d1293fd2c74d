// Sequences as a farm runs them: frame numbers from an offset, one frame or a
// slice per task, input plates read frame by frame, a log line per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

const std::vector<std::string> kAnimation = {"--size", "40x24", "--set", "scatter=60", "--frames", "6",
                                             "--animate", "midpoint=10..90", "--animate", "scatter evolution=0..360"};

std::vector<std::string> render(const std::string& output, std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", "-o", output};
    args.insert(args.end(), kAnimation.begin(), kAnimation.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(Sequence, FramesNumberedFromAnOffsetAreTheSameFramesAndSplitOverTasks) {
    const std::string dir = freshDir("offset");
    RunResult r = runTool(render(dir + "/zero.%d.png", {}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Three tasks of a farm: a slice, a single frame, the rest.
    for (const char* range : {"1001-1002", "1003", "1004-1005"}) {
        r = runTool(render(dir + "/plate.####.png", {"--first-frame", "1000", "--range", range}));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    r = runTool(render(dir + "/whole.%04d.png", {"--first-frame", "1000", "--range", "1000"}));
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(sorted(listDir(dir)),
              (std::vector<std::string>{"plate.1001.png", "plate.1002.png", "plate.1003.png", "plate.1004.png",
                                        "plate.1005.png", "whole.1000.png", "zero.0.png", "zero.1.png", "zero.2.png",
                                        "zero.3.png", "zero.4.png", "zero.5.png"}));
    // Frame 1000 + i is frame i of the same animation.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(readPixels(dir + "/plate.100" + std::to_string(i) + ".png").values,
                  readPixels(dir + "/zero." + std::to_string(i) + ".png").values)
            << i;
    EXPECT_EQ(readPixels(dir + "/whole.1000.png").values, readPixels(dir + "/zero.0.png").values);
}

TEST(Sequence, OffATerminalEachFinishedFrameLogsOneLine) {
    const std::string dir = freshDir("log");
    RunResult r = runTool(render(dir + "/f.####.png", {"--first-frame", "1001", "--range", "1002-1004"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::regex line("frame (\\d+): (.*) \\((\\d+\\.\\d\\d) s\\)");
    std::vector<std::string> frames;
    for (const std::string& text : splitLines(r.err)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        EXPECT_EQ(m[2].str(), dir + "/f." + m[1].str() + ".png");
        frames.push_back(m[1]);
    }
    EXPECT_TRUE(r.err.ends_with('\n'));
    EXPECT_EQ(frames, (std::vector<std::string>{"1002", "1003", "1004"}));
    // A single file is no sequence: nothing to log.
    r = runTool({"render", "-o", dir + "/still.png", "--size", "8x8"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(Sequence, InputPlatesAreReadFrameByFrame) {
    // Two plates of different colours and alphas; at opacity 0 each output
    // frame is its own plate.
    const std::string dir = freshDir("plates");
    const char* fills[] = {"200,10,30,255", "5,90,250,128", "60,60,60,0"};
    for (int i = 0; i < 3; ++i) {
        const RunResult r = runTool({"render", "-o", dir + "/plate.100" + std::to_string(i) + ".png", "--size", "20x10",
                                     "--fill", fills[i], "--set", "opacity=50", "--set", "scatter=50"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const RunResult r = runTool({"render", "-o", dir + "/out.#.png", "--input", dir + "/plate.%04d.png", "--frames",
                                 "3", "--first-frame", "1000", "--set", "opacity=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 3; ++i) {
        const std::string frame = "100" + std::to_string(i);
        EXPECT_EQ(readPixels(dir + "/out." + frame + ".png").values, readPixels(dir + "/plate." + frame + ".png").values)
            << frame;
    }
}

}  // namespace
}  // namespace brimvale::test
