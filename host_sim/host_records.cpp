/*
 * Poisons all four blocks first, then overwrites the few fields a host fills, aiming the input
 * record at the callback table and broker held in the same object.
 */
#include "host_sim/host_records.h"

#include "host_sim/poison.h"

namespace brimvale::hostsim {

HostRecords::HostRecords(const HostCallbacks& callbacks, PF_ProgPtr effectRef, A_long applId)
    : in(poisoned<PF_InData>()),
      out(poisoned<PF_OutData>()),
      basic_(poisoned<SPBasicSuite>()),
      utils_(poisoned<PF_UtilCallbacks>()) {
    basic_.AcquireSuite = callbacks.acquireSuite;
    basic_.ReleaseSuite = callbacks.releaseSuite;
    utils_.ansi.strcpy = callbacks.strcpy;
    in.inter.add_param = callbacks.addParam;
    in.utils = &utils_;
    in.effect_ref = effectRef;
    in.appl_id = applId;
    in.pica_basicP = &basic_;
    // A command may write no message, as aboutCommand does for one host, so the buffer must
    // already read as empty.
    out.return_msg[0] = '\0';
}

}  // namespace brimvale::hostsim
