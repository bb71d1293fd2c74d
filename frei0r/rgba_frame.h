// One frame in frei0r's RGBA bytes, rendered by the engine, whose 8-bit
// pixels are alpha, red, green, blue. The conversion happens in the output
// frame itself, a block of rows at a time: the input's rows enter the output
// reordered, the engine renders those rows in place (it reads a span's input
// before it writes the span), and they leave reordered back. No frame is
// copied whole, and input and output may be the same frame.
#pragma once

#include <cstdint>

#include "engine/render_settings.h"

namespace brimvale::frei0r {

// Renders settings.width x settings.height pixels (rows of width * 4 bytes)
// into out: over in, or over opaque black where in is null (the source).
// The rows are shared out among threads started here and joined before it
// returns, so none outlives the call.
void renderRgbaFrame(const RenderSettings& settings, const std::uint32_t* in, std::uint32_t* out);

}  // namespace brimvale::frei0r
