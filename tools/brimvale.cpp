// brimvale: renders the effect from the command line through its plug-in
// library. Commands: params, about, render.
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "image_io.h"
#include "plugin_host.h"
#include "values.h"

using namespace brimvale::cli;

namespace {

// Exit codes: 2 for parse errors and UsageError, 1 for other exceptions.
constexpr int kBadInput = 2;
constexpr int kFailure = 1;

// The option wins over the environment, which wins over the built-in path. A variable that is set
// but empty counts as not set.
std::string pluginPath(const std::string& option) {
    if (!option.empty()) return option;
    if (const char* env = std::getenv("BRIMVALE_PLUGIN"); env && *env) return env;
    return BRIMVALE_DEFAULT_PLUGIN;
}

// Clears the half-written file first, because the signal raised again under its default action
// ends the process. Ending that way lets a calling shell see which signal stopped the tool, not an
// ordinary exit code.
void onSignal(int sig) {
    removePendingTemporary();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Holds the option texts as typed; runRender parses them. An empty string means the option was not
// given, so only depth and frames carry a default here.
struct RenderOptions {
    std::string output;
    std::string size;
    std::string depth = "8";
    std::vector<std::string> sets;
    std::string input;
    std::string fill;
    std::string frames = "1";
    std::vector<std::string> animates;
    std::string range;
};

Depth parseDepth(const std::string& text) {
    if (text == "8") return Depth::U8;
    if (text == "16") return Depth::U16;
    if (text == "32") return Depth::F32;
    throw UsageError("depth must be 8, 16 or 32, got \"" + text + "\"");
}

struct Animation {
    // Points into the host's parameter list, so the PluginHost must outlive the animation.
    const ParamInfo* param;
    UserValue from;
    UserValue to;
};

// A one-line bar that rewrites itself; only drawn on a terminal.
void drawProgress(std::int64_t done, std::int64_t total) {
    constexpr int kWidth = 30;
    // Integer division rounds down: 10 of 40 frames fill 10 * 30 / 40 = 7 cells. The bar is full
    // only at the last frame, and `total` must not be 0.
    const int filled = static_cast<int>(done * kWidth / total);
    std::fprintf(stderr, "\r[%.*s%*s] %lld/%lld frames", filled, "##############################", kWidth - filled, "",
                 static_cast<long long>(done), static_cast<long long>(total));
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Works in stages: option texts, plug-in, input image, parameter values, then the frames. The size
// has to be settled before the values, since defaults and parsed texts are both worked out against
// it.
int runRender(const RenderOptions& o, const std::string& plugin) {
    // Everything that can be checked is checked before the first render.
    const Depth depth = parseDepth(o.depth);
    const std::int64_t frames = parseCount(o.frames, 1, "--frames");
    std::int64_t first = 0;
    // Both ends are inclusive and numbered from 0, so 48 frames without --range run from 0 to 47.
    std::int64_t last = frames - 1;
    if (!o.range.empty()) parseRange(o.range, frames, &first, &last);
    const bool patterned = hasFramePattern(o.output);
    // Without a pattern every frame would be written to the same name. The test uses the full
    // count, so a --range of one frame out of many still needs the pattern.
    if (frames > 1 && !patterned)
        throw UsageError("--frames " + std::to_string(frames) + " needs a frame-number pattern in the output name, such as loop.%04d.png");
    auto framePath = [&](std::int64_t frame) { return patterned ? formatFrame(o.output, frame) : o.output; };
    // Checks the first path to be written, so a bad output name is refused before the plug-in is
    // loaded.
    checkOutput(framePath(first), depth);
    if (!o.input.empty() && !o.fill.empty()) throw UsageError("--input and --fill exclude each other");

    // Alpha comes first here, unlike on the command line: these bytes are the opaque black that
    // the help gives as 0,0,0,255.
    std::uint8_t fill[4] = {255, 0, 0, 0};
    if (!o.fill.empty()) parseFill(o.fill, fill);
    std::optional<Size> size;
    if (!o.size.empty()) size = parseSize(o.size);

    PluginHost host(plugin);
    const std::vector<ParamInfo>& params = host.params();

    Image input;
    if (!o.input.empty()) {
        input = readImage(o.input, depth);
        // An explicit --size takes precedence, so the input image and the output may differ in
        // size.
        if (!size) size = Size{input.width, input.height};
    } else {
        if (!size) size = Size{1920, 1080};
        input = filledImage(size->width, size->height, depth, fill);
    }

    std::vector<UserValue> values;
    // One value per parameter in list order. The indexing by position - 1 below relies on
    // positions counting from 1 in that same order.
    for (const ParamInfo& p : params) values.push_back(defaultValue(p, *size));
    // Remembers which positions the command line has touched. A repeated --set just overwrites the
    // earlier value, while --animate refuses a parameter that was already set or animated.
    std::map<int, std::string> setBy;
    for (const std::string& s : o.sets) {
        std::string name;
        std::string text;
        splitAssignment(s, &name, &text);
        const ParamInfo& p = findParam(params, name);
        values[p.position - 1] = parseValue(p, text, *size);
        setBy[p.position] = "--set";
    }
    std::vector<Animation> animations;
    for (const std::string& a : o.animates) {
        const AnimateSpec spec = splitAnimate(a);
        const ParamInfo& p = findParam(params, spec.name);
        if (p.kind == ParamKind::Popup) throw UsageError("cannot animate popup \"" + p.name + "\"");
        if (setBy.count(p.position))
            throw UsageError("\"" + p.name + "\" is given twice (by --set or --animate)");
        setBy[p.position] = "--animate";
        animations.push_back({&p, parseValue(p, spec.from, *size), parseValue(p, spec.to, *size)});
    }

    Image output{depth, size->width, size->height, {}};
    // Both factors are widened before the multiplication, so the byte count of a large frame is
    // not computed in a narrower type.
    output.data.resize(static_cast<std::size_t>(rowBytes(output)) * static_cast<std::size_t>(output.height));
    // Keeps the bar out of redirected logs and out of single-frame runs.
    const bool progress = isatty(STDERR_FILENO) && last > first;
    // The step depends on the full count, not on the range: frame 6 of 24 sits at 6/24 = 0.25
    // whether it is rendered alone or in a full run. Long animations can thus be split over
    // several runs.
    for (std::int64_t frame = first; frame <= last; ++frame) {
        // Frame i of N sits at i/N of the way: a full-turn animation loops
        // without its last frame repeating the first.
        for (const Animation& a : animations)
            values[a.param->position - 1] = interpolate(a.from, a.to, frame, frames);
        host.render(values, input, output);
        // The one output buffer is reused, so each frame has to be written before the next render
        // replaces it.
        writeImage(framePath(frame), output);
        // Counts within the range: with frames 10 to 19, the first one done shows 1/10.
        if (progress) drawProgress(frame - first + 1, last - first + 1);
    }
    return 0;
}

// The widths are minimums, so a longer name or default pushes its row to the right and is not cut.
int runParams(PluginHost& host) {
    const std::vector<ParamInfo>& params = host.params();
    std::printf("%-3s %-20s %-7s %-26s %s\n", "#", "NAME", "TYPE", "DEFAULT", "VALUES");
    for (const ParamInfo& p : params)
        std::printf("%-3d %-20s %-7s %-26s %s\n", p.position, p.name.c_str(), kindName(p.kind),
                    describeDefault(p).c_str(), describeRange(p).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before anything else, so an interrupt at any later stage also removes a pending
    // temporary file.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);

    CLI::App app{"Renders the Brimvale gradient effect through its plug-in library."};
    app.name("brimvale");
    app.require_subcommand(1);
    // Lets --plugin, which belongs to the main command, also be given after the subcommand name.
    app.fallthrough();
    std::string plugin;
    app.add_option("--plugin", plugin, "plug-in library (default: $BRIMVALE_PLUGIN, else the built Brimvale.so)");

    app.add_subcommand("params", "list the parameters as the plug-in declares them");
    app.add_subcommand("about", "show the plug-in's about text");
    CLI::App* render = app.add_subcommand("render", "render frames to image files");
    RenderOptions o;
    render->add_option("-o,--output", o.output, "output file (.png, .tif, .exr); with --frames a pattern such as loop.%04d.png")
        ->required();
    render->add_option("--size", o.size, "output size WxH (default: the input's size, else 1920x1080)");
    render->add_option("--depth", o.depth, "bits per channel: 8, 16 or 32 (float)");
    // Each --set takes exactly one value, so it does not swallow the words after it, and take_all
    // keeps every repetition.
    render->add_option("--set", o.sets, "NAME=VALUE, repeatable")->expected(1)->take_all();
    CLI::Option* input = render->add_option("--input", o.input, "input layer image");
    CLI::Option* fill = render->add_option("--fill", o.fill, "input layer colour R,G,B[,A] (default 0,0,0,255)");
    input->excludes(fill);
    render->add_option("--frames", o.frames, "number of frames N; frames are numbered 0 to N-1");
    render->add_option("--animate", o.animates, "NAME=FROM..TO, repeatable; frame i takes FROM + (TO-FROM)*i/N")
        ->expected(1)
        ->take_all();
    render->add_option("--range", o.range, "render only frames A-B of the N");

    try {
        // Help requests arrive as exceptions derived from ParseError, so their handlers must stand
        // before the general one; otherwise --help would end as bad input.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "brimvale: %s\n", e.what());
        return kBadInput;
    }

    try {
        const std::string path = pluginPath(plugin);
        // Comes before the host below is created, because runRender checks its options first and
        // then loads the plug-in itself.
        if (render->parsed()) return runRender(o, path);
        PluginHost host(path);
        if (app.got_subcommand("params")) return runParams(host);
        // Only `about` gets here: the parser demands exactly one subcommand, and the other two
        // have already returned.
        std::printf("%s\n", host.about().c_str());
        return 0;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "brimvale: %s\n", e.what());
        return kBadInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brimvale: %s\n", e.what());
        return kFailure;
    }
}
