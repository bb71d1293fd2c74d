// The blocks a host passes with one command, built whole at the host's size:
// PF_InData with its utility callbacks and suite broker, and PF_OutData.
// Everything the effect must not read is poisoned; a host fills only the
// callbacks, the effect reference, the application id and the broker, and
// clears the message buffer, and for a render describes the layer
// (describeLayer). The records point into each other, so they stay where
// they were made.
#pragma once

#include "host/effect_api.h"

namespace brimvale::hostsim {

struct HostCallbacks {
    SPErr (*acquireSuite)(const char* name, int version, const void** suite);
    SPErr (*releaseSuite)(const char* name, int version);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
    PF_Err (*addParam)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
    // Null: the user never stops a render.
    PF_Err (*abort)(PF_ProgPtr effect_ref) = nullptr;
};

// What a host says of the layer a render is for: its size at full
// resolution, the downsample factors of the buffers, the pixel aspect ratio,
// and where the layer's top-left corner lies in an input buffer an earlier
// effect expanded (points are then given in that buffer's pixels).
struct LayerDescription {
    A_long width, height;
    PF_RationalScale downsampleX{1, 1};
    PF_RationalScale downsampleY{1, 1};
    PF_RationalScale pixelAspect{1, 1};
    A_long originX = 0, originY = 0;
};

// The layer members of PF_InData. The output's origin stays 0: the effect
// never moves it.
void describeLayer(PF_InData& in, const LayerDescription& layer);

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
