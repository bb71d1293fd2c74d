// The settings a rendered file records about how it was made, as JSON: the
// output size and depth, the input layer and every parameter value, so that
// `render --like FILE` can make the same frame again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_options.h"
#include "frame.h"
#include "values.h"

namespace brimvale::cli {

// One version of an input file: its size and modification time, as the
// system reports them.
struct FileIdentity {
    std::int64_t bytes = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since 1970-01-01 UTC
    bool operator==(const FileIdentity&) const = default;
};

struct RenderRecord {
    Size size;
    Depth depth = Depth::U8;
    // The input image read (any bytes; relative to the folder of the file
    // that records it, unless absolute), or empty.
    std::string input;
    std::optional<std::vector<int>> fill;         // else the fill: red, green, blue, alpha
    std::optional<std::int64_t> frame;            // its number within a sequence
    std::vector<UserValue> values;                // one per parameter, in order
    // The options given for the file and the input, so that --like repeats them.
    std::optional<std::string> compression;
    bool half = false;
    std::optional<ColorEncoding> colorEncoding;   // Srgb or Linear
    std::optional<InputEncoding> inputEncoding;   // Srgb or Linear
    std::optional<std::string> inputColorspace;   // --input-colorspace
    std::optional<std::string> inputLayer;        // --input-layer
    std::optional<std::string> inputPart;         // --input-part
    std::optional<FileIdentity> inputFile;        // the input frame read, when it is an image
    std::optional<std::string> colorspace;        // --colorspace
    std::optional<Ratio> pixelAspect;             // the layer's, when not square
};

// The record as one line of JSON, in ASCII. Parameters are keyed by name;
// popups by choice name, colours as the bytes the plug-in received, points in
// output pixels, the angle in degrees and sliders as numbers, each exact. An
// input name that is not UTF-8 is kept readable in "input" (U+FFFD for the
// bytes it cannot show) and exactly in "input_bytes" (base64).
std::string recordText(const std::vector<ParamInfo>& params, const RenderRecord& record);

// Reads a record written by recordText against the parameters the plug-in
// declares now; parameters it does not hold keep their defaults. `source`
// names the file in messages. Throws UsageError for text it cannot use.
RenderRecord parseRecord(std::string_view text, const std::vector<ParamInfo>& params, const std::string& source);

// A value made for one output size moved to another: a point keeps its place
// relative to the frame as point defaults do; other kinds stay as they are.
UserValue resizePoint(const UserValue& value, Size from, Size to);

}  // namespace brimvale::cli
