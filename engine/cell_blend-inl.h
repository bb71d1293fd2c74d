// valueNoise's blend of one cell, written once for floats and for the vector
// kernels. Included inside a namespace by each user: noise.cpp for floats,
// the span kernels once per instruction set (hence Highway's per-target guard
// instead of #pragma once), with the operations of the target's vectors.
// Never include it from a header that the kernels include before
// hwy/foreach_target.h.
#if defined(BRIMVALE_ENGINE_CELL_BLEND_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_ENGINE_CELL_BLEND_INL_H_
#undef BRIMVALE_ENGINE_CELL_BLEND_INL_H_
#else
#define BRIMVALE_ENGINE_CELL_BLEND_INL_H_
#endif

// The sums and products are named rather than written as operators: SVE
// vectors are built-in types of no fixed size, for which GCC defines no
// arithmetic operators and Highway cannot overload them.
#ifdef HWY_NAMESPACE
template <class V>
HWY_INLINE V blendAdd(V a, V b) {
    return hn::Add(a, b);
}
template <class V>
HWY_INLINE V blendMul(V a, V b) {
    return hn::Mul(a, b);
}
#else
BRIMVALE_STEP float blendAdd(float a, float b) { return a + b; }
BRIMVALE_STEP float blendMul(float a, float b) { return a * b; }
#endif

// Expanded bilinear form, left to right: a + b ux + c uy + d ux uy; the
// nested-lerp form rounds differently. a = h00, b = h10 - h00,
// c = h01 - h00, d = h00 - h10 - h01 + h11.
template <class T>
BRIMVALE_STEP T blendCell(T a, T b, T c, T d, T ux, T uy) {
    return blendAdd(blendAdd(blendAdd(a, blendMul(b, ux)), blendMul(c, uy)), blendMul(blendMul(d, ux), uy));
}

#endif
