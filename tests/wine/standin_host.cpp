/*
 * Plays the host's side of the effect interface: it builds the input records, answers the
 * callbacks and forwards one command at a time to EffectMain. Each send points the file-wide
 * `current` at the caller's log and, for a render, at the output world, calls the effect, then
 * clears it again. The callbacks read that state, so they give useful answers only while a command
 * is running. Parameter registration uses a second file-wide pointer in the same way.
 */
#include "standin_host.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace brimvale::standin {
namespace {

// Callbacks carry no context pointer, so the host keeps the state of the one
// command in flight here. Commands are sent from one thread at a time.
struct CommandState {
    // Null when the caller wants no log; the suite callbacks then skip their counting.
    SuiteLog* suites = nullptr;
    // Set only by render. While it is null, getPixelFormat refuses every world.
    const HostWorld* output = nullptr;
};
CommandState current;

A_long hostSprintf(A_char* buffer, const A_char* format, ...) {
    va_list args;
    va_start(args, format);
    // The callback receives no buffer size, so the limit is the message length plus its
    // terminator, and the effect must pass a buffer at least that large. Longer text is cut, yet
    // the returned count is the full length.
    const int n = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
    va_end(args);
    return n;
}

PF_Err getPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) {
    // Compares addresses, not contents: a copy of the output world, or the input world, is
    // refused.
    if (current.output == nullptr || world != &current.output->world) return PF_Err_BAD_CALLBACK_PARAM;
    *format = current.output->format;
    return PF_Err_NONE;
}

A_char* hostStrcpy(A_char* dest, const A_char* src) { return std::strcpy(dest, src); }

// Declared ahead because the Callbacks constructor stores these two, while acquireSuite itself
// needs callbacks().
SPErr acquireSuite(const char* name, A_long version, const void** suite);
SPErr releaseSuite(const char* name, A_long version);

// Filled by member name, so the host also builds against the SDK's records.
struct Callbacks {
    // The records start zeroed, so every callback the constructor does not assign stays null. An
    // effect that begins to use another one needs it added there.
    PF_ANSICallbacksSuite1 ansiSuite{};
    PF_WorldSuite2 worldSuite{};
    SPBasicSuite basicSuite{};
    PF_UtilCallbacks utilCallbacks{};
    Callbacks() {
        ansiSuite.sprintf = hostSprintf;
        worldSuite.PF_GetPixelFormat = getPixelFormat;
        basicSuite.AcquireSuite = acquireSuite;
        basicSuite.ReleaseSuite = releaseSuite;
        utilCallbacks.ansi.strcpy = hostStrcpy;
    }
};
Callbacks& callbacks() {
    // One instance for the whole process, so the suite pointers handed to the effect stay valid
    // between commands.
    static Callbacks instance;
    return instance;
}

constexpr SPErr kSuiteNotFound = 0x53215375;  // 'S!Su'

SPErr acquireSuite(const char* name, A_long version, const void** suite) {
    *suite = nullptr;
    // Name and version must both match; a known suite asked for in another version counts as not
    // found.
    if (std::strcmp(name, kPFANSISuite) == 0 && version == kPFANSISuiteVersion1) *suite = &callbacks().ansiSuite;
    if (std::strcmp(name, kPFWorldSuite) == 0 && version == kPFWorldSuiteVersion2) *suite = &callbacks().worldSuite;
    if (*suite == nullptr) return kSuiteNotFound;
    // Only successful acquisitions are logged, so an effect that releases each suite it got leaves
    // `acquired` equal to `released`.
    if (current.suites != nullptr) {
        ++current.suites->acquired;
        current.suites->names.emplace_back(name);
    }
    return 0;
}

SPErr releaseSuite(const char* /*name*/, A_long /*version*/) {
    // Nothing is freed, since the suites are static; the count is all a release changes.
    if (current.suites != nullptr) ++current.suites->released;
    return 0;
}

std::vector<AddedParam>* addedParams = nullptr;

PF_Err addParam(PF_ProgPtr /*effect_ref*/, PF_ParamIndex index, PF_ParamDefPtr def) {
    // Stores a copy of the definition, so the effect may reuse one record for all its parameters.
    // Outside paramsSetup the pointer is null and the definition is accepted but dropped.
    if (addedParams != nullptr) addedParams->push_back({index, *def});
    return PF_Err_NONE;
}

PF_InData freshInData() {
    PF_InData in{};
    in.inter.add_param = addParam;
    in.utils = &callbacks().utilCallbacks;
    in.effect_ref = nullptr;
    in.appl_id = 0x46584654;  // 'FXTF', the compositing host itself
    in.pica_basicP = &callbacks().basicSuite;
    return in;
}

