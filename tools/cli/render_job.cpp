/*
 * Turns the typed options, the parameter list and an optional earlier record into a RenderJob, and
 * turns a job back into the record stamped on each frame. makeRenderJob() settles frames, output
 * format, depth, input, size and parameter values in that order, because later parts read earlier
 * ones. Typed options win over recorded settings, and those win over defaults. recordOf() writes
 * the fields that makeRenderJob() and carryOver() read back, so the channel order of a fill and
 * the form of a path must stay matched on both sides.
 */
#include "render_job.h"

#include "param_kinds.h"

#include <cctype>
#include <filesystem>
#include <map>

#include "frame_pattern.h"

namespace brimvale::cli {

namespace {

constexpr Size kDefaultSize{1920, 1080};

Depth parseDepth(const std::string& text) {
    // parseChoice gives the position in the list, so the cases follow its order: "16" is position
    // 1.
    switch (parseChoice(text, {"8", "16", "32"}, "--depth")) {
        case 0: return Depth::U8;
        case 1: return Depth::U16;
        default: return Depth::F32;
    }
}

// "out/a.png" gives "out", "/a.png" gives "/", and a bare "a.png" gives an empty string, which
// callers treat as the current folder.
std::string folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : file.substr(0, slash);
}

// The options a --like file records for its output and input, where the new
// file can hold them and the command line does not say otherwise.
void carryOver(const RenderRecord& like, const RenderOptions& o, const OutputFormat& format, Depth depth,
               FileOptions* file, InputReading* reading) {
    // The recorded compression is tried on a copy first. If the new format or depth cannot take
    // it, it is dropped and the render goes on, whereas a compression typed by the user is left
    // for makeRenderJob() to report.
    FileOptions candidate = *file;
    if (!o.compression && like.compression) {
        candidate.compression = *like.compression;
        if (optionProblem(format, depth, candidate).empty()) file->compression = candidate.compression;
    }
    if (like.half && format.halfFloat) file->half = true;
    // Encoding and colour space are two answers to one question, so typing either one discards
    // both recorded values; otherwise the file could end up with a pair that the command line
    // itself refuses.
    if (!o.colorEncoding && !o.colorspace && like.colorEncoding && depth == Depth::F32) file->encoding = *like.colorEncoding;
    if (!o.colorspace && !o.colorEncoding && like.colorspace && format.recordsColorspace) file->colorspace = *like.colorspace;
    // How the recorded input was read goes with it, unless another input is given.
    if (o.input) return;
    if (!o.inputColorEncoding && !o.inputColorspace) {
        if (like.inputEncoding) reading->encoding = *like.inputEncoding;
        if (like.inputColorspace) reading->colorspace = *like.inputColorspace;
    }
    if (!o.inputLayer && like.inputLayer) reading->layer = *like.inputLayer;
    if (!o.inputPart && like.inputPart) reading->part = *like.inputPart;
}

}  // namespace

std::string InputLayer::path(std::int64_t frame) const { return sequence ? formatFrame(image, frame) : image; }

std::string InputLayer::readHint() const {
    return patternAsTyped ? " (frame patterns are read only with --frames)" : "";
}

std::string RenderJob::outputPath(std::int64_t frame) const { return sequence ? formatFrame(output, frame) : output; }

// Animated parameters replace their entry in a copy of the fixed values. The offset counts from
// frames.start and not from the first frame of the range, so a frame gets the same values
// whichever range renders it: with start 10 and count 5, frame 12 is always step 2 of 5.
std::vector<UserValue> RenderJob::valuesAt(std::int64_t frame) const {
    std::vector<UserValue> at = values;
    for (const Animation& a : animations)
        at[static_cast<std::size_t>(a.position - 1)] = interpolate(a.from, a.to, frame - frames.start, frames.count);
    return at;
}

int parseThreads(const std::string& text) {
    const std::int64_t n = parseCount(text, 0, "--threads");
    if (n < 1 || n > kMaxThreads) throw UsageError("--threads must be 1 to " + std::to_string(kMaxThreads) + ", got " + text);
    return static_cast<int>(n);
}

// Makes a path relative to the folder of `file`, so that the two can be moved together: "in/a.png"
// for "out/b.png" becomes "../in/a.png". The work is on the text of the paths, so symbolic links
// are not resolved. Absolute and empty paths are returned unchanged, as is a path for which no
// relative form exists.
std::string pathFromFileFolder(const std::string& path, const std::string& file) {
    namespace fs = std::filesystem;
    if (path.empty() || path[0] == '/') return path;
    const fs::path folder = fs::absolute(fs::path(folderOf(file).empty() ? "." : folderOf(file))).lexically_normal();
    const fs::path relative = fs::absolute(fs::path(path)).lexically_normal().lexically_relative(folder);
    return relative.empty() ? path : relative.string();
}

