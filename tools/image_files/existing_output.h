// --skip-existing: whether the file already under an output's name is the
// one the render would write, so that a retried task renders only what an
// earlier attempt did not finish.
#pragma once

#include <string>

#include "file_stamp.h"
#include "frame.h"
#include "values.h"

namespace brimvale::cli {

enum class Existing { Missing, Complete, Other };

struct ExistingOutput {
    Existing state = Existing::Missing;
    // For Other, what it is, as the end of "a file that ...": "does not
    // decode (...)", "records other settings (frame, Scatter Evolution)".
    std::string what;
};

// "" when `found` is the stamp `expected`: the same software and plug-in
// version, and the same settings compared as JSON data (key order, spacing
// and number spelling do not count). Else how it differs, as ExistingOutput::what.
std::string stampDifference(const FileStamp& found, const FileStamp& expected);

// What is at `path`: nothing; the complete file of `expected` (it records
// exactly that, every pixel decodes, and it is `size` at `depth`); or another
// file. Reads the header first and decodes the pixels only when it matches.
ExistingOutput examineOutput(const std::string& path, const FileStamp& expected, Size size, Depth depth);

}  // namespace brimvale::cli
