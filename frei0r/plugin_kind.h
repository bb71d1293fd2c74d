// What sets the two frei0r plug-ins apart. frei0r gives each shared object one
// type, so the filter (the gradient over the frame) and the source (the
// gradient alone) are two objects built from the same sources, each with its
// own kind; the entry points (entry_points.cpp) read it.
#pragma once

#include <span>

#include "plugin/param_table.h"

namespace brimvale::frei0r {

struct PluginKind {
    int type;  // F0R_PLUGIN_TYPE_FILTER or F0R_PLUGIN_TYPE_SOURCE
    const char* name;
    const char* explanation;
    std::span<const ParamIndex> params;  // the table rows it shows, in frei0r's order
};

// Defined once in each plug-in: filter_kind.cpp or source_kind.cpp.
extern const PluginKind kPluginKind;

}  // namespace brimvale::frei0r
