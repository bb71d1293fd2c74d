// `brimvale render`: frames of the effect to image files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brimvale::cli {

// The options as typed; an option not given is empty (the command line
// refuses an empty value, so empty never stands for a typed one).
struct RenderOptions {
    std::string output;
    std::optional<std::string> like;
    std::optional<std::string> size;
    std::optional<std::string> depth;
    std::vector<std::string> sets;
    std::optional<std::string> input;
    std::optional<std::string> fill;
    std::optional<std::string> frames;
    std::optional<std::string> firstFrame;
    std::vector<std::string> animates;
    std::optional<std::string> range;
    std::optional<std::string> colorEncoding;
    std::optional<std::string> compression;
    std::optional<std::string> pixelAspect;
    bool half = false;
};

// Checks everything that can be checked, then renders and writes each frame.
// Throws UsageError for what the user can change.
void runRender(const RenderOptions& options, const std::string& pluginPath);

}  // namespace brimvale::cli