// The way back from pathFromFileFolder(): "../in/a.png" recorded in "out/b.png" becomes
// "out/../in/a.png", which opens from the current folder.
std::string pathFromCurrentFolder(const std::string& recorded, const std::string& file) {
    if (recorded.empty() || recorded[0] == '/') return recorded;
    const std::string folder = folderOf(file);
    return folder.empty() ? recorded : folder + "/" + recorded;
}

RenderJob makeRenderJob(const RenderOptions& o, const std::vector<ParamInfo>& params, const JobSources& sources) {
    RenderJob job;

    // Frames: a sequence is a render given --frames; only its names are patterns.
    job.frames.count = o.frames ? parseCount(*o.frames, 1, "--frames") : 1;
    job.frames.start = o.firstFrame ? parseCount(*o.firstFrame, 0, "--first-frame") : 0;
    if (!o.animates.empty() && !o.frames)
        throw UsageError("--animate needs --frames N: the number of frames to spread it over");
    job.frames.first = job.frames.start;
    // The last frame is inclusive: start 10 and count 5 end at 14.
    job.frames.last = job.frames.start + job.frames.count - 1;
    // A range narrows only first and last; start and count keep describing the whole sequence,
    // which animation and the input size depend on.
    if (o.range) parseRange(*o.range, job.frames.start, job.frames.count, &job.frames.first, &job.frames.last);
    job.output = o.output;
    job.sequence = o.frames.has_value() && hasFramePattern(o.output);
    if (job.frames.count > 1 && !job.sequence)
        throw UsageError("--frames " + std::to_string(job.frames.count) +
                         " needs a frame-number pattern in the output name, such as loop.%04d.png or loop.####.png");
    const std::string firstPath = job.outputPath(job.frames.first);  // checks the pattern

    job.format = formatOf(firstPath);
    if (!job.format) throw UsageError("cannot write \"" + firstPath + "\": unsupported output format (use " +
                                         formatExtensions() + ")");
    job.file.threads = o.threads;
    if (o.colorEncoding) job.file.encoding = parseColorEncodingName(*o.colorEncoding, "--color-encoding");
    if (o.compression) {
        job.file.compression = *o.compression;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (char& c : job.file.compression) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    job.file.half = o.half;
    job.skipExisting = o.skipExisting;
    if (o.pixelAspect) job.pixelAspect = parsePixelAspect(*o.pixelAspect);
    if (o.fill) {
        std::array<std::uint8_t, 4> argb{};
        parseFill(*o.fill, argb.data());
        job.input.fill = argb;
    }
    if (o.inputColorEncoding && o.inputColorspace)
        throw UsageError("--input-color-encoding and --input-colorspace both say how the input's colour is read; give one");
    if (o.colorEncoding && o.colorspace)
        throw UsageError("--color-encoding and --colorspace both say what the output's colour values are; give one");
    if (o.inputColorEncoding)
        job.input.reading.encoding = parseInputEncodingName(*o.inputColorEncoding, "--input-color-encoding");
    if (o.inputColorspace) job.input.reading.colorspace = *o.inputColorspace;
    if (o.inputLayer) job.input.reading.layer = *o.inputLayer;
    if (o.inputPart) job.input.reading.part = *o.inputPart;
    if (o.colorspace) job.file.colorspace = *o.colorspace;
    std::optional<Size> size;
    if (o.size) size = parseSize(*o.size);

    // Settings of an earlier file come first; every option given overrides them.
    std::optional<RenderRecord> like;
    if (o.like) like = sources.record(*o.like);

    job.depth = job.format->defaultDepth;
    // A typed depth is taken as it is and may be refused below, while a recorded depth the format
    // cannot hold quietly gives way to the format's default.
    if (o.depth) job.depth = parseDepth(*o.depth);
    else if (like && holdsDepth(*job.format, like->depth)) job.depth = like->depth;
    // Must follow the depth, which decides whether the recorded compression and encoding can be
    // carried over.
    if (like) carryOver(*like, o, *job.format, job.depth, &job.file, &job.input.reading);
    if (like && like->pixelAspect && !o.pixelAspect) job.pixelAspect = *like->pixelAspect;
    // Checked after the merge, so it covers typed and recorded options in combination.
    if (const std::string problem = optionProblem(*job.format, job.depth, job.file); !problem.empty())
        throw UsageError("cannot write \"" + firstPath + "\": " + problem);

    if (o.input) {
        job.input.image = *o.input;
        job.input.sequence = o.frames.has_value() && hasFramePattern(*o.input);
        // Remembered only to explain a failure: without --frames the pattern is taken as a literal
        // file name, and readHint() adds that to the error.
        job.input.patternAsTyped = !o.frames && hasFramePattern(*o.input);
    } else if (!job.input.fill && like) {
        if (like->fill) {
            // The record keeps alpha last and the job keeps it first, so a recorded 10, 20, 30,
            // 255 becomes 255, 10, 20, 30.
            job.input.fill = std::array<std::uint8_t, 4>{
                static_cast<std::uint8_t>((*like->fill)[3]), static_cast<std::uint8_t>((*like->fill)[0]),
                static_cast<std::uint8_t>((*like->fill)[1]), static_cast<std::uint8_t>((*like->fill)[2])};
        } else {
            // Recorded relative to the --like file's own folder; a file name, never a pattern.
            job.input.image = pathFromCurrentFolder(like->input, *o.like);
        }
    }
    // With no input from either source, the layer is opaque black.
    if (!job.input.fill && job.input.image.empty()) job.input.fill = std::array<std::uint8_t, 4>{255, 0, 0, 0};

    // The size: given, else recorded, else the input's (a sequence's first
    // frame, whatever the range, so that every task of a farm agrees), else the default.
    if (!size && like) size = like->size;
    // The image is consulted only when neither an option nor a record gave a size.
    if (!size && !job.input.image.empty()) {
        try {
            size = sources.imageSize(job.input.path(job.frames.start), job.input.reading);
        } catch (const UsageError& e) {
            throw UsageError(e.what() + job.input.readHint());
        }
    }
    job.size = size.value_or(kDefaultSize);

    // Values are stored in the order of `params` but looked up by position - 1, so the list must
    // be ordered by position, starting at 1 without gaps. This has to wait for job.size, which
    // scales recorded points and sets defaults.
    for (const ParamInfo& p : params)
        job.values.push_back(like ? resizePoint(like->values[static_cast<std::size_t>(p.position - 1)], like->size, job.size)
                                  : defaultValue(p, job.size));
    std::map<int, const char*> givenBy;  // each parameter at most once
    // Keyed by position and shared by both loops below, so a parameter that is both set and
    // animated is refused too.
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
        job.values[static_cast<std::size_t>(p.position - 1)] = parseValue(p, text, job.size);
    }
    for (const std::string& a : o.animates) {
        const AnimateSpec spec = splitAnimate(a);
        const ParamInfo& p = findParam(params, spec.name);
        if (const KindTraits& kind = kindTraits(p.kind); !kind.animates)
            throw UsageError(std::string("cannot animate ") + kind.name + " \"" + p.name + "\"");
        claim(p, "--animate");
        // Both ends are parsed here, so a bad value fails before any frame is rendered.
        job.animations.push_back({p.position, parseValue(p, spec.from, job.size), parseValue(p, spec.to, job.size)});
    }
    return job;
}

