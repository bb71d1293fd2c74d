// The registration resource (PiPL): the compiled property list the host reads
// to learn the effect's name, category, entry point, versions and flags.
// Built at compile time from the effect's identity; 286 bytes, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plugin/effect_identity.h"

namespace brimvale::pipl {

inline constexpr std::size_t kSize = 286;
inline constexpr int kResourceId = 16000;
using Bytes = std::array<std::uint8_t, kSize>;

namespace detail {

struct Writer {
    Bytes bytes{};
    std::size_t at = 0;

    constexpr void u8(std::uint32_t value) { bytes[at++] = static_cast<std::uint8_t>(value & 0xFFu); }
    constexpr void u16(std::uint32_t value) {
        u8(value);
        u8(value >> 8);
    }
    constexpr void u32(std::uint32_t value) {
        u16(value & 0xFFFFu);
        u16(value >> 16);
    }
    constexpr void zerosTo(std::size_t end) {
        while (at < end) u8(0);
    }

    // Vendor, key, id 0, length, then the data zero-filled to four bytes;
    // `fill` writes the data.
    template <class Fill>
    constexpr void property(std::uint32_t key, std::uint32_t length, Fill fill) {
        u32(fourCharCode("8BIM"));
        u32(key);
        u32(0);
        u32(length);
        const std::size_t end = at + (length + 3u) / 4u * 4u;
        fill(*this);
        zerosTo(end);
    }

    // A length byte and the characters.
    constexpr void pascal(std::string_view text) {
        u8(static_cast<std::uint32_t>(text.size()));
        for (char c : text) u8(static_cast<unsigned char>(c));
    }
    // The characters and a terminating zero.
    constexpr void terminated(std::string_view text) {
        for (char c : text) u8(static_cast<unsigned char>(c));
        u8(0);
    }
};

// Length of a string with its length byte or terminator, in whole words.
constexpr std::uint32_t paddedLength(std::string_view text) {
    return static_cast<std::uint32_t>(text.size() + 1 + 3) / 4u * 4u;
}

}  // namespace detail

constexpr Bytes build() {
    using namespace identity;
    detail::Writer w;
    w.u16(1);   // resource layout
    w.u32(0);   // list version
    w.u32(12);  // property count

    w.property(fourCharCode("kind"), 4, [](auto& p) { p.u32(kEffectKind); });
    // Names are stored with their length field rounded up to whole words.
    w.property(fourCharCode("name"), detail::paddedLength(kDisplayName), [](auto& p) { p.pascal(kDisplayName); });
    w.property(fourCharCode("catg"), detail::paddedLength(kCategory), [](auto& p) { p.pascal(kCategory); });
    w.property(fourCharCode("8664"), detail::paddedLength(kEntryPointName),
               [](auto& p) { p.terminated(kEntryPointName); });
    w.property(fourCharCode("ePVR"), 4, [](auto& p) {
        p.u16(kResourceVersionMajor);
        p.u16(kResourceVersionMinor);
    });
    w.property(fourCharCode("eSVR"), 4, [](auto& p) {
        p.u16(kApiVersionMajor);
        p.u16(kApiVersionMinor);
    });
    w.property(fourCharCode("eVER"), 4, [](auto& p) { p.u32(kEffectVersion); });
    w.property(fourCharCode("eINF"), 2, [](auto& p) { p.u16(kInfoFlags); });
    w.property(fourCharCode("eGLO"), 4, [](auto& p) { p.u32(kGlobalOutFlags); });
    w.property(fourCharCode("eGL2"), 4, [](auto& p) { p.u32(kGlobalOutFlags2); });
    w.property(fourCharCode("eMNA"), detail::paddedLength(kMatchName), [](auto& p) { p.pascal(kMatchName); });
    w.property(fourCharCode("aeFL"), 4, [](auto& p) { p.u32(kReservedInfo); });
    // Bytes has exactly kSize elements: a write past the end fails to compile,
    // and a short list is caught here.
    if (w.at != kSize) throw "the property list does not fill the resource";
    return w.bytes;
}

inline constexpr Bytes kBytes = build();

}  // namespace brimvale::pipl
