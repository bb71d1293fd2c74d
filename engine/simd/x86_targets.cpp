#include "engine/simd/x86_targets.h"

#include <cpuid.h>

#include "hwy/targets.h"

// Every x86 target the Highway headers may compile must be known here, or a
// processor that runs it would silently go without it.
static_assert((HWY_TARGETS & ~(HWY_SSSE3 | HWY_SSE4 | HWY_AVX2 | HWY_AVX3 | HWY_AVX3_DL | HWY_EMU128 | HWY_SCALAR)) == 0,
              "this Highway compiles an x86 target whose CPUID checks are missing from x86_targets.cpp");

namespace brimvale::simd {
namespace {

struct Registers {
    unsigned a = 0, b = 0, c = 0, d = 0;
};

// CPUID leaf and subleaf; all zero when the processor has no such leaf.
Registers cpuid(unsigned leaf, unsigned subleaf) {
    Registers r;
    if (!__get_cpuid_count(leaf, subleaf, &r.a, &r.b, &r.c, &r.d)) r = {};
    return r;
}

// XCR0: which register state the operating system saves and restores.
std::uint64_t enabledState() {
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (std::uint64_t{high} << 32) | low;
}

constexpr bool has(unsigned reg, int bit) { return ((reg >> bit) & 1u) != 0; }

}  // namespace

std::int64_t x86Targets() {
    std::int64_t targets = HWY_EMU128 | HWY_SCALAR;
    const Registers l1 = cpuid(1, 0);
    const Registers l7 = cpuid(7, 0);
    const Registers l7s1 = cpuid(7, 1);

    // Each target needs every extension its code is compiled with (Highway's
    // per-target compiler flags, and what the compiler implies from them,
    // such as POPCNT from SSE4.2), and each includes the ones below it.
    const bool ssse3 = has(l1.d, 26) && has(l1.c, 0) && has(l1.c, 9);  // SSE2, SSE3, SSSE3
    if (!ssse3) return targets;
    targets |= HWY_SSSE3;

    const bool sse4 = has(l1.c, 19) && has(l1.c, 20) && has(l1.c, 23)  // SSE4.1, SSE4.2, POPCNT
                      && has(l1.c, 1) && has(l1.c, 25);                 // PCLMULQDQ, AES
    if (!sse4) return targets;
    targets |= HWY_SSE4;

    // Wider registers also need the operating system to save them: XGETBV
    // exists once OSXSAVE is set, and XCR0 must hold the SSE and AVX state.
    const bool osxsave = has(l1.c, 27);
    const std::uint64_t state = osxsave ? enabledState() : 0;
    const bool avxState = (state & 0x6) == 0x6;
    const bool avx2 = avxState && has(l1.c, 28) && has(l1.c, 29) && has(l1.c, 12)  // AVX, F16C, FMA
                      && has(l7.b, 5) && has(l7.b, 3) && has(l7.b, 8);              // AVX2, BMI1, BMI2
    if (!avx2) return targets;
    targets |= HWY_AVX2;

    // AVX-512: the mask registers and both halves of the wide register file.
    const bool avx512State = (state & 0xE0) == 0xE0;
    const bool avx3 = avx512State && has(l7.b, 16) && has(l7.b, 17)  // AVX512F, AVX512DQ
                      && has(l7.b, 30) && has(l7.b, 31);             // AVX512BW, AVX512VL
    if (!avx3) return targets;
    targets |= HWY_AVX3;

    const bool avx3dl = has(l7.c, 1) && has(l7.c, 6) && has(l7.c, 9)  // VBMI, VBMI2, VAES
                        && has(l7.c, 10) && has(l7.c, 12)             // VPCLMULQDQ, BITALG
                        && has(l7.c, 14) && has(l7s1.a, 4);           // VPOPCNTDQ, AVX-VNNI
    if (avx3dl) targets |= HWY_AVX3_DL;
    return targets;
}

}  // namespace brimvale::simd
