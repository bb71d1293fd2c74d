// Helpers shared by the engine tests: a settings record to start from, owned
// frames in every memory layout the renderer accepts, and a byte checksum.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include "engine/pixel_buffer.h"
#include "engine/render_settings.h"

namespace brimvale::test {

// A Linear ramp across a w x h frame with ordinary values; scatter off.
inline RenderSettings baseSettings(std::int32_t width = 64, std::int32_t height = 36) {
    RenderSettings s{};
    s.model = GradientModel::Atmosphere;
    s.rampShape = RampShape::Linear;
    s.startX = 0.1f;
    s.startY = 0.2f;
    s.endX = 0.9f;
    s.endY = 0.7f;
    s.colorA = {0.85f, 0.35f, 0.1f};
    s.colorB = {0.1f, 0.3f, 0.8f};
    s.midpoint = 0.5f;
    s.curve = 0.5f;
    s.infiltration = 0.5f;
    s.scatter = 0.0f;
    s.scatterScale = 0.75f;
    s.scatterEvolution = 0.0f;
    s.scatterSeed = 0.0f;
    s.colorMood = 0.0f;
    s.blendMode = BlendMode::Normal;
    s.opacity = 1.0f;
    s.width = width;
    s.height = height;
    return s;
}

// A frame that owns its memory. Rows may carry padding after the pixels and
// may be stored bottom-up (then row 0 is the last row in memory and the view's
// rowBytes is negative). Padding bytes are filled with a guard value.
template <class Pixel>
struct Frame {
    static constexpr unsigned char guard = 0xA5;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;  // bytes from one row to the next in memory
    bool bottomUp = false;
    std::vector<unsigned char> bytes;

    Frame(std::int32_t w, std::int32_t h, std::int32_t padding = 0, bool rowsBottomUp = false)
        : width(w), height(h), stride(w * static_cast<std::int32_t>(sizeof(Pixel)) + padding), bottomUp(rowsBottomUp),
          bytes(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), guard) {}

    unsigned char* rowStart(std::int32_t r) {
        const std::int32_t memoryRow = bottomUp ? height - 1 - r : r;
        return bytes.data() + static_cast<std::size_t>(memoryRow) * static_cast<std::size_t>(stride);
    }
    const unsigned char* rowStart(std::int32_t r) const { return const_cast<Frame*>(this)->rowStart(r); }

    Pixel get(std::int32_t c, std::int32_t r) const {
        Pixel p;
        std::memcpy(&p, rowStart(r) + static_cast<std::size_t>(c) * sizeof(Pixel), sizeof(Pixel));
        return p;
    }
    void set(std::int32_t c, std::int32_t r, const Pixel& p) {
        std::memcpy(rowStart(r) + static_cast<std::size_t>(c) * sizeof(Pixel), &p, sizeof(Pixel));
    }

    PixelBuffer view() {
        if (height == 0) return {nullptr, stride, width, height};
        return {rowStart(0), bottomUp ? -stride : stride, width, height};
    }

    // The pixels only, row 0 first, without padding.
    std::vector<unsigned char> pixelBytes() const {
        std::vector<unsigned char> out;
        const std::size_t rowSize = static_cast<std::size_t>(width) * sizeof(Pixel);
        for (std::int32_t r = 0; r < height; ++r) out.insert(out.end(), rowStart(r), rowStart(r) + rowSize);
        return out;
    }
};

// A deterministic, varied input pixel; `salt` changes the whole pattern.
template <class Pixel>
Pixel patternPixel(std::int32_t c, std::int32_t r, std::int32_t salt = 0);

template <>
inline Pixel8 patternPixel<Pixel8>(std::int32_t c, std::int32_t r, std::int32_t salt) {
    auto ch = [&](int k) { return static_cast<std::uint8_t>((c * 37 + r * 91 + k * 53 + salt * 17) % 256); };
    return {ch(0), ch(1), ch(2), ch(3)};
}
template <>
inline Pixel16 patternPixel<Pixel16>(std::int32_t c, std::int32_t r, std::int32_t salt) {
    auto ch = [&](int k) { return static_cast<std::uint16_t>((c * 3701 + r * 9103 + k * 5303 + salt * 1709) % 32769); };
    return {ch(0), ch(1), ch(2), ch(3)};
}
template <>
inline PixelFloat patternPixel<PixelFloat>(std::int32_t c, std::int32_t r, std::int32_t salt) {
    // Mostly in [0, 1], with a few values on either side of it.
    auto ch = [&](int k) {
        return static_cast<float>((c * 37 + r * 91 + k * 53 + salt * 17) % 1000) / 900.0f - 0.05f;
    };
    return {ch(0), ch(1), ch(2), ch(3)};
}

template <class Pixel>
void fillPattern(Frame<Pixel>& frame, std::int32_t salt = 0) {
    for (std::int32_t r = 0; r < frame.height; ++r)
        for (std::int32_t c = 0; c < frame.width; ++c) frame.set(c, r, patternPixel<Pixel>(c, r, salt));
}

// Float channels a layer may hold besides ordinary numbers: infinities, quiet
// and signalling NaNs of both signs with and without a payload, zeros of both
// signs, subnormals, the least normal and the largest finite float, among
// ordinary values. fillSpecialValues puts each in every channel, alpha
// included, across a row.
inline constexpr std::uint32_t kSpecialChannelBits[] = {
    0x7f800000u, 0xff800000u,                                      // +-infinity
    0x7fc00000u, 0xffc00000u, 0x7fc12345u, 0x7f800001u, 0xff812345u,  // quiet and signalling NaNs
    0x00000000u, 0x80000000u,                                      // +-0
    0x00000001u, 0x807fffffu, 0x00400000u,                         // subnormals
    0x00800000u, 0x7f7fffffu,                                      // least normal, largest finite
    0x3f000000u, 0x3e99999au,                                      // 0.5, 0.3
};

inline void fillSpecialValues(Frame<PixelFloat>& frame) {
    auto ch = [](std::int32_t c, std::int32_t r, std::int32_t k) {
        const std::size_t i = static_cast<std::size_t>(c + 3 * r + 5 * k) % std::size(kSpecialChannelBits);
        return std::bit_cast<float>(kSpecialChannelBits[i]);
    };
    for (std::int32_t r = 0; r < frame.height; ++r)
        for (std::int32_t c = 0; c < frame.width; ++c) frame.set(c, r, {ch(c, r, 0), ch(c, r, 1), ch(c, r, 2), ch(c, r, 3)});
}

// 64-bit FNV-1a.
inline std::uint64_t fnv1a64(std::span<const unsigned char> bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace brimvale::test
