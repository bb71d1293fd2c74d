#include "file_options.h"

#include <algorithm>
#include <thread>

#include "values.h"

namespace brimvale::cli {

int threadCount(const FileOptions& options) {
    // Asking the system costs a read of /sys each time (milliseconds over a
    // 4K frame's rows): once per process is enough.
    static const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return options.threads > 0 ? options.threads : processors;
}

ColorEncoding parseColorEncodingName(std::string_view text, std::string_view what) {
    return parseChoice(text, {"srgb", "linear"}, what) == 0 ? ColorEncoding::Srgb : ColorEncoding::Linear;
}

InputEncoding parseInputEncodingName(std::string_view text, std::string_view what) {
    return parseChoice(text, {"srgb", "linear"}, what) == 0 ? InputEncoding::Srgb : InputEncoding::Linear;
}

}  // namespace brimvale::cli
