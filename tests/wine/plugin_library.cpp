/*
 * Opens the effect library with the platform's own loader and looks up its two entry points by
 * their exported names. The platform branches differ only in how they open the module and define
 * the `find` lambda; the code after them is shared and reports success only when both names
 * resolved.
 */
#include "plugin_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace brimvale::standin {

bool loadPlugin(const char* path, PluginLibrary& library, std::string& error) {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        error = "LoadLibrary failed for " + std::string(path) + ", error " + std::to_string(GetLastError());
        return false;
    }
    // GetProcAddress hands back a generic FARPROC; the casts name the real types.
    auto find = [module](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
#else
    // RTLD_NOW resolves undefined symbols during the load, so a missing dependency fails here with
    // a message and not in the middle of a later effect call.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        error = dlerror();
        return false;
    }
    auto find = [module](const char* name) { return dlsym(module, name); };
#endif
    library.handle = module;
    library.effectMain = reinterpret_cast<EffectMainFn>(find("EffectMain"));
    library.pluginDataEntry = reinterpret_cast<PluginDataEntryFn>(find("PluginDataEntryFunction"));
    // Either lookup may have given null, so the message names the state of both.
    if (library.effectMain == nullptr || library.pluginDataEntry == nullptr) {
        error = std::string("missing export in ") + path + ": EffectMain " +
                (library.effectMain ? "found" : "missing") + ", PluginDataEntryFunction " +
                (library.pluginDataEntry ? "found" : "missing");
        return false;
    }
    return true;
}

}  // namespace brimvale::standin
