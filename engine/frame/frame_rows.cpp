/*
 * Renders a frame in blocks of rows by one of two paths. prepareFrame must come first: it fixes
 * the geometry, the plan and the choice of path for the whole frame. renderRows then clips each
 * requested range, turns the depth into a pixel type and passes the rows to the span kernels or to
 * the per-pixel loop.
 */
#include "engine/frame/frame_rows.h"

#include "engine/composite.h"
#include "engine/frame/render_fast.h"
#include "engine/models/models.h"
#include "engine/ramp.h"

namespace brimvale {

namespace {

// The per-pixel path: every pixel computed as the models are written.
template <class Pixel>
void literalRows(const FrameJob& job, std::int32_t first, std::int32_t end) {
    const RenderSettings& settings = job.settings;
    const FrameGeometry& frame = job.geometry;
    const Pixel transparent{};
    for (std::int32_t r = first; r < end; ++r) {
        const float y = pixelCentre(r, frame.originY, frame.invHeight);
        Pixel* out = rowPointer<Pixel>(job.output, r);
        const Pixel* in = r < frame.readHeight ? rowPointer<Pixel>(job.input, r) : nullptr;
        for (std::int32_t c = 0; c < job.output.width; ++c) {
            const float x = pixelCentre(c, frame.originX, frame.invWidth);
            const float t = rampPosition(x, y, settings, job.mapping.aspect);
            const RgbColor color = shadePixel(t, x, y, settings);
            // The null test must come first: below the input, c can still be less than readWidth.
            const Pixel& source = (in != nullptr && c < frame.readWidth) ? in[c] : transparent;
            out[c] = compositePixel(source, color, settings.blendMode, settings.opacity);
        }
    }
}

template <class Pixel>
void rowsOf(const FrameJob& job, std::int32_t first, std::int32_t end) {
    if (job.fast) {
        // The empty pixel only selects the overload for this depth; its value is not read.
        fast::renderPlanned(job.input, job.output, job.plan, job.geometry, {first, end}, Pixel{});
    } else {
        literalRows<Pixel>(job, first, end);
    }
}

}  // namespace

FrameJob prepareFrame(PixelDepth depth, const PixelBuffer& input, const PixelBuffer& output,
                      const RenderSettings& settings, const LayerMapping& mapping) {
    FrameJob job{};
    job.depth = depth;
    job.input = input;
    job.output = output;
    job.settings = settings;
    job.mapping = mapping;
    job.geometry = frameGeometry(input, output, mapping);
    // Settings or a mapping outside the domain the fast kernels handle
    // exactly take the literal path.
    job.plan = fast::makeFramePlan(settings, mapping.aspect);
    // Needs the finished plan, whose Oklab endpoints are part of the test.
    job.fast = fast::fastPathApplies(settings, mapping, job.plan);
    return job;
}

void renderRows(const FrameJob& job, std::int32_t first, std::int32_t end) {
    // The fast loop converts the width to an unsigned count, so a negative one would become huge.
    if (job.output.width < 1) return;
    if (first < 0) first = 0;
    // With 16 rows, [-4, 20) becomes [0, 16), while [20, 30) becomes [20, 16) and returns below.
    if (end > job.output.height) end = job.output.height;
    if (first >= end) return;
    switch (job.depth) {
        case PixelDepth::Bits8:
            rowsOf<Pixel8>(job, first, end);
            return;
        case PixelDepth::Bits16:
            rowsOf<Pixel16>(job, first, end);
            return;
        case PixelDepth::Float:
            rowsOf<PixelFloat>(job, first, end);
            return;
    }
}

}  // namespace brimvale
