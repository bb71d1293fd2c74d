/*
 * Renders a frame by preparing one FrameJob for the pixel type's depth and splitting its rows
 * among an OpenMP team that shares the job. Callers may pass a mapping or let the output stand for
 * the whole layer. An output without rows or columns returns before anything is prepared. The
 * literal variant takes the same path with the job's fast flag cleared.
 */
#include "render_frame.h"

#include <omp.h>

#include "frame_rows.h"

namespace brimvale {

namespace {

// Without a mapping the output is the whole layer; the radial aspect is that
// of the settings' size, which equals the output's.
LayerMapping outputMapping(const PixelBuffer& output, const RenderSettings& settings) {
    LayerMapping mapping = wholeFrameMapping(output.width, output.height);
    mapping.aspect = squarePixelAspect(settings.width, settings.height);
    return mapping;
}

// Declared without a body: a new pixel layout needs its own specialisation here and a line in the
// instantiation list at the end.
template <class Pixel>
constexpr PixelDepth depthOf();
template <>
constexpr PixelDepth depthOf<Pixel8>() { return PixelDepth::Bits8; }
template <>
constexpr PixelDepth depthOf<Pixel16>() { return PixelDepth::Bits16; }
template <>
constexpr PixelDepth depthOf<PixelFloat>() { return PixelDepth::Float; }

// One OpenMP team over the rows, each worker one contiguous block, as a
// static schedule deals them out.
void renderInParallel(const FrameJob& job) {
    const std::int32_t height = job.output.height;
#pragma omp parallel
    {
        // Read inside the parallel region, because outside it the team size is reported as 1.
        const std::int32_t workers = omp_get_num_threads();
        const std::int32_t worker = omp_get_thread_num();
        const std::int32_t share = height / workers;
        const std::int32_t extra = height % workers;
        // The first extra workers take one row more, and the offset counts those that came before.
        // Ten rows on four workers give share 2 and extra 2, hence the blocks 0-2, 3-5, 6-7 and
        // 8-9. With fewer rows than workers the later ones get an empty range, where first equals
        // the end.
        const std::int32_t first = worker * share + (worker < extra ? worker : extra);
        renderRows(job, first, first + share + (worker < extra ? 1 : 0));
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
    // Has to be set before the team starts, since the workers read the job through one shared
    // const reference.
    job.fast = false;
    renderInParallel(job);
}

// The template bodies live in this source file, so other sources can link only against the pixel
// types instantiated here.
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
