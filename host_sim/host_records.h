// The blocks a host passes with one command, built whole at the host's size:
// PF_InData with its utility callbacks and suite broker, and PF_OutData.
// Everything the effect must not read is poisoned; a host fills only the
// callbacks, the effect reference, the application id and the broker, and
// clears the message buffer. The records point into each other, so they
// stay where they were made.
#pragma once

#include "host/effect_api.h"

namespace brimvale::hostsim {

struct HostCallbacks {
    SPErr (*acquireSuite)(const char* name, int version, const void** suite);
    SPErr (*releaseSuite)(const char* name, int version);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
    PF_Err (*addParam)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
};

class HostRecords {
public:
    HostRecords(const HostCallbacks& callbacks, PF_ProgPtr effectRef, A_long applId);
    HostRecords(const HostRecords&) = delete;
    HostRecords& operator=(const HostRecords&) = delete;

    PF_InData in;
    PF_OutData out;

private:
    SPBasicSuite basic_;
    PF_UtilCallbacks utils_;
};

}  // namespace brimvale::hostsim
