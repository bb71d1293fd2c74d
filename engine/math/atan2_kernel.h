// The double-precision kernel of the two-argument arc tangent for finite
// floats, not both zero: the smaller magnitude over the larger gives z in
// [0, 1]; with c = j/16 the nearest sixteenth, atan z = atan c +
// atan((num - den c)/(den + num c)), whose argument is at most 1/32 and is
// formed from the exact inputs (den c and num c are exact). The vector
// kernel (atan2-inl.h) performs the same operations in the same order.
#pragma once

#include <cstdint>

#include "float_bits.h"

namespace brimvale::math::kernel {

// Relative error bound of the kernel (measured below 2^-50).
inline constexpr double kAtan2Error = 0x1p-45;

inline constexpr double kAtanRoundShift = 0x1.8p52;
inline constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
inline constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
inline constexpr double kPiHi = 0x1.921fb54442d18p+1;
inline constexpr double kPiLo = 0x1.1a62633145c07p-53;
// atan t - t to t^11 for |t| <= 1/32 (truncation below 2^-63 relative).
inline constexpr double kB3 = -0x1.5555555555555p-2;
inline constexpr double kB5 = 0x1.999999999999ap-3;
inline constexpr double kB7 = -0x1.2492492492492p-3;
inline constexpr double kB9 = 0x1.c71c71c71c71cp-4;
inline constexpr double kB11 = -0x1.745d1745d1746p-4;

// atan(j/16) = kAtanHi[j] + kAtanLo[j].
inline constexpr double kAtanHi[17] = {
    0x0.0p+0,
    0x1.ff55bb72cfdeap-5,
    0x1.fd5ba9aac2f6ep-4,
    0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3,
    0x1.362773707ebccp-2,
    0x1.6f61941e4def1p-2,
    0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2,
    0x1.0657e94db30d0p-1,
    0x1.1e00babdefeb4p-1,
    0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1,
    0x1.5d58987169b18p-1,
    0x1.700a7c5784634p-1,
    0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1,
};
inline constexpr double kAtanLo[17] = {
    0x0.0p+0,
    -0x1.c934d86d23f1dp-60,
    -0x1.cd37686760c17p-59,
    0x1.347b0b4f881cap-58,
    0x1.8ab6e3cf7afbdp-57,
    -0x1.963a544b672d8p-57,
    -0x1.c63aae6f6e918p-56,
    -0x1.24dec1b50b7ffp-56,
    0x1.a2b7f222f65e2p-56,
    -0x1.d5b495f6349e6p-56,
    -0x1.928df287a668fp-58,
    0x1.1021137c71102p-55,
    0x1.2419a87f2a458p-56,
    0x1.0028e4bc5e7cap-57,
    -0x1.8c34d25aadef6p-56,
    -0x1.bf76229d3b917p-56,
    0x1.1a62633145c07p-55,
};

struct Atan2Parts {
    double num;  // the smaller magnitude
    double den;  // the larger magnitude, nonzero
    double c;    // j/16
    std::int64_t j;
    bool swapped;  // |y| > |x|
};

inline Atan2Parts atan2Split(double y, double x) {
    const double ay = y < 0.0 ? -y : y;
    const double ax = x < 0.0 ? -x : x;
    const bool swapped = ay > ax;
    const double num = swapped ? ax : ay;
    const double den = swapped ? ay : ax;
    const double shifted = (num / den) * 16.0 + kAtanRoundShift;
    const std::int64_t j = static_cast<std::int64_t>(bitsOf(shifted) - bitsOf(kAtanRoundShift));
    const double c = (shifted - kAtanRoundShift) * 0.0625;
    return {num, den, c, j, swapped};
}

inline double atan2Kernel(double y, double x) {
    const Atan2Parts p = atan2Split(y, x);
    const double t = (p.num - p.den * p.c) / (p.den + p.num * p.c);
    const double w = t * t;
    const double poly = t + (t * w) * (kB3 + w * (kB5 + w * (kB7 + w * (kB9 + w * kB11))));
    double a = kAtanHi[p.j] + poly;
    if (p.swapped) a = kPio2Hi - a;
    if (x < 0.0) a = kPiHi - a;
    return (bitsOf(y) >> 63) ? -a : a;
}

}  // namespace brimvale::math::kernel
