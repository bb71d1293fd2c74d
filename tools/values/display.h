// What the tool shows people: the parameter listing, its machine-readable
// form and version texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "values.h"

namespace brimvale::cli {

const char* kindName(ParamKind kind);

// A parameter's default and accepted values in the units a user types.
std::string describeDefault(const ParamInfo& param);
std::string describeRange(const ParamInfo& param);

// One line on what a parameter of this effect does, from the effect's own
// parameter table compiled into the tool (the host's records carry no such
// text); empty for a name the table does not hold (another plug-in's).
std::string describePurpose(const std::string& name);

// `brimvale params`: a heading, then one line per parameter.
std::string parameterTable(const std::vector<ParamInfo>& params);

// `brimvale params --json`: the parameter set as the plug-in declares it.
std::string parameterJson(const std::vector<ParamInfo>& params);

// An effect version as packed in my_version: "1.0 build 1", "1.2.3 build 40".
std::string pluginVersionText(std::uint32_t packed);

// "brimvale 1.1.0 (plug-in 1.0 build 1)": what --version prints and files record.
std::string softwareText(std::uint32_t pluginVersion);

}  // namespace brimvale::cli
