// Every bad input: one line on standard error, exit status 2, nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

// A file a case finds in its folder as "plate.png" (every folder also holds
// "notes.txt", a text file).
enum class Plant {
    None,
    Png,      // a 64 x 64 PNG of varied pixels
    HalfPng,  // its first half: it opens, its pixels do not decode
};

// One row of the table below, filled by position. The trailing members have defaults, so a row can
// stop after `message`, but one that needs `env` has to spell out `output` and `plant` first.
struct BadInput {
    // Becomes both the test's name and, after "bad_", its folder. It must be unique and made of
    // letters, digits and underscores, as GoogleTest requires of parameter names.
    const char* label;
    std::vector<std::string> args;  // after "render -o OUT"; "@" stands for the test's folder
    const char* message;            // part of the error line
    const char* output = "out.png";  // in the test's folder unless absolute
    Plant plant = Plant::None;
    std::vector<std::string> env = {};  // "NAME=VALUE", added to the tool's; "@" as in args
};

// A row should be wrong in one way only, or another error may be reported first. That is why rows
// with several frames name a patterned output: with "out.%d.png", --frames 4 and --range 2-4 get
// past the pattern check and fail because the last frame is 3. The same four frames starting at
// 1001 end at 1004, so --range 3 lies before them.
const BadInput kBadInputs[] = {
    {"UnknownParameter", {"--set", "nosuch=1"},
     "unknown parameter \"nosuch\" (parameters: Model, Color A, Color B, Ramp Shape, Start Point"},
    {"SliderAboveRange", {"--set", "midpoint=100.5"}, "\"Midpoint\" must be between 0 and 100, got 100.5"},
    {"SliderBelowRange", {"--set", "Color Mood=-101"}, "between -100 and 100"},
    {"SeedAboveRange", {"--set", "scatter random seed=10001"}, "between 0 and 10000"},
    {"UnknownChoice", {"--set", "blend mode=multiply"}, "unknown choice \"multiply\" for \"Blend Mode\" (choices: Normal, Overlay, Add)"},
    {"ChoiceNumberTooLarge", {"--set", "model=4"}, "choice number must be 1 to 3"},
    {"MalformedNumber", {"--set", "opacity=5x"}, "malformed number \"5x\""},
    {"NotANumber", {"--set", "scatter=nan"}, "malformed number"},
    {"ColourByteTooLarge", {"--set", "color b=256,0,0"}, "malformed colour"},
    {"ColourShortHex", {"--set", "color b=#12345"}, "malformed colour"},
    {"PointOneCoordinate", {"--set", "start point=10"}, "malformed point"},
    {"PointBadPercent", {"--set", "end point=10%,x%"}, "malformed point"},
    {"AngleBeyondFixedPoint", {"--set", "scatter evolution=40000"}, "does not fit"},
    {"SettingWithoutValue", {"--set", "midpoint"}, "malformed setting"},
    {"MalformedSize", {"--size", "640"}, "malformed size"},
    {"ZeroSize", {"--size", "0x10"}, "each side must be 1 to 16384"},
    {"SizeBeyondLimit", {"--size", "16385x10"}, "each side must be 1 to 16384"},
    {"MalformedFill", {"--fill", "1,2"}, "malformed fill"},
    {"FramesWithoutPattern", {"--frames", "3"}, "needs a frame-number pattern"},
    {"RangeBeyondFrames", {"--frames", "4", "--range", "2-4"}, "the frames are 0 to 3", "out.%d.png"},
    {"RangeBeforeFirstFrame", {"--frames", "4", "--first-frame", "1001", "--range", "3"}, "the frames are 1001 to 1004",
     "out.####.png"},
    {"NegativeFirstFrame", {"--first-frame", "-1"}, "--first-frame must be 0 to"},
    {"SpacePaddedPattern", {"--frames", "2"}, "space-padded number (write %05d)", "out.%5d.png"},
    {"TwoPatterns", {"--frames", "2"}, "more than one frame-number pattern", "out.%d.%02d.png"},
    {"SetTwice", {"--set", "midpoint=10", "--set", "midpoint=90"}, "\"Midpoint\" is given twice (by --set and --set)"},
    {"SetTwiceByAnotherSpelling", {"--set", "Color A=1,2,3", "--set", "COLOR a=#010203"}, "\"Color A\" is given twice"},
    {"SetAndAnimate", {"--frames", "2", "--set", "curve=5", "--animate", "curve=1..2"}, "by --set and --animate",
     "out.%d.png"},
    {"AnimateTwice", {"--frames", "2", "--animate", "curve=1..2", "--animate", "Curve=3..4"}, "by --animate and --animate",
     "out.%d.png"},
    {"AnimateWithoutFrames", {"--animate", "midpoint=10..20"}, "--animate needs --frames", "out.%d.png"},
    {"AmbiguousChoice", {"--set", "ramp shape=ramp"}, "ambiguous choice \"ramp\" for \"Ramp Shape\""},
    {"UnknownColorEncoding", {"--color-encoding", "log"}, "--color-encoding must be srgb or linear"},
    {"PixelAspectZero", {"--pixel-aspect", "0"}, "--pixel-aspect must be a number or a fraction"},
    {"PixelAspectZeroDenominator", {"--pixel-aspect", "10/0"}, "got \"10/0\""},
    {"MissingInputFrame", {"--frames", "2", "--input", "@/plate.%04d.png"}, "plate.0000.png", "out.%d.png"},
    {"AnimatedPopup", {"--frames", "2", "--animate", "model=1..3"}, "cannot animate popup \"Model\"", "out.%d.png"},
    {"MissingInput", {"--input", "@/missing.png"}, "cannot read input image"},
    {"InputNotAnImage", {"--input", "@/notes.txt"}, "notes.txt\": it is not an image format the tool reads"},
    {"InputIsAFolder", {"--input", "@"}, "it is a folder, not an image file"},
    {"OutputFolderMissing", {}, "does not exist", "missing/out.png"},
    {"FormatCannotHoldDepth", {"--depth", "32"}, ".png files cannot hold depth 32"},
    {"UnknownFormat", {}, "unsupported output format", "out.bmp"},
    {"PluginMissing", {"--plugin", "@/missing.so"}, "cannot load plug-in"},
    {"PluginWithoutEntry", {"--plugin", ENTRYLESS_PLUGIN}, "lacks EffectMain"},
    {"PluginCommandFails", {"--plugin", FAILING_PLUGIN}, "failed RENDER: PF_Err_OUT_OF_MEMORY (4)"},
    {"ColorspaceOnPng", {"--colorspace", "ACEScg"}, "--colorspace needs an .exr file"},
    {"TwoInputColourRules", {"--input-color-encoding", "srgb", "--input-colorspace", "ACEScg"}, "give one"},
    {"TwoOutputColourRules", {"--color-encoding", "srgb", "--colorspace", "ACEScg"}, "give one", "out.exr"},
    // Files: the image libraries' own messages stay off the terminal, and a
    // folder that takes no file is the user's to change, not a fault.
    {"TruncatedInput", {"--input", "@/plate.png"}, "cannot read input image \"", "out.png", Plant::HalfPng},
    {"FolderThatTakesNoFile", {}, "cannot write \"/proc/brimvale-test.png\": ", "/proc/brimvale-test.png"},
    {"UnknownCompression", {"--compression", "piz"}, ".tif files have no compression \"piz\" (zip, none, lzw)",
     "out.tif"},
    {"HalfOutsideExr", {"--depth", "32", "--half"}, "half-float channels need an .exr file", "out.tif"},
    {"LinearIntegerFile", {"--color-encoding", "linear"}, "8 and 16-bit files are sRGB"},
    // Reading an input loads the image module: a broken install says so
    // before any file is written.
    {"ImageModuleMissing", {"--input", "@/plate.png"}, "cannot load the image module", "out.png", Plant::Png,
     {"BRIMVALE_OIIO_MODULE=@/missing.so"}},
    // Thread counts: the range the help names, and a count the runtime
    // would ignore without a word.
    {"ThreadsZero", {"--threads", "0"}, "--threads must be 1 to 1024, got 0"},
    {"ThreadsAboveRange", {"--threads", "1025"}, "--threads must be 1 to 1024, got 1025"},
    {"ThreadVariableNotANumber", {}, "OMP_NUM_THREADS must be a thread count from 1 to 1024 (or a list such as 4,2), "
     "got \"abc\"; correct it, unset it or give --threads N", "out.png", Plant::None, {"OMP_NUM_THREADS=abc"}},
    {"ThreadVariableZero", {}, "OMP_NUM_THREADS must be a thread count from 1 to 1024", "out.png", Plant::None,
     {"OMP_NUM_THREADS=0"}},
    // Misspelt and repeated options.
    {"MisspeltOption", {"--sze", "8x8"}, "unknown option \"--sze\" (did you mean --size?)"},
    {"MisspeltOptionWithValue", {"--compresion=zip"}, "unknown option \"--compresion\" (did you mean --compression?)"},
    {"BritishSpelling", {"--input-colour-encoding", "srgb"},
     "unknown option \"--input-colour-encoding\" (did you mean --input-color-encoding?)"},
    {"OutputTwice", {"--output", "@/b.png"}, "--output is given more than once; give it once"},
    {"SizeTwice", {"--size", "8x8", "--size", "9x9"}, "--size is given more than once; give it once"},
};

