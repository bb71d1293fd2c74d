/*
 * Resolves the thread count and turns encoding names into their enum values.
 */
#include "file_options.h"

#include <algorithm>
#include <thread>

#include "values.h"

namespace brimvale::cli {

// hardware_concurrency may return 0 when the count is unknown; max then makes it one thread.
int threadCount(const FileOptions& options) {
    return options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// parseChoice gives the position in the list, so "srgb" must stay first.
ColorEncoding parseColorEncodingName(std::string_view text, std::string_view what) {
    return parseChoice(text, {"srgb", "linear"}, what) == 0 ? ColorEncoding::Srgb : ColorEncoding::Linear;
}

InputEncoding parseInputEncodingName(std::string_view text, std::string_view what) {
    return parseChoice(text, {"srgb", "linear"}, what) == 0 ? InputEncoding::Srgb : InputEncoding::Linear;
}

}  // namespace brimvale::cli
