// A small host for the effect library: loads it with dlopen and drives it
// through EffectMain alone, as a compositing host does, with the host's
// records built whole for each command (host/stand_in/). It keeps no state
// beyond the library and the parameter definitions the effect declared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/effect_api.h"
#include "host/stand_in/host_records.h"
#include "frame.h"
#include "values.h"

namespace brimvale::cli {

class PluginHost {
public:
    // Loads the library and runs the global set-up. Throws UsageError when the
    // library is missing, lacks EffectMain or refuses the set-up.
    explicit PluginHost(const std::string& path);

    // The about text as the effect writes it, carriage returns as new lines.
    std::string about();

    // The effect's version as its global set-up reported it (my_version).
    std::uint32_t version() const { return version_; }

    // Runs the parameter set-up once and returns what the effect declared.
    const std::vector<ParamInfo>& params();

    // Renders one frame, through the smart pair when the effect declared
    // smart rendering at its global set-up, else through PF_Cmd_RENDER.
    // `values` holds one value per declared parameter, in order; `output` is
    // written at its own size and depth, `input` (of the same depth and
    // size) is handed over as it is. The layer is the output's size at full
    // resolution, its pixels `pixelAspect` wide for 1 high.
    void render(const std::vector<UserValue>& values, Image& input, Image& output, Ratio pixelAspect = {});

private:
    using EntryPoint = PF_Err (*)(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*);

    PF_Err call(PF_Cmd cmd, hostsim::HostRecords& records, PF_ParamDef** params, PF_LayerDef* output);
    void check(PF_Err err, const char* command) const;

    std::string path_;
    EntryPoint entry_ = nullptr;
    std::uint32_t version_ = 0;
    bool smart_ = false;  // the effect declared PF_OutFlag2_SUPPORTS_SMART_RENDER
    bool paramsReady_ = false;
    std::vector<PF_ParamDef> defs_;  // positions 1 and up, as the effect added them
    std::vector<ParamInfo> infos_;
};

// "PF_Err_OUT_OF_MEMORY (4)", or the bare code when it has no name.
std::string errorName(PF_Err err);

}  // namespace brimvale::cli
