#include "frei0r/rgba_frame.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "engine/frame/frame_rows.h"
#include "engine/layer_mapping.h"

namespace brimvale::frei0r {

namespace {

// A block is what one thread takes at a time: enough pixels that taking it
// costs nothing beside them, few enough that the blocks share out evenly.
constexpr std::int64_t kBlockPixels = 16384;

// R, G, B, A to A, R, G, B in place, pixel by pixel; `from` may be `to`.
void rgbaToArgb(const std::uint8_t* from, std::uint8_t* to, std::int64_t pixels) {
    for (std::int64_t i = 0; i < pixels; ++i, from += 4, to += 4) {
        const std::uint8_t r = from[0], g = from[1], b = from[2], a = from[3];
        to[0] = a;
        to[1] = r;
        to[2] = g;
        to[3] = b;
    }
}

void argbToRgba(std::uint8_t* p, std::int64_t pixels) {
    for (std::int64_t i = 0; i < pixels; ++i, p += 4) {
        const std::uint8_t a = p[0], r = p[1], g = p[2], b = p[3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
}

struct Blocks {
    const FrameJob* job;
    const std::uint8_t* in;  // RGBA, or null
    std::uint8_t* out;
    std::int32_t blockRows;
    std::int32_t count;
    std::atomic<std::int32_t> next{0};
};

// Takes blocks until none is left; any thread, the caller's too.
void renderBlocks(Blocks& blocks) {
    const std::int64_t rowBytes = blocks.job->output.rowBytes;
    const std::int32_t height = blocks.job->output.height;
    for (std::int32_t b; (b = blocks.next.fetch_add(1, std::memory_order_relaxed)) < blocks.count;) {
        const std::int32_t first = b * blocks.blockRows;
        const std::int32_t end = std::min(height, first + blocks.blockRows);
        const std::int64_t offset = first * rowBytes;
        const std::int64_t pixels = (end - first) * rowBytes / 4;
        if (blocks.in != nullptr) {
            rgbaToArgb(blocks.in + offset, blocks.out + offset, pixels);
        } else {
            // Opaque black: alpha 255 first, then zero colour.
            for (std::int64_t i = 0; i < pixels; ++i) std::memcpy(blocks.out + offset + 4 * i, "\xff\0\0\0", 4);
        }
        renderRows(*blocks.job, first, end);
        argbToRgba(blocks.out + offset, pixels);
    }
}

}  // namespace

void renderRgbaFrame(const RenderSettings& settings, const std::uint32_t* in, std::uint32_t* out) {
    const std::int32_t width = settings.width, height = settings.height;
    if (out == nullptr || width < 1 || height < 1) return;
    const PixelBuffer frame{out, width * 4, width, height};
    const FrameJob job = prepareFrame(PixelDepth::Bits8, frame, frame, settings, wholeFrameMapping(width, height));
    Blocks blocks;
    blocks.job = &job;
    blocks.in = reinterpret_cast<const std::uint8_t*>(in);
    blocks.out = reinterpret_cast<std::uint8_t*>(out);
    blocks.blockRows = static_cast<std::int32_t>(std::clamp<std::int64_t>(kBlockPixels / width, 1, height));
    blocks.count = (height + blocks.blockRows - 1) / blocks.blockRows;

    const auto wanted = std::min<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()), blocks.count);
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(static_cast<std::size_t>(wanted - 1));
        for (std::int64_t i = 1; i < wanted; ++i) helpers.emplace_back(renderBlocks, std::ref(blocks));
    } catch (...) {
        // Fewer threads than wanted (none could start, or no memory for
        // their list): those started and this one render every block.
    }
    renderBlocks(blocks);
    for (std::thread& t : helpers) t.join();
}

}  // namespace brimvale::frei0r
