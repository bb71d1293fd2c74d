// The suite broker and the two suites Brimvale acquires through it.
#pragma once

#include "pixel_world.h"

typedef A_long SPErr;

struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, A_long version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, A_long version);
};

inline constexpr char kPFANSISuite[] = "PF ANSI Suite";
inline constexpr A_long kPFANSISuiteVersion1 = 1;

struct PF_ANSICallbacksSuite1 {
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
};

inline constexpr char kPFWorldSuite[] = "PF World Suite";
inline constexpr A_long kPFWorldSuiteVersion2 = 2;

struct PF_WorldSuite2 {
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* world, PF_PixelFormat* pixel_format);
};
