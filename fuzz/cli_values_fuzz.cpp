// The command-line renderer's parsing of what a user types: sizes, fills,
// pixel aspect ratios,
// NAME=VALUE assignments against the parameter set the plug-in declares
// (popups, colours, points, the angle, sliders), animation ranges and frame
// patterns, and the settings record a file carries (whatever JSON a file may
// hold). A bad text must end as a UsageError; anything else that escapes, any
// undefined behaviour and a record that does not read back as written are
// faults.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "display.h"
#include "frame_pattern.h"
#include "plugin_host.h"
#include "settings_record.h"
#include "values.h"

using namespace brimvale::cli;

namespace {

const std::vector<ParamInfo>& declaredParams() {
    static PluginHost host(BRIMVALE_PLUGIN_PATH);
    return host.params();
}

// Splits the input into newline-separated fields; missing ones are empty.
std::vector<std::string_view> fields(const std::uint8_t* data, size_t size, size_t count) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const size_t nl = text.find('\n');
        if (nl == std::string_view::npos) break;
        out.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    out.push_back(text);
    out.resize(count);
    return out;
}

template <class Fn>
void tolerant(Fn&& fn) {
    try {
        fn();
    } catch (const UsageError&) {
        // Refused with a message: the expected outcome of bad text.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::vector<ParamInfo>& params = declaredParams();
    const auto f = fields(data, size, 7);

    Size frame{1920, 1080};
    tolerant([&] { frame = parseSize(f[0]); });

    tolerant([&] {
        std::string name, value;
        splitAssignment(f[1], &name, &value);
        const ParamInfo& param = findParam(params, name);
        const UserValue parsed = parseValue(param, value, frame);
        const UserValue fallback = defaultValue(param, frame);
        interpolate(fallback, parsed, 3, 7);
        describeDefault(param);
        describeRange(param);
        for (double component : parsed.v) toFixed(component, param.name);
        for (double component : parsed.v) toByte(component);
    });

    tolerant([&] {
        std::uint8_t argb[4];
        parseFill(f[2], argb);
    });

    tolerant([&] {
        // Accepted ratios are in lowest terms, within 1/100 to 100.
        const Ratio r = parsePixelAspect(f[2]);
        if (r.num < 1 || r.den < 1 || r.num * 100 < r.den || r.num > r.den * 100 || std::gcd(r.num, r.den) != 1)
            std::abort();
    });

    tolerant([&] {
        const std::int64_t frames = parseCount(f[3], 1, "--frames");
        std::int64_t first = 0, last = 0;
        parseRange(f[4], 0, frames, &first, &last);
        parseRange(f[4], 1001, frames, &first, &last);
    });

    tolerant([&] {
        const AnimateSpec spec = splitAnimate(f[4]);
        const ParamInfo& param = findParam(params, spec.name);
        interpolate(parseValue(param, spec.from, frame), parseValue(param, spec.to, frame), 1, 2);
    });

    tolerant([&] {
        if (hasFramePattern(f[5])) formatFrame(f[5], 12345);
    });

    tolerant([&] {
        const RenderRecord record = parseRecord(f[6], params, "fuzz");
        const RenderRecord again = parseRecord(recordText(params, record), params, "fuzz");
        for (std::size_t i = 0; i < params.size(); ++i)
            for (int k = 0; k < 3; ++k)
                if (!(again.values[i].v[k] == record.values[i].v[k])) std::abort();
        if (again.size.width != record.size.width || again.size.height != record.size.height) std::abort();
    });
    return 0;
}
