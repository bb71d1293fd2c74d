/*
 * Plays the host for one frame of smart rendering and logs what the effect asks for. preRender
 * sends the first command and keeps the answer in log.answer; render passes that answer's
 * pre_render_data back and then releases it. While a command runs, effect_ref holds the
 * SmartHost's address, from which the static callbacks recover the object. The rectangle stored by
 * checkoutLayer decides which part of the input checkoutPixels exposes, and the answered
 * result_rect normally decides the extent of the output world. A callback that breaks a checkout
 * rule raises log.refused and returns an error.
 */
#include "host/stand_in/smart_host.h"

#include <algorithm>
#include <cstring>

#include "host/stand_in/poison.h"

namespace brimvale::hostsim {

namespace {

// Four channels of 4, 2 or 1 bytes; a format other than the two named ones counts as 4 bytes a
// pixel.
A_long pixelBytes(PF_PixelFormat format) {
    return format == PF_PixelFormat_ARGB128 ? 16 : format == PF_PixelFormat_ARGB64 ? 8 : 4;
}

bool empty(const PF_LRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The first byte of layer position (x, y) in a buffer whose corner lies at (left, top).
void* at(void* data, A_long rowBytes, A_long bytes, A_long left, A_long top, A_long x, A_long y) {
    // The offsets are widened to 64 bits before multiplying, so large buffers do not overflow
    // A_long. With left = -10, x = 0 and 4 bytes a pixel, the column offset is 40 bytes.
    return static_cast<unsigned char*>(data) + (std::int64_t{y} - top) * rowBytes + (std::int64_t{x} - left) * bytes;
}

SmartHost& hostOf(PF_ProgPtr effect_ref) { return *reinterpret_cast<SmartHost*>(effect_ref); }

}  // namespace

PF_LRect intersect(const PF_LRect& a, const PF_LRect& b) {
    PF_LRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet would give a negative size: 0..10 against 20..30 yields left 20,
    // right 10. Collapsing to left..left and top..top makes width and height 0 for smartWorld.
    if (empty(r)) r = {r.left, r.top, r.left, r.top};
    return r;
}

PF_EffectWorld smartWorld(void* data, A_long rowbytes, const PF_LRect& rect) {
    PF_EffectWorld world = layerWorld(data, rowbytes, rect.right - rect.left, rect.bottom - rect.top);
    world.origin_x = rect.left;
    world.origin_y = rect.top;
    return world;
}

void poisonClassicOnly(PF_InData& in) {
    std::memset(&in.pre_effect_source_origin_x, kPoisonByte, sizeof in.pre_effect_source_origin_x);
    std::memset(&in.pre_effect_source_origin_y, kPoisonByte, sizeof in.pre_effect_source_origin_y);
}

struct SmartHost::Callbacks {
    static PF_Err checkoutLayer(PF_ProgPtr ref, PF_ParamIndex index, A_long id, const PF_RenderRequest* req,
                                A_long /*what_time*/, A_long /*time_step*/, A_u_long /*time_scale*/,
                                PF_CheckoutResult* result) {
        SmartHost& host = hostOf(ref);
        // Logged before the checks, so a refused request appears in the log too.
        if (req != nullptr) host.log.layerRequests.push_back(*req);
        // Only parameter 0, the input layer, is served here, and an id that already succeeded is
        // refused.
        if (index != 0 || id < 0 || req == nullptr || result == nullptr || host.layerCheckouts_.count(id) != 0) {
            ++host.log.refused;
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        const SmartFrame& f = host.frame_;
        if (f.failLayer != PF_Err_NONE) return f.failLayer;
        PF_CheckoutResult r = poisoned<PF_CheckoutResult>();
        // Clipped to the pixels that exist: a request of 0..100 on an input spanning -10..50 gets
        // 0..50, while max_result_rect still reports -10..50.
        r.result_rect = intersect(req->rect, host.inputRect_);
        r.max_result_rect = host.inputRect_;
        r.par = f.pixelAspect;
        r.solid = f.inputSolid ? 1 : 0;
        r.ref_width = f.refWidth;
        r.ref_height = f.refHeight;
        *result = r;
        // Recorded only on success, so an id whose checkout failed can be tried again.
        host.layerCheckouts_[id] = r.result_rect;
        return PF_Err_NONE;
    }

    static PF_Err checkoutPixels(PF_ProgPtr ref, A_long id, PF_EffectWorld** pixels) {
        SmartHost& host = hostOf(ref);
        const auto found = host.layerCheckouts_.find(id);
        if (pixels == nullptr || found == host.layerCheckouts_.end() || host.pixelsUsed_.count(id) != 0) {
            ++host.log.refused;
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        const SmartFrame& f = host.frame_;
        if (f.failPixels != PF_Err_NONE) return f.failPixels;
        const PF_LRect rect = found->second;
        // An empty rectangle gets null data, since its corner may lie outside the input buffer.
        void* data = empty(rect) ? nullptr
                                 : at(f.inputData, f.inputRowBytes, pixelBytes(f.format), f.inputLeft, f.inputTop,
                                      rect.left, rect.top);
        host.inputWorld_ = {smartWorld(data, f.inputRowBytes, rect), f.format};
        // pixelsUsed_ keeps the id for good while pixelsHeld_ loses it at check-in, so returned
        // pixels cannot be checked out a second time.
        host.pixelsUsed_.insert(id);
        host.pixelsHeld_.insert(id);
        ++host.log.pixelsOut;
        *pixels = &host.inputWorld_.world;
        return PF_Err_NONE;
    }

    static PF_Err checkinPixels(PF_ProgPtr ref, A_long id) {
        SmartHost& host = hostOf(ref);
        if (host.pixelsHeld_.erase(id) == 0) {
            ++host.log.refused;
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        ++host.log.pixelsIn;
        return PF_Err_NONE;
    }

    // The output covers what the effect said it would produce of the request.
    static PF_Err checkoutOutput(PF_ProgPtr ref, PF_EffectWorld** output) {
        SmartHost& host = hostOf(ref);
        // Tests pixelsUsed_, not pixelsHeld_, so an input already checked in again still permits
        // the output. A second successful output checkout is refused.
        if (output == nullptr || host.pixelsUsed_.empty() || host.log.outputs != 0) {
            ++host.log.refused;
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        const SmartFrame& f = host.frame_;
        if (f.failOutput != PF_Err_NONE) return f.failOutput;
        // The buffer's corner is the request's corner, so a smaller answer starts inside it: for a
        // request of 0..100 and an answer of 20..60, data points 20 pixels into the row and the
        // world is 40 wide.
        const PF_LRect rect = f.outputCoversRequest ? f.request : intersect(host.log.answer.result_rect, f.request);
        void* data = empty(rect) ? nullptr
                                 : at(f.outputData, f.outputRowBytes, pixelBytes(f.format), f.request.left,
                                      f.request.top, rect.left, rect.top);
        host.outputWorld_ = {smartWorld(data, f.outputRowBytes, rect), f.format};
        ++host.log.outputs;
        host.log.handedOutput = &host.outputWorld_.world;
        *output = &host.outputWorld_.world;
        return PF_Err_NONE;
    }

    static PF_Err checkoutParam(PF_ProgPtr ref, PF_ParamIndex index, A_long what_time, A_long /*time_step*/,
                                A_u_long /*time_scale*/, PF_ParamDef* param) {
        SmartHost& host = hostOf(ref);
        if (param == nullptr || index < 1 || index >= static_cast<PF_ParamIndex>(host.frame_.values.size())) {
            ++host.log.refused;
            return PF_Err_INVALID_INDEX;
        }
        // Refused calls are not counted, and the count runs on from preRender into render. With
        // failParamFrom = 3, calls 1 and 2 succeed and later ones fail without being recorded as
        // held.
        const int call = ++host.paramCalls_;
        if (host.frame_.failParamFrom != 0 && call >= host.frame_.failParamFrom) return PF_Err_OUT_OF_MEMORY;
        *param = host.frame_.values[static_cast<std::size_t>(index)];
        // Held by the address of the caller's record, as a multiset, because the same record may
        // be filled by several checkouts before it is checked in.
        host.paramsHeld_.insert(param);
        host.log.paramsOut.push_back(index);
        host.log.paramTimes.push_back(what_time);
        return PF_Err_NONE;
    }

    static PF_Err checkinParam(PF_ProgPtr ref, PF_ParamDef* param) {
        SmartHost& host = hostOf(ref);
        const auto held = host.paramsHeld_.find(param);
        if (held == host.paramsHeld_.end()) {
            ++host.log.refused;
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // Erasing by iterator drops one checkout; erasing by value would drop all those made into
        // this record.
        host.paramsHeld_.erase(held);
        ++host.log.paramsIn;
        return PF_Err_NONE;
    }
};

// inputRect_ is computed from frame_, not from the moved-from parameter, which relies on frame_
// being declared before it in the class.
SmartHost::SmartHost(SmartFrame frame)
    : frame_(std::move(frame)),
      inputRect_{frame_.inputLeft, frame_.inputTop, frame_.inputLeft + frame_.inputWidth,
                 frame_.inputTop + frame_.inputHeight},
      inputWorld_{layerWorld(nullptr, 0, 0, 0), PF_PixelFormat_INVALID},
      outputWorld_{layerWorld(nullptr, 0, 0, 0), PF_PixelFormat_INVALID} {}

SmartHost::~SmartHost() { freePreRenderData(); }

// The flag is cleared before the effect's function runs, so one answer is freed at most once.
// Without a delete function nothing is called and log.deletes stays as it was.
void SmartHost::freePreRenderData() {
    if (!dataPending_) return;
    dataPending_ = false;
    if (log.answer.delete_pre_render_data_func != nullptr) {
        ++log.deletes;
        log.answer.delete_pre_render_data_func(log.answer.pre_render_data);
    }
}

namespace {

// The effect reference is the smart host's for one call.
struct BorrowedRef {
    PF_InData& in;
    PF_ProgPtr saved;
    PF_InteractCallbacks savedInter;
    BorrowedRef(PF_InData& in_data, SmartHost* host)
        : in(in_data), saved(in_data.effect_ref), savedInter(in_data.inter) {
        in.effect_ref = reinterpret_cast<PF_ProgPtr>(host);
    }
    // Runs on a throw as well as on return. Restoring the whole inter block also takes back the
    // parameter callbacks set after construction.
    ~BorrowedRef() {
        in.effect_ref = saved;
        in.inter = savedInter;
    }
};

PF_RenderRequest requestOf(const SmartFrame& f) {
    PF_RenderRequest req{};  // the host zeroes what it does not use
    req.rect = f.request;
    req.field = 0;
    req.channel_mask = PF_ChannelMask_ARGB;
    req.preserve_rgb_of_zero_alpha = f.preserveRgbOfZeroAlpha ? 1 : 0;
    return req;
}

}  // namespace

PF_Err SmartHost::preRender(EffectMainFn entry, PF_InData& in, PF_OutData& out) {
    // Data from an earlier pre-render goes first, because log.answer, which holds its pointer and
    // delete function, is about to be replaced.
    freePreRenderData();
    PF_PreRenderInput input = poisoned<PF_PreRenderInput>();
    input.output_request = requestOf(frame_);
    input.bitdepth = frame_.bitdepth;
    input.gpu_data = nullptr;
    input.what_gpu = PF_GPU_Framework_NONE;
    input.device_index = 0;
    PF_PreRenderOutput output = poisoned<PF_PreRenderOutput>();
    // The host starts the answer empty; the effect fills it.
    output.result_rect = {0, 0, 0, 0};
    output.max_result_rect = {0, 0, 0, 0};
    output.solid = 0;
    output.flags = 0;
    output.pre_render_data = nullptr;
    output.delete_pre_render_data_func = nullptr;
    PF_PreRenderCallbacks cb = poisoned<PF_PreRenderCallbacks>();
    cb.checkout_layer = Callbacks::checkoutLayer;
    PF_PreRenderExtra extra{&input, &output, &cb};
    BorrowedRef ref(in, this);
    // Set only after BorrowedRef has saved inter; otherwise these pointers would be what it
    // restores.
    in.inter.checkout_param = Callbacks::checkoutParam;
    in.inter.checkin_param = Callbacks::checkinParam;
    const PF_Err err = entry(PF_Cmd_SMART_PRE_RENDER, &in, &out, nullptr, nullptr, &extra);
    log.answer = output;
    // Only a successful pre-render hands its data over; after an error the answer is logged but
    // nothing is freed from it.
    dataPending_ = err == PF_Err_NONE;
    return err;
}

PF_Err SmartHost::render(EffectMainFn entry, PF_InData& in, PF_OutData& out) {
    PF_SmartRenderInput input = poisoned<PF_SmartRenderInput>();
    input.output_request = requestOf(frame_);
    input.bitdepth = frame_.bitdepth;
    input.pre_render_data = log.answer.pre_render_data;
    input.gpu_data = nullptr;
    input.what_gpu = PF_GPU_Framework_NONE;
    input.device_index = 0;
    PF_SmartRenderCallbacks cb{Callbacks::checkoutPixels, Callbacks::checkinPixels, Callbacks::checkoutOutput};
    PF_SmartRenderExtra extra{&input, &cb};
    PF_Err err;
    {
        // Scoped so that the caller's effect_ref and callbacks are back before the effect's delete
        // function runs below.
        BorrowedRef ref(in, this);
        in.inter.checkout_param = Callbacks::checkoutParam;
        in.inter.checkin_param = Callbacks::checkinParam;
        err = entry(PF_Cmd_SMART_RENDER, &in, &out, nullptr, nullptr, &extra);
    }
    // Reached whether the render succeeded or returned an error; if entry throws, the flag stays
    // set and the destructor frees the data.
    freePreRenderData();
    return err;
}

}  // namespace brimvale::hostsim
