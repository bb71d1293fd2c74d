// The fast kernels for builds without Highway: the same loops for the
// compiler's baseline instruction set, with pow, exp, sin and cos evaluated in
// double precision by the C library and rounded once to float.
#define BRIMVALE_KERNELS_HWY 0

#include "engine/fast/render_fast.h"

#include "engine/fast/kernels-inl.h"

namespace brimvale::fast {

void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
                   RowRange rows, Pixel8) {
    portable::renderRowsPlanned<Pixel8>(in, out, plan, frame, rows.first, rows.end);
}
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
                   RowRange rows, Pixel16) {
    portable::renderRowsPlanned<Pixel16>(in, out, plan, frame, rows.first, rows.end);
}
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
                   RowRange rows, PixelFloat) {
    portable::renderRowsPlanned<PixelFloat>(in, out, plan, frame, rows.first, rows.end);
}
void valueNoiseSpan(const float* x, const float* y, float z, float* out, std::size_t n) {
    portable::noiseSpan(x, y, z, out, n);
}
void scatterNoiseSpan(const float* x, const float* y, const ScatterWeights& w, float seed, float* out,
                      std::size_t n) {
    portable::scatterSpan(x, y, w, seed, out, n);
}
void powSpanForTest(const float* x, float e, float* out, std::size_t n) { portable::powSpan(x, e, out, n); }
const char* kernelTarget() { return "portable"; }
std::vector<KernelTarget> kernelTargets() { return {{0, "portable"}}; }
void useKernelTarget(std::int64_t) {}

}  // namespace brimvale::fast
