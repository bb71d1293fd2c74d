// renderFrame: the fast path. Frames whose settings lie outside the domain
// the fast kernels handle exactly take the literal path.
#include "engine/fast/frame_plan.h"
#include "engine/fast/render_fast.h"
#include "engine/render_frame.h"

namespace brimvale {

template <class Pixel>
void renderFrame(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings) {
    if (output.width < 1 || output.height < 1) return;
    if (!fast::fastPathApplies(settings)) {
        renderFrameLiteral<Pixel>(input, output, settings);
        return;
    }
    fast::renderPlanned(input, output, fast::makeFramePlan(settings), Pixel{});
}

template void renderFrame<Pixel8>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrame<Pixel16>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrame<PixelFloat>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);

}  // namespace brimvale
