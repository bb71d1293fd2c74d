#include "display.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "host/param_table.h"

namespace brimvale::cli {

namespace {

using Json = nlohmann::ordered_json;

double fixedValue(std::int32_t v) { return v / 65536.0; }

}  // namespace

const char* kindName(ParamKind kind) {
    switch (kind) {
        case ParamKind::Popup: return "popup";
        case ParamKind::Color: return "colour";
        case ParamKind::Point: return "point";
        case ParamKind::Angle: return "angle";
        case ParamKind::Slider: return "slider";
    }
    return "?";
}

std::string describeDefault(const ParamInfo& param) {
    switch (param.kind) {
        case ParamKind::Popup: {
            const int i = param.defaultChoice;
            if (i >= 1 && i <= static_cast<int>(param.choices.size())) return param.choices[i - 1];
            return std::to_string(i);
        }
        case ParamKind::Color: {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%d,%d,%d (#%02X%02X%02X)", param.defaultColor[1], param.defaultColor[2],
                          param.defaultColor[3], param.defaultColor[1], param.defaultColor[2], param.defaultColor[3]);
            return buf;
        }
        case ParamKind::Point:
            return formatNumber(fixedValue(param.defaultX)) + "%," + formatNumber(fixedValue(param.defaultY)) + "%";
        case ParamKind::Angle: return formatNumber(fixedValue(param.defaultAngle)) + " degrees";
        case ParamKind::Slider: return formatNumber(param.defaultValue) + (param.percent ? "%" : "");
    }
    return {};
}

std::string describeRange(const ParamInfo& param) {
    switch (param.kind) {
        case ParamKind::Popup: {
            std::string s;
            for (std::size_t i = 0; i < param.choices.size(); ++i)
                s += (i ? " | " : "") + std::to_string(i + 1) + " " + param.choices[i];
            return s;
        }
        case ParamKind::Color: return "R,G,B 0-255 or #RRGGBB";
        case ParamKind::Point: return "X,Y in pixels or percent";
        case ParamKind::Angle: return "degrees, unbounded";
        case ParamKind::Slider:
            return formatNumber(param.validMin) + " to " + formatNumber(param.validMax) + (param.percent ? " %" : "");
    }
    return {};
}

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
        switch (p.kind) {
            case ParamKind::Popup:
                j["choices"] = p.choices;
                j["default"] = p.defaultChoice;
                break;
            case ParamKind::Color:
                j["default"] = {p.defaultColor[1], p.defaultColor[2], p.defaultColor[3]};
                break;
            case ParamKind::Point:
                j["unit"] = "percent of the output size";
                j["default"] = {fixedValue(p.defaultX), fixedValue(p.defaultY)};
                break;
            case ParamKind::Angle:
                j["unit"] = "degrees";
                j["default"] = fixedValue(p.defaultAngle);
                break;
            case ParamKind::Slider:
                j["min"] = p.validMin;
                j["max"] = p.validMax;
                j["default"] = p.defaultValue;
                j["precision"] = p.precision;
                j["percent"] = p.percent;
                break;
        }
        if (const std::string purpose = describePurpose(p.name); !purpose.empty()) j["description"] = purpose;
        list.push_back(std::move(j));
    }
    return list.dump(2) + "\n";
}

std::string pluginVersionText(std::uint32_t packed) {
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
