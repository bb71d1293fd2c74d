/*
 * Picks the colour model that the settings call for, builds its plan through a table of makePlan
 * instances indexed by position in ModelPlan, and shades single pixels by visiting a plan built
 * for that one call.
 */
#include "engine/models/models.h"

#include <utility>

namespace brimvale {

namespace {

// makePlan of each alternative, by its place in ModelPlan.
template <std::size_t... I>
ModelPlan planAt(std::size_t index, const RenderSettings& settings, std::index_sequence<I...>) {
    using Make = ModelPlan (*)(const RenderSettings&);
    static constexpr Make make[] = {[](const RenderSettings& s) {
        return ModelPlan{std::in_place_index<I>, makePlan<std::variant_alternative_t<I, ModelPlan>>(s)};
    }...};
    return make[index](settings);
}

}  // namespace

ModelPlan makeModelPlan(const RenderSettings& settings) {
    return planAt(modelIndex(effectiveModel(settings.model)), settings, std::make_index_sequence<kModelCount>{});
}

RgbColor shadePixel(float t, float x, float y, const RenderSettings& settings) {
    return std::visit([&](const auto& plan) { return shade(plan, t, x, y); }, makeModelPlan(settings));
}

}  // namespace brimvale
