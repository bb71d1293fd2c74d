// What the host passes with every command (PF_InData), what the effect
// answers in (PF_OutData), the callback tables they point to, and the
// registration callback. Records the host owns are declared whole, at the
// host's size; members the effect does not use keep their place and type.
#pragma once

#include "host_suites.h"
#include "param_records.h"
#include "smart_render.h"

// The host's per-command callbacks. checkout_param fills a record of the
// effect's own with a parameter's value at a time (in time_scale units);
// each checkout is given back through checkin_param. add_param is the
// third. abort answers PF_Interrupt_CANCEL once the user has asked to stop
// the render, and may be called only from the thread the host called the
// effect on.
struct PF_InteractCallbacks {
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
    PF_Err (*abort)(PF_ProgPtr effect_ref);
    UnusedHostCallback progress;
    UnusedHostCallback register_ui;
    UnusedHostCallback checkout_layer_audio;
    UnusedHostCallback checkin_layer_audio;
    UnusedHostCallback get_audio_data;
    void* reserved_str[3];
    void* reserved[10];
};

// The C library block inside the utility callbacks: the suite's nineteen
// functions and one spare word.
struct PF_ANSICallbacks {
    UnusedHostCallback maths[15];
    int (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
    UnusedHostCallback asin;
    UnusedHostCallback acos;
    A_long ansi_procs[1];
};

// Utility callbacks: twenty-six image and memory functions, the C library
// block, eight colour-space conversions, fourteen later additions and a
// spare word.
struct PF_UtilCallbacks {
    UnusedHostCallback image_and_memory[26];
    PF_ANSICallbacks ansi;
    UnusedHostCallback colorCB[8];
    UnusedHostCallback later_additions[14];
    A_long reserved[1];
};

// Audio buffers, carried by both blocks for audio effects.
struct PF_SoundFormatInfo {
    PF_FpLong rateF;
    A_short num_channels;
    A_short format;
    A_short sample_size;
};
struct PF_SoundWorld {
    PF_SoundFormatInfo fi;
    A_long num_samples;
    void* dataP;
};

struct PF_InData {
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    PF_Quality quality;
    PF_SpecVersion version;
    A_long serial_num;
    A_long appl_id;  // four-character code of the host application
    A_long num_params;
    A_long reserved;
    A_long what_cpu;
    A_long what_fpu;
    A_long current_time;
    A_long time_step;
    A_long total_time;
    A_long local_time_step;
    A_u_long time_scale;
    PF_Field field;
    PF_Fixed shutter_angle;
    A_long width;  // the layer's, at full resolution
    A_long height;
    PF_Rect extent_hint;
    A_long output_origin_x;  // where the output lies in the input buffer; 0 unless the effect moves it
    A_long output_origin_y;
    PF_RationalScale downsample_x;  // buffers and point values are scaled by these
    PF_RationalScale downsample_y;
    PF_RationalScale pixel_aspect_ratio;  // a layer pixel's width over its height
    PF_InFlags in_flags;
    PF_Handle global_data;
    PF_Handle sequence_data;
    PF_Handle frame_data;
    A_long start_sampL;
    A_long dur_sampL;
    A_long total_sampL;
    PF_SoundWorld src_snd;
    SPBasicSuite* pica_basicP;
    A_long pre_effect_source_origin_x;  // the layer's corner in the input buffer, which
    A_long pre_effect_source_origin_y;  // an earlier effect may have expanded
    PF_Fixed shutter_phase;
};

struct PF_OutData {
    A_u_long my_version;
    A_char name[PF_MAX_EFFECT_NAME_LEN + 1];
    PF_Handle global_data;
    A_long num_params;
    PF_Handle sequence_data;
    A_long flat_sdata_size;
    PF_Handle frame_data;
    A_long width;
    A_long height;
    PF_Point origin;
    PF_OutFlags out_flags;
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    A_long start_sampL;
    A_long dur_sampL;
    PF_SoundWorld dest_snd;
    PF_OutFlags2 out_flags2;
};

// The entry the host calls for every command.
typedef PF_Err (*PF_FilterProc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamList params,
                                PF_LayerDef* output, void* extra);

// Registration by call: the host's callback takes nine arguments.
typedef struct PF_PluginData* PF_PluginDataPtr;
typedef A_Err (*PF_PluginDataCB)(PF_PluginDataPtr inPtr, const A_u_char* inNamePtr,
                                 const A_u_char* inMatchNamePtr, const A_u_char* inCategoryPtr,
                                 const A_u_char* inEntryPointNamePtr, A_long inKind,
                                 A_long inApiVersionMajor, A_long inApiVersionMinor,
                                 A_long inReservedInfo);
