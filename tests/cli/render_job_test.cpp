// The render job made from the options as typed, without the plug-in or any
// file: which size, depth and file options win, what a --like record carries
// over, and which names are frame patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_job.h"

namespace brimvale::cli {
namespace {

std::vector<ParamInfo> params() {
    ParamInfo model;
    model.name = "Model";
    model.kind = ParamKind::Popup;
    model.position = 1;
    model.choices = {"Atmosphere", "Organic"};
    ParamInfo start;
    start.name = "Start Point";
    start.kind = ParamKind::Point;
    start.position = 2;
    start.defaultX = 50 << 16;  // 50%, 0%
    ParamInfo scatter;
    scatter.name = "Scatter";
    scatter.position = 3;
    scatter.validMax = 100;
    return {model, start, scatter};
}

// A --like record of a 64x32 frame at depth 16, with a plate and file options.
RenderRecord likeRecord() {
    RenderRecord r;
    r.size = {64, 32};
    r.depth = Depth::U16;
    r.input = "../plates/bg.0007.png";
    r.compression = "piz";
    r.half = true;
    r.colorEncoding = ColorEncoding::Srgb;
    r.inputEncoding = InputEncoding::Linear;
    r.inputLayer = "diffuse";
    r.inputPart = "beauty";
    r.values = {{ParamKind::Popup, {2, 0, 0}}, {ParamKind::Point, {16, 8, 0}}, {ParamKind::Slider, {30, 0, 0}}};
    return r;
}

struct Sources {
    std::vector<std::string> sized;  // the images asked for their size
    JobSources get() {
        return {[](const std::string&) { return likeRecord(); },
                [this](const std::string& path, const InputReading&) {
                    sized.push_back(path);
                    return Size{300, 200};
                }};
    }
};

RenderOptions options(const std::string& output, std::vector<std::pair<std::string, std::string>> given = {}) {
    RenderOptions o;
    o.output = output;
    for (const auto& [name, value] : given) {
        if (name == "like") o.like = value;
        if (name == "size") o.size = value;
        if (name == "depth") o.depth = value;
        if (name == "input") o.input = value;
        if (name == "frames") o.frames = value;
        if (name == "range") o.range = value;
        if (name == "compression") o.compression = value;
    }
    return o;
}

TEST(RenderJob, SizeFromTheOptionThenTheRecordThenTheInputsFirstFrame) {
    const struct {
        const char* label;
        RenderOptions options;
        Size size;
        std::vector<std::string> sized;
    } cases[] = {
        {"default", options("a.png"), {1920, 1080}, {}},
        {"given", options("a.png", {{"size", "40x30"}, {"like", "x.png"}}), {40, 30}, {}},
        {"recorded", options("a.png", {{"like", "x.png"}, {"input", "p.png"}}), {64, 32}, {}},
        {"input", options("a.png", {{"input", "p.png"}}), {300, 200}, {"p.png"}},
        // A sequence's first frame, whatever the range.
        {"sequence", options("o.#.png", {{"input", "p.####.png"}, {"frames", "9"}, {"range", "4-6"}}), {300, 200},
         {"p.0000.png"}},
    };
    for (const auto& c : cases) {
        Sources sources;
        const RenderJob job = makeRenderJob(c.options, params(), sources.get());
        EXPECT_EQ(job.size.width, c.size.width) << c.label;
        EXPECT_EQ(job.size.height, c.size.height) << c.label;
        EXPECT_EQ(sources.sized, c.sized) << c.label;
    }
}

TEST(RenderJob, ALikeRecordCarriesWhatTheNewFileCanHold) {
    Sources sources;
    // OpenEXR holds float only, half channels and piz; the encoding follows.
    RenderJob job = makeRenderJob(options("a.exr", {{"like", "shot/x.png"}}), params(), sources.get());
    EXPECT_EQ(job.depth, Depth::F32);
    EXPECT_EQ(job.file.compression, "piz");
    EXPECT_TRUE(job.file.half);
    EXPECT_EQ(job.file.encoding, ColorEncoding::Srgb);
    // A TIFF keeps the recorded depth and has no piz or half channels.
    job = makeRenderJob(options("a.tif", {{"like", "shot/x.png"}}), params(), sources.get());
    EXPECT_EQ(job.depth, Depth::U16);
    EXPECT_EQ(job.file.compression, "");
    EXPECT_FALSE(job.file.half);
    EXPECT_EQ(job.file.encoding, ColorEncoding::Default);
    // The input: relative to the record's folder, a name and never a pattern,
    // read as recorded; values kept, points moved with the size.
    job = makeRenderJob(options("b.#.exr", {{"like", "shot/x.png"}, {"frames", "2"}, {"size", "128x64"},
                                            {"compression", "ZIP"}}),
                        params(), sources.get());
    EXPECT_EQ(job.input.image, "shot/../plates/bg.0007.png");
    EXPECT_FALSE(job.input.sequence);
    EXPECT_EQ(job.input.reading.encoding, InputEncoding::Linear);
    EXPECT_EQ(job.input.reading.layer, "diffuse");
    EXPECT_EQ(job.input.reading.part, "beauty");
    EXPECT_EQ(job.file.compression, "zip");
    EXPECT_EQ(job.values[0].v[0], 2);
    EXPECT_EQ(job.values[1].v[0], 32);
    EXPECT_EQ(job.values[1].v[1], 16);
}

TEST(RenderJob, NamesArePatternsOnlyInASequence) {
    Sources sources;
    RenderJob job = makeRenderJob(options("Take #3.png", {{"input", "plate %d.png"}}), params(), sources.get());
    EXPECT_EQ(job.outputPath(0), "Take #3.png");
    EXPECT_EQ(job.input.path(0), "plate %d.png");
    job = makeRenderJob(options("Take #3.%02d.png", {{"input", "p.%d.png"}, {"frames", "3"}, {"size", "8x8"}}),
                        params(), sources.get());
    EXPECT_EQ(job.outputPath(2), "Take #3.02.png");
    EXPECT_EQ(job.input.path(2), "p.2.png");
    EXPECT_THROW(makeRenderJob(options("a.png", {{"frames", "2"}}), params(), sources.get()), UsageError);
}

TEST(RenderJob, RecordedPathsAreRelativeToTheFilesFolder) {
    EXPECT_EQ(pathFromFileFolder("plates/bg.png", "shot/grad.png"), "../plates/bg.png");
    EXPECT_EQ(pathFromFileFolder("shot/in/bg.png", "shot/grad.png"), "in/bg.png");
    EXPECT_EQ(pathFromFileFolder("/abs/bg.png", "shot/grad.png"), "/abs/bg.png");
    EXPECT_EQ(pathFromCurrentFolder("../plates/bg.png", "shot/grad.png"), "shot/../plates/bg.png");
    EXPECT_EQ(pathFromCurrentFolder("bg.png", "grad.png"), "bg.png");
}

}  // namespace
}  // namespace brimvale::cli