// Writes the case's planted file into `dir`.
void plant(Plant kind, const std::string& dir) {
    // Most rows need no picture, and their folder then holds only notes.txt.
    if (kind == Plant::None) return;
    std::vector<float> values(64 * 64 * 3);
    // A fixed seed gives the same picture on each run. The unsigned state wraps at 32 bits by
    // design and its top 8 bits become one channel: the first state is 1015568748, whose top byte
    // is 60, so the first value is 60/255. Such noise hardly compresses, which keeps the cut made
    // below inside the pixel data.
    std::uint32_t state = 1;
    for (float& v : values) v = float((state = state * 1664525u + 1013904223u) >> 24) / 255.0f;
    const std::string path = dir + "/plate.png";
    writeTestImage(path, OIIO::ImageSpec(64, 64, 3, OIIO::TypeDesc::UINT8), values);
    if (kind == Plant::HalfPng) std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

// Replaces the first "@" with the folder and returns text without one unchanged.
// "BRIMVALE_OIIO_MODULE=@/missing.so" thus becomes the variable set to a path inside the case's
// folder.
std::string inFolder(const std::string& arg, const std::string& dir) {
    const std::size_t at = arg.find('@');
    return at == std::string::npos ? arg : arg.substr(0, at) + dir + arg.substr(at + 1);
}

// GoogleTest finds this overload by argument type and uses it in its reports. Without it a failing
// case would be shown as the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.label; }

// GoogleTest registers the table's cases under "Render/BadInputs", while the plain TESTs further
// down belong to "BadInputs". The two kinds use different fixtures and do not clash in spite of
// the shared name.
class BadInputs : public testing::TestWithParam<BadInput> {};

// Builds the case's folder and command line, runs the tool once, then checks the status, the error
// line and the folder's listing.
TEST_P(BadInputs, OneLineStatusTwoNothingWritten) {
    const BadInput& c = GetParam();
    const std::string dir = freshDir(std::string("bad_") + c.label);
    std::ofstream(dir + "/notes.txt") << "not an image\n";
    plant(c.plant, dir);
    RunSetup setup;
    setup.env = failedReadLeakEnv(dir);
    // The case's own variables are added after the ones already set up, not in place of them.
    for (const std::string& e : c.env) setup.env.push_back(inFolder(e, dir));
    // An absolute output is used as it stands, which FolderThatTakesNoFile relies on to aim
    // outside the test's folder.
    std::vector<std::string> args = {"render", "-o", c.output[0] == '/' ? c.output : dir + "/" + c.output};
    // A small frame keeps the run quick. It is left out when the case brings its own --size,
    // because a second one is an error in itself (see SizeTwice) and would hide the message being
    // tested.
    if (std::find(c.args.begin(), c.args.end(), "--size") == c.args.end()) args.insert(args.end(), {"--size", "16x9"});
    // Here "@" counts only as the first character of an argument, while in the variables above it
    // may stand anywhere.
    for (const std::string& a : c.args) args.push_back(a.rfind("@", 0) == 0 ? inFolder(a, dir) : a);
    // Taken after the planting, so notes.txt and plate.png are part of the expected listing. Both
    // listings are sorted because a folder's entries come in no fixed order. Comparing them whole
    // catches a leftover temporary as well as an output file.
    std::vector<std::string> before = listDir(dir);
    std::sort(before.begin(), before.end());
    const RunResult r = runTool(args, setup);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("brimvale: ", 0), 0u) << r.err;
    // The first newline is also the last character, so the message is exactly one finished line.
    // Empty text would meet this condition too, both sides then being npos, so it belongs together
    // with the message check above.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    std::vector<std::string> after = listDir(dir);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// Names each instance after its label, as in
// Render/BadInputs.OneLineStatusTwoNothingWritten/ZeroSize, so a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Render, BadInputs, testing::ValuesIn(kBadInputs),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(BadInputs, EveryOptionRefusesAnEmptyValue) {
    // An empty value is a mistake (an unset shell variable), never "not given".
    const std::string dir = freshDir("empty");
    // The options that take a value are listed by hand, so a new one is covered only once it is
    // added here.
    for (const char* option : {"--output", "--like", "--size", "--depth", "--set", "--input", "--fill", "--frames",
                               "--first-frame", "--animate", "--range", "--color-encoding", "--compression",
                               "--pixel-aspect", "--plugin", "--input-layer", "--input-part", "--input-colorspace",
                               "--colorspace"}) {
        // The base command already has an output and a size. For --output and --size the empty
        // value is therefore also a repeat, and the test requires the empty value to be the error
        // reported.
        std::vector<std::string> args = {"render", "-o", dir + "/out.png", "--size", "16x9"};
        // --plugin is tried in front of the command here, whereas the table above gives it after
        // render.
        if (std::string(option) == "--plugin") args.insert(args.begin(), {option, ""});
        else args.insert(args.end(), {option, ""});
        const RunResult r = runTool(args);
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_NE(r.err.find(std::string(option) + ": an empty value is not allowed"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        // The folder is shared by all the options, so it has to be empty after each run for the
        // next check to mean anything.
        EXPECT_TRUE(listDir(dir).empty()) << option;
    }
}

TEST(BadInputs, UsageErrorsOfTheCommandLineItself) {
    // One line on standard error each; a missing or misspelt command also
    // shows the usage, on standard output.
    const struct {
        // `usage` says whether the help text is expected on standard output. Mistakes made after a
        // valid command get the error line alone.
        std::vector<std::string> args;
        const char* message;
        bool usage;
    } cases[] = {
        {{"render"}, "--output is required", false},
        {{"render", "-o", "x.png", "--bogus"}, "--bogus", false},
        {{"render", "-o", "x.png", "--size", "8x8", "--size", "9x9"}, "--size", false},
        {{}, "a command is required: params, about or render", true},
        {{"rendr", "-o", "x.png"}, "unknown command \"rendr\" (did you mean \"render\"?)", true},
        {{"--plugin", "x.so", "nosuch"}, "unknown command \"nosuch\"", true},
    };
    for (const auto& c : cases) {
        const RunResult r = runTool(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        // Compares in both directions: usage text that appears where it is not expected fails just
        // as missing text does.
        EXPECT_EQ(r.out.find("Usage: brimvale") != std::string::npos, c.usage) << r.out;
    }
}

TEST(BadInputs, AFrameTooLargeForMemorySaysHowMuchItNeeds) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Leaves the test at once, so nothing below runs in a sanitizer build.
    GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
#endif
    const std::string dir = freshDir("memory");
    // The last argument is the limit the tool runs under, so the refusal does not depend on how
    // much memory the machine has. One frame is 16384 x 16384 pixels of four 4-byte floats, 16
    // bytes each, which comes to 4 GiB.
    const RunResult r = runTool({"render", "-o", dir + "/x.exr", "--depth", "32", "--size", "16384x16384"}, {},
                                3000000);
    EXPECT_EQ(r.status, 2);
    // The input layer and the output: two frames of 4096 MiB.
    EXPECT_NE(r.err.find("not enough memory for 2 16384x16384 frames at depth 32: they need 8192 MiB"),
              std::string::npos)
        << r.err;
    // The error has to be the tool's own sentence with the amount needed, not the text of a failed
    // allocation's exception.
    EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(listDir(dir).empty());
}

TEST(NoPartialFile, FailedRenderKeepsTheExistingFileAndLeavesNoTemporary) {
    const std::string dir = freshDir("partial");
    std::ofstream(dir + "/keep.png") << "earlier contents";
    // Two ways to fail: the plug-in returns an error from its RENDER command, and the setting is
    // refused because 101 is out of range. The existing file must survive both, and the second
    // pass also depends on the first having left it alone.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {"--plugin", FAILING_PLUGIN}, {"--set", "opacity=101"}}) {
        std::vector<std::string> args = {"render", "-o", dir + "/keep.png", "--size", "16x9"};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(runTool(args).status, 2);
        // Exactly one entry may remain, which rules out both a removed file and a temporary left
        // beside it.
        EXPECT_EQ(listDir(dir), std::vector<std::string>{"keep.png"});
        std::ifstream f(dir + "/keep.png");
        std::string contents;
        // The planted text has no line break, so one getline reads it whole. If the file could not
        // be opened, `contents` would stay empty and the comparison would fail.
        std::getline(f, contents);
        EXPECT_EQ(contents, "earlier contents");
    }
}

TEST(ImageModule, WritingNeedsNoModule) {
    // PNG, TIFF and OpenEXR are written by the tool itself; reading an input
    // loads the image module (ImageModuleMissing above).
    const std::string dir = freshDir("module");
    // The path leads to no file, so an attempt to load the module would fail the run. Status 0 for
    // the three extensions shows that none was made.
    const std::vector<std::string> missing = {"BRIMVALE_OIIO_MODULE=" + dir + "/missing.so"};
    for (const char* name : {"a.png", "a.tif", "a.exr"})
        EXPECT_EQ(runTool({"render", "-o", dir + "/" + name, "--size", "16x9"}, missing).status, 0) << name;
}

}  // namespace
}  // namespace brimvale::test
