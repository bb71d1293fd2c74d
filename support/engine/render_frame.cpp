#include "support/engine/render_frame.h"

#include <algorithm>
#include <cstdint>

#include "engine/frame/frame_rows.h"

namespace brimvale {

namespace {

// Without a mapping the output is the whole layer; the radial aspect is that
// of the settings' size, which equals the output's.
LayerMapping outputMapping(const PixelBuffer& output, const RenderSettings& settings) {
    LayerMapping mapping = wholeFrameMapping(output.width, output.height);
    mapping.aspect = squarePixelAspect(settings.width, settings.height);
    return mapping;
}

template <class Pixel>
constexpr PixelDepth depthOf();
template <>
constexpr PixelDepth depthOf<Pixel8>() { return PixelDepth::Bits8; }
template <>
constexpr PixelDepth depthOf<Pixel16>() { return PixelDepth::Bits16; }
template <>
constexpr PixelDepth depthOf<PixelFloat>() { return PixelDepth::Float; }

// One OpenMP team over the rows, dealt out in blocks of whole rows of about
// 16384 pixels as workers come free: when another process takes a core, the
// worker that shares it does fewer blocks instead of holding the frame up.
void renderInParallel(const FrameJob& job) {
    constexpr std::int64_t kBlockPixels = 16384;
    const std::int32_t height = job.output.height;
    const auto rowsPerBlock = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(kBlockPixels / std::max<std::int64_t>(1, job.output.width), 1, height));
    const std::int32_t blocks = (height - 1) / rowsPerBlock + 1;
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int32_t block = 0; block < blocks; ++block) {
        const std::int32_t first = block * rowsPerBlock;
        renderRows(job, first, std::min(height, first + rowsPerBlock));
    }
}

}  // namespace

template <class Pixel>
void renderFrame(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings,
                 const LayerMapping& mapping) {
    if (output.width < 1 || output.height < 1) return;
    renderInParallel(prepareFrame(depthOf<Pixel>(), input, output, settings, mapping));
}

template <class Pixel>
void renderFrame(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings) {
    renderFrame<Pixel>(input, output, settings, outputMapping(output, settings));
}

template <class Pixel>
void renderFrameLiteral(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings) {
    if (output.width < 1 || output.height < 1) return;
    FrameJob job = prepareFrame(depthOf<Pixel>(), input, output, settings, outputMapping(output, settings));
    job.fast = false;
    renderInParallel(job);
}

#define BRIMVALE_DEPTH(Pixel)                                                                                   \
    template void renderFrame<Pixel>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);            \
    template void renderFrame<Pixel>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&,             \
                                     const LayerMapping&);                                                      \
    template void renderFrameLiteral<Pixel>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
BRIMVALE_DEPTH(Pixel8)
BRIMVALE_DEPTH(Pixel16)
BRIMVALE_DEPTH(PixelFloat)
#undef BRIMVALE_DEPTH

}  // namespace brimvale
