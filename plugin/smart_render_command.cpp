// The smart-render pair. The pre-render checks out the input layer for the
// host's request and answers with what the checkout yields: the effect
// colours every pixel of its input and keeps its alpha, so its output
// covers exactly the input's pixels, opaque where the input is. It keeps no
// pre-render data. The render checks out the parameters at the render's
// time, the input's pixels and the output, and renders as PF_Cmd_RENDER
// does; every checkout is given back before the command returns, on every
// path.
#include <array>
#include <cstdint>

#include "plugin/commands.h"
#include "plugin/host_rows.h"
#include "plugin/layer_geometry.h"
#include "plugin/param_table.h"
#include "plugin/render_parts.h"

namespace brimvale {

namespace {

// The effect's number for its one layer checkout.
constexpr A_long kInputCheckout = 1;

// Parameters checked out from the host, given back when the scope ends.
class CheckedOutParams {
public:
    explicit CheckedOutParams(const PF_InData& in) : in_(in) {}
    CheckedOutParams(const CheckedOutParams&) = delete;
    CheckedOutParams& operator=(const CheckedOutParams&) = delete;
    ~CheckedOutParams() {
        for (int i = count_ - 1; i >= 1; --i)
            in_.inter.checkin_param(in_.effect_ref, &defs_[static_cast<std::size_t>(i)]);
    }

    // Every parameter but the input layer, at the render's time.
    PF_Err checkOut() {
        if (in_.inter.checkout_param == nullptr || in_.inter.checkin_param == nullptr) return PF_Err_INVALID_CALLBACK;
        for (int i = PARAM_INPUT + 1; i < PARAM_COUNT; ++i) {
            PF_ParamDef& def = defs_[static_cast<std::size_t>(i)];
            def = PF_ParamDef{};
            const PF_Err err =
                in_.inter.checkout_param(in_.effect_ref, i, in_.current_time, in_.time_step, in_.time_scale, &def);
            if (err != PF_Err_NONE) return err;
            count_ = i + 1;
            pointers_[static_cast<std::size_t>(i)] = &def;
        }
        return PF_Err_NONE;
    }

    PF_ParamDef* const* list() const { return pointers_.data(); }

private:
    const PF_InData& in_;
    std::array<PF_ParamDef, PARAM_COUNT> defs_{};
    std::array<PF_ParamDef*, PARAM_COUNT> pointers_{};
    int count_ = 1;  // positions below this are checked out
};

// The input's pixels, checked in when the scope ends.
class CheckedOutLayer {
public:
    CheckedOutLayer(const PF_InData& in, const PF_SmartRenderCallbacks& cb) : in_(in), cb_(cb) {}
    CheckedOutLayer(const CheckedOutLayer&) = delete;
    CheckedOutLayer& operator=(const CheckedOutLayer&) = delete;
    ~CheckedOutLayer() {
        if (checkedOut_ && cb_.checkin_layer_pixels != nullptr)
            cb_.checkin_layer_pixels(in_.effect_ref, kInputCheckout);
    }

