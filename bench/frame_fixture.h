// Input and output frames for the benchmarks, allocated once per size.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pixel_buffer.h"

namespace brimvale::bench {

template <class Pixel>
struct FramePair {
    std::vector<Pixel> in, out;
    PixelBuffer input, output;

    FramePair(std::int32_t width, std::int32_t height)
        : in(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)), out(in.size()) {
        // A mid-grey opaque input, touched once so that no page fault is timed.
        for (Pixel& p : in) p = mid();
        for (Pixel& p : out) p = Pixel{};
        const auto rowBytes = static_cast<std::int32_t>(static_cast<std::size_t>(width) * sizeof(Pixel));
        input = {in.data(), rowBytes, width, height};
        output = {out.data(), rowBytes, width, height};
    }

    static Pixel mid() {
        if constexpr (sizeof(Pixel) == 4) return {255, 128, 128, 128};
        else if constexpr (sizeof(Pixel) == 8) return {32768, 16384, 16384, 16384};
        else return {1.0f, 0.5f, 0.5f, 0.5f};
    }
};

}  // namespace brimvale::bench
