#include "plugin/module_pin.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace brimvale {

void pinModule() {
    // Any address inside the library names it.
    const void* inside = reinterpret_cast<const void*>(&pinModule);
#if defined(_WIN32)
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       static_cast<LPCWSTR>(inside), &module);
#else
    // Opening the loaded library again by its own path with RTLD_NODELETE
    // marks it never to be unmapped; the reference taken is never given back.
    Dl_info info{};
    if (dladdr(inside, &info) != 0 && info.dli_fname != nullptr)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace brimvale
