// The command-line renderer's parsing of what a user types: sizes, fills,
// pixel aspect ratios,
// NAME=VALUE assignments against the parameter set the plug-in declares
// (popups, colours, points, the angle, sliders), animation ranges and frame
// patterns, the settings record a file carries (whatever JSON a file may
// hold), and the typed render job made from a whole set of options. A bad
// text must end as a UsageError; anything else that escapes, any undefined
// behaviour, a job that breaks its own rules and a record that does not read
// back as written (file names of any bytes included) are faults.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "display.h"
#include "frame_pattern.h"
#include "path_text.h"
#include "plugin_host.h"
#include "render_job.h"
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
    const auto f = fields(data, size, 10);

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
        if (again.input != record.input) std::abort();
    });

    // Names of any bytes survive the record's text.
    if (base64Decode(base64Encode(f[9])) != std::string(f[9]) || !isValidUtf8(readableText(f[9]))) std::abort();

    // A whole render job: fields as options, a --like record from field 6.
    tolerant([&] {
        RenderOptions o;
        o.output = std::string(f[7]);
        const auto optional = [](std::string_view v) { return v.empty() ? std::nullopt : std::optional<std::string>(v); };
        o.size = optional(f[0]);
        if (!f[1].empty()) o.sets.emplace_back(f[1]);
        o.fill = optional(f[2]);
        o.frames = optional(f[3]);
        o.range = optional(f[4]);
        o.like = f[6].empty() ? std::nullopt : std::optional<std::string>("like/settings.png");
        o.compression = optional(f[8]);
        o.input = optional(f[9]);
        const JobSources sources{[&](const std::string& path) { return parseRecord(f[6], params, path); },
                                 [](const std::string&, const InputReading&) { return Size{64, 48}; }};
        const RenderJob job = makeRenderJob(o, params, sources);
        if (!job.format || !holdsDepth(*job.format, job.depth) || !optionProblem(*job.format, job.depth, job.file).empty())
            std::abort();
        if (job.size.width < 1 || job.size.height < 1 || job.size.width > kMaxSide || job.size.height > kMaxSide)
            std::abort();
        if (job.frames.first < job.frames.start || job.frames.last < job.frames.first) std::abort();
        const RenderRecord record = recordOf(job, job.frames.first, job.valuesAt(job.frames.first));
        const RenderRecord back = parseRecord(recordText(params, record), params, "fuzz");
        if (back.input != record.input || back.compression != record.compression || back.half != record.half)
            std::abort();
    });
    return 0;
}
