#include "frame_pattern.h"

#include <algorithm>

#include "values.h"

namespace brimvale::cli {

namespace {

// One pass over a name: literal text goes to `out`, each pattern is counted
// and replaced by the frame number. Returns an empty text when the name is
// well formed with exactly one pattern, else why not.
// A name with a printf conversion takes its hashes literally.
bool hasPrintfConversion(std::string_view p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%') continue;
        if (i + 1 < p.size() && p[i + 1] == '%') ++i;
        else return true;
    }
    return false;
}

std::string expand(std::string_view p, std::int64_t frame, std::string* out, int* patterns) {
    *patterns = 0;
    const bool hashesLiteral = hasPrintfConversion(p);
    std::string why;
    auto number = [&](std::size_t width) {
        ++*patterns;
        const std::string digits = std::to_string(frame < 0 ? -frame : frame);
        if (frame < 0) out->push_back('-');
        if (digits.size() < width) out->append(width - digits.size(), '0');
        out->append(digits);
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '#' && !hashesLiteral) {
            std::size_t j = i;
            while (j < p.size() && p[j] == '#') ++j;
            if (j - i > 20) why = "a frame number wider than 20 digits";
            number(j - i);
            i = j - 1;
            continue;
        }
        if (p[i] != '%') {
            out->push_back(p[i]);
            continue;
        }
        std::size_t j = i + 1;
        if (j < p.size() && p[j] == '%') {
            out->push_back('%');
            i = j;
            continue;
        }
        const bool zero = j < p.size() && p[j] == '0';
        if (zero) ++j;
        std::size_t width = 0;
        while (j < p.size() && p[j] >= '0' && p[j] <= '9') width = std::min<std::size_t>(width * 10 + (p[j++] - '0'), 1000);
        if (j >= p.size() || p[j] != 'd') {
            why = "a stray percent sign (write %% for one)";
            out->push_back('%');
            continue;
        }
        if (width > 20) why = "a frame number wider than 20 digits";
        if (width > 0 && !zero) why = "a space-padded number (write %0" + std::to_string(width) + "d)";
        number(width);
        i = j;
    }
    if (*patterns != 1) return *patterns == 0 ? "no frame-number pattern" : "more than one frame-number pattern";
    return why;
}

}  // namespace

bool hasFramePattern(std::string_view path) {
    // Any pattern, well formed or not, makes a sequence name, so that a
    // mistyped one is reported rather than taken as a literal file name.
    std::string out;
    int patterns = 0;
    expand(path, 0, &out, &patterns);
    return patterns > 0;
}

std::string formatFrame(std::string_view pattern, std::int64_t frame) {
    std::string out;
    int patterns = 0;
    const std::string why = expand(pattern, frame, &out, &patterns);
    if (!why.empty())
        throw UsageError("\"" + std::string(pattern) + "\" has " + why +
                         "; a frame sequence needs exactly one, such as %04d or ####");
    return out;
}

}  // namespace brimvale::cli
