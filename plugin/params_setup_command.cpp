#include <cstring>

#include "plugin/commands.h"
#include "plugin/param_table.h"

namespace brimvale {

namespace {

// The definition of one row, with its default as the value; returns the
// index to add it at.
PF_ParamIndex define(const PF_InData* in, const ParamEntry& e, PF_ParamDef& def) {
    std::memset(&def, 0, sizeof def);
    def.param_type = e.kind;
    def.flags = e.flags;
    return paramKind(e.kind).define(in, e, def);
}

}  // namespace

// Declares the parameter table in position order. The host copies each
// definition during add_param, so one record serves all. Any refused
// addition ends the set-up with the host's error and num_params unwritten:
// the render command reads parameters by position and must not run against
// a shorter list.
PF_Err paramsSetupCommand(const PF_InData* in_data, PF_OutData* out_data) {
    PF_ParamDef def;
    for (const ParamEntry& e : kParamTable) {
        const PF_ParamIndex index = define(in_data, e, def);
        if (const PF_Err err = in_data->inter.add_param(in_data->effect_ref, index, &def)) return err;
    }
    out_data->num_params = PARAM_COUNT;
    return PF_Err_NONE;
}

}  // namespace brimvale
