// Scalar types, result codes, command codes, flag words and small records of
// the host's effect API. The figures (values, sizes, member order) are those
// of the host's published API; plugin/layout_check.cpp states them as numbers.
// A_long is 32 bits on every platform the host runs on, Windows included,
// and no record here uses the C type long, so 64-bit Windows (LLP64) and
// Linux x86-64 (LP64) lay every record out the same way.
#pragma once

#include <cstdint>

typedef char A_char;
typedef unsigned char A_u_char;
typedef std::int16_t A_short;
typedef std::uint16_t A_u_short;
typedef std::int32_t A_long;
typedef std::uint32_t A_u_long;
typedef double A_FpLong;
typedef float A_FpShort;
typedef A_long A_Err;

typedef A_long PF_Fixed;   // 16.16 fixed point
typedef A_char PF_Boolean;  // one byte, as the Windows host declares it
typedef A_FpLong PF_FpLong;
typedef A_FpShort PF_FpShort;
typedef void** PF_Handle;   // host memory, never allocated by this effect
typedef A_long PF_ParamValue;

// Opaque to the effect: handed back to the host's callbacks unchanged.
typedef struct PF_ProgressInfo* PF_ProgPtr;

struct PF_Point {
    A_long h, v;
};
struct PF_LRect {
    A_long left, top, right, bottom;
};
typedef PF_LRect PF_Rect;
struct PF_RationalScale {
    A_long num;
    A_u_long den;
};
struct PF_SpecVersion {
    A_short major, minor;
};

typedef A_long PF_Err;
enum : A_long {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
    PF_Interrupt_CANCEL = 517,  // the user stopped the render
};

// Command codes are positions in the host's command list; 2 is unused.
typedef A_long PF_Cmd;
enum : A_long {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_SEQUENCE_RESETUP = 6,
    PF_Cmd_SEQUENCE_FLATTEN = 7,
    PF_Cmd_SEQUENCE_SETDOWN = 8,
    PF_Cmd_DO_DIALOG = 9,
    PF_Cmd_FRAME_SETUP = 10,
    PF_Cmd_RENDER = 11,
    PF_Cmd_FRAME_SETDOWN = 12,
    PF_Cmd_USER_CHANGED_PARAM = 13,
    PF_Cmd_UPDATE_PARAMS_UI = 14,
    PF_Cmd_SMART_PRE_RENDER = 23,  // the smart-render pair: the host's request, then the render
    PF_Cmd_SMART_RENDER = 24,
};

typedef A_long PF_OutFlags;
enum : A_long {
    PF_OutFlag_NONE = 0,
    PF_OutFlag_DEEP_COLOR_AWARE = 1 << 25,
    PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1 << 26,
};

typedef A_long PF_OutFlags2;
enum : A_long {
    PF_OutFlag2_NONE = 0,
    PF_OutFlag2_SUPPORTS_SMART_RENDER = 1 << 10,
    PF_OutFlag2_FLOAT_COLOR_AWARE = 1 << 12,  // honoured only with smart render
    PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1 << 27,
};

typedef A_long PF_InFlags;
typedef A_long PF_Quality;
typedef A_long PF_Field;

typedef A_long PF_Stage;
enum : A_long {
    PF_Stage_DEVELOP = 0,
    PF_Stage_ALPHA = 1,
    PF_Stage_BETA = 2,
    PF_Stage_RELEASE = 3,
};

// The packed effect version the host reads from my_version and the resource:
// build in bits 0-8, stage 9-10, fix level 11-14, minor 15-18, the low three
// bits of major 19-21 and its next four bits 26-29.
constexpr A_u_long PF_VERSION(A_u_long vers, A_u_long subvers, A_u_long bugvers, A_u_long stage,
                              A_u_long build) {
    return (((vers >> 3) & 0xFu) << 26) | ((vers & 0x7u) << 19) | ((subvers & 0xFu) << 15) |
           ((bugvers & 0xFu) << 11) | ((stage & 0x3u) << 9) | (build & 0x1FFu);
}

// Text buffers hold this many characters and a terminating zero.
enum : A_long {
    PF_MAX_EFFECT_NAME_LEN = 31,
    PF_MAX_EFFECT_PARAM_NAME_LEN = 31,
    PF_MAX_PARAM_DESCRIPTION_LEN = 31,
    PF_MAX_EFFECT_MSG_LEN = 255,
};
