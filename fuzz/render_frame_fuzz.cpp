// renderFrame with arbitrary settings and buffer geometry, and with an
// arbitrary layer mapping also the frame's rows in two blocks of arbitrary
// bounds, as a host's threads render them. Guard bytes around and between
// the output rows prove that nothing outside them is written; the input is
// allocated to its exact extent so AddressSanitizer catches any read beyond
// it. The last input byte chooses the kernel target, so that every target
// the processor can run is fuzzed, not only the best; counted from the
// portable end, so that a saved input runs on the same target on every
// processor that has it (0 is the portable build).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/frame/frame_rows.h"
#include "engine/frame/render_fast.h"
#include "support/engine/kernel_targets.h"
#include "support/engine/render_frame.h"

using namespace brimvale;

namespace {

constexpr unsigned char kGuard = 0xA5;
constexpr std::int32_t kGuardBytes = 64;

struct Reader {
    const std::uint8_t* data;
    size_t size;
    std::uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    float real() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t{byte()} << (8 * i);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};

// A buffer of width x height pixels with `padding` extra pixels per row, rows
// stored top-down or bottom-up, surrounded by guard bytes.
struct GuardedBuffer {
    std::vector<unsigned char> storage;
    PixelBuffer view{};
    std::int32_t pixelSize = 0;

    GuardedBuffer(std::int32_t width, std::int32_t height, std::int32_t padding, bool bottomUp,
                  std::int32_t pixelBytes)
        : pixelSize(pixelBytes) {
        const std::int32_t stride = (width + padding) * pixelBytes;
        const std::int32_t rows = height > 0 ? height : 0;
        storage.assign(static_cast<size_t>(stride) * rows + 2 * kGuardBytes, kGuard);
        unsigned char* first = storage.data() + kGuardBytes;
        if (bottomUp && rows > 0) {
            view = {first + static_cast<size_t>(stride) * (rows - 1), -stride, width, height};
        } else {
            view = {first, stride, width, height};
        }
    }

    bool insideRow(size_t offset) const {
        if (offset < kGuardBytes) return false;
        const std::int32_t stride = view.rowBytes < 0 ? -view.rowBytes : view.rowBytes;
        const size_t inner = offset - kGuardBytes;
        const size_t rows = view.height > 0 ? static_cast<size_t>(view.height) : 0;
        if (stride == 0 || inner >= static_cast<size_t>(stride) * rows) return false;
        return inner % static_cast<size_t>(stride) < static_cast<size_t>(view.width) * pixelSize;
    }
};

template <class Pixel>
void run(const RenderSettings& settings, Reader& in) {
    const std::int32_t outW = in.byte() % 13;
    const std::int32_t outH = in.byte() % 13;
    const std::int32_t inW = in.byte() % 17;
    const std::int32_t inH = in.byte() % 17;
    const std::uint8_t layout = in.byte();
    const std::int32_t outPad = layout & 3;
    const std::int32_t inPad = (layout >> 2) & 3;
    const bool outBottomUp = (layout & 16) != 0;
    const bool inBottomUp = (layout & 32) != 0;

    RenderSettings s = settings;
    if (layout & 64) {  // the usual case: settings describe the output
        s.width = outW;
        s.height = outH;
    }
    // Any floats at all, NaN and infinities included, and two row bounds
    // from -2 to 13 (beyond the frame on both sides).
    const bool mapped = (layout & 128) != 0;
    LayerMapping mapping{};
    std::int32_t split = 0, last = 0;
    if (mapped) {
        mapping = {in.real(), in.real(), in.real(), in.real(), in.real()};
        split = in.byte() % 16 - 2;
        last = in.byte() % 16 - 2;
    }

    // The input holds only its own pixels, filled from the remaining bytes.
    const std::int32_t inStride = (inW + inPad) * static_cast<std::int32_t>(sizeof(Pixel));
    std::vector<unsigned char> input(static_cast<size_t>(inStride) * inH);
    for (unsigned char& b : input) b = in.byte();
    PixelBuffer inView{input.empty() ? nullptr : input.data(), inStride, inW, inH};
    if (inBottomUp && inH > 0) {
        inView.data = input.data() + static_cast<size_t>(inStride) * (inH - 1);
        inView.rowBytes = -inStride;
    }

    GuardedBuffer out(outW, outH, outPad, outBottomUp, sizeof(Pixel));
    if (mapped) {
        const PixelDepth depth = sizeof(Pixel) == 4 ? PixelDepth::Bits8 : sizeof(Pixel) == 8 ? PixelDepth::Bits16
                                                                                             : PixelDepth::Float;
        const FrameJob job = prepareFrame(depth, inView, out.view, s, mapping);
        renderRows(job, -2, split);
        renderRows(job, split, last);
        renderFrame<Pixel>(inView, out.view, s, mapping);
    } else {
        renderFrame<Pixel>(inView, out.view, s);
    }

    for (size_t i = 0; i < out.storage.size(); ++i) {
        if (!out.insideRow(i) && out.storage[i] != kGuard) std::abort();
    }
}

// The kernel targets of this binary that the processor runs, portable first.
const std::vector<fast::KernelTarget>& targets() {
    static const std::vector<fast::KernelTarget> list = [] {
        std::vector<fast::KernelTarget> best = fast::kernelTargets();
        return std::vector<fast::KernelTarget>(best.rbegin(), best.rend());
    }();
    return list;
}

}  // namespace

// Names the targets in the log, so that a run shows what it covered.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::fprintf(stderr, "render_frame: kernel targets");
    for (const fast::KernelTarget& t : targets()) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    RenderSettings settings{};
    const size_t n = size < sizeof settings ? size : sizeof settings;
    std::memcpy(&settings, data, n);
    Reader in{data + n, size - n};
    fast::useKernelTarget(targets()[(size > 0 ? data[size - 1] : 0) % targets().size()].id);
    switch (in.byte() % 3) {
        case 0:
            run<Pixel8>(settings, in);
            break;
        case 1:
            run<Pixel16>(settings, in);
            break;
        default:
            run<PixelFloat>(settings, in);
    }
    return 0;
}
