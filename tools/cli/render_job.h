// `brimvale render` parsed at the edge: the options as typed become one
// typed job (output, size, depth, file options, frames, input layer, values,
// animations), checked before anything is rendered or written. Making a job
// reads no file itself; what it needs from files (the settings of a --like
// file, an input's size) comes through JobSources, so that it can be made
// and tested without the plug-in or any image.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "file_options.h"
#include "file_stamp.h"
#include "frame.h"
#include "output_format.h"
#include "render_options.h"
#include "settings_record.h"
#include "values.h"

namespace brimvale::cli {

// The frames of a sequence, numbered start to start + count - 1, and the
// part of them this run renders.
struct FrameRange {
    std::int64_t start = 0;
    std::int64_t count = 1;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// The layer the effect is applied to: a colour, or an image (a still or, in
// a sequence, a frame-numbered name read frame by frame).
struct InputLayer {
    std::optional<std::array<std::uint8_t, 4>> fill;  // alpha, red, green, blue
    std::string image;                                // empty with a fill
    bool sequence = false;
    InputReading reading;
    // A still whose name holds a frame pattern, read as it stands.
    bool patternAsTyped = false;

    std::string path(std::int64_t frame) const;
    // What a failed read adds when the name holds a frame pattern it did not read.
    std::string readHint() const;
};

// A parameter moving over the frames: frame i of N takes from + (to - from) * i / N.
struct Animation {
    int position = 0;  // the parameter's host position, 1 and up
    UserValue from;
    UserValue to;
};

struct RenderJob {
    std::string output;    // the file name, or a sequence's frame pattern
    bool sequence = false;
    const OutputFormat* format = nullptr;
    Size size;
    Depth depth = Depth::U8;
    FileOptions file;      // as given (compression, half, encoding) and the thread count (0: not given)
    Ratio pixelAspect;     // the layer's pixel width over its height
    FrameRange frames;
    InputLayer input;
    std::vector<UserValue> values;  // one per parameter, in order; animated ones are set per frame
    std::vector<Animation> animations;
    // Leave alone each output that is already the complete file of its frame.
    bool skipExisting = false;

    std::string outputPath(std::int64_t frame) const;
    // Every parameter's value at `frame`.
    std::vector<UserValue> valuesAt(std::int64_t frame) const;
};

struct JobSources {
    // The settings recorded in a --like file. Throws UsageError.
    std::function<RenderRecord(const std::string& path)> record;
    // The size of the frame an input image stands for. Throws UsageError.
    std::function<Size(const std::string& path, const InputReading& reading)> imageSize;
};

// Checks every option against the others and the plug-in's parameters.
// Throws UsageError for anything the user must change.
RenderJob makeRenderJob(const RenderOptions& options, const std::vector<ParamInfo>& params, const JobSources& sources);

// --threads, 1 to kMaxThreads. Throws UsageError.
int parseThreads(const std::string& text);

// `path` as seen from the folder of `file` (a relative path stays relative,
// rewritten from the current folder to that one; an absolute path stays as
// it is), so that a record holds the input wherever the two are moved together.
std::string pathFromFileFolder(const std::string& path, const std::string& file);
// The inverse: a path recorded in `file`, as seen from the current folder.
std::string pathFromCurrentFolder(const std::string& recorded, const std::string& file);

// What the file of `frame` records: size, depth, input (and `inputFile`, the
// identity of the input frame read), the options given and `values`.
RenderRecord recordOf(const RenderJob& job, std::int64_t frame, const std::vector<UserValue>& values,
                      const std::optional<FileIdentity>& inputFile = std::nullopt);

// Everything the file of `frame` holds besides its pixels: `software` (the
// tool's and plug-in's versions) and the record of that frame's values and
// input. The writer stamps each file with it and --skip-existing compares
// files with it.
FileStamp stampOf(const RenderJob& job, std::int64_t frame, const std::vector<ParamInfo>& params,
                  const std::string& software, const std::optional<FileIdentity>& inputFile = std::nullopt);

}  // namespace brimvale::cli
