#include "plugin_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "host/stand_in/poison.h"
#include "host/stand_in/smart_host.h"
#include "host/stand_in/stand_ins.h"
#include "param_kinds.h"

namespace brimvale::cli {

namespace {

// Our own application code; only Premiere's 'PrMr' changes the effect's behaviour.
constexpr A_long kApplicationId = 0x4276436C;  // 'BvCl'

// The records of one command, made afresh for each: nothing of a command
// outlives it, so this host keeps no state between calls. Suites come from
// the stand-in broker, which needs no host behind it; the effect reference
// points at the recorder of parameter definitions.
struct Command {
    hostsim::ParamRecorder recorder;
    hostsim::HostRecords records{{hostsim::acquireStandInSuite, hostsim::releaseStandInSuite, hostsim::ansiStrcpy,
                                  hostsim::recordAddParam},
                                 hostsim::effectRefOf(recorder), kApplicationId};
};

std::string nameOf(const PF_ParamDef& def) {
    return std::string(def.name, strnlen(def.name, sizeof def.name));
}

ParamInfo describe(const PF_ParamDef& def, int position) {
    ParamInfo info;
    info.name = nameOf(def);
    info.position = position;
    const KindTraits* kind = kindOfHostType(def.param_type);
    if (!kind)
        throw UsageError("plug-in parameter \"" + info.name + "\" has a type this tool does not handle (" +
                         std::to_string(def.param_type) + ")");
    info.kind = kind->kind;
    kind->read(def, info);
    return info;
}

// The effect asks the World Suite for a world's format, which the stand-in
// reads from behind the world record.
hostsim::HostWorld worldOf(Image& image, PF_PixelFormat format) {
    return hostsim::hostWorld(image.data.data(), rowBytes(image), image.width, image.height, format);
}

PF_PixelFormat formatOf(Depth depth) {
    switch (depth) {
        case Depth::U8: return PF_PixelFormat_ARGB32;
        case Depth::U16: return PF_PixelFormat_ARGB64;
        case Depth::F32: return PF_PixelFormat_ARGB128;
    }
    return PF_PixelFormat_INVALID;
}

A_short bitdepthOf(Depth depth) { return depth == Depth::F32 ? 32 : depth == Depth::U16 ? 16 : 8; }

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
        const char* why = dlerror();
        throw UsageError("cannot load plug-in \"" + path + "\": " + (why ? why : "unknown reason"));
    }
    entry_ = reinterpret_cast<EntryPoint>(dlsym(handle, "EffectMain"));
    if (!entry_) throw UsageError("plug-in \"" + path + "\" lacks EffectMain");
    Command command;
    // The flags start clear: an effect sets only those it declares.
    command.records.out.out_flags = 0;
    command.records.out.out_flags2 = 0;
    check(call(PF_Cmd_GLOBAL_SETUP, command.records, nullptr, nullptr), "GLOBAL_SETUP");
    version_ = command.records.out.my_version;
    smart_ = (command.records.out.out_flags2 & PF_OutFlag2_SUPPORTS_SMART_RENDER) != 0;
}

PF_Err PluginHost::call(PF_Cmd cmd, hostsim::HostRecords& records, PF_ParamDef** params, PF_LayerDef* output) {
    return entry_(cmd, &records.in, &records.out, params, output, nullptr);
}

void PluginHost::check(PF_Err err, const char* command) const {
    if (err != PF_Err_NONE)
        throw UsageError("plug-in \"" + path_ + "\" failed " + command + ": " + errorName(err));
}

std::string PluginHost::about() {
    Command command;
    check(call(PF_Cmd_ABOUT, command.records, nullptr, nullptr), "ABOUT");
    const PF_OutData& out = command.records.out;
    std::string text(out.return_msg, strnlen(out.return_msg, sizeof out.return_msg));
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

const std::vector<ParamInfo>& PluginHost::params() {
    if (paramsReady_) return infos_;
    Command command;
    std::vector<hostsim::AddedParam>& added = command.recorder.added;
    // Appended (-1) or added at its own position, which must be the next one.
    command.recorder.answer = [&added](int call, const hostsim::AddedParam& param) {
        const auto accepted = std::count_if(added.begin(), added.begin() + (call - 1),
                                            [](const hostsim::AddedParam& a) { return a.result == PF_Err_NONE; });
        return param.index == -1 || param.index == accepted + 1 ? PF_Err_NONE : PF_Err_INVALID_INDEX;
    };
    PF_OutData& out = command.records.out;
    out.num_params = 1;  // the input layer, until the effect declares more
    check(call(PF_Cmd_PARAMS_SETUP, command.records, nullptr, nullptr), "PARAMS_SETUP");
    defs_.clear();
    for (const hostsim::AddedParam& param : added)
        if (param.result == PF_Err_NONE) defs_.push_back(param.def);
    if (out.num_params != static_cast<A_long>(defs_.size() + 1))
        throw UsageError("plug-in \"" + path_ + "\" declared " + std::to_string(out.num_params) +
                         " parameters but added " + std::to_string(defs_.size() + 1));
    infos_.clear();
    for (std::size_t i = 0; i < defs_.size(); ++i) infos_.push_back(describe(defs_[i], static_cast<int>(i + 1)));
    paramsReady_ = true;
    return infos_;
}

// The host's way at every depth: the smart pair for an effect that declared
// smart rendering, with the definitions the effect made and today's values
// to check out, the input layer the output's size at the same place; else
// PF_Cmd_RENDER with those definitions and values.
void PluginHost::render(const std::vector<UserValue>& values, Image& input, Image& output, Ratio pixelAspect) {
    const std::vector<ParamInfo>& infos = params();
    std::vector<PF_ParamDef> defs(defs_.size() + 1);
    hostsim::poison(defs[0]);
    defs[0].param_type = PF_Param_LAYER;
    defs[0].u.ld = worldOf(input, formatOf(input.depth)).world;
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        defs[i + 1] = defs_[i];
        kindTraits(infos[i].kind).write(defs[i + 1], infos[i], values.at(i));
    }
    Command command;
    hostsim::LayerDescription layer{output.width, output.height};
    layer.pixelAspect = {static_cast<A_long>(pixelAspect.num), static_cast<A_u_long>(pixelAspect.den)};
    hostsim::describeLayer(command.records.in, layer);
    if (!smart_) {
        std::vector<PF_ParamDef*> list;
        for (PF_ParamDef& d : defs) list.push_back(&d);
        hostsim::HostWorld world = worldOf(output, formatOf(output.depth));
        check(call(PF_Cmd_RENDER, command.records, list.data(), &world.world), "RENDER");
        return;
    }
    hostsim::SmartFrame frame;
    frame.values = std::move(defs);
    frame.inputData = input.data.data();
    frame.inputRowBytes = rowBytes(input);
    frame.inputWidth = input.width;
    frame.inputHeight = input.height;
    frame.outputData = output.data.data();
    frame.outputRowBytes = rowBytes(output);
    frame.format = formatOf(output.depth);
    frame.bitdepth = bitdepthOf(output.depth);
    frame.request = {0, 0, output.width, output.height};
    frame.refWidth = output.width;
    frame.refHeight = output.height;
    frame.pixelAspect = layer.pixelAspect;
    hostsim::poisonClassicOnly(command.records.in);
    hostsim::SmartHost smart(std::move(frame));
    check(smart.preRender(entry_, command.records.in, command.records.out), "SMART_PRE_RENDER");
    check(smart.render(entry_, command.records.in, command.records.out), "SMART_RENDER");
}

}  // namespace brimvale::cli
