// The library's two exported entry points.
#include "plugin/commands.h"
#include "plugin/effect_identity.h"
#include "plugin/export.h"

namespace {

const A_u_char* hostString(const char* text) { return reinterpret_cast<const A_u_char*>(text); }

}  // namespace

// Registration by call: hands the effect's identity to the host's callback
// and returns whatever the callback returns.
BRIMVALE_EXPORT PF_Err PluginDataEntryFunction(PF_PluginDataPtr inPtr, PF_PluginDataCB inPluginDataCallBackPtr,
                                               SPBasicSuite* /*inSPBasicSuitePtr*/,
                                               const char* /*inHostName*/, const char* /*inHostVersion*/) {
    using namespace brimvale::identity;
    return inPluginDataCallBackPtr(inPtr, hostString(kDisplayName), hostString(kMatchName),
                                   hostString(kCategory), hostString(kEntryPointName),
                                   static_cast<A_long>(kEffectKind), kApiVersionMajor, kApiVersionMinor,
                                   kReservedInfo);
}

// The command entry. No exception leaves it: an integer thrown by a handler
// is a host error code and becomes the result; anything else is reported as
// damaged internal state.
BRIMVALE_EXPORT PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                  PF_LayerDef* output, void* extra) {
    try {
        switch (cmd) {
        case PF_Cmd_ABOUT:
            return brimvale::aboutCommand(in_data, out_data);
        case PF_Cmd_GLOBAL_SETUP:
            return brimvale::globalSetupCommand(out_data);
        case PF_Cmd_PARAMS_SETUP:
            return brimvale::paramsSetupCommand(in_data, out_data);
        case PF_Cmd_RENDER:
            return brimvale::renderCommand(in_data, params, output);
        case PF_Cmd_SMART_PRE_RENDER:
            return brimvale::smartPreRenderCommand(in_data, static_cast<PF_PreRenderExtra*>(extra));
        case PF_Cmd_SMART_RENDER:
            return brimvale::smartRenderCommand(in_data, static_cast<PF_SmartRenderExtra*>(extra));
        default:
            return PF_Err_NONE;
        }
    } catch (PF_Err err) {
        return err;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}
