// The 8-bit compositing straight to codes on its own, for tests:
// the kernel code the frame loop runs on the instruction set chosen at run
// time, with the clipped linear colour handed in as three arrays.
#pragma once

#include <cstddef>

#include "engine/pixel_buffer.h"
#include "engine/types.h"

namespace brimvale::fast {

// out[k] for k < n <= kSpan: the linear colour (r[k], g[k], b[k]), each in
// [0, 1], encoded and composited over in[k] (over transparent black from
// inCount on) with the effective blend mode `mode`.
void compositeCodesSpan(BlendMode mode, const Pixel8* in, std::size_t inCount, Pixel8* out, const float* r,
                        const float* g, const float* b, float opacity, std::size_t n);

}  // namespace brimvale::fast
