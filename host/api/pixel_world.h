// Pixels and frame buffers ("worlds") as the host hands them over.
#pragma once

#include "scalar_types.h"

struct PF_Pixel {
    A_u_char alpha, red, green, blue;
};
typedef PF_Pixel PF_Pixel8;
struct PF_Pixel16 {
    A_u_short alpha, red, green, blue;  // full scale 32768
};
struct PF_PixelFloat {
    PF_FpShort alpha, red, green, blue;  // full scale 1.0
};
typedef PF_Pixel* PF_PixelPtr;

typedef A_long PF_WorldFlags;

// A frame buffer. The effect reads only data, rowbytes, width and height;
// the rest belongs to the host (the two leading pointers are its own, the
// later members describe layers the effect does not ask about).
struct PF_LayerDef {
    void* reserved0;
    void* reserved1;
    PF_WorldFlags world_flags;
    PF_PixelPtr data;  // first byte of row 0, whatever the depth
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_Rect extent_hint;
    void* platform_ref;
    A_long reserved_long1;
    void* reserved_long4;
    PF_RationalScale pix_aspect_ratio;
    void* reserved_long2;
    A_long origin_x;
    A_long origin_y;
    A_long reserved_long3;
    A_long dephault;  // for layer parameters other than the input
};
typedef PF_LayerDef PF_EffectWorld;

// Pixel formats are four characters packed first character lowest, as
// Windows image codecs pack them (so not a C multi-character literal).
constexpr A_long pfPixelFormatCode(const char (&code)[5]) {
    return static_cast<A_long>(static_cast<A_u_long>(static_cast<A_u_char>(code[0])) |
                               (static_cast<A_u_long>(static_cast<A_u_char>(code[1])) << 8) |
                               (static_cast<A_u_long>(static_cast<A_u_char>(code[2])) << 16) |
                               (static_cast<A_u_long>(static_cast<A_u_char>(code[3])) << 24));
}

typedef A_long PF_PixelFormat;
enum : A_long {
    PF_PixelFormat_ARGB32 = pfPixelFormatCode("argb"),   // 8 bits per channel
    PF_PixelFormat_ARGB64 = pfPixelFormatCode("ae16"),   // 16 bits per channel
    PF_PixelFormat_ARGB128 = pfPixelFormatCode("ae32"),  // 32-bit float channels
    PF_PixelFormat_INVALID = pfPixelFormatCode("badf"),
};
