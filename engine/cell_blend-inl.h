// valueNoise's blend of one cell, written once for floats and for the vector
// kernels. Included inside a namespace by each user: noise.cpp for floats,
// the span kernels once per instruction set (hence Highway's per-target guard
// instead of #pragma once), where the vectors' operators are those of the
// target. Never include it from a header that the kernels include before
// hwy/foreach_target.h.
#if defined(BRIMVALE_ENGINE_CELL_BLEND_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_CELL_BLEND_INL_H_
#undef BRIMVALE_ENGINE_CELL_BLEND_INL_H_
#else
#define BRIMVALE_ENGINE_CELL_BLEND_INL_H_
#endif

// Expanded bilinear form, left to right; the nested-lerp form rounds
// differently. a = h00, b = h10 - h00, c = h01 - h00, d = h00 - h10 - h01 + h11.
template <class T>
BRIMVALE_STEP T blendCell(T a, T b, T c, T d, T ux, T uy) {
    return a + b * ux + c * uy + d * ux * uy;
}

#endif
