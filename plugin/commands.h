// The command handlers EffectMain dispatches to. A handler fails by
// returning a PF_Err or by throwing one (an integer); EffectMain turns either
// into the command's result.
#pragma once

#include "host/effect_api.h"

namespace brimvale {

PF_Err aboutCommand(const PF_InData* in_data, PF_OutData* out_data);
PF_Err globalSetupCommand(PF_OutData* out_data);
PF_Err paramsSetupCommand(const PF_InData* in_data, PF_OutData* out_data);
PF_Err renderCommand(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err smartPreRenderCommand(const PF_InData* in_data, PF_PreRenderExtra* extra);
PF_Err smartRenderCommand(const PF_InData* in_data, PF_SmartRenderExtra* extra);

}  // namespace brimvale
