#include "plugin/commands.h"
#include "plugin/effect_identity.h"
#include "plugin/module_pin.h"

namespace brimvale {

// The identity is written without the host API; both must agree on the
// packing of the version and on the flag bits.
static_assert(identity::kEffectVersion == PF_VERSION(identity::kVersionMajor, identity::kVersionMinor,
                                                     identity::kVersionFix, identity::kVersionStage,
                                                     identity::kVersionBuild));
static_assert(static_cast<A_long>(identity::kVersionStage) == PF_Stage_DEVELOP);
static_assert(identity::kGlobalOutFlags ==
              static_cast<std::uint32_t>(PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_SEND_UPDATE_PARAMS_UI));
static_assert(identity::kGlobalOutFlags2 ==
              static_cast<std::uint32_t>(PF_OutFlag2_SUPPORTS_SMART_RENDER | PF_OutFlag2_FLOAT_COLOR_AWARE |
                                        PF_OutFlag2_SUPPORTS_THREADED_RENDERING));

// Reports version and capabilities and pins the library in memory; the
// effect keeps no global data.
PF_Err globalSetupCommand(PF_OutData* out_data) {
    pinModule();
    out_data->my_version = identity::kEffectVersion;
    out_data->out_flags = static_cast<PF_OutFlags>(identity::kGlobalOutFlags);
    out_data->out_flags2 = static_cast<PF_OutFlags2>(identity::kGlobalOutFlags2);
    return PF_Err_NONE;
}

}  // namespace brimvale
