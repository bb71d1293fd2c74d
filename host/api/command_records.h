// What the host passes with every command (PF_InData), what the effect
// answers in (PF_OutData), and the registration callback.
#pragma once

#include "host_suites.h"
#include "param_records.h"

typedef struct PF_ProgressInfo* PF_ProgPtr;  // opaque to the effect

struct PF_InteractCallbacks {
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
};

struct PF_ANSICallbacks {
    A_char* (*strcpy)(A_char* dest, const A_char* src);
};

struct PF_UtilCallbacks {
    PF_ANSICallbacks ansi;
};

struct PF_InData {
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    A_long appl_id;  // four-character code of the host application
    SPBasicSuite* pica_basicP;
};

struct PF_OutData {
    A_u_long my_version;
    PF_OutFlags out_flags;
    PF_OutFlags2 out_flags2;
    A_long num_params;
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
};

typedef void* PF_PluginDataPtr;
typedef PF_Err (*PF_PluginDataCB)(PF_PluginDataPtr inPtr, const A_u_char* inNodeName,
                                  const A_u_char* inMatchName, const A_u_char* inCategoryName,
                                  const A_u_char* inEntryPointName, A_long inkType,
                                  A_long inApiVersionMajor, A_long inApiVersionMinor,
                                  A_long inReservedInfo);
