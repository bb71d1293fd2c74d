#include "plugin/commands.h"
#include "plugin/effect_identity.h"
#include "plugin/scoped_suite.h"

namespace brimvale {

// Writes "Brimvale, v1.0", a carriage return and the description into the
// host's message buffer. The second host application shows its own about
// box, so nothing is written there.
PF_Err aboutCommand(const PF_InData* in_data, PF_OutData* out_data) {
    if (in_data->appl_id == static_cast<A_long>(fourCharCode("PrMr"))) return PF_Err_NONE;
    if (in_data->pica_basicP == nullptr) throw PF_Err{PF_Err_BAD_CALLBACK_PARAM};

    const ScopedSuite<PF_ANSICallbacksSuite1> ansi(in_data->pica_basicP, kPFANSISuite,
                                                   kPFANSISuiteVersion1);
    if (ansi.get() == nullptr) throw PF_Err{PF_Err_BAD_CALLBACK_PARAM};
    ansi.get()->sprintf(out_data->return_msg, "%s, v%d.%d\r%s", identity::kDisplayName,
                        static_cast<int>(identity::kVersionMajor),
                        static_cast<int>(identity::kVersionMinor), identity::kDescription);
    return PF_Err_NONE;
}

}  // namespace brimvale
