// One channel value as an image file stores it, and its exact conversion
// into a frame buffer of any depth. Shared by the tool and its image module.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/clamp.h"
#include "frame.h"

namespace brimvale::cli {

enum class SampleType { U8, U16, F32 };

struct FileSample {
    SampleType type;
    std::uint32_t i;  // 8 or 16-bit files
    float f;          // float files
};

template <class T>
void storeChannel(unsigned char* pixel, int channel, T value) {
    std::memcpy(pixel + channel * sizeof(T), &value, sizeof(T));
}

inline void storeSample(unsigned char* pixel, int channel, Depth depth, const FileSample& s) {
    switch (depth) {
        case Depth::U8: {
            std::uint8_t v = 0;
            if (s.type == SampleType::U8) v = static_cast<std::uint8_t>(s.i);
            else if (s.type == SampleType::U16) v = static_cast<std::uint8_t>((s.i * 255u + 32767u) / 65535u);
            else v = static_cast<std::uint8_t>(std::lround(clamp01(s.f) * 255.0f));
            storeChannel(pixel, channel, v);
            break;
        }
        case Depth::U16: {
            std::uint16_t v = 0;
            if (s.type == SampleType::U8) v = byteToBuffer16(static_cast<std::uint8_t>(s.i));
            else if (s.type == SampleType::U16) v = fileToBuffer16(static_cast<std::uint16_t>(s.i));
            else v = static_cast<std::uint16_t>(std::lround(clamp01(s.f) * 32768.0f));
            storeChannel(pixel, channel, v);
            break;
        }
        case Depth::F32: {
            float v = 0.0f;
            if (s.type == SampleType::U8) v = byteToFloat(static_cast<std::uint8_t>(s.i));
            else if (s.type == SampleType::U16) v = static_cast<float>(s.i) / 65535.0f;
            else v = s.f;
            storeChannel(pixel, channel, v);
            break;
        }
    }
}

}  // namespace brimvale::cli
