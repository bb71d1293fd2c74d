// The frame renderer's fast path: rows in parallel as before, each row in
// spans whose per-render values are precomputed, noise hashed once per cell
// and transcendental functions evaluated on whole vectors.
#include <cmath>

#include "engine/clamp.h"
#include "engine/composite.h"
#include "engine/fast/frame_plan.h"
#include "engine/fast/shade_span.h"
#include "engine/render_frame.h"

namespace brimvale {
namespace {

using fast::FramePlan;
using fast::kSpan;

void rampSpan(const FramePlan& plan, const float* x, float y, float* t, std::size_t n) {
    const RenderSettings& s = plan.settings;
    if (plan.rampZero) {
        for (std::size_t i = 0; i < n; ++i) t[i] = 0.0f;
    } else if (s.rampShape == static_cast<std::int32_t>(RampShape::Linear)) {
        const float along = (y - s.startY) * plan.dy;
        for (std::size_t i = 0; i < n; ++i) t[i] = clamp01((along + (x[i] - s.startX) * plan.dx) / plan.len2);
    } else {
        const float py = y - s.startY;
        const float py2 = py * py;
        for (std::size_t i = 0; i < n; ++i) {
            const float px = (x[i] - s.startX) * plan.aspect;
            t[i] = clamp01(sqrtf(px * px + py2) * plan.invRadius);
        }
    }
}

void shadeSpan(const FramePlan& plan, const float* t, const float* x, float y, fast::SpanRgb& rgb, std::size_t n) {
    switch (plan.settings.model) {
        case static_cast<std::int32_t>(GradientModel::Organic):
            fast::shadeOrganicSpan(plan, t, x, y, rgb, n);
            break;
        case static_cast<std::int32_t>(GradientModel::Mineral):
            fast::shadeMineralSpan(plan, t, x, y, rgb, n);
            break;
        default:
            fast::shadeAtmosphereSpan(plan, t, x, y, rgb, n);
    }
}

// The blend mode as a template argument, so each loop has no branch on it.
template <std::int32_t Mode, class Pixel>
void compositeSpan(const Pixel* in, std::size_t inCount, Pixel* out, const fast::SpanRgb& rgb, float opacity,
                   std::size_t n) {
    const Pixel transparent{};
    for (std::size_t i = 0; i < n; ++i) {
        const Pixel& source = i < inCount ? in[i] : transparent;
        out[i] = compositePixel(source, RgbColor{rgb.r[i], rgb.g[i], rgb.b[i]}, Mode, opacity);
    }
}

template <class Pixel>
void compositeSpan(std::int32_t mode, const Pixel* in, std::size_t inCount, Pixel* out, const fast::SpanRgb& rgb,
                   float opacity, std::size_t n) {
    switch (mode) {
        case static_cast<std::int32_t>(BlendMode::Overlay):
            compositeSpan<static_cast<std::int32_t>(BlendMode::Overlay)>(in, inCount, out, rgb, opacity, n);
            break;
        case static_cast<std::int32_t>(BlendMode::Add):
            compositeSpan<static_cast<std::int32_t>(BlendMode::Add)>(in, inCount, out, rgb, opacity, n);
            break;
        default:
            compositeSpan<static_cast<std::int32_t>(BlendMode::Normal)>(in, inCount, out, rgb, opacity, n);
    }
}

}  // namespace

template <class Pixel>
void renderFrame(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings) {
    const std::int32_t width = output.width;
    const std::int32_t height = output.height;
    if (width < 1 || height < 1) return;
    if (!fast::fastPathApplies(settings)) {
        renderFrameLiteral<Pixel>(input, output, settings);
        return;
    }

    const FramePlan plan = fast::makeFramePlan(settings);
    const float invWidth = 1.0f / static_cast<float>(width);
    const float invHeight = 1.0f / static_cast<float>(height);
    const std::int32_t readWidth = input.width < width ? (input.width > 0 ? input.width : 0) : width;
    const std::int32_t readHeight = input.height < height ? input.height : height;

#pragma omp parallel for schedule(static)
    for (std::int32_t r = 0; r < height; ++r) {
        const float y = (static_cast<float>(r) + 0.5f) * invHeight;
        Pixel* out = rowPointer<Pixel>(output, r);
        const Pixel* in = r < readHeight ? rowPointer<Pixel>(input, r) : nullptr;
        const std::size_t inCount = in != nullptr ? static_cast<std::size_t>(readWidth) : 0;
        // Per-span scratch lives on this worker's stack; nothing is allocated.
        float x[kSpan], t[kSpan];
        fast::SpanRgb rgb;
        for (std::size_t c0 = 0; c0 < static_cast<std::size_t>(width); c0 += kSpan) {
            const std::size_t n = static_cast<std::size_t>(width) - c0 < kSpan ? static_cast<std::size_t>(width) - c0 : kSpan;
            for (std::size_t i = 0; i < n; ++i) x[i] = (static_cast<float>(c0 + i) + 0.5f) * invWidth;
            rampSpan(plan, x, y, t, n);
            shadeSpan(plan, t, x, y, rgb, n);
            const std::size_t spanIn = inCount > c0 ? inCount - c0 : 0;
            compositeSpan(settings.blendMode, in != nullptr ? in + c0 : nullptr, spanIn, out + c0, rgb,
                          settings.opacity, n);
        }
    }
}

template void renderFrame<Pixel8>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrame<Pixel16>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrame<PixelFloat>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);

}  // namespace brimvale
