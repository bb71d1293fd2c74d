// Inputs for comparing the span forms with the scalar forms: random bit
// patterns (every kind of float: zeros, subnormals, huge, infinities, NaN)
// mixed with values from the ranges the engine uses, in an odd count so that
// a partial vector is always left at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace brimvale::math::samples {

inline constexpr std::size_t kSampleSize = (1u << 18) + 3;

inline std::uint64_t nextRandom(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

inline float anyFloat(std::uint64_t& s) {
    const auto b = static_cast<std::uint32_t>(nextRandom(s));
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Every other value uniform in [lo, hi], the rest any float.
inline std::vector<float> sample(std::uint64_t seed, float lo, float hi) {
    std::vector<float> v(kSampleSize);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float u = static_cast<float>(nextRandom(seed) >> 40) * 0x1p-24f;
        v[i] = (i & 1) ? lo + (hi - lo) * u : anyFloat(seed);
    }
    return v;
}

// The same bits, NaNs included: a NaN result's bits are fixed too.
inline bool sameBits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

}  // namespace brimvale::math::samples
