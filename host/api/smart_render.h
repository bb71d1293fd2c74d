// The smart-render interface: what the host passes in the extra pointer of
// PF_Cmd_SMART_PRE_RENDER (the request, the effect's answer and the layer
// checkout) and of PF_Cmd_SMART_RENDER (the request again, the effect's
// pre-render data and the pixel checkouts). Rectangles are in the layer's
// coordinates at the render's resolution.
#pragma once

#include "host_suites.h"
#include "param_records.h"

typedef A_long PF_ChannelMask;
enum : A_long {
    PF_ChannelMask_ARGB = 0xF,
};

typedef A_long PF_GPU_Framework;
enum : A_long {
    PF_GPU_Framework_NONE = 0,
};

// What the host asks of the effect, or the effect of a layer it checks out.
struct PF_RenderRequest {
    PF_LRect rect;
    PF_Field field;
    PF_ChannelMask channel_mask;
    PF_Boolean preserve_rgb_of_zero_alpha;  // keep the colour of pixels whose alpha is 0
    A_char unused[3];
    A_long reserved[4];
};

// The host's answer to a layer checkout.
struct PF_CheckoutResult {
    PF_LRect result_rect;      // what the checkout yields of the request (may be empty)
    PF_LRect max_result_rect;  // what it would yield if the whole layer were asked for
    PF_RationalScale par;
    PF_Boolean solid;  // full alpha over result_rect
    PF_Boolean reservedB[3];
    A_long ref_width;  // the layer's size before any effect, at full resolution
    A_long ref_height;
    A_long reserved[6];
};

// Pre-render data belongs to the host once returned; it frees it through
// this function, after the render or without one.
typedef void (*PF_DeletePreRenderDataFunc)(void* pre_render_data);

typedef A_short PF_RenderOutputFlags;

struct PF_PreRenderInput {
    PF_RenderRequest output_request;
    A_short bitdepth;  // bits per channel of the project: 8, 16 or 32
    const void* gpu_data;
    PF_GPU_Framework what_gpu;
    A_u_long device_index;
};

// The effect's answer to the request.
struct PF_PreRenderOutput {
    PF_LRect result_rect;      // no larger than the request
    PF_LRect max_result_rect;  // the same whatever the request
    PF_Boolean solid;
    PF_Boolean reserved;
    PF_RenderOutputFlags flags;
    void* pre_render_data;
    PF_DeletePreRenderDataFunc delete_pre_render_data_func;
};

struct PF_PreRenderCallbacks {
    // checkout_idL is the effect's own number for the checkout, at least 0
    // and unique within the render; index 0 is the input layer.
    PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                             const PF_RenderRequest* req, A_long what_time, A_long time_step, A_u_long time_scale,
                             PF_CheckoutResult* checkout_result);
    UnusedHostCallback GuidMixInPtr;
};

struct PF_PreRenderExtra {
    PF_PreRenderInput* input;
    PF_PreRenderOutput* output;
    PF_PreRenderCallbacks* cb;
};

struct PF_SmartRenderInput {
    PF_RenderRequest output_request;
    A_short bitdepth;
    void* pre_render_data;  // as the effect returned it from the pre-render
    const void* gpu_data;
    PF_GPU_Framework what_gpu;
    A_u_long device_index;
};

// The worlds handed out stay valid until checked in or the command ends;
// their origin_x and origin_y give their top-left corner in layer
// coordinates.
struct PF_SmartRenderCallbacks {
    PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL, PF_EffectWorld** pixels);
    PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL);
    PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
};

struct PF_SmartRenderExtra {
    PF_SmartRenderInput* input;
    PF_SmartRenderCallbacks* cb;
};
