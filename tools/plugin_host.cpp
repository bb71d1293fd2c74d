/*
 * Loads an effect library and plays the host for it: each command goes through one entry point
 * with freshly built input records, callbacks and a small suite broker. The constructor resolves
 * the entry point and runs the global set-up; the parameter set-up then collects the effect's
 * definitions, and rendering overlays the user's values on copies of them. Effect error codes
 * become UsageError. The pixel format of the running render sits in a file-wide variable, because
 * the suite callback that reports it has no other link to the host object.
 */
#include "plugin_host.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace brimvale::cli {

namespace {

// The suite broker's answer for a suite it does not have ('S!Fd').
constexpr SPErr kSuiteNotFound = 0x53214664;
// Our own application code; only Premiere's 'PrMr' changes the effect's behaviour.
constexpr A_long kApplicationId = 0x4276436C;  // 'BvCl'
// The ANSI suite's sprintf is not told the buffer size; the only buffer the
// effect writes through it is return_msg.
constexpr std::size_t kMessageBytes = PF_MAX_EFFECT_MSG_LEN + 1;

// Valid only while a render command runs; at other times the suite answers PF_PixelFormat_INVALID.
// The whole process shares it, so renders must not overlap.
PF_PixelFormat activeFormat = PF_PixelFormat_INVALID;

A_long ansiSprintf(A_char* buffer, const A_char* format, ...) {
    va_list args;
    va_start(args, format);
    // The result is the length the full text needs, so it exceeds what was stored when the text is
    // cut.
    const int n = std::vsnprintf(buffer, kMessageBytes, format, args);
    va_end(args);
    return n;
}

A_char* ansiStrcpy(A_char* dest, const A_char* src) { return std::strcpy(dest, src); }

PF_Err getPixelFormat(const PF_EffectWorld* /*world*/, PF_PixelFormat* format) {
    // Input and output of one render always share the depth.
    *format = activeFormat;
    return PF_Err_NONE;
}

// The braces zero the whole record first, so each callback not assigned here is null and an effect
// must not call it.
PF_ANSICallbacksSuite1 ansiSuite = [] {
    PF_ANSICallbacksSuite1 s{};
    s.sprintf = ansiSprintf;
    return s;
}();

PF_WorldSuite2 worldSuite = [] {
    PF_WorldSuite2 s{};
    s.PF_GetPixelFormat = getPixelFormat;
    return s;
}();

// Name and version must both match; a known name with another version is refused. On refusal the
// caller's pointer is cleared, so it holds no stale suite.
SPErr acquireSuite(const char* name, A_long version, const void** suite) {
    if (std::strcmp(name, kPFANSISuite) == 0 && version == kPFANSISuiteVersion1) {
        *suite = &ansiSuite;
        return 0;
    }
    if (std::strcmp(name, kPFWorldSuite) == 0 && version == kPFWorldSuiteVersion2) {
        *suite = &worldSuite;
        return 0;
    }
    *suite = nullptr;
    return kSuiteNotFound;
}

// The suites are static objects, so acquiring counts nothing and releasing has nothing to free.
SPErr releaseSuite(const char* /*name*/, A_long /*version*/) { return 0; }

SPBasicSuite basicSuite = [] {
    SPBasicSuite s{};
    s.AcquireSuite = acquireSuite;
    s.ReleaseSuite = releaseSuite;
    return s;
}();

PF_UtilCallbacks utilCallbacks = [] {
    PF_UtilCallbacks u{};
    u.ansi.strcpy = ansiStrcpy;
    return u;
}();

// Collects the definitions of one parameter set-up; the effect reference the
// effect passes back to add_param points here.
struct ParamCollector {
    std::vector<PF_ParamDef> defs;
};

PF_Err addParam(PF_ProgPtr effectRef, PF_ParamIndex index, PF_ParamDefPtr def) {
    auto* collector = reinterpret_cast<ParamCollector*>(effectRef);
    if (!collector || !def) return PF_Err_BAD_CALLBACK_PARAM;
    // Appended (-1) or added at its own position, which must be the next one.
    const auto next = static_cast<PF_ParamIndex>(collector->defs.size() + 1);
    // Position 0 belongs to the input layer, so numbering starts at 1. With two definitions held,
    // next is 3: index -1 or 3 is accepted, while 2 or 4 is refused and nothing is stored.
    if (index != -1 && index != next) return PF_Err_INVALID_INDEX;
    // The copy is shallow: a popup's namesptr still points at the effect's own text, which
    // describe reads after the command has returned.
    collector->defs.push_back(*def);
    return PF_Err_NONE;
}

std::string nameOf(const PF_ParamDef& def) {
    // The name is a fixed array, so the length is bounded in case the text fills it without a
    // terminator.
    return std::string(def.name, strnlen(def.name, sizeof def.name));
}

ParamInfo describe(const PF_ParamDef& def, int position) {
    ParamInfo info;
    info.name = nameOf(def);
    info.position = position;
    switch (def.param_type) {
        case PF_Param_POPUP: {
            info.kind = ParamKind::Popup;
            const char* names = def.u.pd.u.namesptr;
            std::string all = names ? names : "";
            std::size_t start = 0;
            // Splits the names at each bar, stopping at the declared count or the last name,
            // whichever comes first. "A|B|C" with 3 choices gives A (start 0), B (start 2) and C
            // (start 4, no bar left); with 2 choices C is dropped.
            for (int i = 0; i < def.u.pd.num_choices; ++i) {
                const std::size_t bar = all.find('|', start);
                info.choices.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            info.defaultChoice = def.u.pd.dephault;
            break;
        }
        case PF_Param_COLOR:
            info.kind = ParamKind::Color;
            // Stored as alpha, red, green, blue; setValue relies on alpha being at index 0.
            info.defaultColor[0] = def.u.cd.dephault.alpha;
            info.defaultColor[1] = def.u.cd.dephault.red;
            info.defaultColor[2] = def.u.cd.dephault.green;
            info.defaultColor[3] = def.u.cd.dephault.blue;
            break;
        case PF_Param_POINT:
            info.kind = ParamKind::Point;
            info.defaultX = def.u.td.x_dephault;
            info.defaultY = def.u.td.y_dephault;
            break;
        case PF_Param_ANGLE:
            info.kind = ParamKind::Angle;
            info.defaultAngle = def.u.ad.dephault;
            break;
        case PF_Param_FLOAT_SLIDER:
            info.kind = ParamKind::Slider;
            info.validMin = def.u.fs_d.valid_min;
            info.validMax = def.u.fs_d.valid_max;
            info.defaultValue = def.u.fs_d.dephault;
            info.precision = def.u.fs_d.precision;
            info.percent = (def.u.fs_d.display_flags & PF_ValueDisplayFlag_PERCENT) != 0;
            break;
        default:
            throw UsageError("plug-in parameter \"" + info.name + "\" has a type this tool does not handle (" +
                             std::to_string(def.param_type) + ")");
    }
    return info;
}

// Writes only the current value, so the definition's ranges, flags and defaults stay as the effect
// declared them.
void setValue(PF_ParamDef& def, const ParamInfo& info, const UserValue& value) {
    switch (info.kind) {
        case ParamKind::Popup: def.u.pd.value = static_cast<A_long>(value.v[0]); break;
        case ParamKind::Color:
            // The user's colour supplies three channels only, so alpha keeps the effect's default.
            def.u.cd.value.alpha = info.defaultColor[0];
            def.u.cd.value.red = toByte(value.v[0]);
            def.u.cd.value.green = toByte(value.v[1]);
            def.u.cd.value.blue = toByte(value.v[2]);
            break;
        case ParamKind::Point:
            def.u.td.x_value = toFixed(value.v[0], info.name);
            def.u.td.y_value = toFixed(value.v[1], info.name);
            break;
        case ParamKind::Angle: def.u.ad.value = toFixed(value.v[0], info.name); break;
        case ParamKind::Slider: def.u.fs_d.value = value.v[0]; break;
    }
}

// The world borrows the image's pixels: the image must outlive it and its data must not be
// reallocated meanwhile.
PF_LayerDef worldOf(Image& image) {
    PF_LayerDef world{};
    world.data = reinterpret_cast<PF_PixelPtr>(image.data.data());
    world.rowbytes = rowBytes(image);
    world.width = image.width;
    world.height = image.height;
    return world;
}

PF_PixelFormat formatOf(Depth depth) {
    switch (depth) {
        case Depth::U8: return PF_PixelFormat_ARGB32;
        case Depth::U16: return PF_PixelFormat_ARGB64;
        case Depth::F32: return PF_PixelFormat_ARGB128;
    }
    return PF_PixelFormat_INVALID;
}

}  // namespace

std::string errorName(PF_Err err) {
    static const struct {
        PF_Err code;
        const char* name;
    } names[] = {
        {PF_Err_NONE, "PF_Err_NONE"},
        {PF_Err_OUT_OF_MEMORY, "PF_Err_OUT_OF_MEMORY"},
        {PF_Err_INTERNAL_STRUCT_DAMAGED, "PF_Err_INTERNAL_STRUCT_DAMAGED"},
        {PF_Err_INVALID_INDEX, "PF_Err_INVALID_INDEX"},
        {PF_Err_UNRECOGNIZED_PARAM_TYPE, "PF_Err_UNRECOGNIZED_PARAM_TYPE"},
        {PF_Err_INVALID_CALLBACK, "PF_Err_INVALID_CALLBACK"},
        {PF_Err_BAD_CALLBACK_PARAM, "PF_Err_BAD_CALLBACK_PARAM"},
    };
    for (const auto& n : names)
        if (n.code == err) return std::string(n.name) + " (" + std::to_string(err) + ")";
    return "error " + std::to_string(err);
}

PluginHost::PluginHost(const std::string& path) : path_(path) {
    // The library stays loaded for the life of the process: its OpenMP
    // workers may outlive a render.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror also clears it, so the text is fetched once and kept.
        const char* why = dlerror();
        throw UsageError("cannot load plug-in \"" + path + "\": " + (why ? why : "unknown reason"));
    }
    entry_ = reinterpret_cast<EntryPoint>(dlsym(handle, "EffectMain"));
    if (!entry_) throw UsageError("plug-in \"" + path + "\" lacks EffectMain");
    PF_OutData out{};
    // Needs entry_ to be set already, since call goes straight through it.
    check(call(PF_Cmd_GLOBAL_SETUP, &out, nullptr, nullptr), "GLOBAL_SETUP");
    version_ = out.my_version;
}

