// The fast kernels compiled once per instruction set with Highway; the widest
// set the processor supports is chosen at run time, so the build itself needs
// no more than plain x86-64. The engine's one dispatch table.
#include "engine/frame/render_fast.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/frame/render_fast.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/frame/kernels-inl.h"

BRIMVALE_KERNELS_BEGIN

void Render8(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
             RowRange rows) {
    renderRowsPlanned<Pixel8>(in, out, plan, frame, rows.first, rows.end);
}
void Render16(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
              RowRange rows) {
    renderRowsPlanned<Pixel16>(in, out, plan, frame, rows.first, rows.end);
}
void RenderFloat(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
                 RowRange rows) {
    renderRowsPlanned<PixelFloat>(in, out, plan, frame, rows.first, rows.end);
}
const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

BRIMVALE_KERNELS_END

#if HWY_ONCE
namespace brimvale::fast {

HWY_EXPORT(Render8);
HWY_EXPORT(Render16);
HWY_EXPORT(RenderFloat);
HWY_EXPORT(TargetName);

void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
                   RowRange rows, Pixel8) {
    HWY_DYNAMIC_DISPATCH(Render8)(in, out, plan, frame, rows);
}
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
                   RowRange rows, Pixel16) {
    HWY_DYNAMIC_DISPATCH(Render16)(in, out, plan, frame, rows);
}
void renderPlanned(const PixelBuffer& in, const PixelBuffer& out, const FramePlan& plan, const FrameGeometry& frame,
                   RowRange rows, PixelFloat) {
    HWY_DYNAMIC_DISPATCH(RenderFloat)(in, out, plan, frame, rows);
}
const char* kernelTarget() { return HWY_DYNAMIC_DISPATCH(TargetName)(); }

}  // namespace brimvale::fast
#endif
