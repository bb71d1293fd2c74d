#include "render_frame.h"

#include "composite.h"
#include "models.h"
#include "ramp.h"

namespace brimvale {

template <class Pixel>
void renderFrameLiteral(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings) {
    const std::int32_t width = output.width;
    const std::int32_t height = output.height;
    if (width < 1 || height < 1) return;

    const float invWidth = 1.0f / static_cast<float>(width);
    const float invHeight = 1.0f / static_cast<float>(height);
    // Columns and rows of the output that have an input pixel under them.
    const std::int32_t readWidth = input.width < width ? (input.width > 0 ? input.width : 0) : width;
    const std::int32_t readHeight = input.height < height ? input.height : height;
    const Pixel transparent{};

#pragma omp parallel for schedule(static)
    for (std::int32_t r = 0; r < height; ++r) {
        const float y = (static_cast<float>(r) + 0.5f) * invHeight;
        Pixel* out = rowPointer<Pixel>(output, r);
        const Pixel* in = r < readHeight ? rowPointer<Pixel>(input, r) : nullptr;
        for (std::int32_t c = 0; c < width; ++c) {
            const float x = (static_cast<float>(c) + 0.5f) * invWidth;
            const float t = rampPosition(x, y, settings);
            const RgbColor color = shadePixel(t, x, y, settings);
            const Pixel& source = (in != nullptr && c < readWidth) ? in[c] : transparent;
            out[c] = compositePixel(source, color, settings.blendMode, settings.opacity);
        }
    }
}

template void renderFrameLiteral<Pixel8>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrameLiteral<Pixel16>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
template void renderFrameLiteral<PixelFloat>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);

}  // namespace brimvale
