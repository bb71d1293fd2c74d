#include "render_command.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

#include "display.h"
#include "frame_pattern.h"
#include "image_io.h"
#include "plugin_host.h"
#include "settings_record.h"
#include "values.h"

namespace brimvale::cli {

namespace {

constexpr Size kDefaultSize{1920, 1080};

Depth parseDepth(const std::string& text) {
    if (text == "8") return Depth::U8;
    if (text == "16") return Depth::U16;
    if (text == "32") return Depth::F32;
    throw UsageError("--depth must be 8, 16 or 32, got \"" + text + "\"");
}

bool endsWithNoCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// OpenEXR holds only float; every other format starts at 8 bits.
Depth defaultDepth(const std::string& output) { return endsWithNoCase(output, ".exr") ? Depth::F32 : Depth::U8; }

ColorEncoding parseEncoding(const std::string& text) {
    if (text == "srgb") return ColorEncoding::Srgb;
    if (text == "linear") return ColorEncoding::Linear;
    throw UsageError("--color-encoding must be srgb or linear, got \"" + text + "\"");
}

struct Animation {
    const ParamInfo* param;
    UserValue from;
    UserValue to;
};

// The input layer at the output's size, as a host hands a layer to an
// effect, which may take it that its input covers the output: anchored at
// the top-left corner, cut off beyond the output and transparent black
// where it does not reach.
Image fitToSize(Image input, Size size) {
    if (input.width == size.width && input.height == size.height) return input;
    Image fitted = allocateImage(input.depth, size.width, size.height);
    const std::size_t bytes =
        static_cast<std::size_t>(std::min(input.width, size.width)) * static_cast<std::size_t>(pixelBytes(input.depth));
    for (std::int32_t row = 0; row < std::min(input.height, size.height); ++row)
        std::memcpy(&fitted.data[static_cast<std::size_t>(row) * rowBytes(fitted)],
                    &input.data[static_cast<std::size_t>(row) * rowBytes(input)], bytes);
    return fitted;
}

Image fillImage(Size size, Depth depth, const std::uint8_t argb[4]) {
    Image image = allocateImage(depth, size.width, size.height);
    const Image pixel = filledImage(1, 1, depth, argb);
    const std::size_t bytes = pixel.data.size();
    for (std::size_t at = 0; at < image.data.size(); at += bytes) std::memcpy(&image.data[at], pixel.data.data(), bytes);
    return image;
}

// A one-line bar that rewrites itself; only drawn on a terminal.
void drawProgress(std::int64_t done, std::int64_t total) {
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(done * kWidth / total);
    std::fprintf(stderr, "\r[%.*s%*s] %lld/%lld frames", filled, "##############################", kWidth - filled, "",
                 static_cast<long long>(done), static_cast<long long>(total));
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void runRender(const RenderOptions& o, const std::string& pluginPath) {
    // Everything that can be checked is checked before the first render, so
    // that a mistake costs no time and leaves no file.
    const std::int64_t frames = o.frames ? parseCount(*o.frames, 1, "--frames") : 1;
    const std::int64_t start = o.firstFrame ? parseCount(*o.firstFrame, 0, "--first-frame") : 0;
    if (!o.animates.empty() && !o.frames) throw UsageError("--animate needs --frames N: the number of frames to spread it over");
    std::int64_t first = start;
    std::int64_t last = start + frames - 1;
    if (o.range) parseRange(*o.range, start, frames, &first, &last);
    const bool sequence = hasFramePattern(o.output);
    if (frames > 1 && !sequence)
        throw UsageError("--frames " + std::to_string(frames) +
                         " needs a frame-number pattern in the output name, such as loop.%04d.png or loop.####.png");
    const auto outputPath = [&](std::int64_t frame) { return sequence ? formatFrame(o.output, frame) : o.output; };
    const std::string firstPath = outputPath(first);

    std::optional<Size> size;
    if (o.size) size = parseSize(*o.size);
    std::optional<std::vector<int>> fill;
    if (o.fill) {
        std::uint8_t argb[4];
        parseFill(*o.fill, argb);
        fill = std::vector<int>{argb[1], argb[2], argb[3], argb[0]};
    }
    FileOptions fileOptions;
    if (o.colorEncoding) fileOptions.encoding = parseEncoding(*o.colorEncoding);
    if (o.compression) fileOptions.compression = *o.compression;
    fileOptions.half = o.half;
    const Ratio pixelAspect = o.pixelAspect ? parsePixelAspect(*o.pixelAspect) : Ratio{};

    PluginHost host(pluginPath);
    const std::vector<ParamInfo>& params = host.params();
    const FileStamp stampBase{softwareText(host.version()), {}};

    // Settings of an earlier file come first; every option given overrides them.
    std::optional<RenderRecord> like;
    if (o.like) {
        const FileStamp stamp = readStamp(*o.like);
        if (stamp.settings.empty())
            throw UsageError("\"" + *o.like + "\" records no settings (only files this tool wrote do)");
        like = parseRecord(stamp.settings, params, *o.like);
    }

    Depth depth = defaultDepth(firstPath);
    if (o.depth) {
        depth = parseDepth(*o.depth);
    } else if (like) {
        // The recorded depth, when the new format can hold it.
        try {
            checkOutput(firstPath, like->depth, fileOptions);
            depth = like->depth;
        } catch (const UsageError&) {
        }
    }
    checkOutput(firstPath, depth, fileOptions);

    std::string input;
    if (o.input) {
        input = *o.input;
    } else if (!fill && like) {
        if (like->fill) fill = like->fill;
        else input = like->input;
    }
    if (!fill && input.empty()) fill = std::vector<int>{0, 0, 0, 255};
    const bool inputSequence = !input.empty() && hasFramePattern(input);
    const auto inputPath = [&](std::int64_t frame) { return inputSequence ? formatFrame(input, frame) : input; };
    if (inputSequence)
        for (std::int64_t frame = first; frame <= last; ++frame)
            if (access(inputPath(frame).c_str(), R_OK) != 0)
                throw UsageError("cannot read input image \"" + inputPath(frame) + "\": " + std::strerror(errno));

    Image inputImage;
    if (!input.empty()) {
        inputImage = readImage(inputPath(first), depth);
        if (!size) size = like ? like->size : Size{inputImage.width, inputImage.height};
    }
    if (!size) size = like ? like->size : kDefaultSize;

    std::vector<UserValue> values;
    for (const ParamInfo& p : params)
        values.push_back(like ? resizePoint(like->values[p.position - 1], like->size, *size) : defaultValue(p, *size));
    std::map<int, const char*> givenBy;  // each parameter at most once
    const auto claim = [&](const ParamInfo& p, const char* option) {
        if (const auto at = givenBy.find(p.position); at != givenBy.end())
            throw UsageError("\"" + p.name + "\" is given twice (by " + at->second + " and " + option +
                             "); give each parameter once");
        givenBy[p.position] = option;
    };
    for (const std::string& s : o.sets) {
        std::string name;
        std::string text;
        splitAssignment(s, &name, &text);
        const ParamInfo& p = findParam(params, name);
        claim(p, "--set");
        values[p.position - 1] = parseValue(p, text, *size);
    }
    std::vector<Animation> animations;
    for (const std::string& a : o.animates) {
        const AnimateSpec spec = splitAnimate(a);
        const ParamInfo& p = findParam(params, spec.name);
        if (p.kind == ParamKind::Popup) throw UsageError("cannot animate popup \"" + p.name + "\"");
        claim(p, "--animate");
        animations.push_back({&p, parseValue(p, spec.from, *size), parseValue(p, spec.to, *size)});
    }

    Image output = allocateImage(depth, size->width, size->height);
    if (fill) {
        const std::uint8_t argb[4] = {static_cast<std::uint8_t>((*fill)[3]), static_cast<std::uint8_t>((*fill)[0]),
                                      static_cast<std::uint8_t>((*fill)[1]), static_cast<std::uint8_t>((*fill)[2])};
        inputImage = fillImage(*size, depth, argb);
    } else {
        inputImage = fitToSize(std::move(inputImage), *size);
    }

    const bool terminal = isatty(STDERR_FILENO);
    for (std::int64_t frame = first; frame <= last; ++frame) {
        const auto began = std::chrono::steady_clock::now();
        if (inputSequence && frame != first) {
            inputImage = Image{};  // one input frame in memory at a time
            inputImage = fitToSize(readImage(inputPath(frame), depth), *size);
        }
        // Frame i of N sits at i/N of the way: a full-turn animation loops
        // without its last frame repeating the first.
        for (const Animation& a : animations)
            values[a.param->position - 1] = interpolate(a.from, a.to, frame - start, frames);
        host.render(values, inputImage, output, pixelAspect);

        RenderRecord record{*size, depth, fill ? std::string() : inputPath(frame), fill, std::nullopt, values};
        if (sequence) record.frame = frame;
        FileStamp stamp = stampBase;
        stamp.settings = recordText(params, record);
        const std::string path = outputPath(frame);
        writeImage(path, output, fileOptions, stamp);

        if (terminal) {
            if (last > first) drawProgress(frame - first + 1, last - first + 1);
        } else if (sequence) {
            // A farm's log: one line per finished frame.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            std::fprintf(stderr, "frame %lld: %s (%.2f s)\n", static_cast<long long>(frame), path.c_str(), seconds);
            std::fflush(stderr);
        }
    }
}

}  // namespace brimvale::cli
