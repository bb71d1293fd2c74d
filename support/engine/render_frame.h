// The frame renderer: one instance per pixel depth (Pixel8, Pixel16, PixelFloat).
#pragma once

#include "engine/layer_mapping.h"
#include "engine/pixel_buffer.h"
#include "engine/render_settings.h"

namespace brimvale {

// Renders every pixel of `output` from the settings, composited over `input`.
// Rows run in parallel, in one OpenMP loop. An input smaller than the output
// is never read beyond its own size: output pixels with no input under them
// composite over transparent black. An empty output is left untouched.
// `mapping` places the buffer on its layer; without it the output is the
// whole layer at full resolution with square pixels.
template <class Pixel>
void renderFrame(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings);
template <class Pixel>
void renderFrame(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings,
                 const LayerMapping& mapping);

extern template void renderFrame<Pixel8>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
extern template void renderFrame<Pixel16>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
extern template void renderFrame<PixelFloat>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
extern template void renderFrame<Pixel8>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&,
                                         const LayerMapping&);
extern template void renderFrame<Pixel16>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&,
                                          const LayerMapping&);
extern template void renderFrame<PixelFloat>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&,
                                             const LayerMapping&);

// The same frame computed pixel by pixel exactly as the models are written,
// kept as the reference the fast path is tested and measured against.
template <class Pixel>
void renderFrameLiteral(const PixelBuffer& input, const PixelBuffer& output, const RenderSettings& settings);

extern template void renderFrameLiteral<Pixel8>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
extern template void renderFrameLiteral<Pixel16>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);
extern template void renderFrameLiteral<PixelFloat>(const PixelBuffer&, const PixelBuffer&, const RenderSettings&);

}  // namespace brimvale
