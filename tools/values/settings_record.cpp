/*
 * Turns a render's settings into one JSON object and back. recordText writes the size, depth,
 * source and options, then asks each parameter's kind for its JSON form. parseRecord checks the
 * fields in turn and fills a RenderRecord: the size comes first because defaults and parameter
 * values are worked out for it, then defaults for every parameter, then the recorded values on
 * top. Recorded values go back through the same parser as typed ones, and most errors are reworded
 * to name the file they came from.
 */
#include "settings_record.h"

#include "display.h"
#include "param_kinds.h"
#include "path_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace brimvale::cli {

namespace {

const char* encodingName(InputEncoding e) { return e == InputEncoding::Linear ? "linear" : "srgb"; }

// "2026-12-18T07:30:46.123456789Z"
std::string timeText(std::int64_t ns) {
    // Rounds down, not towards zero, so that the nanosecond part stays between 0 and 999999999 for
    // times before 1970 too: -1 ns gives second -1 and 999999999 ns, shown as 23:59:59.999999999
    // on the last day of 1969.
    const std::int64_t seconds = ns >= 0 ? ns / 1000000000 : (ns - 999999999) / 1000000000;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%09lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<long long>(ns - seconds * 1000000000));
    return buf;
}

}  // namespace

std::string recordText(const std::vector<ParamInfo>& params, const RenderRecord& record) {
    Json j;
    j["size"] = {record.size.width, record.size.height};
    j["depth"] = static_cast<int>(record.depth);
    // A fill and an input image exclude each other; with a fill, no input key is written.
    if (record.fill) {
        j["fill"] = *record.fill;
    } else {
        j["input"] = readableText(record.input);
        // dump() throws on text that is not UTF-8, so the name itself never goes in raw. The exact
        // bytes are added only when the readable form has lost some, which lets parseRecord take
        // "input" as exact when "input_bytes" is absent.
        if (!isValidUtf8(record.input)) j["input_bytes"] = base64Encode(record.input);
        if (record.inputEncoding) j["input_color_encoding"] = encodingName(*record.inputEncoding);
        if (record.inputColorspace) j["input_colorspace"] = *record.inputColorspace;
        if (record.inputLayer) j["input_layer"] = *record.inputLayer;
        if (record.inputPart) j["input_part"] = *record.inputPart;
        // Two name and value pairs in braces become a JSON object, not an array of arrays.
        if (record.inputFile)
            j["input_file"] = {{"bytes", record.inputFile->bytes}, {"modified", timeText(record.inputFile->modifiedNs)}};
    }
    if (record.frame) j["frame"] = *record.frame;
    if (record.compression) j["compression"] = *record.compression;
    if (record.half) j["half"] = true;
    // Written as num/den, such as "10/11", a form parsePixelAspect reads back without rounding.
    if (record.pixelAspect)
        j["pixel_aspect"] = std::to_string(record.pixelAspect->num) + "/" + std::to_string(record.pixelAspect->den);
    if (record.colorEncoding) j["color_encoding"] = *record.colorEncoding == ColorEncoding::Linear ? "linear" : "srgb";
    if (record.colorspace) j["colorspace"] = *record.colorspace;
    // Starts as an object and not as null, so that a plug-in without parameters records {}, which
    // parseRecord accepts; it refuses null.
    Json values = Json::object();
    for (std::size_t i = 0; i < params.size() && i < record.values.size(); ++i)
        values[params[i].name] = kindTraits(params[i].kind).recorded(params[i], record.values[i]);
    j["parameters"] = std::move(values);
    return j.dump(-1, ' ', true);
}

