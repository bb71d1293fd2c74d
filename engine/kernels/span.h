// The length of the spans the kernels work on.
#pragma once

#include <cstddef>

namespace brimvale::fast {

// Pixels of a row handled together; every per-span array holds this many.
inline constexpr std::size_t kSpan = 256;

}  // namespace brimvale::fast
