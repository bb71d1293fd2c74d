// The span forms that only tests and benchmarks call, compiled once per
// instruction set like the engine's kernels and dispatched with the same
// chosen target: the float functions over arrays and the kernels' noise.
#include "support/spans/codes_spans.h"
#include "support/spans/math_spans.h"
#include "support/spans/noise_spans.h"

#undef HWY_TARGET_INCLUDE
// The next include compiles the file named here again for each further target, so the path has to
// keep naming this very file as seen from the include root. It must be set before
// hwy/foreach_target.h is included.
#define HWY_TARGET_INCLUDE "support/spans/spans.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/frame/kernels-inl.h"
#include "engine/math/atan2-inl.h"
#include "engine/math/cbrt-inl.h"
#include "engine/math/exp-inl.h"
#include "engine/math/pow-inl.h"
#include "engine/math/sin_cos-inl.h"
#include "engine/math/srgb_pow-inl.h"
#include "engine/math/srgb_pow_bracket-inl.h"

// The code up to HWY_AFTER_NAMESPACE is compiled with the current target's instructions enabled.
// HWY_NAMESPACE is a different name on each pass, which keeps the copies of one function from
// colliding.
HWY_BEFORE_NAMESPACE();
namespace brimvale::math::HWY_NAMESPACE {

// HWY_TARGET is the target of the pass being compiled, so each copy returns its own name.
const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace brimvale::math::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

BRIMVALE_KERNELS_BEGIN

void CompositeCodes8(BlendMode mode, const Pixel8* in, std::size_t inCount, Pixel8* out, const float* r,
                     const float* g, const float* b, float opacity, std::size_t n) {
    // The kernel takes its colour as one SpanRgb, so the three arrays are copied into it. Only the
    // first n entries are filled, and the caller keeps n <= kSpan.
    SpanRgb linear;
    for (std::size_t k = 0; k < n; ++k) {
        linear.r[k] = r[k];
        linear.g[k] = g[k];
        linear.b[k] = b[k];
    }
    // With seven arguments and a SpanRgb this picks the kernels' overload, not the public function
    // of the same name, which takes three arrays.
    compositeCodesSpan(mode, in, inCount, out, linear, opacity, n);
}

BRIMVALE_KERNELS_END

#if HWY_ONCE
namespace brimvale::math {

// Each HWY_EXPORT builds the table of one function's per-target copies. It belongs in the HWY_ONCE
// part, or each pass would define the table again, and in the namespace that encloses those
// copies. A new span needs a per-target function, an export here and a wrapper below.
HWY_EXPORT(sinSpan);
HWY_EXPORT(cosSpan);
HWY_EXPORT(sinCosSpan);
HWY_EXPORT(expSpan);
HWY_EXPORT(powSpan);
HWY_EXPORT(srgbPowSpan);
HWY_EXPORT(srgbBracketSpan);
HWY_EXPORT(cbrtSpan);
HWY_EXPORT(atan2Span);
HWY_EXPORT(TargetName);

// The wrappers share their names with the per-target functions, yet do not call themselves: the
// dispatch goes through the exported table to the copy for the chosen target.
void sinSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(sinSpan)(x, out, n); }
void cosSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(cosSpan)(x, out, n); }
void sinCosSpan(const float* x, float* s, float* c, std::size_t n) { HWY_DYNAMIC_DISPATCH(sinCosSpan)(x, s, c, n); }
void expSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(expSpan)(x, out, n); }
void powSpan(const float* x, float y, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(powSpan)(x, y, out, n); }
void srgbPowSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(srgbPowSpan)(x, out, n); }
void srgbBracketSpan(const float* x, float above, float* lo, float* hi, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(srgbBracketSpan)(x, above, lo, hi, n);
}
void cbrtSpan(const float* x, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(cbrtSpan)(x, out, n); }
void atan2Span(const float* y, const float* x, float* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(atan2Span)(y, x, out, n);
}
// The name comes through the same dispatch as the spans, so it is that of the copy they run. The
// last parentheses call the function the dispatch picked.
const char* spanTarget() { return HWY_DYNAMIC_DISPATCH(TargetName)(); }

}  // namespace brimvale::math

namespace brimvale::fast {

// The kernels' own noise functions, as the frame loop calls them.
HWY_EXPORT(valueNoiseSpan);
HWY_EXPORT(scatterNoiseSpan);
HWY_EXPORT(CompositeCodes8);

void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(valueNoiseSpan)(x, y, z, out, n);
}
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n) {
    HWY_DYNAMIC_DISPATCH(scatterNoiseSpan)(x, y, w, seed, out, n);
}
void compositeCodesSpan(BlendMode mode, const Pixel8* in, std::size_t inCount, Pixel8* out, const float* r,
                        const float* g, const float* b, float opacity, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(CompositeCodes8)(mode, in, inCount, out, r, g, b, opacity, n);
}

}  // namespace brimvale::fast
#endif
