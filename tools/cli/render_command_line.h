// The render options' table on the command-line parser: each option of
// renderOptions() added to the render command, and the options given
// collected into RenderOptions.
#pragma once

#include <CLI/CLI.hpp>

#include <vector>

#include "render_options.h"

namespace brimvale::cli {

// Every value typed must say something: "" is refused, never taken as unset.
// A single-valued option given again is reported after parsing, in words,
// rather than by the parser: such options take the last value.
const CLI::Validator& notEmpty();

// An option of the table as the parser knows it.
struct OptionBinding {
    const RenderOption* option;
    CLI::Option* parsed;
};

// Every option of the table on `render`, in the table's order.
std::vector<OptionBinding> addRenderOptions(CLI::App* render);

// The options given, each in its member. Throws UsageError for a value the
// table reads as a number at once.
RenderOptions renderOptionsGiven(const std::vector<OptionBinding>& bindings);

}  // namespace brimvale::cli
