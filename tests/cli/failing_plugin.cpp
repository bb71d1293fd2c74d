// A plug-in that declares no parameters and fails every render, so that the
// tool's handling of a command error can be seen.
#include "host/effect_api.h"

extern "C" __attribute__((visibility("default"))) PF_Err EffectMain(PF_Cmd cmd, PF_InData*, PF_OutData* out,
                                                                    PF_ParamDef**, PF_LayerDef*, void*) {
    if (cmd == PF_Cmd_PARAMS_SETUP) out->num_params = 1;
    return cmd == PF_Cmd_RENDER ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE;
}
