// --skip-existing, as a retried farm task uses it: a file already under a
// frame's name is left alone (not rewritten, not renamed) only when it is the
// complete file this command would write for that frame; anything else there
// is rendered over, and the frames come out as a fresh render's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"
#include "image_reader.h"
#include "output_format.h"

namespace brimvale::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kShot = {"--size", "40x24", "--set", "scatter=60", "--frames", "9", "--first-frame",
                                        "1001", "--animate", "scatter evolution=0..360", "--animate",
                                        "color mood=-40..40"};

std::vector<std::string> shot(const std::string& output, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"render", "-o", output};
    args.insert(args.end(), kShot.begin(), kShot.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::string bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// A file's inode and modification time: both unchanged means it was neither
// replaced nor written in place.
using FileId = std::pair<ino_t, std::int64_t>;
FileId fileId(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return {0, 0};
    return {st.st_ino, std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// A 40x24 8-bit file whose pixels are not the frame's, stamped as given.
void writeStamped(const std::string& path, const cli::FileStamp& stamp, std::int32_t width = 40) {
    const std::uint8_t argb[4] = {255, 1, 2, 3};
    cli::writeImage(path, cli::filledImage(width, 24, cli::Depth::U8, argb), {}, stamp);
}

// The lines of standard error, by the frame number each starts with.
std::map<int, std::string> linesByFrame(const std::string& err) {
    std::map<int, std::string> lines;
    for (const std::string& line : splitLines(err)) {
        int frame = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "frame %d:", &frame), 1) << line;
        EXPECT_EQ(lines.count(frame), 0u) << line;
        lines[frame] = line;
    }
    return lines;
}

struct Case {
    const char* what;
    std::function<void(const std::string& path)> plant;  // leaves it under the frame's name
    bool kept;
    const char* logged;  // what the frame's line says
};

TEST(SkipExisting, KeepsExactlyTheCompleteFilesOfThisCommand) {
    const std::string dir = freshDir("skip_existing");
    fs::create_directories(dir + "/ref");
    fs::create_directories(dir + "/retry");
    RunResult r = runTool(shot(dir + "/ref/f.####.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    // Frame n of a fresh render of the same shot.
    const auto ref = [&](int frame) { return dir + "/ref/f." + std::to_string(frame) + ".png"; };
    const cli::FileStamp stamp1008 = cli::readStamp(ref(1008));

    const std::vector<Case> cases = {
        {"complete", [&](const std::string& p) { fs::copy_file(ref(1001), p); }, true, "kept (complete)"},
        {"missing", [](const std::string&) {}, false, ".png ("},
        {"truncated",
         [&](const std::string& p) {
             const std::string whole = bytes(ref(1003));
             writeBytes(p, whole.substr(0, whole.size() - 40));
         },
         false, "replaced a file that does not decode"},
        {"cut in its end chunk",
         [&](const std::string& p) {
             const std::string whole = bytes(ref(1004));
             writeBytes(p, whole.substr(0, whole.size() - 1));
         },
         false, "does not decode (the file ends before its IEND chunk)"},
        {"another frame's file", [&](const std::string& p) { fs::copy_file(ref(1001), p); }, false,
         "records other settings (frame, Color Mood, Scatter Evolution)"},
        {"other settings",
         [&](const std::string& p) {
             RunResult o = runTool(shot(dir + "/other.####.png", {"--set", "curve=90", "--range", "1006"}));
             ASSERT_EQ(o.status, 0) << o.err;
             fs::rename(dir + "/other.1006.png", p);
         },
         false, "records other settings (Curve)"},
        {"another version's file",
         [&](const std::string& p) {
             writeStamped(p, {"brimvale 1.0.0 (plug-in 1.0 build 1)", cli::readStamp(ref(1007)).settings});
         },
         false, "was written by \"brimvale 1.0.0 (plug-in 1.0 build 1)\""},
        // The record as data: its keys in another order, other spacing and
        // number forms are the same record (the pixels are not looked at).
        {"the same record spelt otherwise",
         [&](const std::string& p) {
             nlohmann::json sorted = nlohmann::json::parse(stamp1008.settings);  // keys sorted, not as written
             sorted["parameters"]["Scatter"] = 60;  // written 60.0
             writeStamped(p, {stamp1008.software, sorted.dump(2)});
         },
         true, "kept (complete)"},
        {"not an image", [](const std::string& p) { writeBytes(p, "frame 1009 renders on node07\n"); }, false,
         "replaced a file that does not open ("},
    };
    const int first = 1001;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string path = dir + "/retry/f." + std::to_string(first + static_cast<int>(i)) + ".png";
        cases[i].plant(path);
        ASSERT_TRUE(cases[i].kept <= fileExists(path)) << cases[i].what;
        // Dated a day back, so that a rewrite shows even on coarse clocks.
        if (fileExists(path))
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
    ASSERT_NE(cli::readStamp(dir + "/retry/f.1008.png").settings, stamp1008.settings);
    std::map<int, FileId> before;
    for (int f = first; f < first + static_cast<int>(cases.size()); ++f)
        before[f] = fileId(dir + "/retry/f." + std::to_string(f) + ".png");

    r = runTool(shot(dir + "/retry/f.####.png", {"--skip-existing"}), failedReadLeakEnv(dir));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<int, std::string> lines = linesByFrame(r.err);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int frame = first + static_cast<int>(i);
        const std::string path = dir + "/retry/f." + std::to_string(frame) + ".png";
        ASSERT_EQ(lines.count(frame), 1u) << c.what << "\n" << r.err;
        EXPECT_NE(lines.at(frame).find(c.logged), std::string::npos) << c.what << ": " << lines.at(frame);
        if (c.kept) {
            EXPECT_EQ(fileId(path), before[frame]) << c.what;
        } else {
            EXPECT_EQ(bytes(path), bytes(ref(frame))) << c.what;
        }
    }
    EXPECT_EQ(lines.at(1001), "frame 1001: " + dir + "/retry/f.1001.png kept (complete)");
    // Nothing but the frames: no temporary file, nothing renamed aside.
    EXPECT_EQ(listDir(dir + "/retry").size(), cases.size());

    // The same command again keeps everything it wrote.
    for (int f = first; f < first + static_cast<int>(cases.size()); ++f)
        before[f] = fileId(dir + "/retry/f." + std::to_string(f) + ".png");
    r = runTool(shot(dir + "/retry/f.####.png", {"--skip-existing", "--range", "1001-1007"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesByFrame(r.err).size(), 7u) << r.err;
    EXPECT_EQ(r.err.find(" s)"), std::string::npos) << r.err;
    for (int f = first; f < first + 7; ++f) EXPECT_EQ(fileId(dir + "/retry/f." + std::to_string(f) + ".png"), before[f]) << f;
}

TEST(SkipExisting, AFileThatDiffersOnlyOutsideTheParametersIsRenderedAgain) {
    // The whole record counts, not only the effect's parameters: how the
    // input was read and how the file was written change the pixels or the
    // file too. And a file recording exactly this command is complete only at
    // the command's size and depth.
    const std::string dir = freshDir("skip_record");
    for (const char* plate : {"a.png", "b.png"})
        ASSERT_EQ(runTool({"render", "-o", dir + "/" + plate, "--size", "40x24", "--fill", "30,60,90"}).status, 0);
    RunResult r = runTool(shot(dir + "/ref.####.png", {"--range", "1001"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const cli::FileStamp stamp = cli::readStamp(dir + "/ref.1001.png");
    const std::string a = dir + "/a.png";
    struct Differ {
        const char* what;
        const char* name;  // of the output, a pattern
        std::vector<std::string> earlier;  // the file there: rendered with these, or
        std::function<void(const std::string& path)> plant;  // planted so
        std::vector<std::string> retry;
        const char* logged;
    };
    const std::vector<Differ> cases = {
        {"fill", "fill.####.png", {"--fill", "255,0,0"}, {}, {"--fill", "0,0,255"}, "records other settings (fill)"},
        {"input", "input.####.png", {"--input", a}, {}, {"--input", dir + "/b.png"},
         "records other settings (input, input_file)"},
        {"input encoding", "inenc.####.png", {"--input", a, "--input-color-encoding", "linear"}, {},
         {"--input", a, "--input-color-encoding", "srgb"}, "records other settings (input_color_encoding)"},
        {"output encoding", "enc.####.exr", {"--color-encoding", "srgb"}, {}, {"--color-encoding", "linear"},
         "records other settings (color_encoding)"},
        {"compression", "zip.####.exr", {"--compression", "piz"}, {}, {"--compression", "zip"},
         "records other settings (compression)"},
        {"half", "half.####.exr", {"--half"}, {}, {}, "records other settings (half)"},
        {"pixel aspect", "aspect.####.png", {"--pixel-aspect", "2"}, {}, {}, "records other settings (pixel_aspect)"},
        {"this record, other width", "wide.####.png", {},
         [&](const std::string& p) { writeStamped(p, stamp, 41); }, {}, "replaced a file that is 41x24 at depth 8"},
        {"this record, other depth", "deep.####.png", {},
         [&](const std::string& p) {
             const std::uint8_t argb[4] = {255, 1, 2, 3};
             cli::writeImage(p, cli::filledImage(40, 24, cli::Depth::U16, argb), {}, stamp);
         },
         {}, "replaced a file that is 40x24 at depth 16"},
    };
    for (const Differ& c : cases) {
        const std::string pattern = dir + "/" + c.name;
        const std::string path = dir + "/" + std::string(c.name).replace(std::string(c.name).find("####"), 4, "1001");
        std::vector<std::string> earlier = c.earlier, retry = c.retry;
        for (auto* args : {&earlier, &retry}) args->insert(args->end(), {"--range", "1001"});
        if (c.plant) {
            c.plant(path);
        } else {
            r = runTool(shot(pattern, earlier));
            ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
        }
        retry.push_back("--skip-existing");
        r = runTool(shot(pattern, retry));
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.logged), std::string::npos) << c.what << ": " << r.err;
        // What it wrote is this command's file: the same command keeps it.
        r = runTool(shot(pattern, retry));
        EXPECT_EQ(r.err, "frame 1001: " + path + " kept (complete)\n") << c.what;
    }
}

TEST(SkipExisting, EveryFormatCountsACutFileAsIncomplete) {
    // Cut anywhere, even by its last byte, a file is rendered again; whole, it is kept.
    const std::string dir = freshDir("skip_formats");
    const std::vector<std::vector<std::string>> formats = {
        {"f.####.exr"}, {"h.####.exr", "--half"}, {"g.####.tif", "--depth", "16"}};
    for (const std::vector<std::string>& format : formats) {
        std::vector<std::string> extra(format.begin() + 1, format.end());
        extra.insert(extra.end(), {"--range", "1002", "--skip-existing"});
        const std::string path = dir + "/" + std::string(format[0]).replace(2, 4, "1002");
        RunResult r = runTool(shot(dir + "/" + format[0], extra));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string whole = bytes(path);
        const FileId complete = fileId(path);
        r = runTool(shot(dir + "/" + format[0], extra));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "frame 1002: " + path + " kept (complete)\n") << format[0];
        EXPECT_EQ(fileId(path), complete) << format[0];
        for (const std::size_t cut : {whole.size() / 2, whole.size() - 1}) {
            writeBytes(path, whole.substr(0, cut));
            r = runTool(shot(dir + "/" + format[0], extra), failedReadLeakEnv(dir));
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.err.find("replaced a file that "), std::string::npos) << format[0] << " cut at " << cut << ": "
                                                                              << r.err;
            EXPECT_EQ(bytes(path), whole) << format[0] << " cut at " << cut;
        }
    }
}

TEST(SkipExisting, AStillFollowsTheSameRule) {
    const std::string dir = freshDir("skip_still");
    const std::vector<std::string> still = {"render", "-o", dir + "/still.png", "--size", "40x24", "--set",
                                            "scatter=60", "--skip-existing"};
    RunResult r = runTool(still);  // missing: written, silently as any still
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string whole = bytes(dir + "/still.png");
    const FileId complete = fileId(dir + "/still.png");
    r = runTool(still);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, dir + "/still.png kept (complete)\n");
    EXPECT_EQ(fileId(dir + "/still.png"), complete);
    // A frame of a sequence records its number: it is not this still.
    r = runTool(shot(dir + "/s.####.png", {"--range", "1001"}));
    ASSERT_EQ(r.status, 0) << r.err;
    fs::rename(dir + "/s.1001.png", dir + "/still.png");
    r = runTool(still);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes(dir + "/still.png"), whole);
}

TEST(SkipExisting, OnlyTheFramesToRenderNeedTheirInput) {
    const std::string dir = freshDir("skip_inputs");
    RunResult r = runTool(shot(dir + "/plate.####.png", {"--fill", "30,60,90,160"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> withPlates = {"--input", dir + "/plate.####.png", "--skip-existing"};
    r = runTool(shot(dir + "/out.####.png", withPlates));
    ASSERT_EQ(r.status, 0) << r.err;
    // A fresh range missing an input frame fails before any frame is written.
    fs::create_directories(dir + "/fresh");
    fs::rename(dir + "/plate.1004.png", dir + "/away.png");
    r = runTool(shot(dir + "/fresh/out.####.png", withPlates));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "brimvale: cannot read input image \"" + dir + "/plate.1004.png\": No such file or directory\n");
    EXPECT_TRUE(listDir(dir + "/fresh").empty());
    // A kept frame reads nothing; the first frame rendered reads its own plate.
    const FileId kept = fileId(dir + "/out.1004.png");
    const std::string frame5 = bytes(dir + "/out.1005.png");
    fs::remove(dir + "/out.1005.png");
    r = runTool(shot(dir + "/out.####.png", withPlates));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fileId(dir + "/out.1004.png"), kept);
    EXPECT_EQ(bytes(dir + "/out.1005.png"), frame5);
}

}  // namespace
}  // namespace brimvale::test

