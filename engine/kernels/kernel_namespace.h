// The namespace the span kernels are compiled in: every -inl.h kernel file is
// compiled once per instruction set into Highway's per-target namespace, with
// that target's code generation, and its plain loops vectorise for it.
#pragma once

#include "hwy/highway.h"

#define BRIMVALE_KERNELS_BEGIN                \
    HWY_BEFORE_NAMESPACE();                   \
    namespace brimvale::fast::HWY_NAMESPACE { \
    namespace hn = hwy::HWY_NAMESPACE;
#define BRIMVALE_KERNELS_END \
    }                        \
    HWY_AFTER_NAMESPACE();
