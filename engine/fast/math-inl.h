// The kernels' pow, exp, sin and cos on whole vectors: the span forms of the
// correctly rounded functions (engine/math), compiled for this target, which
// give the bits of the per-pixel path's scalar functions. The only place the
// span kernels take these functions from.
#if defined(BRIMVALE_FAST_MATH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_FAST_MATH_INL_H_
#undef BRIMVALE_FAST_MATH_INL_H_
#else
#define BRIMVALE_FAST_MATH_INL_H_
#endif

#include "engine/fast/kernel_namespace.h"
#include "engine/math/exp-inl.h"
#include "engine/math/pow-inl.h"
#include "engine/math/sin_cos-inl.h"

BRIMVALE_KERNELS_BEGIN

using math::HWY_NAMESPACE::expSpan;
using math::HWY_NAMESPACE::powSpan;
using math::HWY_NAMESPACE::sinCosSpan;
using math::HWY_NAMESPACE::sinSpan;

BRIMVALE_KERNELS_END

#endif
