/*
 * Serves the effect's calls to its host with plain functions and prebuilt suite tables.
 * acquireStandInSuite matches a suite by exact name and version and hands out a pointer to a
 * shared static table; the world table reads the format stored behind a HostWorld. recordAddParam
 * finds its ParamRecorder through the effect reference, stores the definition, then lets the
 * optional answer decide the result.
 */
#include "host/stand_in/stand_ins.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/stand_in/iteration_pool.h"
#include "host/stand_in/poison.h"

namespace brimvale::hostsim {

int ansiSprintf(A_char* buffer, const A_char* format, ...) {
    va_list args;
    va_start(args, format);
    // The bound includes the terminator, so longer text is cut and still terminated. The return
    // value is the full formatted length, which can exceed what was stored.
    const int written = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
    va_end(args);
    return written;
}

A_char* ansiStrcpy(A_char* dest, const A_char* src) { return std::strcpy(dest, src); }

PF_EffectWorld layerWorld(void* data, A_long rowbytes, A_long width, A_long height) {
    PF_EffectWorld world = poisoned<PF_EffectWorld>();
    world.data = static_cast<PF_PixelPtr>(data);
    world.rowbytes = rowbytes;
    world.width = width;
    world.height = height;
    return world;
}

HostWorld hostWorld(void* data, A_long rowbytes, A_long width, A_long height, PF_PixelFormat format) {
    return {layerWorld(data, rowbytes, width, height), format};
}

PF_Err hostWorldPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) {
    if (world == nullptr || format == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    // The world is the first member of a standard-layout HostWorld.
    *format = reinterpret_cast<const HostWorld*>(world)->format;
    return PF_Err_NONE;
}

PF_ANSICallbacksSuite1 ansiSuite() {
    PF_ANSICallbacksSuite1 suite = poisoned<PF_ANSICallbacksSuite1>();
    suite.sprintf = ansiSprintf;
    suite.strcpy = ansiStrcpy;
    return suite;
}

PF_WorldSuite2 worldSuite(PF_Err (*getPixelFormat)(const PF_EffectWorld*, PF_PixelFormat*)) {
    PF_WorldSuite2 suite = poisoned<PF_WorldSuite2>();
    suite.PF_GetPixelFormat = getPixelFormat;
    return suite;
}

SPErr acquireStandInSuite(const char* name, int version, const void** suite) {
    // Function-local statics are built once, even under concurrent first calls, and keep their
    // addresses, so the pointers handed out stay valid after a release.
    static const PF_ANSICallbacksSuite1 ansi = ansiSuite();
    static const PF_WorldSuite2 worlds = worldSuite(hostWorldPixelFormat);
    static const PF_Iterate8Suite1 iterate1 = iterateSuite<PF_Iterate8Suite1>();
    static const PF_Iterate8Suite2 iterate2 = iterateSuite<PF_Iterate8Suite2>();
    if (name == nullptr || suite == nullptr) return kSuiteNotFound;
    if (std::strcmp(name, kPFANSISuite) == 0 && version == kPFANSISuiteVersion1) {
        *suite = &ansi;
        return 0;
    }
    if (std::strcmp(name, kPFWorldSuite) == 0 && version == kPFWorldSuiteVersion2) {
        *suite = &worlds;
        return 0;
    }
    if (std::strcmp(name, kPFIterate8Suite) == 0 && version == kPFIterate8SuiteVersion1) {
        *suite = &iterate1;
        return 0;
    }
    if (std::strcmp(name, kPFIterate8Suite) == 0 && version == kPFIterate8SuiteVersion2) {
        *suite = &iterate2;
        return 0;
    }
    *suite = nullptr;
    return kSuiteNotFound;
}

SPErr releaseStandInSuite(const char* /*name*/, int /*version*/) { return 0; }

PF_Err recordAddParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def) {
    auto* recorder = reinterpret_cast<ParamRecorder*>(effect_ref);
    if (recorder == nullptr || def == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    AddedParam& param = recorder->added.emplace_back();
    param.index = index;
    // A byte copy keeps the definition whole, whichever union member the effect filled.
    std::memcpy(&param.def, def, sizeof param.def);
    // Set before the answer is asked, so the entry holds a defined result even if the answer
    // throws.
    param.result = PF_Err_NONE;
    const int call = static_cast<int>(recorder->added.size());
    if (recorder->answer) {
        const AddedParam copy = param;  // the answer may throw or add more
        const PF_Err result = recorder->answer(call, copy);
        // Looked up again by index, since definitions added by the answer may have reallocated the
        // vector and left param dangling. The third call has call = 3 and updates added[2].
        recorder->added[static_cast<std::size_t>(call - 1)].result = result;
        return result;
    }
    return PF_Err_NONE;
}

}  // namespace brimvale::hostsim
