#include "render_frame.h"

#include "composite.h"
#include "fast/frame_plan.h"
#include "fast/render_fast.h"
#include "frame_geometry.h"
#include "models.h"
#include "ramp.h"

namespace brimvale {

// The fast path. Frames whose settings lie outside the domain the fast
// kernels handle exactly take the literal path.
template <class Pixel>
void renderFrame(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings) {
    if (output.width < 1 || output.height < 1) return;
    if (!fast::fastPathApplies(settings)) {
        renderFrameLiteral<Pixel>(input, output, settings);
        return;
    }
    fast::renderPlanned(input, output, fast::makeFramePlan(settings), Pixel{});
}

template <class Pixel>
void renderFrameLiteral(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings) {
    const std::int32_t width = output.width;
    const std::int32_t height = output.height;
    if (width < 1 || height < 1) return;

    const FrameGeometry frame = frameGeometry(input, output);
    const Pixel transparent{};

#pragma omp parallel for schedule(static)
    for (std::int32_t r = 0; r < height; ++r) {
        const float y = pixelCentre(r, frame.invHeight);
        Pixel* out = rowPointer<Pixel>(output, r);
        const Pixel* in = r < frame.readHeight ? rowPointer<Pixel>(input, r) : nullptr;
        for (std::int32_t c = 0; c < width; ++c) {
            const float x = pixelCentre(c, frame.invWidth);
            const float t = rampPosition(x, y, settings);
            const RgbColor color = shadePixel(t, x, y, settings);
            const Pixel& source = (in != nullptr && c < frame.readWidth) ? in[c] : transparent;
            out[c] = compositePixel(source, color, settings.blendMode, settings.opacity);
        }
    }
}

template void renderFrame<Pixel8>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrame<Pixel16>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrame<PixelFloat>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);

template void renderFrameLiteral<Pixel8>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrameLiteral<Pixel16>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrameLiteral<PixelFloat>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);

}  // namespace brimvale
