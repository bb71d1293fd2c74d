// Which of Highway's x86 targets this processor and its operating system can
// run, found with CPUID and XGETBV. The x86-64 builds bring this detection
// instead of linking Highway's library (Debian builds it for Linux only, and
// its start-up calibrates a timer in every process that loads it).
#pragma once

#include <cstdint>

namespace brimvale::simd {

// Highway target bits (HWY_SSSE3 ... HWY_AVX3_DL) whose every instruction set
// extension the processor reports and whose register state the operating
// system saves, plus the scalar fallbacks, which run everywhere.
std::int64_t x86Targets();

}  // namespace brimvale::simd
