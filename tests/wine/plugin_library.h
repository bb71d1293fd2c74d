// Loads the plug-in library and finds its two exported entry points: through
// LoadLibrary and GetProcAddress on Windows, dlopen and dlsym elsewhere.
#pragma once

#include <string>

#include "host/effect_api.h"

namespace brimvale::standin {

using EffectMainFn = PF_Err (*)(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*);
using PluginDataEntryFn = PF_Err (*)(PF_PluginDataPtr, PF_PluginDataCB, SPBasicSuite*, const char*,
                                     const char*);

struct PluginLibrary {
    void* handle = nullptr;  // HMODULE on Windows
    EffectMainFn effectMain = nullptr;
    PluginDataEntryFn pluginDataEntry = nullptr;
};

// Fills `library` and returns true, or returns false with a message in `error`.
bool loadPlugin(const char* path, PluginLibrary& library, std::string& error);

}  // namespace brimvale::standin
