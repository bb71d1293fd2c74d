// Float channels narrowed to half floats, rounded to nearest even.
#pragma once

#include <Imath/half.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brimvale::cli {

// In place: each half lands at or before the float it comes from.
inline void toHalf(unsigned char* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        float f;
        std::memcpy(&f, data + 4 * i, 4);
        const std::uint16_t h = Imath::half(f).bits();
        std::memcpy(data + 2 * i, &h, 2);
    }
}

}  // namespace brimvale::cli
