// Every model's span kernel, and the call of the chosen one: shadeSpan of the
// alternative the frame's ModelPlan holds. A model's span kernel is listed
// here, in the order of model_list.h.
#if defined(BRIMVALE_MODELS_MODEL_SPANS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BRIMVALE_MODELS_MODEL_SPANS_INL_H_
#undef BRIMVALE_MODELS_MODEL_SPANS_INL_H_
#else
#define BRIMVALE_MODELS_MODEL_SPANS_INL_H_
#endif

#include <cstddef>
#include <variant>

#include "engine/kernels/kernel_namespace.h"
#include "engine/kernels/span_arrays-inl.h"
#include "engine/models/atmosphere/atmosphere_span-inl.h"
#include "engine/models/mineral/mineral_span-inl.h"
#include "engine/models/models.h"
#include "engine/models/organic/organic_span-inl.h"

BRIMVALE_KERNELS_BEGIN

// shadeSpan of the model `plan` holds. A chain of index tests rather than
// std::visit, so that the call stays in code compiled for this target.
template <std::size_t I = 0>
HWY_INLINE void modelSpan(const ModelPlan& plan, const float* t, const float* x, float y, SpanRgb& out,
                          std::size_t n) {
    if constexpr (I < std::variant_size_v<ModelPlan>) {
        if (plan.index() == I) {
            shadeSpan(*std::get_if<I>(&plan), t, x, y, out, n);
        } else {
            modelSpan<I + 1>(plan, t, x, y, out, n);
        }
    }
}

BRIMVALE_KERNELS_END

#endif
