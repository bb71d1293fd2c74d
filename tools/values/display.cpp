/*
 * Turns parameter records and packed version numbers into text for people and JSON for programs.
 * Both listings walk the same ParamInfo list and ask kindTraits, by the parameter's kind, for
 * whatever differs between kinds, so no switch over kinds is needed here. The purpose comes from
 * kParamTable by exact name.
 */
#include "display.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "plugin/param_table.h"
#include "param_kinds.h"

namespace brimvale::cli {

const char* kindName(ParamKind kind) { return kindTraits(kind).name; }

std::string describeDefault(const ParamInfo& param) { return kindTraits(param.kind).shownDefault(param); }

std::string describeRange(const ParamInfo& param) { return kindTraits(param.kind).shownRange(param); }

std::string describePurpose(const std::string& name) {
    for (const ParamEntry& e : kParamTable)
        if (name == e.name) return e.purpose;
    return {};
}

std::string parameterTable(const std::vector<ParamInfo>& params) {
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "%-3s %-20s %-7s %-26s %-38s %s\n", "#", "NAME", "TYPE", "DEFAULT", "VALUES",
                  "WHAT IT DOES");
    out += line;
    for (const ParamInfo& p : params) {
        // The newline is left out here and added after the trimming: a row too long for the buffer
        // is cut to 511 characters and still ends its line.
        std::snprintf(line, sizeof line, "%-3d %-20s %-7s %-26s %-38s %s", p.position, p.name.c_str(),
                      kindName(p.kind), describeDefault(p).c_str(), describeRange(p).c_str(),
                      describePurpose(p.name).c_str());
        std::string text = line;
        while (!text.empty() && text.back() == ' ') text.pop_back();  // an unknown parameter has no purpose
        out += text + "\n";
    }
    return out;
}

std::string parameterJson(const std::vector<ParamInfo>& params) {
    Json list = Json::array();
    for (const ParamInfo& p : params) {
        Json j;
        j["position"] = p.position;
        j["name"] = p.name;
        j["type"] = kindName(p.kind);
        kindTraits(p.kind).listJson(p, j);
        // An empty purpose leaves the key out instead of writing an empty string.
        if (const std::string purpose = describePurpose(p.name); !purpose.empty()) j["description"] = purpose;
        list.push_back(std::move(j));
    }
    return list.dump(2) + "\n";
}

std::string pluginVersionText(std::uint32_t packed) {
    // Each field is shifted down and masked to its width, 3, 4, 4 and 9 bits: 596008 gives major
    // 1, minor 2, fix 3 and build 40.
    const unsigned major = (packed >> 19) & 0x7u;
    const unsigned minor = (packed >> 15) & 0xFu;
    const unsigned fix = (packed >> 11) & 0xFu;
    const unsigned build = packed & 0x1FFu;
    char text[64];
    if (fix != 0) std::snprintf(text, sizeof text, "%u.%u.%u build %u", major, minor, fix, build);
    else std::snprintf(text, sizeof text, "%u.%u build %u", major, minor, build);
    return text;
}

std::string softwareText(std::uint32_t pluginVersion) {
    return std::string("brimvale ") + BRIMVALE_TOOL_VERSION + " (plug-in " + pluginVersionText(pluginVersion) + ")";
}

}  // namespace brimvale::cli
