// Marks the library's two entry points: C linkage, and the only symbols the
// shared library makes visible (everything else is hidden by default).
#pragma once

#if defined(_WIN32)
#define BRIMVALE_EXPORT extern "C" __declspec(dllexport)
#else
#define BRIMVALE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
