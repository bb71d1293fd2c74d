// The options of `brimvale render`, each declared once: its names, the form
// of its value, what it does (with its default and limits) and the member of
// RenderOptions it fills. The command line, the help and the README's usage
// are made from this table; makeRenderJob turns the options into the job.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace brimvale::cli {

// Most threads a render lends the plug-in and the writers.
inline constexpr int kMaxThreads = 1024;

// The options as typed; an option not given is empty (the command line
// refuses an empty value, so empty never stands for a typed one).
struct RenderOptions {
    std::string output;
    std::optional<std::string> like;
    std::optional<std::string> size;
    std::optional<std::string> depth;
    std::vector<std::string> sets;
    std::optional<std::string> input;
    std::optional<std::string> inputColorEncoding;
    std::optional<std::string> inputColorspace;
    std::optional<std::string> inputLayer;
    std::optional<std::string> inputPart;
    std::optional<std::string> colorspace;
    std::optional<std::string> fill;
    std::optional<std::string> frames;
    std::optional<std::string> firstFrame;
    std::vector<std::string> animates;
    std::optional<std::string> range;
    std::optional<std::string> colorEncoding;
    std::optional<std::string> compression;
    bool half = false;
    // Read as a number at once, 0 when not given: the plug-in's threads are
    // set before it loads, and its parameters are needed to make the job.
    int threads = 0;
    bool skipExisting = false;
    std::optional<std::string> pixelAspect;
};

struct RenderOption {
    using Member = std::variant<std::string RenderOptions::*, std::optional<std::string> RenderOptions::*,
                                std::vector<std::string> RenderOptions::*, bool RenderOptions::*, int RenderOptions::*>;
    RenderOption(std::string names_, std::string form_, std::string help_, Member member_, bool required_ = false,
                 std::string excludes_ = {}, int (*number_)(const std::string&) = nullptr)
        : names(std::move(names_)), form(std::move(form_)), help(std::move(help_)), member(member_),
          required(required_), excludes(std::move(excludes_)), number(number_) {}

    std::string names;     // "-o,--output"
    std::string form;      // of the value in the help, "FILE"; empty for a flag
    std::string help;
    Member member;
    bool required = false;
    std::string excludes;  // the option it cannot be given with, if any
    // An int member's value from the text typed. Throws UsageError.
    int (*number)(const std::string& text);
};

// In the order the help lists them.
const std::vector<RenderOption>& renderOptions();

}  // namespace brimvale::cli