// 16.16 fixed point, rounded to the nearest step: 137.5 becomes 137.5 * 65536 = 9011200. The whole
// part has to fit in 16 signed bits.
PF_Fixed toFixed(double v) { return static_cast<PF_Fixed>(std::lround(v * 65536.0)); }

PF_ParamDef popup(A_long value) {
    PF_ParamDef p{};
    p.param_type = PF_Param_POPUP;
    p.u.pd.value = value;
    return p;
}
PF_ParamDef slider(double value) {
    PF_ParamDef p{};
    p.param_type = PF_Param_FLOAT_SLIDER;
    p.u.fs_d.value = value;
    return p;
}
PF_ParamDef color(PF_Pixel value) {
    PF_ParamDef p{};
    p.param_type = PF_Param_COLOR;
    p.u.cd.value = value;
    return p;
}
// Scales a fraction to pixels first: x 0.5 on a world 1920 wide is pixel 960, stored as 62914560.
PF_ParamDef point(double x, double y, const PF_LayerDef& world) {
    PF_ParamDef p{};
    p.param_type = PF_Param_POINT;
    p.u.td.x_value = toFixed(x * world.width);
    p.u.td.y_value = toFixed(y * world.height);
    return p;
}

}  // namespace

std::size_t pixelBytes(PF_PixelFormat format) {
    switch (format) {
    case PF_PixelFormat_ARGB64:
        return sizeof(PF_Pixel16);
    case PF_PixelFormat_ARGB128:
        return sizeof(PF_PixelFloat);
    default:
        return sizeof(PF_Pixel8);
    }
}

// Suits commands that need neither parameters nor an output world, as those arguments are null.
// `out` belongs to the caller and keeps what the effect wrote.
PF_Err sendCommand(EffectMainFn effectMain, PF_Cmd cmd, PF_OutData& out, SuiteLog* suites) {
    PF_InData in = freshInData();
    current = {suites, nullptr};
    const PF_Err err = effectMain(cmd, &in, &out, nullptr, nullptr, nullptr);
    // Drops the pointers to the caller's objects, which may not outlive this call.
    current = {};
    return err;
}

PF_Err paramsSetup(EffectMainFn effectMain, PF_OutData& out, std::vector<AddedParam>& added) {
    // Must be set before the command goes out, because the effect calls add_param from inside it.
    // New records are appended to whatever `added` already holds.
    addedParams = &added;
    const PF_Err err = sendCommand(effectMain, PF_Cmd_PARAMS_SETUP, out);
    addedParams = nullptr;
    return err;
}

PF_Err render(EffectMainFn effectMain, const HostValues& v, const HostWorld& input, const HostWorld& output,
              SuiteLog* suites) {
    const PF_LayerDef& world = output.world;
    // The index is the effect's parameter number, with the input layer at 0, so this order has to
    // follow the order in which the effect declares them.
    PF_ParamDef defs[17] = {};
    defs[0].param_type = PF_Param_LAYER;
    // Copies the layer record only; its pixels stay in the caller's buffer.
    defs[0].u.ld = input.world;
    defs[1] = popup(v.model);
    defs[2] = color(v.colorA);
    defs[3] = color(v.colorB);
    defs[4] = popup(v.rampShape);
    defs[5] = point(v.startX, v.startY, world);
    defs[6] = point(v.endX, v.endY, world);
    defs[7] = slider(v.midpoint);
    defs[8] = slider(v.curve);
    defs[9] = slider(v.infiltration);
    defs[10] = slider(v.scatter);
    defs[11] = slider(v.scatterScale);
    defs[12].param_type = PF_Param_ANGLE;
    defs[12].u.ad.value = toFixed(v.evolutionDegrees);
    defs[13] = slider(v.seed);
    defs[14] = slider(v.colorMood);
    defs[15] = popup(v.blendMode);
    defs[16] = slider(v.opacity);
    PF_ParamDef* params[17];
    for (int i = 0; i < 17; ++i) params[i] = &defs[i];

    PF_InData in = freshInData();
    PF_OutData out{};
    // The World Suite recognises the output by address: hand over this record's world.
    HostWorld outputRecord = output;
    current = {suites, &outputRecord};
    const PF_Err err = effectMain(PF_Cmd_RENDER, &in, &out, params, &outputRecord.world, nullptr);
    current = {};
    return err;
}

}  // namespace brimvale::standin