RenderRecord parseRecord(std::string_view recordText, const std::vector<ParamInfo>& params, const std::string& source) {
    const std::string where = "settings recorded in \"" + source + "\"";
    // With exceptions off, malformed text comes back as a discarded value, so both cases end in
    // the same UsageError.
    const Json j = Json::parse(recordText.begin(), recordText.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw UsageError(where + " are not JSON this tool reads");
    RenderRecord r;
    // Only builds the error; the caller has to throw it.
    const auto bad = [&](const std::string& what) { return UsageError(where + ": " + what); };
    // The key must be present: operator[] on a const Json does not add a missing one, and reading
    // it is undefined. Callers test contains() first.
    const auto text = [&](const Json& object, const char* key) {
        if (!object[key].is_string()) throw bad(std::string("\"") + key + "\" is not text");
        return object[key].get<std::string>();
    };
    // The shared name parsers know nothing of the file, so their message is wrapped in one that
    // names it.
    const auto parseInputEncoding = [&](const std::string& name) {
        try {
            return parseInputEncodingName(name, "input_color_encoding");
        } catch (const UsageError& e) {
            throw bad(e.what());
        }
    };
    const auto parseColorEncoding = [&](const std::string& name, const char* what) {
        try {
            return parseColorEncodingName(name, what);
        } catch (const UsageError& e) {
            throw bad(e.what());
        }
    };

    // A missing key yields a null value, which the type check below turns into the ordinary error.
    // The const reference keeps the temporary alive.
    const Json& size = j.contains("size") ? j["size"] : Json();
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer())
        throw bad("no size");
    // Going through the text form applies the side limits of parseSize to recorded sizes as well.
    r.size = parseSize(std::to_string(size[0].get<std::int64_t>()) + "x" + std::to_string(size[1].get<std::int64_t>()));

    const Json& depth = j.contains("depth") ? j["depth"] : Json();
    // 0 stands for a missing or non-integer depth and fails the test below.
    const std::int64_t d = depth.is_number_integer() ? depth.get<std::int64_t>() : 0;
    if (d != 8 && d != 16 && d != 32) throw bad("no depth of 8, 16 or 32");
    r.depth = static_cast<Depth>(d);

    if (j.contains("fill")) {
        const Json& fill = j["fill"];
        // Only integers from 0 to 255 are collected, so one bad entry leaves the list short: [300,
        // 0, 0, 255] yields three and is refused.
        std::vector<int> rgba;
        if (fill.is_array() && fill.size() == 4)
            for (const Json& c : fill)
                if (c.is_number_integer() && c.get<std::int64_t>() >= 0 && c.get<std::int64_t>() <= 255)
                    rgba.push_back(c.get<int>());
        if (rgba.size() != 4) throw bad("a fill that is not four bytes");
        r.fill = rgba;
    } else if (j.contains("input") && j["input"].is_string() && !j["input"].get<std::string>().empty()) {
        r.input = j["input"].get<std::string>();
        // The exact bytes replace the readable name, which may hold U+FFFD in place of the real
        // ones.
        if (j.contains("input_bytes")) {
            const std::optional<std::string> bytes =
                j["input_bytes"].is_string() ? base64Decode(j["input_bytes"].get<std::string>()) : std::nullopt;
            if (!bytes || bytes->empty()) throw bad("\"input_bytes\" is not base64");
            r.input = *bytes;
        }
        if (j.contains("input_color_encoding")) r.inputEncoding = parseInputEncoding(text(j, "input_color_encoding"));
        if (j.contains("input_colorspace")) r.inputColorspace = text(j, "input_colorspace");
        if (j.contains("input_layer")) r.inputLayer = text(j, "input_layer");
        if (j.contains("input_part")) r.inputPart = text(j, "input_part");
    } else {
        throw bad("neither an input image nor a fill");
    }
    // A frame that is not an integer is passed over, and `half` counts only when it is true;
    // neither raises an error.
    if (j.contains("frame") && j["frame"].is_number_integer()) r.frame = j["frame"].get<std::int64_t>();
    if (j.contains("compression")) r.compression = text(j, "compression");
    r.half = j.contains("half") && j["half"].is_boolean() && j["half"].get<bool>();
    if (j.contains("pixel_aspect")) {
        // The message of parsePixelAspect speaks of the command-line option, so it is replaced
        // here instead of wrapped.
        try {
            r.pixelAspect = parsePixelAspect(text(j, "pixel_aspect"));
        } catch (const UsageError&) {
            throw bad("a pixel aspect that is not a ratio from 1/100 to 100");
        }
    }
    if (j.contains("color_encoding")) r.colorEncoding = parseColorEncoding(text(j, "color_encoding"), "color_encoding");
    if (j.contains("colorspace")) r.colorspace = text(j, "colorspace");

    // Gives every parameter its slot, in the order of `params`, before the recorded values
    // overwrite some of them by index.
    for (const ParamInfo& p : params) r.values.push_back(defaultValue(p, r.size));
    const Json& values = j.contains("parameters") ? j["parameters"] : Json();
    if (!values.is_object()) throw bad("no parameters");
    for (const auto& [name, value] : values.items()) {
        const ParamInfo* param = nullptr;
        try {
            param = &findParam(params, name);
        } catch (const UsageError&) {
            throw bad("\"" + name + "\" is not a parameter of this plug-in");
        }
        std::string typed;
        try {
            // typed() turns the JSON value into the text a user would type, and parseValue below
            // reads that text. Any exception here means the wrong JSON shape for this kind.
            typed = kindTraits(param->kind).typed(*param, value);
        } catch (const std::exception&) {
            throw bad("\"" + name + "\" holds " + value.dump() + ", not a " + kindName(param->kind) + " value");
        }
        try {
            // Positions count from 1: the parameter at position 3 fills values[2].
            r.values[param->position - 1] = parseValue(*param, typed, r.size);
        } catch (const UsageError& e) {
            throw bad(e.what());
        }
    }
    return r;
}

UserValue resizePoint(const UserValue& value, Size from, Size to) {
    // An unchanged size returns the value as it is, so no arithmetic can disturb it.
    if (from.width == to.width && from.height == to.height) return value;
    return kindTraits(value.kind).resize(value, from, to);
}

}  // namespace brimvale::cli