// The collector and input record live on this stack frame, so the effect must not keep effect_ref
// after the command returns.
PF_Err PluginHost::call(PF_Cmd cmd, PF_OutData* out, PF_ParamDef** params, PF_LayerDef* output) {
    ParamCollector collector;
    PF_InData in{};
    in.inter.add_param = addParam;
    in.utils = &utilCallbacks;
    in.effect_ref = reinterpret_cast<PF_ProgPtr>(&collector);
    in.appl_id = kApplicationId;
    in.pica_basicP = &basicSuite;
    const PF_Err err = entry_(cmd, &in, out, params, output, nullptr);
    // Definitions are taken over only when the set-up succeeds; a failed one leaves defs_ as it
    // was.
    if (cmd == PF_Cmd_PARAMS_SETUP && err == PF_Err_NONE) defs_ = std::move(collector.defs);
    return err;
}

void PluginHost::check(PF_Err err, const char* command) const {
    if (err != PF_Err_NONE)
        throw UsageError("plug-in \"" + path_ + "\" failed " + command + ": " + errorName(err));
}

std::string PluginHost::about() {
    PF_OutData out{};
    check(call(PF_Cmd_ABOUT, &out, nullptr, nullptr), "ABOUT");
    std::string text(out.return_msg, strnlen(out.return_msg, sizeof out.return_msg));
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

const std::vector<ParamInfo>& PluginHost::params() {
    if (paramsReady_) return infos_;
    PF_OutData out{};
    out.num_params = 1;  // the input layer, until the effect declares more
    check(call(PF_Cmd_PARAMS_SETUP, &out, nullptr, nullptr), "PARAMS_SETUP");
    // The declared count includes the input layer: an effect that adds three parameters must
    // report 4.
    if (out.num_params != static_cast<A_long>(defs_.size() + 1))
        throw UsageError("plug-in \"" + path_ + "\" declared " + std::to_string(out.num_params) +
                         " parameters but added " + std::to_string(defs_.size() + 1));
    infos_.clear();
    for (std::size_t i = 0; i < defs_.size(); ++i) infos_.push_back(describe(defs_[i], static_cast<int>(i + 1)));
    // Set last, so a set-up that throws at any earlier step is run again on the next call.
    paramsReady_ = true;
    return infos_;
}

void PluginHost::render(const std::vector<UserValue>& values, Image& input, Image& output) {
    // Must come first: it fills defs_, which sizes and seeds the list below.
    const std::vector<ParamInfo>& infos = params();
    std::vector<PF_ParamDef> defs(defs_.size() + 1);
    defs[0].param_type = PF_Param_LAYER;
    defs[0].u.ld = worldOf(input);
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        defs[i + 1] = defs_[i];
        // Definition i goes to slot i + 1, behind the input layer. Too few values make at() throw
        // std::out_of_range before the effect is called; surplus ones are ignored.
        setValue(defs[i + 1], infos[i], values.at(i));
    }
    std::vector<PF_ParamDef*> list;
    // These pointers aim into defs, which must not grow from here on.
    for (PF_ParamDef& d : defs) list.push_back(&d);
    PF_LayerDef world = worldOf(output);
    activeFormat = formatOf(output.depth);
    PF_OutData out{};
    out.num_params = static_cast<A_long>(defs.size());
    const PF_Err err = call(PF_Cmd_RENDER, &out, list.data(), &world);
    // Reset before the check, because check throws when the render failed.
    activeFormat = PF_PixelFormat_INVALID;
    check(err, "RENDER");
}

}  // namespace brimvale::cli
