// The span forms that only tests and benchmarks call, compiled once per
// instruction set like the engine's kernels and dispatched with the same
// chosen target: the float functions over arrays and the kernels' noise.
#include "tests/spans/math_spans.h"
#include "tests/spans/noise_spans.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further instruction set, so the
// path has to lead back to this very file. The -inl.h headers come after it so that each pass
// compiles them anew.
#define HWY_TARGET_INCLUDE "tests/spans/spans.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/fast/kernels-inl.h"
#include "engine/math/atan2-inl.h"
#include "engine/math/cbrt-inl.h"
#include "engine/math/exp-inl.h"
#include "engine/math/pow-inl.h"
#include "engine/math/sin_cos-inl.h"
#include "engine/math/srgb_pow-inl.h"

HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// HWY_TARGET is a different constant in each pass, so every compiled copy returns the name of its
// own instruction set.
const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

// The wrappers must land in the per-target namespace inside brimvale::fast, where
// HWY_EXPORT(NoiseSpan) and HWY_EXPORT(ScatterSpan) look for them.
BRIMVALE_KERNELS_BEGIN

void NoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) { noiseSpan(x, y, z, out, n); }
void ScatterSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out, std::size_t n) {
    scatterSpan(x, y, w, seed, out, n);
}

BRIMVALE_KERNELS_END

#if HWY_ONCE
namespace brimvale::math {

// Each export builds a table of pointers to the per-target copies. HWY_ONCE keeps the tables and
// the plain functions to a single pass; otherwise they would be defined repeatedly.
HWY_EXPORT(SinSpan);
HWY_EXPORT(CosSpan);
HWY_EXPORT(SinCosSpan);
HWY_EXPORT(ExpSpan);
HWY_EXPORT(PowSpan);
HWY_EXPORT(SrgbPowSpan);
HWY_EXPORT(CbrtSpan);
HWY_EXPORT(Atan2Span);
HWY_EXPORT(TargetName);

void sinSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(SinSpan)(x, out, n); }
void cosSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(CosSpan)(x, out, n); }
void sinCosSpan(const float* x, float* s, float* c, std::size_t n) { HWY_DYNAMIC_DISPATCH(SinCosSpan)(x, s, c, n); }
void expSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(ExpSpan)(x, out, n); }
// One exponent y serves the whole array.
void powSpan(const float* x, float y, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(PowSpan)(x, y, out, n); }
void srgbPowSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(SrgbPowSpan)(x, out, n); }
void cbrtSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(CbrtSpan)(x, out, n); }
// The order is y before x, as in std::atan2.
void atan2Span(const float* y, const float* x, float* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(Atan2Span)(y, x, out, n);
}
// The name is looked up through the same dispatch as the spans, so it tells which copy of them
// runs.
const char* spanTarget() { return HWY_DYNAMIC_DISPATCH(TargetName)(); }

}  // namespace brimvale::math

namespace brimvale::fast {

HWY_EXPORT(NoiseSpan);
HWY_EXPORT(ScatterSpan);

void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(NoiseSpan)(x, y, z, out, n);
}
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n) {
    HWY_DYNAMIC_DISPATCH(ScatterSpan)(x, y, w, seed, out, n);
}

}  // namespace brimvale::fast
#endif
