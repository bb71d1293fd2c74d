// The host's side of the smart-render pair for one frame: it builds the
// extra records of PF_Cmd_SMART_PRE_RENDER and PF_Cmd_SMART_RENDER whole and
// poisoned, passes no parameter array, serves the checkouts from what it
// holds, and keeps to the host's rules: a layer checkout id is used once,
// pixels only for an id checked out in the pre-render and only once, the
// output only after an input; pre-render data is the host's once returned
// and is freed through the effect's function after the render, or without
// one. During each call the effect reference points at this object.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "host/effect_api.h"
#include "host/stand_in/stand_ins.h"

namespace brimvale::hostsim {

using EffectMainFn = PF_Err (*)(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*);

// What the host holds for the frame. Rectangles are in layer coordinates
// at the render's resolution.
struct SmartFrame {
    // The value of every parameter by position (the input's entry unread),
    // as checkout_param copies it out whole.
    std::vector<PF_ParamDef> values;
    // The input layer as the effects before this one made it: its pixels,
    // their top-left corner in layer coordinates (negative where an earlier
    // effect grew the layer), and whether it is opaque throughout.
    void* inputData = nullptr;
    A_long inputRowBytes = 0, inputWidth = 0, inputHeight = 0;
    A_long inputLeft = 0, inputTop = 0;
    bool inputSolid = false;
    // The output buffer, which covers the request's rectangle exactly. The
    // world handed to the effect covers what it answered it would produce,
    // or, for a host that ignores the answer, the whole request.
    bool outputCoversRequest = false;
    void* outputData = nullptr;
    A_long outputRowBytes = 0;
    PF_PixelFormat format = PF_PixelFormat_ARGB32;
    A_short bitdepth = 8;
    PF_LRect request{};
    bool preserveRgbOfZeroAlpha = false;
    A_long refWidth = 0, refHeight = 0;  // the layer's size at full resolution
    PF_RationalScale pixelAspect{1, 1};
    // Failures the host reports: checkout_param from its n-th call (from
    // 1; 0 never), checkout_layer, checkout_layer_pixels, checkout_output.
    int failParamFrom = 0;
    PF_Err failLayer = PF_Err_NONE, failPixels = PF_Err_NONE, failOutput = PF_Err_NONE;
};

// What happened, for tests.
struct SmartLog {
    std::vector<PF_RenderRequest> layerRequests;  // each checkout_layer's request
    std::vector<PF_ParamIndex> paramsOut;         // checkout_param, in order
    std::vector<A_long> paramTimes;
    int paramsIn = 0;
    int pixelsOut = 0, pixelsIn = 0, outputs = 0;
    int refused = 0;  // calls refused under the rules above
    int deletes = 0;  // calls of the effect's delete function
    PF_PreRenderOutput answer{};
    PF_EffectWorld* handedOutput = nullptr;  // the world checkout_output handed out
};

class SmartHost {
public:
    explicit SmartHost(SmartFrame frame);
    ~SmartHost();  // frees pre-render data that no render consumed
    SmartHost(const SmartHost&) = delete;
    SmartHost& operator=(const SmartHost&) = delete;

    // One command each; in_data's effect reference is this host's for the
    // call and restored after it.
    PF_Err preRender(EffectMainFn entry, PF_InData& in, PF_OutData& out);
    PF_Err render(EffectMainFn entry, PF_InData& in, PF_OutData& out);

    SmartLog log;
    const SmartFrame& frame() const { return frame_; }

private:
    struct Callbacks;
    void freePreRenderData();

    SmartFrame frame_;
    PF_LRect inputRect_;
    std::map<A_long, PF_LRect> layerCheckouts_;  // id -> result rectangle
    std::set<A_long> pixelsUsed_;
    std::set<A_long> pixelsHeld_;
    std::multiset<const PF_ParamDef*> paramsHeld_;
    HostWorld inputWorld_;
    HostWorld outputWorld_;
    bool dataPending_ = false;
    int paramCalls_ = 0;
};

// A rectangle's intersection with another; empty (right <= left) when
// they do not meet.
PF_LRect intersect(const PF_LRect& a, const PF_LRect& b);

// A smart-render world: data, rowbytes, width, height and origin set, the
// rest poisoned.
PF_EffectWorld smartWorld(void* data, A_long rowbytes, const PF_LRect& rect);

// Fills a PF_InData's members that a smart render leaves unset with poison
// (pre_effect_source_origin), after describeLayer.
void poisonClassicOnly(PF_InData& in);

}  // namespace brimvale::hostsim