// `values` are those of this one frame, with animation already applied, so the record describes a
// still. Settings left at their defaults are mostly omitted, and reading the record back then
// leaves the defaults in place.
RenderRecord recordOf(const RenderJob& job, std::int64_t frame, const std::vector<UserValue>& values,
                      const std::optional<FileIdentity>& inputFile) {
    RenderRecord r;
    r.size = job.size;
    r.depth = job.depth;
    if (job.input.fill) {
        const auto& f = *job.input.fill;
        r.fill = std::vector<int>{f[1], f[2], f[3], f[0]};
    } else {
        // Relative to this frame's own output, which is how makeRenderJob() resolves it again.
        r.input = pathFromFileFolder(job.input.path(frame), job.outputPath(frame));
        const InputReading& reading = job.input.reading;
        if (reading.encoding != InputEncoding::Auto) r.inputEncoding = reading.encoding;
        if (!reading.colorspace.empty()) r.inputColorspace = reading.colorspace;
        if (!reading.layer.empty()) r.inputLayer = reading.layer;
        if (!reading.part.empty()) r.inputPart = reading.part;
        r.inputFile = inputFile;
    }
    if (job.sequence) r.frame = frame;
    if (!job.file.compression.empty()) r.compression = job.file.compression;
    r.half = job.file.half;
    // Compared as a ratio of equals, so any square aspect is left out, not just 1:1.
    if (job.pixelAspect.num != job.pixelAspect.den) r.pixelAspect = job.pixelAspect;
    if (job.file.encoding != ColorEncoding::Default) r.colorEncoding = job.file.encoding;
    if (!job.file.colorspace.empty()) r.colorspace = job.file.colorspace;
    r.values = values;
    return r;
}

// The text depends only on the arguments, so the stamp expected for an existing file and the one
// written with a new frame are built the same way and can be compared.
FileStamp stampOf(const RenderJob& job, std::int64_t frame, const std::vector<ParamInfo>& params,
                  const std::string& software, const std::optional<FileIdentity>& inputFile) {
    return {software, recordText(params, recordOf(job, frame, job.valuesAt(frame), inputFile))};
}

}  // namespace brimvale::cli
