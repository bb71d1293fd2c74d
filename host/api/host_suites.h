// The suite broker and the suites Brimvale acquires through it. Every
// table is declared whole, in the host's order; entries the effect never
// calls are slots of one opaque type (a pointer each).
#pragma once

#include "pixel_world.h"

// A host function this layer does not describe: never called, only counted.
typedef void (*UnusedHostCallback)(void);

typedef int SPErr;
typedef int SPBoolean;  // on Windows the broker's boolean is an int

struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, int version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int version);
    UnusedHostCallback IsEqual;
    UnusedHostCallback AllocateBlock;
    UnusedHostCallback FreeBlock;
    UnusedHostCallback ReallocateBlock;
    UnusedHostCallback Undefined;
};

inline constexpr char kPFANSISuite[] = "PF ANSI Suite";
inline constexpr int kPFANSISuiteVersion1 = 1;

// The C library through the host: fifteen maths functions, the two string
// functions, then the inverse sine and cosine.
struct PF_ANSICallbacksSuite1 {
    UnusedHostCallback maths[15];
    int (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
    UnusedHostCallback asin;
    UnusedHostCallback acos;
};

inline constexpr char kPFWorldSuite[] = "PF World Suite";
inline constexpr int kPFWorldSuiteVersion2 = 2;

struct PF_WorldSuite2 {
    UnusedHostCallback PF_NewWorld;
    UnusedHostCallback PF_DisposeWorld;
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* world, PF_PixelFormat* pixel_format);
};

// The host's iteration threads. iterate_generic calls fn_func once for each i
// in 0 .. iterationsL - 1, spread over the host's threads, and returns after
// every call has returned. thread_indexL numbers the host's threads; only
// thread 0 may call abort or progress. The pixel iterators before it are
// slots this effect never calls. Version 2 has the same layout as version 1.
inline constexpr char kPFIterate8Suite[] = "PF Iterate8 Suite";
inline constexpr int kPFIterate8SuiteVersion1 = 1;
inline constexpr int kPFIterate8SuiteVersion2 = 2;

struct PF_Iterate8Suite1 {
    UnusedHostCallback iterate;
    UnusedHostCallback iterate_origin;
    UnusedHostCallback iterate_lut;
    UnusedHostCallback iterate_origin_non_clip_src;
    PF_Err (*iterate_generic)(A_long iterationsL, void* refconPV,
                              PF_Err (*fn_func)(void* refconPV, A_long thread_indexL, A_long i, A_long iterationsL));
};
struct PF_Iterate8Suite2 {
    UnusedHostCallback iterate;
    UnusedHostCallback iterate_origin;
    UnusedHostCallback iterate_lut;
    UnusedHostCallback iterate_origin_non_clip_src;
    PF_Err (*iterate_generic)(A_long iterationsL, void* refconPV,
                              PF_Err (*fn_func)(void* refconPV, A_long thread_indexL, A_long i, A_long iterationsL));
};