    PF_Err checkOut() {
        PF_Err err = cb_.checkout_layer_pixels(in_.effect_ref, kInputCheckout, &world_);
        checkedOut_ = err == PF_Err_NONE;
        return err;
    }
    const PF_EffectWorld* world() const { return world_; }

private:
    const PF_InData& in_;
    const PF_SmartRenderCallbacks& cb_;
    PF_EffectWorld* world_ = nullptr;
    bool checkedOut_ = false;
};

// The depth of the output world: its pixel format, or, where the host does
// not report one, the project's depth from the request.
PixelDepth smartDepth(const PF_InData* in_data, const PF_EffectWorld* output, A_short bitdepth) {
    const PF_PixelFormat format = pixelFormatOf(in_data, output);
    if (format == PF_PixelFormat_ARGB32 || format == PF_PixelFormat_ARGB64 || format == PF_PixelFormat_ARGB128)
        return depthOf(format);
    if (bitdepth == 32) return PixelDepth::Float;
    if (bitdepth == 16) return PixelDepth::Bits16;
    return PixelDepth::Bits8;
}

std::int32_t pixelBytes(PixelDepth depth) {
    return depth == PixelDepth::Float ? 16 : depth == PixelDepth::Bits16 ? 8 : 4;
}

// The part of a buffer from (row, column) on; empty where that lies beyond it.
PixelBuffer partOf(const PixelBuffer& buffer, std::int64_t row, std::int64_t column, std::int32_t bytes) {
    if (row >= buffer.height || column >= buffer.width || buffer.data == nullptr)
        return {buffer.data, buffer.rowBytes, 0, 0};
    auto* base = static_cast<unsigned char*>(buffer.data) + row * buffer.rowBytes + column * bytes;
    return {base, buffer.rowBytes, static_cast<std::int32_t>(buffer.width - column),
            static_cast<std::int32_t>(buffer.height - row)};
}

// One rectangle of the output, rendered over the input pixels under it
// (none: transparent black), with the mapping moved to its corner.
PF_Err renderPart(const PF_InData& in_data, PixelDepth depth, const PixelBuffer& input, const PixelBuffer& output,
                  const RenderSettings& settings, LayerMapping mapping, std::int32_t row, std::int32_t column) {
    if (output.width < 1 || output.height < 1) return PF_Err_NONE;
    mapping.originX -= static_cast<float>(column);
    mapping.originY -= static_cast<float>(row);
    return renderOnHostThreads(in_data, prepareFrame(depth, input, output, settings, mapping));
}

// The output over the input, each world placed on the layer by its origin.
// Where the output reaches left of or above the input, those pixels have
// no input under them and are rendered apart.
PF_Err renderOver(const PF_InData& in_data, PixelDepth depth, const PF_EffectWorld* inputWorld,
                  const PF_EffectWorld& outputWorld, const RenderSettings& settings, const LayerMapping& mapping) {
    const std::int32_t bytes = pixelBytes(depth);
    const PixelBuffer output = bufferOf(outputWorld);
    const PixelBuffer none{nullptr, 0, 0, 0};
    PixelBuffer input = none;
    std::int64_t dx = 0, dy = 0;  // the output's corner in the input's pixels
    if (inputWorld != nullptr && inputWorld->data != nullptr && inputWorld->width > 0 && inputWorld->height > 0) {
        input = bufferOf(*inputWorld);
        dx = std::int64_t{outputWorld.origin_x} - inputWorld->origin_x;
        dy = std::int64_t{outputWorld.origin_y} - inputWorld->origin_y;
    }
    // Output rows and columns before the input begins.
    const auto top = static_cast<std::int32_t>(dy < 0 ? (-dy < output.height ? -dy : output.height) : 0);
    const auto left = static_cast<std::int32_t>(dx < 0 ? (-dx < output.width ? -dx : output.width) : 0);
    const PixelBuffer main = partOf(output, top, left, bytes);
    const PixelBuffer under = input.data != nullptr ? partOf(input, dy > 0 ? dy : 0, dx > 0 ? dx : 0, bytes) : none;
    if (PF_Err err = renderPart(in_data, depth, under, main, settings, mapping, top, left); err != PF_Err_NONE)
        return err;
    if (top > 0) {
        const PixelBuffer band{output.data, output.rowBytes, output.width, top};
        if (PF_Err err = renderPart(in_data, depth, none, band, settings, mapping, 0, 0); err != PF_Err_NONE)
            return err;
    }
    if (left > 0) {
        PixelBuffer band = partOf(output, top, 0, bytes);
        band.width = left;
        if (PF_Err err = renderPart(in_data, depth, none, band, settings, mapping, top, 0); err != PF_Err_NONE)
            return err;
    }
    return PF_Err_NONE;
}

}  // namespace

PF_Err smartPreRenderCommand(const PF_InData* in_data, PF_PreRenderExtra* extra) {
    if (extra == nullptr || extra->input == nullptr || extra->output == nullptr || extra->cb == nullptr ||
        extra->cb->checkout_layer == nullptr)
        return PF_Err_BAD_CALLBACK_PARAM;
    // The host's request as it stands, preserve_rgb_of_zero_alpha included:
    // the colour the effect gives a transparent pixel follows from the
    // colour its input has there.
    PF_CheckoutResult input{};
    const PF_Err err =
        extra->cb->checkout_layer(in_data->effect_ref, PARAM_INPUT, kInputCheckout, &extra->input->output_request,
                                  in_data->current_time, in_data->time_step, in_data->time_scale, &input);
    if (err != PF_Err_NONE) return err;
    PF_PreRenderOutput& out = *extra->output;
    out.result_rect = input.result_rect;
    out.max_result_rect = input.max_result_rect;
    out.solid = input.solid;
    out.flags = 0;
    out.pre_render_data = nullptr;
    out.delete_pre_render_data_func = nullptr;
    return PF_Err_NONE;
}

PF_Err smartRenderCommand(const PF_InData* in_data, PF_SmartRenderExtra* extra) {
    if (extra == nullptr || extra->input == nullptr || extra->cb == nullptr ||
        extra->cb->checkout_layer_pixels == nullptr || extra->cb->checkout_output == nullptr)
        return PF_Err_BAD_CALLBACK_PARAM;
    CheckedOutParams params(*in_data);
    if (PF_Err err = params.checkOut(); err != PF_Err_NONE) return err;
    CheckedOutLayer input(*in_data, *extra->cb);
    if (PF_Err err = input.checkOut(); err != PF_Err_NONE) return err;
    PF_EffectWorld* output = nullptr;
    if (PF_Err err = extra->cb->checkout_output(in_data->effect_ref, &output); err != PF_Err_NONE) return err;
    if (output == nullptr || output->data == nullptr) return PF_Err_NONE;  // nothing asked of the effect

    // Points are in the layer's coordinates; the output lies at its origin.
    const LayerMapping points = layerMappingAt(*in_data, *output, 0.0, 0.0);
    const LayerMapping pixels = layerMappingAt(*in_data, *output, -static_cast<double>(output->origin_x),
                                               -static_cast<double>(output->origin_y));
    const RenderSettings settings = settingsFrom(params.list(), *output, points);
    const PixelDepth depth = smartDepth(in_data, output, extra->input->bitdepth);
    return renderOver(*in_data, depth, input.world(), *output, settings, pixels);
}

}  // namespace brimvale
