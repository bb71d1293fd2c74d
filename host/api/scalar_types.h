// Scalar types, result codes, command codes and flag words of the host's
// effect API, as far as Brimvale uses them.
#pragma once

#include <cstdint>

typedef char A_char;
typedef unsigned char A_u_char;
typedef std::int16_t A_short;
typedef std::uint16_t A_u_short;
typedef std::int32_t A_long;
typedef std::uint32_t A_u_long;
typedef A_u_char PF_Boolean;

typedef A_long PF_Fixed;  // 16.16 fixed point
typedef double PF_FpLong;
typedef float PF_FpShort;

typedef A_long PF_Err;
enum : A_long {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
};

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
    PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1 << 27,
};

enum : A_long {
    PF_Stage_DEVELOP = 0,
    PF_Stage_ALPHA = 1,
    PF_Stage_BETA = 2,
    PF_Stage_RELEASE = 3,
};

// The packed effect version the host reads from my_version and the resource:
// build in bits 0-8, stage 9-10, fix level 11-14, minor 15-18, major 19-21.
constexpr A_u_long PF_VERSION(A_u_long vers, A_u_long subvers, A_u_long bugvers, A_u_long stage,
                              A_u_long build) {
    return ((vers & 0x7u) << 19) | ((subvers & 0xFu) << 15) | ((bugvers & 0xFu) << 11) |
           ((stage & 0x3u) << 9) | (build & 0x1FFu);
}

enum : A_long {
    PF_MAX_NAME_LEN = 31,
    PF_MAX_EFFECT_MSG_LEN = 255,
};
