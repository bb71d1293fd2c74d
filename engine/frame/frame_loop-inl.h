// The fast frame: a block of rows, each row in spans of kSpan pixels through
// the ramp, the chosen model and the compositing. Who runs the blocks, and on
// which threads, is the caller's choice (engine/frame/frame_rows.h).
#if defined(BRIMVALE_FRAME_FRAME_LOOP_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_FRAME_FRAME_LOOP_INL_H_
#undef BRIMVALE_FRAME_FRAME_LOOP_INL_H_
#else
#define BRIMVALE_FRAME_FRAME_LOOP_INL_H_
#endif

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/frame/frame_plan.h"
#include "engine/frame_geometry.h"
#include "engine/kernels/color_span-inl.h"
#include "engine/kernels/composite_codes_span-inl.h"
#include "engine/kernels/composite_span-inl.h"
#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/ramp_span-inl.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/models/model_spans-inl.h"
#include "engine/pixel_buffer.h"

BRIMVALE_KERNELS_BEGIN

// Rows [first, end) of the output, 0 <= first <= end <= output.height.
template <class Pixel>
void renderRowsPlanned(const PixelBuffer& input, const PixelBuffer& output, const FramePlan& plan,
                       const FrameGeometry& frame, std::int32_t first, std::int32_t end) {
    const auto columns = static_cast<std::size_t>(output.width);
    for (std::int32_t r = first; r < end; ++r) {
        const float y = pixelCentre(r, frame.originY, frame.invHeight);
        Pixel* out = rowPointer<Pixel>(output, r);
        const Pixel* in = r < frame.readHeight ? rowPointer<Pixel>(input, r) : nullptr;
        const std::size_t inCount = in != nullptr ? static_cast<std::size_t>(frame.readWidth) : 0;
        // Per-span scratch on this worker's stack: nothing is allocated.
        float x[kSpan], t[kSpan];
        SpanRgb rgb;
        for (std::size_t c0 = 0; c0 < columns; c0 += kSpan) {
            const std::size_t n = columns - c0 < kSpan ? columns - c0 : kSpan;
            for (std::size_t i = 0; i < n; ++i)
                x[i] = pixelCentre(static_cast<std::int32_t>(c0 + i), frame.originX, frame.invWidth);
            rampSpan(plan.ramp, x, y, t, n);
            modelSpan(plan.model, t, x, y, rgb, n);
            const std::size_t spanIn = inCount > c0 ? inCount - c0 : 0;
            const Pixel* inSpan = spanIn > 0 ? in + c0 : nullptr;
            // The model leaves the clipped linear colour: 8-bit output goes
            // straight to its codes; 16-bit and float encode it first (at
            // 16 bits the short estimate's bracket straddles a code for
            // about 2% of channels, too many to gain).
            if constexpr (std::is_same_v<Pixel, Pixel8>) {
                compositeCodesSpan(plan.blendMode, inSpan, spanIn, out + c0, rgb, plan.opacity, n);
            } else {
                srgbEncodeSpan(rgb, n);
                compositeSpan(plan.blendMode, inSpan, spanIn, out + c0, rgb, plan.opacity, n);
            }
        }
    }
}

BRIMVALE_KERNELS_END

#endif
