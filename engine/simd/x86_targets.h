// Which of Highway's x86 targets this processor and its operating system can
// run, found with CPUID and XGETBV. The build for Windows has no Highway
// library (Debian's is built for Linux only), so it brings this detection.
#pragma once

#include <cstdint>

namespace brimvale::simd {

// Highway target bits (HWY_SSSE3 ... HWY_AVX3_DL) whose every instruction set
// extension the processor reports and whose register state the operating
// system saves, plus the scalar fallbacks, which run everywhere.
std::int64_t x86Targets();

}  // namespace brimvale::simd
