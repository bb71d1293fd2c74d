// What a host serves the effect, as both stand-in hosts serve it: the two
// suites the effect acquires, the string copy of the utility callbacks, the
// recording of parameter definitions, and frame buffers that carry their
// pixel format for the World Suite to report.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "host/effect_api.h"

namespace brimvale::hostsim {

// The broker's answer for a suite it does not offer ('S!Fd'; any non-zero).
inline constexpr SPErr kSuiteNotFound = 0x53214664;

// sprintf of the ANSI suite. The host is not told the buffer's size; the
// only buffer the effect writes through it is return_msg, so no more is
// written than that holds.
int ansiSprintf(A_char* buffer, const A_char* format, ...);
A_char* ansiStrcpy(A_char* dest, const A_char* src);

// A frame buffer as this host makes it: the record the effect sees, then the
// host's own knowledge of it. Only worlds made so may be handed to the
// effect as the output, since their format is read from behind the record.
struct HostWorld {
    PF_EffectWorld world;
    PF_PixelFormat format;
};
static_assert(std::is_standard_layout_v<HostWorld>);

// A world with the four members the effect reads set, the rest poisoned.
PF_EffectWorld layerWorld(void* data, A_long rowbytes, A_long width, A_long height);
HostWorld hostWorld(void* data, A_long rowbytes, A_long width, A_long height, PF_PixelFormat format);

// PF_GetPixelFormat of the World Suite for worlds made by hostWorld().
PF_Err hostWorldPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format);

// The suites as records: every entry the effect must not call is poisoned.
PF_ANSICallbacksSuite1 ansiSuite();
PF_WorldSuite2 worldSuite(PF_Err (*getPixelFormat)(const PF_EffectWorld*, PF_PixelFormat*));

// A broker that needs no host behind it: the ANSI suite (version 1), the
// World Suite (version 2) for hostWorld() worlds and the iteration suite
// (versions 1 and 2, on the process's iteration pool), built once and never
// changed; releasing does nothing.
SPErr acquireStandInSuite(const char* name, int version, const void** suite);
SPErr releaseStandInSuite(const char* name, int version);

// add_param, recording each definition whole as the host copies it. The
// effect reference handed to the effect must point at a ParamRecorder.
struct AddedParam {
    PF_ParamIndex index;
    PF_ParamDef def;  // every byte, as the effect filled it
    PF_Err result;    // what the host answered
};
struct ParamRecorder {
    std::vector<AddedParam> added;  // the refused ones too
    // The host's answer to call number `call` (from 1); may throw into the
    // effect. Unset: every definition is accepted.
    std::function<PF_Err(int call, const AddedParam& param)> answer;
};
PF_Err recordAddParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
inline PF_ProgPtr effectRefOf(ParamRecorder& recorder) { return reinterpret_cast<PF_ProgPtr>(&recorder); }

}  // namespace brimvale::hostsim
