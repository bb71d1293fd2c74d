// The namespace the span kernels are compiled in. With Highway
// (BRIMVALE_KERNELS_HWY), every -inl.h kernel file is compiled once per
// instruction set into hwy's per-target namespace, with that target's code
// generation, and its plain loops vectorise for it; without, once into
// `portable` for the compiler's baseline.
#pragma once

#if BRIMVALE_KERNELS_HWY
#include "hwy/highway.h"
#define BRIMVALE_KERNELS_BEGIN        \
    HWY_BEFORE_NAMESPACE();           \
    namespace brimvale::fast::HWY_NAMESPACE { \
    namespace hn = hwy::HWY_NAMESPACE;
#define BRIMVALE_KERNELS_END \
    }                        \
    HWY_AFTER_NAMESPACE();
#else
#define BRIMVALE_KERNELS_BEGIN namespace brimvale::fast::portable {
#define BRIMVALE_KERNELS_END }
#endif