namespace brimvale::test {
namespace {

TEST(SkipExisting, AReplacedPlateIsRenderedAgain) {
    // Each frame records its plate's size and modification time: a plate
    // replaced since (same name, other pixels) makes its frame render again,
    // and a file that does not record them (an older tool's) is not trusted.
    const std::string dir = freshDir("skip_plates");
    RunResult r = runTool(shot(dir + "/plate.####.png", {"--fill", "30,60,90,255", "--range", "1001-1003"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> withPlates = {"--input", dir + "/plate.####.png", "--skip-existing", "--range",
                                                 "1001-1003"};
    r = runTool(shot(dir + "/out.####.png", withPlates));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string stale = bytes(dir + "/out.1002.png");

    // A new version of plate 1002: another colour, a later time.
    const std::vector<std::string> other = {"--fill", "200,10,10,255", "--range", "1002"};
    r = runTool(shot(dir + "/plate.####.png", other));
    ASSERT_EQ(r.status, 0) << r.err;
    fs::last_write_time(dir + "/plate.1002.png", fs::last_write_time(dir + "/plate.1001.png") + std::chrono::seconds(5));
    // An older file for frame 1003: its record lacks the plate's identity.
    const cli::FileStamp found = cli::readStamp(dir + "/out.1003.png");
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(found.settings);
    ASSERT_TRUE(record.contains("input_file")) << found.settings;
    EXPECT_TRUE(record["input_file"].contains("bytes") && record["input_file"].contains("modified"));
    record.erase("input_file");
    writeStamped(dir + "/out.1003.png", {found.software, record.dump()});

    const FileId kept = fileId(dir + "/out.1001.png");
    r = runTool(shot(dir + "/out.####.png", withPlates));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<int, std::string> lines = linesByFrame(r.err);
    EXPECT_EQ(lines.at(1001), "frame 1001: " + dir + "/out.1001.png kept (complete)");
    EXPECT_NE(lines.at(1002).find("replaced a file that was made from another version of its input (its size or "
                                  "modification time differ)"),
              std::string::npos)
        << lines.at(1002);
    EXPECT_NE(lines.at(1003).find("replaced a file that does not record which version of its input it was made from"),
              std::string::npos)
        << lines.at(1003);
    EXPECT_EQ(fileId(dir + "/out.1001.png"), kept);
    EXPECT_NE(bytes(dir + "/out.1002.png"), stale);
    // Run again, everything is kept.
    r = runTool(shot(dir + "/out.####.png", withPlates));
    EXPECT_EQ(linesByFrame(r.err).size(), 3u);
    EXPECT_EQ(r.err.find("replaced"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace brimvale::test
