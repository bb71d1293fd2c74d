// The colour models behind one interface: a model's plan is built from the
// settings once, and shading a pixel or a span takes only the plan. Each
// model lives in its own folder (its steps, its plan, its per-pixel shading
// and its span kernel); this is the one place that lists them.
#pragma once

#include <cstddef>
#include <utility>
#include <variant>

#include "engine/model_list.h"
#include "engine/models/atmosphere/atmosphere.h"
#include "engine/models/mineral/mineral.h"
#include "engine/models/model_common.h"
#include "engine/models/organic/organic.h"
#include "engine/render_settings.h"
#include "engine/types.h"

namespace brimvale {

// The chosen model's plan: the alternatives in the order of model_list.h.
using ModelPlan = std::variant<AtmospherePlan, OrganicPlan, MineralPlan>;

static_assert(std::variant_size_v<ModelPlan> == kModelCount, "a plan for every model of the list");
template <std::size_t... I>
constexpr bool plansInListOrder(std::index_sequence<I...>) {
    return ((modelIndex(std::variant_alternative_t<I, ModelPlan>::kModel) == I) && ...);
}
static_assert(plansInListOrder(std::make_index_sequence<kModelCount>{}), "plans in popup order");

// The plan of the model that effectiveModel(settings.model) names.
ModelPlan makeModelPlan(const RenderSettings& settings);

// What every model's plan holds in common.
inline const ModelInputs& modelInputs(const ModelPlan& plan) {
    return std::visit([](const auto& model) -> const ModelInputs& { return model.in; }, plan);
}

// The sRGB-encoded colour, channels in [0, 1], of the model that
// effectiveModel(settings.model) names, at ramp position t of the normalised
// point (x, y): the plan built for this pixel alone.
RgbColor shadePixel(float t, float x, float y, const RenderSettings& settings);

}  // namespace brimvale
