// The fast kernels for builds without Highway: the same loops for the
// compiler's baseline instruction set, with pow, exp, sin and cos evaluated in
// double precision by the C library and rounded once to float.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "engine/composite.h"
#include "engine/fast/cell_table.h"
#include "engine/fast/frame_plan.h"
#include "engine/fast/render_fast.h"
#include "engine/noise.h"
#include "engine/pixel_buffer.h"
#include "engine/smootherstep.h"

namespace brimvale::fast {
namespace portable {

// Computes x^e as exp(e * log(x)) with both steps in double. The x > 0 test keeps zero, negative
// and NaN elements away from the logarithm and gives 0 for them. For x = 0.25 and e = 0.5 the
// exponent is about -0.693 and the result 0.5.
inline void powSpan(const float* x, float e, float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        out[k] = x[k] > 0.0f ? static_cast<float>(std::exp(static_cast<double>(e) * std::log(static_cast<double>(x[k]))))
                             : 0.0f;
    }
}

inline void expSpan(const float* x, float* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<float>(std::exp(static_cast<double>(x[k])));
}

inline void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        s[k] = static_cast<float>(std::sin(static_cast<double>(x[k])));
        c[k] = static_cast<float>(std::cos(static_cast<double>(x[k])));
    }
}

#include "engine/fast/cells_portable-inl.h"
#include "engine/fast/span_kernels-inl.h"

}  // namespace portable

// The last parameter is unnamed and never read: its type alone picks the overload, and with it the
// instantiation of the frame renderer. renderFrame passes Pixel{} for it.
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, Pixel8) {
    portable::renderFramePlanned<Pixel8>(in, out, plan);
}
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, Pixel16) {
    portable::renderFramePlanned<Pixel16>(in, out, plan);
}
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, PixelFloat) {
    portable::renderFramePlanned<PixelFloat>(in, out, plan);
}
void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    portable::noiseSpan(x, y, z, out, n);
}
// Handles one span per call: n must not exceed kSpan, because scatterSpan builds the second
// octave's points and its six noise fields in stack arrays of that length.
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n) {
    portable::scatterSpan(x, y, w, seed, out, n);
}
// Gives callers outside this namespace access to the inline power kernel that the colour
// conversion uses.
void powSpanForTest(const float* x, float e, float* out, std::size_t n) { portable::powSpan(x, e, out, n); }
const char* kernelTarget() { return "portable"; }

}  // namespace brimvale::fast
