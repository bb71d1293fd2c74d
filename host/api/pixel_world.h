// Pixels and frame buffers ("worlds") as the host hands them over.
#pragma once

#include "scalar_types.h"

struct PF_Pixel8 {
    A_u_char alpha, red, green, blue;
};
struct PF_Pixel16 {
    A_u_short alpha, red, green, blue;  // full scale 32768
};
struct PF_PixelFloat {
    PF_FpShort alpha, red, green, blue;  // full scale 1.0
};
typedef PF_Pixel8 PF_Pixel;
typedef PF_Pixel* PF_PixelPtr;

struct PF_LayerDef {
    PF_PixelPtr data;  // first byte of row 0, whatever the depth
    A_long rowbytes;
    A_long width;
    A_long height;
};
typedef PF_LayerDef PF_EffectWorld;

typedef A_long PF_PixelFormat;
enum : A_long {
    PF_PixelFormat_ARGB32 = 0x61726733,   // 'arg3'
    PF_PixelFormat_ARGB64 = 0x61726736,   // 'arg6'
    PF_PixelFormat_ARGB128 = 0x61723132,  // 'ar12'
    PF_PixelFormat_INVALID = 0x62616466,  // 'badf'
};
